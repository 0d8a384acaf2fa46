/*
 * Turns keys and context menu requests on a list row into that row's actions. The two event
 * handlers find the row, and the `actions` callback is asked for its actions afresh; showMenu()
 * offers them all, while Enter runs the first without a menu. With no callback set, or no valid
 * row, no action runs.
 */
#include "ui/action_list.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace quillbox::ui {

ActionList::ActionList(QString menuName, QWidget* parent)
    : QListView(parent)
    , menuName_(std::move(menuName)) {}

void ActionList::showMenu(const QModelIndex& index, const QPoint& at) {
    if (!index.isValid() || !actions) {
        return;
    }
    QMenu menu(this);
    menu.setObjectName(menuName_);
    for (Action& action : actions(index)) {
        menu.addAction(action.text, this, std::move(action.run));
    }
    // exec() returns once the menu has closed, so the menu can live on the stack.
    menu.exec(viewport()->mapToGlobal(at));
}

void ActionList::later(std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void ActionList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex index = currentIndex();
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && index.isValid()) {
        event->accept();
        showMenu(index, visualRect(index).center());
        return;
    }
    // The keypad's Enter carries the keypad modifier.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Without a callback, Enter goes on to QListView; with one it is consumed, even when the row
    // offers no actions.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && index.isValid() &&
        actions) {
        event->accept();
        std::vector<Action> offered = actions(index);
        if (!offered.empty()) {
            offered.front().run();
        }
        return;
    }
    QListView::keyPressEvent(event);
}

void ActionList::contextMenuEvent(QContextMenuEvent* event) {
    const bool mouse = event->reason() == QContextMenuEvent::Mouse;
    // The event's position is in the list's coordinates, while indexAt() and showMenu() work in
    // the viewport's.
    const QPoint at = mouse ? viewport()->mapFrom(this, event->pos()) : QPoint();
    const QModelIndex index = mouse ? indexAt(at) : currentIndex();
    if (!index.isValid()) {
        return;
    }
    setCurrentIndex(index);
    showMenu(index, mouse ? at : visualRect(index).center());
}

} // namespace quillbox::ui
