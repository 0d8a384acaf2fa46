#include "ui/menus.h"

#include "desk/desk.h"
#include "ui/about_dialog.h"
#include "ui/help_window.h"
#include "ui/strings.h"
#include "ui/summary_print.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProxyStyle>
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
    {"printSummary", "printSummary"},
    {"saveSummaryPdf", "saveSummaryPdf"},
    {"backupBusiness", "backupBusiness"},
    {"saveCalendar", "saveCalendar"},
    {"undoRemove", "undo"},
    // "Business settings" in the sidebar.
    {"menuAddBusiness", "addBusiness"},
    {"menuOpenPlan", "openPlan"},
    {"menuBackup", "backupBusiness"},
    {"menuRestore", "restoreBackup"},
    {"menuCheckLibrary", "checkLibrary"},
    // The ways on from the start-up failure.
    {"troubleHelp", "help"},
    {"troubleQuit", "quit"},
};

// The application's style, except that a disabled item's text is drawn
// plain: the etched copy in the palette's light colour stands out as a
// second, bright text in a dark palette.
class PlainDisabled final : public QProxyStyle {
public:
    explicit PlainDisabled(const QString& base)
        : QProxyStyle(base) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        return hint == SH_EtchDisabledText ? 0
                                           : QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

// Gives every menu of the program, the fields' own context menus included,
// the plain style as it is first shown.
class MenuStyler final : public QObject {
public:
    explicit MenuStyler(QObject* parent)
        : QObject(parent)
        , style_(new PlainDisabled(QApplication::style()->name())) {
        style_->setParent(this);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* menu = qobject_cast<QMenu*>(watched);
            if (menu && !menu->property("plainDisabled").toBool()) {
                menu->setProperty("plainDisabled", true);
                menu->setStyle(style_);
            }
        }
        return false;
    }

private:
    QStyle* style_;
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

    new MenuStyler(this);
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    // File. A new item is one more row here (or in the group it belongs to):
    // its name, text, keys, when it is available and the desk action it runs.
    QMenu* file = bar->addMenu(QCoreApplication::translate("Menus", "&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    add(file, {"addBusiness", QCoreApplication::translate("Menus", "Add a business…"),
               keys(QKeySequence::New), idle, [d] { d->newFirm(); }});
    add(file, {"openPlan", QCoreApplication::translate("Menus", "Open a starter plan…"),
               keys(QKeySequence::Open), idle, [d] { d->openPlan(); }});
    add(file, {"addFiles",
               QCoreApplication::translate("Menus", "Add files…"),
               {QKeySequence(Qt::CTRL | Qt::Key_I)},
               // Where the button is: the Overview and Documents pages.
               [d, selected] {
                   return selected() &&
                          (d->state().page == Page::home || d->state().page == Page::files);
               },
               [d] { d->beginRecord(true); }});
    add(file, {"importBank",
               QCoreApplication::translate("Menus", "Import bank statement…"),
               {},
               [d, selected] {
                   return selected() &&
                          (d->state().page == Page::home || d->state().page == Page::files);
               },
               [d] { d->importStatement(); }});
    file->addSeparator();
    add(file, {"exportPacket",
               QCoreApplication::translate("Menus", "Export tax packet…"),
               {},
               // No packet without records, as on the Tax packet page.
               [d, selected] {
                   if (!selected()) {
                       return false;
                   }
                   // Asked at every refresh: looks for one record, copies none.
                   const auto& records = d->current()->records;
                   return std::any_of(records.begin(), records.end(), [d](const Record& record) {
                       return Firm::counts(record, d->state().year);
                   });
               },
               [d] { d->openExport(false); }});
    add(file, {"printSummary", QCoreApplication::translate("Menus", "Print summary…"),
               keys(QKeySequence::Print, QKeySequence(Qt::CTRL | Qt::Key_P)), selected,
               [d, w = &window] { printSummary(*d, w); }});
    add(file, {"saveSummaryPdf",
               QCoreApplication::translate("Menus", "Save summary as PDF…"),
               {},
               selected,
               [d] { saveSummaryPdf(*d); }});
    add(file, {"backupBusiness",
               QCoreApplication::translate("Menus", "Back up this business…"),
               {},
               selected,
               [d] { d->openExport(true); }});
    add(file,
        {"restoreBackup", QCoreApplication::translate("Menus", "Restore backup…"), {}, idle, [d] {
             d->restore();
         }});
    add(file, {"saveCalendar",
               QCoreApplication::translate("Menus", "Save upcoming dates for Calendar…"),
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
               QCoreApplication::translate("Menus", "Check library…"),
               {},
               [d] { return d->canCheck(); },
               [d] { d->checkLibrary(); }});
    add(file, {"earlierVersions",
               QCoreApplication::translate("Menus", "Earlier versions…"),
               {},
               [d] { return d->canOpenVersions(); },
               [d] { d->openVersions(); }});
    add(file, {"verifyFolder",
               QCoreApplication::translate("Menus", "Verify an exported folder…"),
               {},
               [d] { return d->canVerify(); },
               [d] { d->verifyFolder(); }});
    file->addSeparator();
    QAction* quit = add(file, {"quit", QCoreApplication::translate("Menus", "Quit"),
                               keys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)),
                               [] { return true; },
                               // Through the window's close, which ends a running job first.
                               [w = &window] { w->close(); }});
    quit->setMenuRole(QAction::QuitRole);

    // Edit.
    QMenu* edit = bar->addMenu(QCoreApplication::translate("Menus", "&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    add(edit, {"undo", QCoreApplication::translate("Menus", "Undo"), keys(QKeySequence::Undo),
               [d] { return d->canUndo(); }, [d] { d->undo(); }});
    add(edit, {"redo",
               QCoreApplication::translate("Menus", "Redo"),
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
               [d] { return d->canRedo(); },
               [d] { d->redo(); }});
    edit->addSeparator();
    addEditItems(edit);
    edit->addSeparator();
    add(edit, {"find", QCoreApplication::translate("Menus", "Find"), keys(QKeySequence::Find),
               selected, [this, d] {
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
    QMenu* go = bar->addMenu(QCoreApplication::translate("Menus", "&Go"));
    go->setObjectName(QStringLiteral("goMenu"));
    auto* pageGroup = new QActionGroup(this);
    static constexpr std::array<const char*, 5> pageNames{
        "goOverview", "goDocuments", "goChecklist", "goTaxPacket", "goArchive"};
    for (std::size_t i = 0; i < allPages.size(); ++i) {
        const Page page = allPages[i];
        QAction* item = add(go, {pageNames[i],
                                 said(name(page)),
                                 {QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(i)))},
                                 selected,
                                 [d, page] { d->show(page); }});
        item->setCheckable(true);
        pageGroup->addAction(item);
        pages_.push_back(item);
    }

    // Help: always there, even when the library did not open.
    QMenu* help = bar->addMenu(QCoreApplication::translate("Menus", "&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    add(help, {"help", QCoreApplication::translate("Menus", "Quillbox Help"),
               keys(QKeySequence::HelpContents, QKeySequence(Qt::Key_F1)), [] { return true; },
               [this] { showHelp(); }});
    help->addSeparator();
    QAction* about = add(help, {"about",
                                QCoreApplication::translate("Menus", "About Quillbox"),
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
        {"cut", QCoreApplication::translate("Menus", "Cut"), QKeySequence::Cut,
         [](QWidget* w) { QMetaObject::invokeMethod(w, "cut"); }},
        {"copy", QCoreApplication::translate("Menus", "Copy"), QKeySequence::Copy,
         [](QWidget* w) { QMetaObject::invokeMethod(w, "copy"); }},
        {"paste", QCoreApplication::translate("Menus", "Paste"), QKeySequence::Paste,
         [](QWidget* w) { QMetaObject::invokeMethod(w, "paste"); }},
        {"delete", QCoreApplication::translate("Menus", "Delete"), QKeySequence::Delete,
         [](QWidget* w) {
             if (auto* line = qobject_cast<QLineEdit*>(w)) {
                 line->del();
             } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
                 text->textCursor().removeSelectedText();
             } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
                 plain->textCursor().removeSelectedText();
             }
         }},
        {"selectAll", QCoreApplication::translate("Menus", "Select All"), QKeySequence::SelectAll,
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
    // Undo and Redo name the step they take. The name is plain text: an
    // ampersand is no mnemonic.
    const auto named = [this](const char* object, const std::string& step, bool undo) {
        QString text = QString::fromStdString(step);
        text.replace(u'&', QStringLiteral("&&"));
        action(QLatin1String(object))
            ->setText(text.isEmpty() ? (undo ? QCoreApplication::translate("Menus", "Undo")
                                             : QCoreApplication::translate("Menus", "Redo"))
                                     : (undo ? QCoreApplication::translate("Menus", "Undo %1")
                                             : QCoreApplication::translate("Menus", "Redo %1"))
                                           .arg(text));
    };
    named("undo", desk_.undoName(), true);
    named("redo", desk_.redoName(), false);
    // Set every time: a screen's own refresh may have set the button's state.
    for (const Binding& binding : bindings_) {
        if (auto* button = qobject_cast<QAbstractButton*>(binding.face.data())) {
            const bool on = binding.action->isEnabled();
            const bool focused = button->window()->focusWidget() == button;
            button->setEnabled(on);
            if (!on && focused) {
                held_ = button;
                movedTo_ = button->window()->focusWidget();
            }
        } else if (auto* item = qobject_cast<QAction*>(binding.face.data())) {
            item->setEnabled(binding.action->isEnabled());
        }
    }
    // After a sheet or a job, focus returns to the button that started it.
    if (held_ && held_->isEnabled() && held_->isVisible() && !QApplication::activeModalWidget()) {
        QWidget* now = held_->window()->focusWidget();
        if (!now || now == movedTo_) {
            held_->setFocus(Qt::OtherFocusReason);
        }
        held_.clear();
    } else if (held_ && !held_->isVisible()) {
        held_.clear();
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
