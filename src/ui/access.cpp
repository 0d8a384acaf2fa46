/*
 * Tells assistive tools what some widgets stand for: buttons that act as page tabs, pickers named
 * by a label, and lists whose rows have actions. Widgets are tagged with dynamic properties, and a
 * factory registered with Qt reads the tags when an interface is asked for; an ActionList is known
 * by its type instead. Rows are no widgets, so the list's interface makes one for each row on
 * demand and remembers its id. Tagging goes through `mark`, which installs the factory first and
 * then discards the interface cached before the tag.
 */
#include "ui/access.h"

#include "ui/action_list.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>

namespace quillbox::ui {

namespace {

// The first two are flags read as true or false. The third holds the picker's name itself, and its
// mere presence marks the picker, even when the name is empty.
const char* const pageTabKey = "quillboxPageTab";
const char* const pageListKey = "quillboxPageList";
const char* const pickerKey = "quillboxPicker";

// A menu text as it is read: "&&" is an ampersand, a single "&" marks the
// mnemonic and is not read.
QString unmarked(const QString& text) {
    QString read;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after an "&" is added without being looked at, so the second half of "&&"
        // is no new mark: "&Save && close" gives "Save & close". An "&" at the very end has
        // nothing to mark and is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        read += text[i];
    }
    return read;
}

// A page button: a tab, selected while its page is shown; pressing it shows
// the page.
class PageTabAccess final : public QAccessibleWidget {
public:
    explicit PageTabAccess(QPushButton* button)
        : QAccessibleWidget(button, QAccessible::PageTab) {}
    // The cast holds because the factory checks the type before it makes this object; PickerAccess
    // relies on the same.
    QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
    QString text(QAccessible::Text t) const override {
        // A name set on the button itself goes before its text, and the base class returns it.
        if (t == QAccessible::Name && button()->accessibleName().isEmpty()) {
            return unmarked(button()->text());
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        // Needs a checkable button: on another one isChecked stays false and the press below has
        // no effect.
        s.selected = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString& name) override {
        // Tools may also send "Toggle"; either shows the page, and a tab
        // stays selected until another one is.
        if (button()->isEnabled() && !button()->isChecked() &&
            (name == QAccessibleActionInterface::pressAction() ||
             name == QAccessibleActionInterface::toggleAction())) {
            // This sends toggled but not clicked, so the code that shows the page must listen to
            // toggled.
            button()->setChecked(true);
        }
    }
};

// A picker named by its label; its current choice is its value.
class PickerAccess final : public QAccessibleWidget {
public:
    explicit PickerAccess(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            // Read from the property at each question; the property doubles as the mark, so there
            // is no second copy to keep in step.
            return box()->property(pickerKey).toString();
        case QAccessible::Value:
            return box()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Open means that the popup's list is visible; collapsed is set to the exact opposite, so
        // one of the two always holds.
        s.expanded = box()->view() && box()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    // The popup's list is the one child, reported whether the popup is open or closed.
    int childCount() const override { return box()->view() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && box()->view() ? QAccessible::queryAccessibleInterface(box()->view())
                                           : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Compares the widgets behind the interfaces, not the interface pointers.
        return child && box()->view() && child->object() == box()->view() ? 0 : -1;
    }
    QStringList actionNames() const override {
        return {QAccessibleActionInterface::showMenuAction(),
                QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::showMenuAction() ||
            name == QAccessibleActionInterface::pressAction()) {
            box()->showPopup();
        }
    }
};

// One row of an ActionList: its text is the row's accessible text, its
// description the model's (for a card, the words a search found inside its
// document), and its actions are the row's buttons, each named with the row.
class RowAccess final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccess(ActionList* view, const QModelIndex& index)
        : view_(view)
        , index_(index) {}

    int row() const { return index_.row(); }
    // Fails once the list is destroyed or the row is removed from the model. A tool may keep a row
    // longer than either lives, so the methods that use the list or its row ask this first or test
    // the pointer.
    bool isValid() const override { return view_ && index_.isValid(); }
    // A row has no QObject, so Qt cannot find its interface through one; that is why the list
    // registers each row by hand.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) {
            return {};
        }
        switch (t) {
        case QAccessible::Name: {
            const QString text = index_.data(Qt::AccessibleTextRole).toString();
            return text.isEmpty() ? index_.data(Qt::DisplayRole).toString() : text;
        }
        case QAccessible::Description:
            return index_.data(Qt::AccessibleDescriptionRole).toString();
        case QAccessible::Help:
            return index_.data(Qt::ToolTipRole).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect area = view_->visualRect(index_);
        // visualRect counts from the viewport's corner, while tools expect screen positions. A row
        // at (0, 40) in a viewport whose corner is at (300, 200) on the screen is reported at
        // (300, 240).
        return QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        // Focused needs the keyboard focus in the list as well; active marks the current row even
        // while the focus is elsewhere.
        s.focused = view_->hasFocus() && view_->currentIndex() == index_;
        s.active = view_->currentIndex() == index_;
        if (view_->selectionMode() != QAbstractItemView::NoSelection) {
            s.selectable = true;
            s.selected = view_->selectionModel() && view_->selectionModel()->isSelected(index_);
        }
        // A row scrolled out of view still exists as a child and is only flagged. Touching the
        // viewport with a part of its area counts as on screen.
        if (!view_->viewport()->rect().intersects(view_->visualRect(index_))) {
            s.offscreen = true;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: with two base classes the action part lies at another address than the
        // object, and the caller gets a bare void pointer it cannot adjust.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // Names are given without mnemonic marks, and doAction compares in the same form; both must
    // strip alike or no name would match.
    QStringList actionNames() const override {
        QStringList names;
        for (const auto& action : actions()) {
            names << unmarked(action.text);
        }
        return names;
    }
    // Tells the same button on different rows apart: "Open" on the row "Invoice" becomes Open
    // “Invoice”. A row without a title, or one that is gone, leaves the name as it is.
    QString localizedActionName(const QString& name) const override {
        const QString title = index_.data(Qt::DisplayRole).toString();
        // A name that already holds the title ("Toggle Rent") says enough.
        return title.isEmpty() || name.contains(title) ? name : rowActionName(name, title);
    }
    QString localizedActionDescription(const QString& name) const override {
        return localizedActionName(name);
    }
    // Asks the list for its actions anew, so a name read earlier does nothing when the row no
    // longer offers it. When two actions share a text, the first one runs.
    void doAction(const QString& name) override {
        for (const auto& action : actions()) {
            if (unmarked(action.text) == name) {
                action.run();
                // Leaves at once, as the action may have changed or removed this very row.
                return;
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    std::vector<ActionList::Action> actions() const {
        // The list's `actions` is a callback that may be unset; then, as for a row that is gone,
        // there are none.
        return isValid() && view_->actions ? view_->actions(index_)
                                           : std::vector<ActionList::Action>{};
    }

    // Becomes null when the list is destroyed, as this object does not own it.
    QPointer<ActionList> view_;
    // Follows its row when others are inserted or removed above it, and turns invalid when the row
    // itself goes.
    QPersistentModelIndex index_;
};

// A list with actions: a list whose children are its rows.
class ActionListAccess final : public QAccessibleWidget {
public:
    explicit ActionListAccess(ActionList* view)
        : QAccessibleWidget(view, QAccessible::List) {}
    // The rows are registered with Qt on their own and would outlive the list's interface if they
    // were not deleted here.
    ~ActionListAccess() override { forget(); }

    ActionList* view() const { return static_cast<ActionList*>(widget()); }
    int childCount() const override {
        return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
    }
    // Returns the same interface for a row as long as it still fits, so a tool that asks again
    // meets the same object. The result belongs to Qt's registry, not to the caller.
    QAccessibleInterface* child(int index) const override {
        QAbstractItemModel* model = view()->model();
        if (!model || index < 0 || index >= childCount()) {
            return nullptr;
        }
        // Rows made for another model point into that model, so all of them are dropped before the
        // new one is used.
        if (model != model_) {
            forget();
            model_ = model;
        }
        if (const auto known = rows_.constFind(index); known != rows_.constEnd()) {
            auto* row = static_cast<RowAccess*>(QAccessible::accessibleInterface(*known));
            // The hash key is the row number at the time of making, while the interface follows
            // its row. After an insertion above row 2, the entry under 2 reports row 3, so it is
            // deleted and a fresh one made for the row now at 2.
            if (row && row->isValid() && row->row() == index) {
                return row;
            }
            QAccessible::deleteAccessibleInterface(*known);
            rows_.erase(known);
        }
        auto* row = new RowAccess(view(), model->index(index, 0, view()->rootIndex()));
        // Registering hands the object to Qt; only the id is kept, because Qt may delete the
        // object first and a stored pointer would then dangle.
        rows_.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // The role and the parent together show that the child is one of this list's rows, which
        // the cast below depends on.
        if (child && child->role() == QAccessible::ListItem && child->parent() == this) {
            const int row = static_cast<const RowAccess*>(child)->row();
            // A removed row reports -1 and is answered with -1.
            return row >= 0 && row < childCount() ? row : -1;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(at);
        // A point below the last row or between rows hits no index and gives no child.
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    void forget() const {
        for (const QAccessible::Id id : std::as_const(rows_)) {
            // An id whose interface Qt has already deleted is skipped.
            if (QAccessible::accessibleInterface(id)) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
        rows_.clear();
    }

    // Turns null when the model is deleted, so a new model at the same address is still seen as
    // another one. Mutable, like the hash, because the const `child` fills both.
    mutable QPointer<QAbstractItemModel> model_;
    mutable QHash<int, QAccessible::Id> rows_;
};

// Returning null passes the question on, in the end to Qt's own interfaces. The tags are tested
// without regard to the class name, so a tagged widget is answered at the first question, before
// its base classes are tried.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    if (object->property(pageTabKey).toBool()) {
        // A tag on a widget of the wrong type is ignored and the search goes on.
        if (auto* button = qobject_cast<QPushButton*>(object)) {
            return new PageTabAccess(button);
        }
    }
    if (object->property(pageListKey).toBool()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::PageTabList);
    }
    if (object->property(pickerKey).isValid()) {
        if (auto* box = qobject_cast<QComboBox*>(object)) {
            return new PickerAccess(box);
        }
    }
    // Asked once per class up the hierarchy; the list's own class answers.
    if (className == QLatin1String("QListView")) {
        // Plain list views have this class name too; the cast leaves them to Qt.
        if (auto* list = dynamic_cast<ActionList*>(object)) {
            return new ActionListAccess(list);
        }
    }
    return nullptr;
}

// Marks `widget` with `key` and drops the interface an earlier change (its
// text, its name) made and cached, so the next question gets the new one.
void mark(QWidget* widget, const char* key, const QVariant& value) {
    // Comes first: without the factory, the query below would have Qt make and cache its standard
    // interface.
    installAccess();
    widget->setProperty(key, value);
    // Returns the cached interface, or makes one just to be deleted; either way the cache holds
    // none for this widget afterwards.
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
}

} // namespace

// May be called any number of times; the static registers the factory at the first call only. An
// ActionList is never marked, so it gets its interface only after this has run, directly or
// through some marked widget.
void installAccess() {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

void makePageTab(QPushButton* button) {
    mark(button, pageTabKey, true);
}

void makePageList(QWidget* list) {
    mark(list, pageListKey, true);
}

// The name is read out exactly as given here, with any "&" in it. Calling again replaces it.
void namePicker(QComboBox* picker, const QString& name) {
    mark(picker, pickerKey, name);
}

QString rowActionName(const QString& action, const QString& row) {
    // Both texts are filled in by one call. With two chained calls, an action text containing "%2"
    // would itself be replaced by the row's title.
    return QCoreApplication::translate("Access", "%1 “%2”").arg(unmarked(action), row);
}

} // namespace quillbox::ui
