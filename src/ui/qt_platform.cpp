/*
 * Provides the file choosers and the showing of a folder through Qt and the session bus. Both
 * choosers run their own event loop until the user answers, and a cancelled one gives an empty
 * result. reveal does not wait: it sends its request to the file manager and opens the parent
 * folder if that fails.
 */
#include "ui/qt_platform.h"

#include "ui/dialog_flags.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace quillbox::ui {

namespace {

QString text(const Platform::Path& path) {
    return QFile::decodeName(path.c_str());
}

QString utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The reverse of text(): file names go through Qt's encodeName and decodeName pair, while titles,
// filters and messages are UTF-8.
Platform::Path path(const QString& name) {
    return Platform::Path(QFile::encodeName(name).toStdString());
}

} // namespace

std::vector<Platform::Path> QtPlatform::choose(const Panel& panel) {
    QFileDialog dialog(window_);
    dialog.setWindowFlags(dialogFlags());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(utf8(panel.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (panel.folders) {
        // Qt's folder dialog always offers "Create New Folder".
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog.setFileMode(panel.several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (!panel.folders && !panel.filters.empty()) {
        QStringList filters;
        for (const std::string& filter : panel.filters) {
            filters << utf8(filter);
        }
        // Added last, so the caller's first filter is the one selected and every file can still be
        // reached.
        filters << QCoreApplication::translate("QtPlatform", "All files (*)");
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.constFirst());
    }
    dialog.setLabelText(QFileDialog::Accept,
                        panel.folders ? QCoreApplication::translate("QtPlatform", "Select folder")
                                      : QCoreApplication::translate("QtPlatform", "Choose"));
    std::vector<Path> chosen;
    if (dialog.exec() != QDialog::Accepted) {
        return chosen;
    }
    for (const QString& name : dialog.selectedFiles()) {
        chosen.push_back(path(name));
        if (!panel.several) {
            break;
        }
    }
    return chosen;
}

std::optional<Platform::Path> QtPlatform::chooseSave(const std::string& title,
                                                     const std::string& name,
                                                     const std::string& message) {
    // Qt's own save dialog, embedded under a label with the message: native
    // save dialogs on this desktop have no place for one.
    QDialog frame(window_);
    frame.setWindowFlags(dialogFlags());
    frame.setWindowModality(Qt::ApplicationModal);
    frame.setWindowTitle(utf8(title));
    auto* stack = new QVBoxLayout(&frame);
    auto* label = new QLabel(QString::fromUtf8(message.data(), qsizetype(message.size())), &frame);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(6, 6, 6, 0);
    auto* files = new QFileDialog(&frame);
    // QFileDialog is a window by default; this flag makes it an ordinary child that the layout can
    // hold.
    files->setWindowFlags(Qt::Widget);
    // A native dialog is a window of its own and could not be embedded in the frame.
    files->setOption(QFileDialog::DontUseNativeDialog, true);
    files->setAcceptMode(QFileDialog::AcceptSave);
    files->setFileMode(QFileDialog::AnyFile);
    files->selectFile(QString::fromUtf8(name.data(), qsizetype(name.size())));
    stack->addWidget(label);
    stack->addWidget(files);
    // The file dialog's own buttons end the frame, which has none. When saving, Qt asks about
    // replacing an existing file before it emits accepted.
    QObject::connect(files, &QFileDialog::accepted, &frame, &QDialog::accept);
    QObject::connect(files, &QFileDialog::rejected, &frame, &QDialog::reject);
    frame.resize(760, 520);
    // The list is tested for being empty because constFirst needs an element.
    if (frame.exec() != QDialog::Accepted || files->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return path(files->selectedFiles().constFirst());
}

void QtPlatform::reveal(const Path& folder) {
    const QString shown = text(folder);
    // The fallback opens the parent because ShowItems marks an item inside its parent: for
    // /data/box both show /data.
    const QUrl parent = QUrl::fromLocalFile(text(folder.parent_path()));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(parent);
        return;
    }
    // A method call message, not a QDBusInterface: the interface would
    // introspect the file manager synchronously and could block the window.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, left empty here. Full encoding turns a
    // space into %20, as a URI requires.
    call << QStringList{QUrl::fromLocalFile(shown).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The watcher is its own context and holds a copy of parent, so the reply can be handled after
    // this function has returned. An error, such as no file manager offering the service, leads to
    // the fallback.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [parent](QDBusPendingCallWatcher* done) {
                         if (done->isError()) {
                             QDesktopServices::openUrl(parent);
                         }
                         // Deleted later because this runs inside the watcher's own signal.
                         done->deleteLater();
                     });
}

} // namespace quillbox::ui
