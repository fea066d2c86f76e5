// Dialogs on Qt: widgets built from dialog templates, kept in step with the dialog's values;
// property sheets on a QTabWidget with OK, Cancel and Apply; list controls on QTreeWidget.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "host/dialogdata.h"
#include "host/listctrl.h"
#include "host/qt/qtpeer.h"

namespace {

// Shows the framework's dialogs, property sheets and lists as Qt widgets and runs their modal
// loops. A ControlSet makes the widgets for a dialog's items, copies the items' values in through
// Refresh, and writes the user's edits back before it notifies the dialog. The framework reaches
// the widgets through hooks such as refreshItem, attach, close and activate. These are set before
// OnInitDialog and cleared when the run ends, since they refer to objects that live no longer than
// that.
QString Qs(const CString& s) { return QString::fromUtf8(s.c_str()); }
CString Cs(const QString& s) { return s.toUtf8().toStdString(); }

// What a list's cell takes beside its text: the item view's margins on either side.
constexpr int kCellMargins = 8;

// A list control's rows shown in a tree widget of one level.
class QtListPeer : public QtWndPeer {
public:
    QtListPeer(CListCtrl* list, QTreeWidget* tree) : QtWndPeer(list, tree, tree, false), m_list(list), m_tree(tree)
    {
        // Rows are added in order on the top level, so an item's index there is its row's index in
        // the list.
        QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [list, tree](QTreeWidgetItem* item, int) {
            list->DoubleClickItem(tree->indexOfTopLevelItem(item));
        });
        // The list may have been filled before it got a widget, so its rows are shown at once.
        ContentChanged();
    }
    void ContentChanged() override
    {
        // The dialog owns the tree and may destroy it before the peer goes; the QPointer is then
        // null and the change stays in the list's own data.
        if (!m_tree) return;
        m_tree->clear();
        m_tree->setColumnCount(m_list->GetColumnCount());
        QStringList headings;
        for (int c = 0; c < m_list->GetColumnCount(); ++c)
            headings << Qs(m_list->GetColumn(c).heading);
        m_tree->setHeaderLabels(headings);
        // The widths are settled before the rows go in, because the tooltip test below compares
        // each text with its column's final width.
        FitColumns();
        for (int r = 0; r < m_list->GetItemCount(); ++r) {
            // Built with the tree as parent, the item appends itself as the next top-level row and
            // belongs to the tree.
            auto* item = new QTreeWidgetItem(m_tree);
            for (int c = 0; c < m_list->GetColumnCount(); ++c) {
                item->setText(c, Qs(m_list->GetItemText(r, c)));
                // A text its column cuts short is read whole where the mouse rests on it.
                if (m_tree->fontMetrics().horizontalAdvance(item->text(c)) + kCellMargins > m_tree->columnWidth(c))
                    item->setToolTip(c, item->text(c));
                int f = m_list->GetColumn(c).format;
                item->setTextAlignment(c, f == LVCFMT_RIGHT ? Qt::AlignRight | Qt::AlignVCenter
                                          : f == LVCFMT_CENTER ? Qt::AlignHCenter | Qt::AlignVCenter
                                                               : Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
    }

private:
    // The columns' widths as asked, but where they add up to more than the list shows they
    // shrink alike, each still as wide as its heading: every heading stays in sight.
    void FitColumns()
    {
        const int count = m_list->GetColumnCount();
        QHeaderView* header = m_tree->header();
        int asked = 0, least = 0;
        for (int c = 0; c < count; ++c) {
            asked += m_list->GetColumn(c).width;
            least += header->sectionSizeHint(c);
        }
        // The viewport has its size only once the list shows: the room is reckoned from the
        // list's own width, a vertical scroll bar's width kept free.
        const int room = m_tree->width() - 2 * m_tree->frameWidth() -
                         m_tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tree);
        // With no positive room there is nothing sensible to share out, so the widths stay as
        // asked.
        const bool shrink = asked > room && room > 0;
        // What is left beyond the headings is shared in the proportions asked.
        const double share = shrink && asked > least ? std::max(0.0, double(room - least) / double(asked - least)) : 1.0;
        // For example, widths of 100 and 300 with headings of 60 and 40 in a room of 250: asked is
        // 400, least is 100, share is 150 / 300 = 0.5, and the columns become 60 + 20 = 80 and 40
        // + 130 = 170, which fill the room. If the room is smaller than the headings together,
        // share is 0 and each column shrinks to its heading.
        for (int c = 0; c < count; ++c) {
            const int want = m_list->GetColumn(c).width;
            int width = want;
            if (shrink) {
                const int heading = header->sectionSizeHint(c);
                width = want <= heading ? heading : heading + static_cast<int>((want - heading) * share);
            }
            m_tree->setColumnWidth(c, width);
        }
    }

    CListCtrl* m_list;
    QPointer<QTreeWidget> m_tree;
};

// Dialog units to pixels, from the dialog font's average character size.
struct DialogUnits {
    explicit DialogUnits(const QFont& font)
    {
        QFontMetrics fm(font);
        // The average over the 52 letters, kept as a fraction so that rounding happens only once,
        // in X.
        cx = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
        cy = fm.height();
    }
    // Four horizontal units make one average character and eight vertical units one line, rounded
    // to the nearest pixel: with cx 6.5, X(50) is 81.25 + 0.5, cut to 81.
    int X(int du) const { return static_cast<int>(du * cx / 4.0 + 0.5); }
    int Y(int du) const { return static_cast<int>(du * cy / 8.0 + 0.5); }
    // Widens the unit until a control of du units holds px pixels.
    void Hold(int du, int px)
    {
        // Solves X(du) = px for cx, aiming just under px so that the rounding lands on it: for du
        // 40 and px 100, cx becomes 99.51 * 4 / 40 = 9.951 and X(40) is 100. The step of 1/64
        // makes sure the loop moves on even if rounding errors leave it a pixel short. A control
        // of no width is passed over, as no unit could make it fit.
        if (du > 0)
            while (X(du) < px)
                cx = std::max(cx + 1.0 / 64, (px - 0.49) * 4.0 / du);
    }
    double cx, cy;
};

// The pixels a control's text needs on one line; 0 for controls whose text may wrap or has no
// fixed room. Templates are laid out for one font: in a wider one (a monospace font is the usual
// case) the dialog's units grow until every such text fits.
int TextRoom(QWidget* w, const DialogControl& c, const DialogUnits& du)
{
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const QFontMetrics fm(l->font());
        // A label with room for two lines can wrap, so it sets no demand. With a font 16 pixels
        // high, a cy of 8 gives 16 pixels and must fit on one line, while a cy of 16 gives 32 and
        // may wrap.
        if (l->text().isEmpty() || du.Y(c.cy) >= 2 * fm.height())
            return 0;
        return fm.horizontalAdvance(l->text());
    }
    // The size hint counts the box or circle beside the text as well.
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        return static_cast<QAbstractButton*>(w)->text().isEmpty() ? 0 : w->sizeHint().width();
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        const QFontMetrics fm(b->font());
        // Two average characters are added for the button's edges.
        return b->text().isEmpty() ? 0 : fm.horizontalAdvance(b->text()) + 2 * fm.averageCharWidth();
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const QFontMetrics fm(g->font());
        return g->title().isEmpty() ? 0 : fm.horizontalAdvance(g->title()) + 4 * fm.averageCharWidth();
    }
    return 0;
}

// The widgets of one dialog or page, mirrored both ways with its items.
class ControlSet {
public:
    // The steps build on each other: widgets get their texts first, the texts then widen the
    // units, and only the final units place the widgets. The hooks come last, when m_widgets is
    // complete.
    ControlSet(CDialog& dialog, QWidget* surface, std::function<void()> onEdit)
        : m_dialog(dialog), m_onEdit(std::move(onEdit)), m_units(surface->font())
    {
        CDialog::Impl& impl = *dialog.GetImpl();
        for (size_t i = 0; i < impl.items.size(); ++i) {
            CDialogItem& item = impl.items[i];
            QWidget* w = Make(item, surface);
            // An item of a kind that Make doesn't know gets no entry in m_widgets, and later
            // refreshes pass it by.
            if (!w) continue;
            w->setEnabled(item.enabled);
            m_widgets[i] = w;
            Refresh(i);
        }
        // Hold only ever widens cx, so a control that fitted earlier still fits after a later one
        // has stretched the units. All horizontal positions and widths grow with it, which keeps
        // the layout's proportions; heights don't change.
        for (auto& [i, w] : m_widgets)
            m_units.Hold(impl.items[i].control->cx, TextRoom(w, *impl.items[i].control, m_units));
        // On a sheet this minimum makes the tab widget large enough for its biggest page.
        if (impl.tmpl)
            surface->setMinimumSize(m_units.X(impl.tmpl->cx), m_units.Y(impl.tmpl->cy));
        for (auto& [i, w] : m_widgets) {
            const DialogControl& c = *impl.items[i].control;
            w->setGeometry(m_units.X(c.x), m_units.Y(c.y), m_units.X(c.cx), m_units.Y(c.cy));
        }
        // Ids may repeat within a dialog, so every item with the id is refreshed, not just the
        // first.
        impl.refreshItem = [this](UINT id) {
            CDialog::Impl& im = *m_dialog.GetImpl();
            for (size_t i = 0; i < im.items.size(); ++i)
                if (im.items[i].id == id) Refresh(i);
            // Refreshing the item named by focusId also moves the keyboard focus to its widget.
            if (im.focusId == id)
                for (auto& [i, w] : m_widgets)
                    if (im.items[i].id == id && w) w->setFocus();
        };
        // Ties a list control to the tree made for its item. An id with another kind of widget, or
        // a window that isn't a CListCtrl, is left without a peer.
        impl.attach = [this](CWnd& wnd, UINT id) {
            CDialog::Impl& im = *m_dialog.GetImpl();
            for (auto& [i, w] : m_widgets)
                if (im.items[i].id == id)
                    if (auto* tree = qobject_cast<QTreeWidget*>(w.data()); tree && dynamic_cast<CListCtrl*>(&wnd))
                        wnd.AttachPeer(std::make_unique<QtListPeer>(static_cast<CListCtrl*>(&wnd), tree), nullptr);
        };
    }
    const DialogUnits& Units() const { return m_units; }
    ~ControlSet()
    {
        // Both hooks hold this object's address, so they must not outlive it.
        CDialog::Impl& impl = *m_dialog.GetImpl();
        impl.refreshItem = nullptr;
        impl.attach = nullptr;
    }

private:
    // Makes the widget for one item and connects its signals. The handlers keep a reference to the
    // item, so it has to stay in place in the dialog's item list for as long as the widget can
    // signal. Texts and values are left to Refresh.
    QWidget* Make(CDialogItem& item, QWidget* parent)
    {
        const DialogControl& c = *item.control;
        UINT id = item.id;
        CDialog* dlg = &m_dialog;
        // Common end of the edit handlers. They store the new value in the item first, so that the
        // dialog finds it there when NotifyControl runs. Changes made by Refresh itself are not
        // the user's and stop here.
        auto edited = [this, dlg, id](UINT code) {
            if (m_bRefreshing) return;
            if (m_onEdit) m_onEdit();
            dlg->NotifyControl(id, code);
        };
        bool readOnly = c.style & kStyleReadOnly;
        switch (c.kind) {
        case ControlKind::Static:
        case ControlKind::Icon: {
            auto* l = new QLabel(parent);
            l->setAlignment((c.style & kStyleRight) ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
            l->setWordWrap(c.kind == ControlKind::Static);   // a label taller than a line wraps its text
            if (c.kind == ControlKind::Icon)   // the application's icon, at the size a dialog shows icons
                l->setPixmap(QApplication::windowIcon().pixmap(32, 32));
            return l;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(parent);
        case ControlKind::Edit: {
            auto* e = new QLineEdit(parent);
            e->setReadOnly(readOnly);
            if (c.style & kStyleRight) e->setAlignment(Qt::AlignRight);
            // textEdited is sent for the user's typing only, not for setText, so the item can be
            // written without looking at m_bRefreshing.
            QObject::connect(e, &QLineEdit::textEdited, e, [this, &item, edited](const QString& t) {
                item.text = Cs(t);
                edited(EN_CHANGE);
            });
            return e;
        }
        case ControlKind::MultiLineEdit: {
            auto* e = new QPlainTextEdit(parent);
            e->setReadOnly(readOnly);
            // Unlike textEdited, textChanged also comes when Refresh sets the text, so the flag is
            // checked before the item is overwritten.
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, e, &item, edited]() {
                if (m_bRefreshing) return;
                item.text = Cs(e->toPlainText());
                edited(EN_CHANGE);
            });
            return e;
        }
        case ControlKind::CheckBox: {
            auto* b = new QCheckBox(parent);
            QObject::connect(b, &QCheckBox::clicked, b, [this, b, &item, edited]() {
                item.check = b->isChecked() ? 1 : 0;
                edited(BN_CLICKED);
            });
            return b;
        }
        case ControlKind::Radio: {
            auto* b = new QRadioButton(parent);
            QObject::connect(b, &QRadioButton::clicked, b, [this, b, &item, edited]() {
                item.check = b->isChecked() ? 1 : 0;
                edited(BN_CLICKED);
            });
            return b;
        }
        case ControlKind::DropDownList:
        case ControlKind::ComboBox: {
            auto* cb = new QComboBox(parent);
            cb->setEditable(c.kind == ControlKind::ComboBox);
            // Filling or clearing the box during a refresh moves the current index too; without
            // the check that would overwrite item.sel before Refresh has used it.
            QObject::connect(cb, &QComboBox::currentIndexChanged, cb, [this, cb, &item, edited](int index) {
                if (m_bRefreshing) return;
                item.sel = index;
                item.text = Cs(cb->currentText());
                edited(CBN_SELCHANGE);
            });
            if (cb->isEditable())
                QObject::connect(cb, &QComboBox::editTextChanged, cb, [this, &item, edited](const QString& t) {
                    if (m_bRefreshing) return;
                    item.text = Cs(t);
                    edited(CBN_EDITCHANGE);
                });
            // A drop-down's height in the template includes its list; the closed box is one line.
            return cb;
        }
        case ControlKind::ListBox: {
            auto* lb = new QListWidget(parent);
            QObject::connect(lb, &QListWidget::currentRowChanged, lb, [this, &item, edited](int row) {
                if (m_bRefreshing) return;
                item.sel = row;
                edited(CBN_SELCHANGE);
            });
            return lb;
        }
        case ControlKind::ListView: {
            auto* tree = new QTreeWidget(parent);
            tree->setRootIsDecorated(false);
            tree->setUniformRowHeights(true);
            return tree;
        }
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* b = new QPushButton(parent);
            b->setDefault(c.kind == ControlKind::DefaultButton);
            // Otherwise a button that merely has the focus would take over Enter from the dialog's
            // default button.
            b->setAutoDefault(false);
            // A press doesn't go through edited, so on a page it does not enable Apply. OK and
            // Cancel go straight to their own methods and send no BN_CLICKED.
            QObject::connect(b, &QPushButton::clicked, b, [dlg, id]() {
                if (static_cast<int>(id) == IDOK) dlg->OnOK();
                else if (static_cast<int>(id) == IDCANCEL) dlg->OnCancel();
                else dlg->NotifyControl(id, BN_CLICKED);
            });
            return b;
        }
        }
        return nullptr;
    }

    // Copies one item's values into its widget. Several Qt setters send the same signals as a
    // user's edit, so m_bRefreshing is on for the whole copy and the handlers ignore them.
    void Refresh(size_t index)
    {
        auto it = m_widgets.find(index);
        if (it == m_widgets.end() || !it->second) return;
        CDialogItem& item = m_dialog.GetImpl()->items[index];
        QWidget* w = it->second;
        m_bRefreshing = true;
        w->setEnabled(item.enabled);
        // For the edit controls the text is set only if it differs: setting it again would move
        // the cursor while the user types, as when a change handler refreshes the very control
        // being edited.
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Qs(item.text));
        else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(Qs(item.text));
        else if (auto* e = qobject_cast<QLineEdit*>(w)) { if (e->text() != Qs(item.text)) e->setText(Qs(item.text)); }
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) { if (p->toPlainText() != Qs(item.text)) p->setPlainText(Qs(item.text)); }
        else if (auto* b = qobject_cast<QCheckBox*>(w)) { b->setText(Qs(item.text)); b->setChecked(item.check != 0); }
        else if (auto* r = qobject_cast<QRadioButton*>(w)) { r->setText(Qs(item.text)); r->setChecked(item.check != 0); }
        else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            if (cb->count() != static_cast<int>(item.strings.size())) {
                cb->clear();
                for (const CString& s : item.strings) cb->addItem(Qs(s));
            }
            // The index goes before the text, since choosing an entry replaces what stands in an
            // editable box.
            cb->setCurrentIndex(item.sel);
            if (cb->isEditable()) cb->setEditText(Qs(item.text));
        } else if (auto* lb = qobject_cast<QListWidget*>(w)) {
            if (lb->count() != static_cast<int>(item.strings.size())) {
                lb->clear();
                for (const CString& s : item.strings) lb->addItem(Qs(s));
            }
            lb->setCurrentRow(item.sel);
        } else if (auto* pb = qobject_cast<QPushButton*>(w)) pb->setText(Qs(item.text));
        m_bRefreshing = false;
    }

    CDialog& m_dialog;
    std::function<void()> m_onEdit;
    // Keyed by the item's index because ids may repeat; an entry turns null if Qt destroys its
    // widget.
    std::map<size_t, QPointer<QWidget>> m_widgets;
    DialogUnits m_units;
    bool m_bRefreshing = false;
};

// Escape and the close box cancel through the framework.
class QtModalDialog : public QDialog {
public:
    explicit QtModalDialog(std::function<void()> onReject, QWidget* parent) : QDialog(parent), m_onReject(std::move(onReject)) {}
    // Qt calls this for Escape and for the close box. It doesn't close by itself: the window stays
    // open unless the callback leads to Finish.
    void reject() override { m_onReject(); }
    // Calls the base's done, which ends exec without passing through reject, so closing does not
    // cancel a second time.
    void Finish(int r) { QDialog::done(r); }

private:
    std::function<void()> m_onReject;
};

class QtDialogPlatform : public CDialogPlatform {
public:
    int RunModal(CDialog& dialog) override
    {
        CDialog* dlg = &dialog;
        QtModalDialog qd([dlg]() { dlg->OnCancel(); }, QtDialogParent());
        const DialogResource* tmpl = dialog.GetImpl()->tmpl;
        qd.setWindowTitle(QString::fromUtf8(tmpl ? tmpl->caption : ""));
        // Made before OnInitDialog, so that what the dialog changes or attaches there already
        // reaches the widgets. Being declared after qd, it is destroyed first, while the widgets
        // still exist.
        ControlSet controls(dialog, &qd, nullptr);
        if (tmpl)
            qd.setFixedSize(controls.Units().X(tmpl->cx), controls.Units().Y(tmpl->cy));
        dialog.GetImpl()->close = [&qd]() { qd.Finish(0); };
        dialog.OnInitDialog();
        int result = IDCANCEL;
        // If OnInitDialog has already ended the dialog, exec must not start: it would show the
        // window again and wait for a second closing.
        if (dialog.IsModalRunning())
            qd.exec();
        dialog.GetImpl()->close = nullptr;
        return result;
    }

    int RunSheet(CPropertySheet& sheet) override
    {
        CPropertySheet* ps = &sheet;
        QtModalDialog qd([ps]() { ps->PressButton(PSBTN_CANCEL); }, QtDialogParent());
        qd.setWindowTitle(QString::fromUtf8(sheet.GetCaption().c_str()));
        auto* layout = new QVBoxLayout(&qd);
        auto* tabs = new QTabWidget(&qd);
        layout->addWidget(tabs);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, &qd);
        layout->addWidget(buttons);
        QPushButton* apply = buttons->button(QDialogButtonBox::Apply);
        // Held by pointer because the hooks of each ControlSet keep its address, which must not
        // change when the vector grows.
        std::vector<std::unique_ptr<ControlSet>> sets;
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            CPropertyPage* page = sheet.GetPage(i);
            // Has no parent until addTab hands it to the tab widget, which then owns it.
            auto* surface = new QWidget();
            // A user's edit marks the page changed, and through PageModified that enables Apply.
            sets.push_back(std::make_unique<ControlSet>(*page, surface, [page]() { page->SetModified(true); }));
            tabs->addTab(surface, QString::fromUtf8(page->GetTitle().c_str()));
        }
        CPropertySheet::Impl& impl = *SheetImpl(sheet);
        impl.close = [&qd]() { qd.Finish(0); };
        impl.modifiedChanged = [apply, ps]() { apply->setEnabled(ps->IsApplyEnabled()); };
        bool switching = false;
        // Used when the sheet itself picks the page. The flag keeps the tab's own signal from
        // calling SetActivePage again for a switch that is already decided.
        impl.activate = [tabs, &switching](int index) {
            switching = true;
            tabs->setCurrentIndex(index);
            switching = false;
        };
        // Connected only after the tabs are in: adding the first tab makes it current and sends
        // this signal, which would replace the page the sheet was asked to open with.
        QObject::connect(tabs, &QTabWidget::currentChanged, &qd, [ps, tabs, &switching](int index) {
            if (switching) return;
            // Qt has already changed the tab by now, so when the old page refuses to be left, the
            // tab is put back, with the flag on to ignore the signal this causes.
            if (!ps->SetActivePage(index)) {
                switching = true;
                tabs->setCurrentIndex(ps->GetActiveIndex());
                switching = false;
            }
        });
        QObject::connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, &qd, [ps]() { ps->PressButton(PSBTN_OK); });
        QObject::connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, &qd, [ps]() { ps->PressButton(PSBTN_CANCEL); });
        QObject::connect(apply, &QPushButton::clicked, &qd, [ps]() { ps->PressButton(PSBTN_APPLYNOW); });
        // All pages are initialized, not only the visible one, since OK and Apply save and
        // validate pages the user never opened.
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            sheet.GetPage(i)->OnInitDialog();
        // Filling in the first values may have marked a page changed; the sheet starts with Apply
        // disabled.
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            sheet.GetPage(i)->SetModified(false);
        impl.activate(sheet.GetActiveIndex());
        if (CPropertyPage* active = sheet.GetActivePage()) active->OnSetActive();
        apply->setEnabled(sheet.IsApplyEnabled());
        qd.exec();
        // These hooks refer to qd, the buttons and the local flag, all of which end with this
        // call.
        impl.close = nullptr;
        impl.modifiedChanged = nullptr;
        impl.activate = nullptr;
        // Counts only if the loop ended without EndDialog; after OK or Cancel, DoModal takes the
        // sheet's recorded result instead.
        return IDCANCEL;
    }

    static CPropertySheet::Impl* SheetImpl(CPropertySheet& sheet);
};

QtDialogPlatform* g_dialogs = nullptr;

}  // namespace

// The sheet's buttons, tabs and closing are wired through its shared state.
CPropertySheet::Impl* QtDialogPlatform::SheetImpl(CPropertySheet& sheet) { return sheet.GetSheetImpl(); }

void QtInstallDialogPlatform()
{
    // A repeated call changes nothing: the first platform stays installed.
    if (!g_dialogs) {
        g_dialogs = new QtDialogPlatform;
        AfxSetDialogPlatform(g_dialogs);
    }
}
