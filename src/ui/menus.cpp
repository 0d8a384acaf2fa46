#include "ui/menus.h"

#include "desk/desk.h"
#include "ui/about_dialog.h"
#include "ui/help_window.h"
#include "ui/strings.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <array>

namespace quillbox::ui {

namespace {

// The platform's keys for a standard command, else `fallback`, so that
// desktops that remap them are followed and none is left without keys.
QList<QKeySequence> keys(QKeySequence::StandardKey standard, const QKeySequence& fallback = {}) {
    QList<QKeySequence> bindings = QKeySequence::keyBindings(standard);
    if (bindings.isEmpty() && !fallback.isEmpty()) {
        bindings.append(fallback);
    }
    return bindings;
}

// A text field the Edit menu's field commands work on.
bool isField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

// The buttons and the items of the screens' own menus that run a menu
// command: object name on the screen, name of the command.
// A plain array, so that a new row needs no count.
constexpr std::pair<const char*, const char*> faces[] = {
    {"addBusiness", "addBusiness"},
    {"openPlan", "openPlan"},
    {"restoreBackup", "restoreBackup"},
    {"addFiles", "addFiles"},
    {"importBank", "importBank"},
    {"exportPacket", "exportPacket"},
    {"backupBusiness", "backupBusiness"},
    {"saveCalendar", "saveCalendar"},
    {"undoRemove", "undo"},
    // "Business settings" in the sidebar.
    {"menuAddBusiness", "addBusiness"},
    {"menuOpenPlan", "openPlan"},
    {"menuBackup", "backupBusiness"},
    {"menuRestore", "restoreBackup"},
    {"menuCheckLibrary", "checkLibrary"},
};

} // namespace

Menus::Menus(Desk& desk, QMainWindow& window)
    : QObject(&window)
    , desk_(desk)
    , window_(window) {
    Desk* d = &desk;
    // The desk can start an action: the library is open, no sheet or dialog
    // is up and no job runs.
    const auto idle = [d] {
        return d->state().lib && d->state().trouble.empty() && !d->state().modal && !d->busy();
    };
    // ...and a business is selected.
    const auto selected = [d, idle] { return idle() && d->current() != nullptr; };

    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    // File. A new item is one more row here (or in the group it belongs to):
    // its name, text, keys, when it is available and the desk action it runs.
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    add(file, {"addBusiness", QStringLiteral("Add a business…"), keys(QKeySequence::New), idle,
               [d] { d->newFirm(); }});
    add(file, {"openPlan", QStringLiteral("Open a starter plan…"), keys(QKeySequence::Open), idle,
               [d] { d->openPlan(); }});
    add(file, {"addFiles",
               QStringLiteral("Add files…"),
               {QKeySequence(Qt::CTRL | Qt::Key_I)},
               // Where the button is: the Overview and Documents pages.
               [d, selected] {
                   return selected() &&
                          (d->state().page == Page::home || d->state().page == Page::files);
               },
               [d] { d->beginRecord(true); }});
    add(file, {"importBank",
               QStringLiteral("Import bank statement…"),
               {},
               [d, selected] {
                   return selected() &&
                          (d->state().page == Page::home || d->state().page == Page::files);
               },
               [d] { d->importStatement(); }});
    file->addSeparator();
    add(file,
        {"exportPacket",
         QStringLiteral("Export tax packet…"),
         {},
         // No packet without records, as on the Tax packet page.
         [d, selected] { return selected() && !d->current()->report(d->state().year).empty(); },
         [d] { d->openExport(false); }});
    add(file, {"backupBusiness", QStringLiteral("Back up this business…"), {}, selected, [d] {
                   d->openExport(true);
               }});
    add(file,
        {"restoreBackup", QStringLiteral("Restore backup…"), {}, idle, [d] { d->restore(); }});
    add(file, {"saveCalendar",
               QStringLiteral("Save upcoming dates for Calendar…"),
               {},
               // Only when there are upcoming dates, as on the Checklist page.
               [d, selected] {
                   if (!selected()) {
                       return false;
                   }
                   const auto& steps = d->current()->steps;
                   return std::any_of(steps.begin(), steps.end(), [](const Step& step) {
                       return !step.done && step.due.has_value();
                   });
               },
               [d] { d->saveCalendar(); }});
    file->addSeparator();
    add(file, {"checkLibrary",
               QStringLiteral("Check library…"),
               {},
               [d] { return d->canCheck(); },
               [d] { d->checkLibrary(); }});
    add(file, {"verifyFolder",
               QStringLiteral("Verify an exported folder…"),
               {},
               [d] { return d->canVerify(); },
               [d] { d->verifyFolder(); }});
    file->addSeparator();
    QAction* quit = add(file, {"quit", QStringLiteral("Quit"),
                               keys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)),
                               [] { return true; },
                               // Through the window's close, which ends a running job first.
                               [w = &window] { w->close(); }});
    quit->setMenuRole(QAction::QuitRole);

    // Edit.
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    add(edit, {"undo", QStringLiteral("Undo"), keys(QKeySequence::Undo),
               [d, selected] { return selected() && d->checklist().removed.has_value(); },
               [d] { d->undoRemove(); }});
    edit->addSeparator();
    addEditItems(edit);
    edit->addSeparator();
    add(edit, {"find", QStringLiteral("Find"), keys(QKeySequence::Find), selected, [this, d] {
                   // The search field is on the Documents and Archive pages.
                   if (d->state().page != Page::files && d->state().page != Page::trash) {
                       d->show(Page::files);
                   }
                   for (auto* search : window_.findChildren<QLineEdit*>(QStringLiteral("search"))) {
                       if (search->isVisible()) {
                           search->setFocus(Qt::ShortcutFocusReason);
                           search->selectAll();
                           break;
                       }
                   }
               }});

    // Go: the pages of the selected business.
    QMenu* go = bar->addMenu(QStringLiteral("&Go"));
    go->setObjectName(QStringLiteral("goMenu"));
    auto* pageGroup = new QActionGroup(this);
    static constexpr std::array<const char*, 5> pageNames{
        "goOverview", "goDocuments", "goChecklist", "goTaxPacket", "goArchive"};
    for (std::size_t i = 0; i < allPages.size(); ++i) {
        const Page page = allPages[i];
        QAction* item = add(go, {pageNames[i],
                                 qs(name(page)),
                                 {QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(i)))},
                                 selected,
                                 [d, page] { d->show(page); }});
        item->setCheckable(true);
        pageGroup->addAction(item);
        pages_.push_back(item);
    }

    // Help: always there, even when the library did not open.
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    add(help, {"help", QStringLiteral("Quillbox Help"),
               keys(QKeySequence::HelpContents, QKeySequence(Qt::Key_F1)), [] { return true; },
               [this] { showHelp(); }});
    help->addSeparator();
    QAction* about = add(help, {"about",
                                QStringLiteral("About Quillbox"),
                                {},
                                [] { return true; },
                                [this] { showAbout(); }});
    about->setMenuRole(QAction::AboutRole);

    // The screens wire their buttons and items to the desk; here each becomes
    // a face of its menu command, so all share one action and one state.
    for (const auto& [faceName, commandName] : faces) {
        QAction* shared = action(QLatin1String(commandName));
        for (auto* button : window.findChildren<QAbstractButton*>(QLatin1String(faceName))) {
            bind(button, shared);
        }
        for (auto* item : window.findChildren<QAction*>(QLatin1String(faceName))) {
            if (item != shared) {
                bind(item, shared);
            }
        }
    }

    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &Menus::refreshFields);
    refresh();
}

Menus::~Menus() = default;

QAction* Menus::add(QMenu* menu, Command command) {
    auto* item = new QAction(command.text, &window_);
    item->setObjectName(QLatin1String(command.name));
    item->setShortcuts(command.keys);
    menu->addAction(item);
    // A stale shortcut or a click just before a refresh checks once more.
    connect(item, &QAction::triggered, this, [available = command.available, run = command.run] {
        if (available()) {
            run();
        }
    });
    items_.push_back({item, std::move(command.available)});
    return item;
}

void Menus::bind(QAbstractButton* button, QAction* shared) {
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    // The action carries the keys now; the same keys on the button would make
    // both ambiguous.
    button->setShortcut(QKeySequence());
    connect(button, &QAbstractButton::clicked, shared, &QAction::trigger);
    bindings_.push_back({button, shared});
}

void Menus::bind(QAction* item, QAction* shared) {
    QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
    connect(item, &QAction::triggered, shared, &QAction::trigger);
    bindings_.push_back({item, shared});
}

void Menus::addEditItems(QMenu* menu) {
    struct Field {
        const char* name;
        QString text;
        QKeySequence::StandardKey key;
        void (*run)(QWidget*);
    };
    const std::array<Field, 5> fields{{
        {"cut", QStringLiteral("Cut"), QKeySequence::Cut,
         [](QWidget* w) { QMetaObject::invokeMethod(w, "cut"); }},
        {"copy", QStringLiteral("Copy"), QKeySequence::Copy,
         [](QWidget* w) { QMetaObject::invokeMethod(w, "copy"); }},
        {"paste", QStringLiteral("Paste"), QKeySequence::Paste,
         [](QWidget* w) { QMetaObject::invokeMethod(w, "paste"); }},
        {"delete", QStringLiteral("Delete"), QKeySequence::Delete,
         [](QWidget* w) {
             if (auto* line = qobject_cast<QLineEdit*>(w)) {
                 line->del();
             } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
                 text->textCursor().removeSelectedText();
             } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
                 plain->textCursor().removeSelectedText();
             }
         }},
        {"selectAll", QStringLiteral("Select All"), QKeySequence::SelectAll,
         [](QWidget* w) { QMetaObject::invokeMethod(w, "selectAll"); }},
    }};
    for (const Field& field : fields) {
        auto* item = new QAction(field.text, &window_);
        item->setObjectName(QLatin1String(field.name));
        // Shown in the menu only: the focused field answers these keys itself.
        item->setShortcuts(QKeySequence::keyBindings(field.key));
        item->setShortcutContext(Qt::WidgetShortcut);
        menu->addAction(item);
        connect(item, &QAction::triggered, this, [this, run = field.run] {
            if (field_) {
                run(field_);
                refreshFields();
            }
        });
        fieldActions_.push_back(item);
    }
}

void Menus::follow(QWidget* focused) {
    // Opening a menu moves no focus that counts: the field stays the target.
    if (focused && (qobject_cast<QMenu*>(focused) || qobject_cast<QMenuBar*>(focused))) {
        return;
    }
    QWidget* next = isField(focused) && focused->window() == &window_ ? focused : nullptr;
    if (next != field_) {
        if (field_) {
            field_->disconnect(this);
        }
        field_ = next;
        if (auto* line = qobject_cast<QLineEdit*>(next)) {
            connect(line, &QLineEdit::selectionChanged, this, &Menus::refreshFields);
            connect(line, &QLineEdit::textChanged, this, &Menus::refreshFields);
        } else if (auto* text = qobject_cast<QTextEdit*>(next)) {
            connect(text, &QTextEdit::selectionChanged, this, &Menus::refreshFields);
            connect(text, &QTextEdit::textChanged, this, &Menus::refreshFields);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(next)) {
            connect(plain, &QPlainTextEdit::selectionChanged, this, &Menus::refreshFields);
            connect(plain, &QPlainTextEdit::textChanged, this, &Menus::refreshFields);
        }
    }
    refreshFields();
}

void Menus::refreshFields() {
    bool selection = false;
    bool writable = false;
    bool text = false;
    if (auto* line = qobject_cast<QLineEdit*>(field_.data())) {
        selection = line->hasSelectedText() && line->echoMode() == QLineEdit::Normal;
        writable = !line->isReadOnly();
        text = !line->text().isEmpty();
    } else if (auto* rich = qobject_cast<QTextEdit*>(field_.data())) {
        selection = rich->textCursor().hasSelection();
        writable = !rich->isReadOnly();
        text = !rich->document()->isEmpty();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field_.data())) {
        selection = plain->textCursor().hasSelection();
        writable = !plain->isReadOnly();
        text = !plain->document()->isEmpty();
    }
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const bool pasteable = writable && clip && clip->hasText();
    const std::array<bool, 5> enabled{selection && writable, selection, pasteable,
                                      selection && writable, text};
    for (std::size_t i = 0; i < fieldActions_.size(); ++i) {
        fieldActions_[i]->setEnabled(field_ && enabled[i]);
    }
}

QAction* Menus::action(const QString& name) const {
    for (const Item& item : items_) {
        if (item.action->objectName() == name) {
            return item.action;
        }
    }
    for (QAction* item : fieldActions_) {
        if (item->objectName() == name) {
            return item;
        }
    }
    return nullptr;
}

void Menus::refresh() {
    for (const Item& item : items_) {
        item.action->setEnabled(item.available());
    }
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setChecked(desk_.current() && desk_.state().page == allPages[i]);
    }
    // Undo says what it brings back, as the offer on the page does. The title
    // is plain text: an ampersand is no mnemonic.
    QAction* undo = action(QStringLiteral("undo"));
    QString undone;
    if (desk_.checklist().removed && undo->isEnabled()) {
        undone = qs(desk_.checklist().removed->title);
        if (undone.size() > 40) {
            undone = undone.left(39) + u'…';
        }
        undone.replace(u'&', QStringLiteral("&&"));
    }
    undo->setText(undone.isEmpty() ? QStringLiteral("Undo")
                                   : QStringLiteral("Undo Removal of “%1”").arg(undone));
    // Set every time: a screen's own refresh may have set the button's state.
    for (const Binding& binding : bindings_) {
        if (auto* button = qobject_cast<QAbstractButton*>(binding.face.data())) {
            button->setEnabled(binding.action->isEnabled());
        } else if (auto* item = qobject_cast<QAction*>(binding.face.data())) {
            item->setEnabled(binding.action->isEnabled());
        }
    }
    refreshFields();
}

void Menus::showHelp() {
    if (!help_) {
        help_ = new HelpWindow(QFile::decodeName(desk_.libraryFolder().c_str()), &window_);
        help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void Menus::showAbout() {
    if (!about_) {
        Desk* d = &desk_;
        about_ = new AboutDialog(
            QFile::decodeName(desk_.libraryFolder().c_str()), [d] { d->revealLibrary(); },
            &window_);
        about_->setAttribute(Qt::WA_DeleteOnClose);
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

} // namespace quillbox::ui
