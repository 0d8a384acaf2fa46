#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace quillbox::ui {

// "Quillbox Help": the help page shipped in the program's resources, shown in
// a window of its own. Links between its sections move within the page;
// nothing opens a browser or reads from outside the resources.
class HelpWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)
public:
    // `library` is the library folder's path, which the page names.
    explicit HelpWindow(const QString& library, QWidget* parent = nullptr);

    QTextBrowser* browser() const { return browser_; }

    // The page's HTML with the library folder filled in.
    static QString page(const QString& library);

private:
    QTextBrowser* browser_;
};

} // namespace quillbox::ui
