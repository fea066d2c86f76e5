// Mouse gestures on the Qt host's list controls, as the tests of the editor's dialogs make them.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>

// A double-click with the left button on a row of a list, as the mouse makes it.
inline void DoubleClickRow(QTreeWidget* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    list->scrollToItem(item);
    const QPointF at = list->visualItemRect(item).center();
    QWidget* target = list->viewport();
    const QPointF global = target->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}
