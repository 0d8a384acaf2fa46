// The help page: every link within it leads to a section that exists, the
// topics a user looks for are there, and no link leaves the window.

#include "ui/help_window.h"
#include "ui_test.h"

#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace test_help {

using quillbox::ui::HelpWindow;

namespace {

// hrefs and texts run in parallel: the same index in both is the same link.
struct Links {
    QStringList hrefs; // in page order
    QStringList texts; // what each link reads, in the same order
    QSet<QString> anchors;
};

// Goes through every run of equally formatted text. A link whose text changes format midway would
// be counted once for each run.
Links linksOf(const QTextDocument& document) {
    Links links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.anchorHref().isEmpty()) {
                links.hrefs.append(format.anchorHref());
                links.texts.append(it.fragment().text());
            }
            // Tested apart from the link above, because one run can be a link and a section's
            // anchor at once, and can carry several names.
            for (const QString& name : format.anchorNames()) {
                links.anchors.insert(name);
            }
        }
    }
    return links;
}

} // namespace

class HelpTest final : public QObject {
    Q_OBJECT
private slots:
    void everyLinkLeadsToASectionOfThePage() {
        HelpWindow help(QStringLiteral("/home/ana/.local/share/Quillbox"));
        help.show();
        // The scroll bar has a useful range only once the window is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QCOMPARE(help.windowTitle(), QStringLiteral("Quillbox Help"));
        QTextBrowser* browser = help.browser();
        const Links links = linksOf(*browser->document());
        QVERIFY(links.hrefs.size() >= 9);
        // Each topic needs both halves: a section with that name and a link pointing to it.
        for (const char* topic : {"library", "businesses", "documents", "checklist", "packet",
                                  "backups", "plans", "calendar", "check", "trouble", "keys"}) {
            QVERIFY2(links.anchors.contains(QLatin1String(topic)), topic);
            QVERIFY2(links.hrefs.contains(QLatin1String("#") + QLatin1String(topic)), topic);
        }
        // Each topic is listed once.
        for (const QString& text : links.texts) {
            QVERIFY2(links.texts.count(text) == 1, qPrintable(text));
        }
        QScrollBar* scroll = browser->verticalScrollBar();
        for (const QString& href : links.hrefs) {
            // Checked first, since mid(1) below assumes a leading "#" to cut off.
            QVERIFY2(href.startsWith(u'#'), qPrintable(href));
            QVERIFY2(links.anchors.contains(href.mid(1)), qPrintable(href));
            // Following it from the top of the page moves to its section.
            scroll->setValue(0);
            // Emitting the signal runs the window's own handler as a click would, without having
            // to find the link on screen.
            emit browser->anchorClicked(QUrl(href));
            // Above zero means that every linked section, the first included, must lie below the
            // top of the page.
            QVERIFY2(scroll->value() > 0, qPrintable(href));
        }
    }

    void linksOutOfThePageDoNothing() {
        HelpWindow help(QStringLiteral("/tmp/Quillbox"));
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QTextBrowser* browser = help.browser();
        const QString before = browser->toHtml();
        // The third address ends in a section name this page does have, so a handler that looked
        // only at the part after "#" would scroll and fail.
        for (const char* url : {"https://example.com/", "file:///etc/passwd", "other.html#library",
                                "mailto:someone@example.com"}) {
            browser->verticalScrollBar()->setValue(0);
            emit browser->anchorClicked(QUrl(QLatin1String(url)));
            QCOMPARE(browser->verticalScrollBar()->value(), 0);
            QCOMPARE(browser->source(), QUrl());
            QCOMPARE(browser->toHtml(), before);
        }
    }

    void theLibraryFolderIsShownAsItIs() {
        // The name holds a tag and an entity. Put into the page as raw HTML, "<b>" would vanish
        // and "&amp;" would read "&", and the plain text would no longer contain the path.
        const QString folder = QStringLiteral("/home/a <b>&amp; c/.local/share/Quillbox");
        HelpWindow help(folder);
        QVERIFY(help.browser()->toPlainText().contains(folder));
    }
};

QUILLBOX_UI_TEST(help, HelpTest)

} // namespace test_help
#include "test_help.moc"
