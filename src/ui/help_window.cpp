/*
 * Shows a help page from the program's resources in a window of its own. page() chooses the file
 * and fills in the library's path; the constructor gives the result to a text browser and handles
 * clicks on links itself.
 */
#include "ui/help_window.h"

#include "ui/language.h"
#include "ui/resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace quillbox::ui {

QString HelpWindow::page(const QString& library) {
    // Comes first, since the files opened below are looked up in the resources.
    loadHelpResource();
    // The page in the program's language, the English one for any other.
    QFile file(QStringLiteral(":/quillbox/help.%1.html").arg(language()));
    if (!file.open(QIODevice::ReadOnly)) {
        file.setFileName(QStringLiteral(":/quillbox/help.html"));
        if (!file.open(QIODevice::ReadOnly)) {
            // With neither page to open, the result is empty and the window shows a blank page.
            return {};
        }
    }
    // The path is escaped because it goes into HTML: an & or < in a folder's name then shows as
    // itself.
    return QString::fromUtf8(file.readAll())
        .replace(QStringLiteral("{library}"), library.toHtmlEscaped());
}

// Qt::Window gives it a window of its own even with a parent, which still owns it.
HelpWindow::HelpWindow(const QString& library, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("help"));
    setWindowTitle(QCoreApplication::translate("HelpWindow", "Quillbox Help"));
    resize(720, 680);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);

    browser_->setObjectName(QStringLiteral("helpPage"));
    browser_->setAccessibleName(QCoreApplication::translate("HelpWindow", "Quillbox Help"));
    // Links are followed here, never by the browser's own loading: a link
    // within the page scrolls to its section, any other does nothing.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->document()->setDocumentMargin(18);
    browser_->setHtml(page(library));
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // A link to #backup has only a fragment and scrolls; help.html#backup also has a path and
        // is ignored.
        if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
            browser_->scrollToAnchor(url.fragment());
        }
    });

    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

} // namespace quillbox::ui
