#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

class AboutDialog;
class HelpWindow;

// The window's menu bar (File, Edit, Go, Help): one QAction per command, each
// enabled exactly while its command is available, refreshed from the desk with
// the rest of the window. A button that does the same as an item becomes a
// second face of that item's action: it triggers the action and is enabled
// with it; so does an item of a screen's own menu ("Business settings").
class Menus final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Menus)
public:
    // One item: the action's object name, its text, its keys (none: empty),
    // when it may run (read from the desk) and what it does. `run` is only
    // called while `available` holds.
    struct Command {
        const char* name;
        QString text;
        QList<QKeySequence> keys;
        std::function<bool()> available;
        std::function<void()> run;
    };

    // Fills `window`'s menu bar and takes over the buttons of its screens that
    // run the same commands (found by object name).
    Menus(Desk& desk, QMainWindow& window);
    ~Menus() override;

    // The action named `name`, or null.
    QAction* action(const QString& name) const;
    // Updates every item's enabled and checked state, and the bound buttons'.
    void refresh();

    // The help window, shown and raised; made on first use.
    void showHelp();
    // The About window, shown and raised; made on first use.
    void showAbout();

private:
    QAction* add(QMenu* menu, Command command);
    void bind(QAbstractButton* button, QAction* shared);
    void bind(QAction* item, QAction* shared);
    void addEditItems(QMenu* menu);
    // Follows the focused text field for the field commands of Edit.
    void follow(QWidget* focused);
    void refreshFields();

    struct Item {
        QAction* action;
        std::function<bool()> available;
    };
    // A button or a screen's menu item that is a face of `action`.
    struct Binding {
        QPointer<QObject> face;
        QAction* action;
    };
    Desk& desk_;
    QMainWindow& window_;
    std::vector<Item> items_;
    // A button that had its window's focus when it was disabled, and where
    // the focus went then: it takes the focus back when enabled again,
    // unless the focus has moved on since.
    QPointer<QWidget> held_;
    QPointer<QWidget> movedTo_;
    std::vector<Binding> bindings_;
    std::vector<QAction*> pages_; // Go, in page order
    std::vector<QAction*> fieldActions_;
    QPointer<QWidget> field_; // the text field the field commands act on
    QPointer<HelpWindow> help_;
    QPointer<AboutDialog> about_;
};

} // namespace quillbox::ui
