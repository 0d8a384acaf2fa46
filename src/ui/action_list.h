#pragma once

#include <QListView>
#include <QString>

#include <functional>
#include <vector>

namespace quillbox::ui {

// A list whose rows carry actions (the buttons a delegate paints on them):
// Return runs the current row's first action, and the context menu (right
// click, the menu key, Shift+F10) offers them all.
class ActionList : public QListView {
public:
    struct Action {
        QString text; // as in the menu: an ampersand is a mnemonic
        std::function<void()> run;
    };

    // `menuName` names the context menu's object.
    ActionList(QString menuName, QWidget* parent);

    // The actions of the row at `index`, in the order of its buttons.
    std::function<std::vector<Action>(const QModelIndex& index)> actions;

    // The row's context menu at `at` (view coordinates).
    void showMenu(const QModelIndex& index, const QPoint& at);

    // Runs `work` one turn of the event loop later: an action changes the
    // desk, which resets the model, and the view must first finish handling
    // the click or key that asked for it.
    void later(std::function<void()> work);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString menuName_;
};

} // namespace quillbox::ui
