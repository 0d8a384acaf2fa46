// Every page and sheet as a screen reader meets it and as the eye reads it,
// in a light and a dark palette: each control has a name that says what it
// acts on, page tabs and pickers say what they are, a card's actions and the
// words a search found inside its document are on its item, and every shown
// text reads at 4.5:1 (large text 3:1), measured from the grab.

#include "shell_support.h"
#include "ui/records_view.h"
#include "ui_test.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTextBrowser>

#include <cmath>
#include <cstring>
#include <functional>

namespace test_spoken {

using namespace quillbox;
using namespace quillbox::test;

namespace {

// The relative luminance of WCAG: 0 for black, 1 for white. Green weighs most and blue least, so
// pure blue gives 0.0722 and counts as a dark colour.
double luminance(const QColor& colour) {
    // Undoes the sRGB encoding of a channel between 0 and 1, since the weights below hold for
    // linear light. A channel of 0.5 takes the power branch and gives about 0.21.
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

// The order of the two colours does not matter, because the lighter is divided by the darker. The
// 0.05 keeps the divisor above zero: white on black is 1.05 / 0.05 = 21, and a colour on itself is
// 1.
double contrast(const QColor& a, const QColor& b) {
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

// What a screen must offer a screen reader: an interface of `role` whose
// name starts with `name`; with `description`, one that holds it; with `action`, one whose
// action of that name is read as `spoken`; `selected` as given.
struct Spoken {
    QAccessible::Role role;
    const char* name;
    // Without a value the selected state is not looked at; false demands that the item is not
    // selected.
    std::optional<bool> selected = std::nullopt;
    const char* description = nullptr;
    // `action` is the key looked up among the item's action names and `spoken` is the localized
    // text it must have. Set both together: `spoken` is compared whenever `action` is set, and a
    // null one would demand an empty text.
    const char* action = nullptr;
    const char* spoken = nullptr;
};

struct Found {
    // Borrowed from Qt's accessibility layer, so a list of these is of use only while the screen
    // that was walked is alive.
    QAccessibleInterface* face;
    QString name;
};

// Collects the tree depth first, a parent before its children, which is the order `missing`
// searches in. An invisible element is dropped with all that lies under it, and the depth limit
// ends the descent in a very deep tree.
void walk(QAccessibleInterface* face, std::vector<Found>& into, int depth = 0) {
    if (!face || depth > 40 || face->state().invisible) {
        return;
    }
    into.push_back({face, face->text(QAccessible::Name)});
    for (int i = 0; i < face->childCount(); ++i) {
        walk(face->child(i), into, depth + 1);
    }
}

QString describe(const Spoken& want) {
    return QStringLiteral("role %1 “%2”").arg(int(want.role)).arg(QString::fromUtf8(want.name));
}

// Why `want` is not among `found`, or an empty text.
QString missing(const std::vector<Found>& found, const Spoken& want) {
    const QString name = QString::fromUtf8(want.name);
    // The first element with the role and the name prefix decides: if its state, description or
    // action is wrong, later matches are not tried. A prefix in an expectation must therefore fit
    // just one element of that role, or the intended one first.
    for (const Found& each : found) {
        if (each.face->role() != want.role || !each.name.startsWith(name)) {
            continue;
        }
        if (want.selected && each.face->state().selected != *want.selected) {
            return describe(want) + QStringLiteral(": selected is wrong");
        }
        if (want.description && !each.face->text(QAccessible::Description)
                                     .contains(QString::fromUtf8(want.description))) {
            return describe(want) + QStringLiteral(": description “%1”")
                                        .arg(each.face->text(QAccessible::Description));
        }
        if (want.action) {
            QAccessibleActionInterface* actions = each.face->actionInterface();
            const QString action = QString::fromUtf8(want.action);
            // An element may offer no action interface at all, so the pointer is tested before its
            // names are read.
            if (!actions || !actions->actionNames().contains(action)) {
                return describe(want) + QStringLiteral(": no action “%1”").arg(action);
            }
            if (actions->localizedActionName(action) != QString::fromUtf8(want.spoken)) {
                return describe(want) + QStringLiteral(": action read as “%1”")
                                            .arg(actions->localizedActionName(action));
            }
        }
        // The null text is what the caller's isEmpty() test takes as success.
        return {};
    }
    // Nothing matched, so the names of the same role go into the message, which shows a renamed
    // control at once.
    QStringList seen;
    for (const Found& each : found) {
        if (each.face->role() == want.role) {
            seen << each.name;
        }
    }
    return describe(want) + QStringLiteral(" missing; of that role: ") +
           seen.join(QStringLiteral(" | "));
}

// The controls a reader lands on that have no name, or share one with
// another control of the screen ("Edit" on every row).
QStringList unnamed(const std::vector<Found>& found) {
    QStringList faults;
    QMap<QString, int> buttons;
    for (const Found& each : found) {
        const QAccessible::Role role = each.face->role();
        // Static texts, list items and containers are left out; `missing` checks those where a
        // screen expects them.
        const bool control = role == QAccessible::Button || role == QAccessible::CheckBox ||
                             role == QAccessible::RadioButton || role == QAccessible::ComboBox ||
                             role == QAccessible::PageTab || role == QAccessible::EditableText;
        // A control that cannot take the focus is passed over, both for its name and for the count
        // of duplicates.
        if (!control || !each.face->state().focusable) {
            continue;
        }
        if (each.name.trimmed().isEmpty()) {
            faults << QStringLiteral("unnamed control of role %1").arg(int(role));
        }
        // Duplicates are counted for buttons alone. Two buttons without a name give two faults for
        // the missing name and one more for sharing the empty one.
        if (role == QAccessible::Button) {
            ++buttons[each.name];
        }
    }
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
        if (it.value() > 1) {
            faults << QStringLiteral("%1 buttons named “%2”").arg(it.value()).arg(it.key());
        }
    }
    return faults;
}

// The contrast of the text of `widget` as drawn over what lies behind it in
// `root`: the commonest colour of its area of the grab (inside a border of
// 3) against the colour that differs most from it.
double drawnContrast(QWidget* root, QWidget* widget) {
    // The area is grabbed from `root` and not from the widget, so that a label without a
    // background of its own is measured over what its parents paint. RGB32 gives the pixels one
    // format, so equal colours share a key in the count.
    const QImage image = root->grab(QRect(widget->mapTo(root, QPoint()), widget->size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // The image is in device pixels: at a ratio of 2 the border left out is 6 of them. This keeps
    // a button's frame from passing for its text.
    const int inset = int(3 * image.devicePixelRatio());
    QHash<QRgb, int> counts;
    for (int y = inset; y < image.height() - inset; ++y) {
        for (int x = inset; x < image.width() - inset; ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb back = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            back = it.key();
        }
    }
    // Starts at the contrast of a colour with itself. An area of one flat colour, with no text to
    // be seen in it, thus returns 1 and fails either threshold.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Smoothed edges of letters are blends of text and background and contrast less than the
        // full strokes, so the maximum picks the strokes.
        best = std::max(best, contrast(QColor(it.key()), QColor(back)));
    }
    return best;
}

// The shown texts of `root` that read below their threshold.
QStringList faint(QWidget* root) {
    QStringList faults;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // Disabled controls are skipped, as WCAG sets no contrast for them. The size limit leaves
        // pixels to count once the border is cut off: a width of 9 at a ratio of 1 keeps 3
        // columns.
        if (!widget->isVisibleTo(root) || !widget->isEnabled() || widget->width() <= 8 ||
            widget->height() <= 8) {
            continue;
        }
        // Only what is in sight is drawn: a text below the fold of a page is
        // not in the grab until it is scrolled into view.
        if (widget->visibleRegion().isEmpty()) {
            continue;
        }
        // Stays empty for a widget that is neither a label nor a button, and the test for empty
        // text below then skips it.
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = button->text();
        }
        if (text.trimmed().isEmpty()) {
            continue;
        }
        const QFont font = widget->font();
        // Large means 18 points, or 14 points in bold: a 14 point bold heading needs 3:1, the same
        // size in regular weight 4.5:1. A font sized in pixels reports -1 points and so falls
        // under the stricter limit.
        const bool large =
            font.pointSizeF() >= 18 || (font.pointSizeF() >= 14 && font.weight() >= QFont::Bold);
        const double needed = large ? 3.0 : 4.5;
        const double drawn = drawnContrast(root, widget);
        if (drawn < needed) {
            // The ratio is rounded for the message but not for the test, so a measured 4.496 is a
            // fault that reads 4.50:1.
            faults << QStringLiteral("“%1” %2:1").arg(text.left(40)).arg(drawn, 0, 'f', 2);
        }
    }
    return faults;
}

// The links of the help page against its background, from its grab: the
// most saturated colour that is not the background.
double linkContrast(QTextBrowser* browser) {
    const QImage image = browser->viewport()->grab().toImage();
    // The background comes from the palette and not from counting pixels as in `drawnContrast`.
    const QColor back = browser->viewport()->palette().color(QPalette::Base);
    QColor link;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Blending with white or grey lowers the saturation, so the edges of letters lose to
            // full strokes. Among equals the greater contrast wins: pure blue and a dark blue of
            // (0, 0, 128) both have saturation 255, and on white the dark one is taken.
            if (colour.hsvSaturation() > link.hsvSaturation() ||
                (colour.hsvSaturation() == link.hsvSaturation() && colour.hsvSaturation() > 100 &&
                 contrast(colour, back) > contrast(link, back))) {
                link = colour;
            }
        }
    }
    return contrast(link, back);
}

Step task(std::string title) {
    Step made;
    made.title = std::move(title);
    return made;
}

} // namespace

// Both tests change the palette of the whole application, which outlives a Shell, so each keeps
// the original and puts it back.
class SpokenTest final : public QObject {
    Q_OBJECT
private slots:
    void everyScreenSpeaksAndReads();
    void aPaletteChangedWhileOpenStillReads();
};

void SpokenTest::everyScreenSpeaksAndReads() {
    using R = QAccessible;
    QTemporaryDir files;
    const QString note = files.filePath(QStringLiteral("Lease.txt"));
    {
        // The block closes the file, which writes out its text before the desk takes it in. The
        // name and the words of this note are what the Documents screen below expects to hear.
        QFile out(note);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("The tenant pays the monthly rent of 900 dollars on the first day.\n");
    }
    // `show` brings a prepared Shell to the screen and `what` labels its faults. An empty `spoken`
    // still leaves the checks for names and contrast, as for the sheets.
    struct Screen {
        const char* what;
        std::function<void(Shell&)> show;
        std::vector<Spoken> spoken;
    };
    const Spoken tabs[] = {{R::PageTabList, "Pages"}, {R::ComboBox, "Business"}};
    // Adds what the main pages share to the expectations of one page: the two entries of `tabs`
    // and the five page tabs. page("Archive", {}) thus holds seven.
    const auto page = [&](const char* shown, std::vector<Spoken> more) {
        more.insert(more.end(), std::begin(tabs), std::end(tabs));
        for (const char* each : {"Overview", "Documents", "Checklist", "Tax packet", "Archive"}) {
            // The texts are compared, not the pointers, since equal literals need not share an
            // address. One tab must be selected and the other four must not.
            more.push_back({R::PageTab, each, std::strcmp(each, shown) == 0});
        }
        return more;
    };
    const Screen screens[] = {
        {"Overview", [](Shell& shell) { shell.desk->show(Page::home); },
         page("Overview", {{R::ComboBox, "Year"},
                           {R::Button, "Edit “File quarterly estimate”"},
                           {R::Button, "Edit “Renew the business licence”"}})},
        {"Documents, a search inside a document",
         [](Shell& shell) {
             shell.desk->show(Page::files);
             auto* view = shell.window->findChild<ui::RecordsView*>();
             // The search is typed after words().total() has come to 0, with up to ten seconds for
             // it, because the expected description is text from inside the document.
             QTRY_COMPARE_WITH_TIMEOUT(view->words().total(), std::size_t(0), 10000);
             view->findChild<QLineEdit*>(QStringLiteral("search"))
                 ->setText(QStringLiteral("monthly rent"));
         },
         page("Documents",
              {{R::ListItem, "Lease", {}, "monthly rent of 900", "Preview", "Preview “Lease”"},
               {R::ListItem, "Lease", {}, nullptr, "Edit", "Edit “Lease”"},
               {R::ListItem, "Lease", {}, nullptr, "Archive", "Archive “Lease”"}})},
        {"Checklist, a long list",
         [](Shell& shell) {
             Firm firm = *shell.desk->current();
             // The numbers run from 0 to 60, so the prefix “Task 7” fits one item. From 71 tasks
             // on, “Task 70” would fit it too. With the two tasks from the setup the list holds
             // 63.
             for (int i = 0; i < 61; ++i) {
                 firm.steps.push_back(task("Task " + std::to_string(i)));
             }
             shell.desk->commit(std::move(firm), false);
             shell.desk->show(Page::tasks);
         },
         page("Checklist",
              {{R::ListItem, "Task 7", {}, nullptr, "Edit", "Edit “Task 7”"},
               {R::ListItem, "Task 7", {}, nullptr, "Remove task", "Remove task “Task 7”"}})},
        {"Tax packet", [](Shell& shell) { shell.desk->show(Page::tax); },
         page("Tax packet", {{R::ComboBox, "Year"}})},
        {"Archive", [](Shell& shell) { shell.desk->show(Page::trash); }, page("Archive", {})},
        {"start screen",
         [](Shell& shell) { shell.desk->select(-1); },
         {{R::Button, "Add a business"}, {R::Button, "Restore backup…"}}},
        {"business sheet", [](Shell& shell) { shell.desk->newFirm(); }, {}},
        {"backup sheet", [](Shell& shell) { shell.desk->openExport(true); }, {}},
        {"entry sheet", [](Shell& shell) { shell.desk->beginRecord(false); }, {}},
        {"task sheet", [](Shell& shell) { shell.desk->beginTask(); }, {}},
        {"packet sheet", [](Shell& shell) { shell.desk->openExport(false); }, {}},
    };
    // Faults are gathered over all screens and both palettes and judged at the end, so one run
    // reports them together.
    QStringList faults;
    for (const bool dark : {false, true}) {
        // The light pass uses this palette as it is. It is read anew in each pass, which works
        // because the end of the pass restores it.
        const QPalette original = QApplication::palette();
        if (dark) {
            QApplication::setPalette(darkPalette());
        }
        for (const Screen& screen : screens) {
            const QString where = QStringLiteral("%1, %2: ")
                                      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                           QString::fromUtf8(screen.what));
            // A new Shell for each screen keeps an open sheet, a typed search or added tasks from
            // reaching the next one.
            Shell shell;
            Firm firm = Firm::init("Harbor Books", Structure::singleMemberLlc, "Austin, Texas");
            firm.steps = {task("File quarterly estimate"), task("Renew the business licence")};
            shell.open({firm});
            // The answer is queued before beginRecord(true), which takes the note from it. Saving
            // and waiting come before `show`, so that the Documents page has the lease to list.
            shell.platform.answers.push_back({pathOf(note)});
            shell.desk->beginRecord(true);
            shell.desk->save();
            shell.desk->wait();
            screen.show(shell);
            // Handling events can queue more of them, such as layout and painting, so several
            // rounds run before the screen is walked and grabbed.
            for (int i = 0; i < 3; ++i) {
                QApplication::processEvents();
            }
            QWidget* shown = shell.window.get();
            // A sheet is a modal window of its own; while one is open, it is examined in place of
            // the main window.
            if (QWidget* sheet = QApplication::activeModalWidget()) {
                shown = sheet;
            }
            std::vector<Found> found;
            walk(QAccessible::queryAccessibleInterface(shown), found);
            for (const Spoken& want : screen.spoken) {
                if (const QString fault = missing(found, want); !fault.isEmpty()) {
                    faults << where + fault;
                }
            }
            for (const QString& fault : unnamed(found) + faint(shown)) {
                faults << where + fault;
            }
        }
        {
            Shell shell;
            shell.open();
            shell.find<QAction>(QStringLiteral("help"))->trigger();
            QTextBrowser* browser = nullptr;
            // The help is a separate top-level window, so it is looked for among all of them; the
            // first text browser found is kept.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                browser = browser ? browser : window->findChild<QTextBrowser*>();
            }
            QVERIFY(browser);
            const double links = linkContrast(browser);
            if (links < 4.5) {
                faults << QStringLiteral("%1 help links %2:1")
                              .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                              .arg(links, 0, 'f', 2);
            }
            // Closes the help, so that it does not stay open into the next pass; the main window
            // is left to its Shell.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window != shell.window.get() && window->isVisible()) {
                    window->close();
                }
            }
        }
        QApplication::setPalette(original);
    }
    // Each fault gets a line of its own in the log, as the final message gives just their number.
    for (const QString& fault : faults) {
        qWarning().noquote() << fault;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults").arg(faults.size())));
}

// The desktop's theme changes while the window is open, light to dark and
// back: every page reads as well as one opened in that palette.
void SpokenTest::aPaletteChangedWhileOpenStillReads() {
    const QPalette original = QApplication::palette();
    // One window, opened in the original palette, lives through both changes. A colour kept from
    // the dark pass would therefore show as a fault in the light one.
    Shell shell;
    Firm firm = Firm::init("Harbor Books", Structure::singleMemberLlc, "Austin, Texas");
    firm.steps = {task("File quarterly estimate")};
    shell.open({firm});
    QStringList faults;
    for (const bool dark : {true, false}) {
        QApplication::setPalette(dark ? darkPalette() : original);
        for (const Page page : {Page::home, Page::files, Page::tasks, Page::tax, Page::trash}) {
            shell.desk->show(page);
            for (int i = 0; i < 3; ++i) {
                QApplication::processEvents();
            }
            for (const QString& fault : faint(shell.window.get())) {
                // The page name and the fault are filled in by one call, so a percent sign in the
                // quoted text is not taken for a placeholder.
                faults << QStringLiteral("%1, %2: %3")
                              .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                              .arg(QString::fromUtf8(name(page)), fault);
            }
        }
    }
    // Comes before the check, because a failing QVERIFY2 returns from the function at once.
    QApplication::setPalette(original);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QUILLBOX_UI_TEST(spoken, SpokenTest)

} // namespace test_spoken
#include "test_spoken.moc"
