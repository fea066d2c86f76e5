// The interface font. Fontconfig's "sans-serif" can resolve to a monospace font (a machine whose
// only fonts are the Liberation family gives Liberation Mono), which makes every dialog wider
// than its template and the editor look like a terminal; a proportional family is chosen instead.
#include "host/qt/qtfont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

bool QtIsMonospace(const QFont& font)
{
    if (QFontInfo(font).fixedPitch())
        return true;
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(QLatin1Char('i')) == fm.horizontalAdvance(QLatin1Char('W'));
}

namespace {

// The font with family, if that family is installed (fontconfig would otherwise give a substitute).
bool WithFamily(QFont& font, const QString& family)
{
    QFont candidate = font;
    candidate.setFamilies({family});
    if (QFontInfo(candidate).family().compare(family, Qt::CaseInsensitive) != 0 || QtIsMonospace(candidate))
        return false;
    font = candidate;
    return true;
}

}  // namespace

void QtChooseInterfaceFont()
{
    QFont font = QApplication::font();
    if (!QtIsMonospace(font))
        return;
    for (const char* family : kInterfaceFamilies)
        if (WithFamily(font, QString::fromLatin1(family))) {
            QApplication::setFont(font);
            return;
        }
    // Another proportional family: a sans serif one where there is one.
    const QStringList families = QFontDatabase::families();
    for (bool sansOnly : {true, false})
        for (const QString& family : families) {
            if (QFontDatabase::isFixedPitch(family) || !QFontDatabase::isScalable(family))
                continue;
            if (sansOnly && !family.contains(QLatin1String("Sans"), Qt::CaseInsensitive))
                continue;
            if (WithFamily(font, family)) {
                QApplication::setFont(font);
                return;
            }
        }
}
