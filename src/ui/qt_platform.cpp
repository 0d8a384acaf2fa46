#include "ui/qt_platform.h"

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

Platform::Path path(const QString& name) {
    return Platform::Path(QFile::encodeName(name).toStdString());
}

} // namespace

std::vector<Platform::Path> QtPlatform::choose(bool folders, bool several) {
    QFileDialog dialog(window_);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (folders) {
        // Qt's folder dialog always offers "Create New Folder".
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    dialog.setLabelText(QFileDialog::Accept,
                        folders ? QStringLiteral("Select folder") : QStringLiteral("Choose"));
    std::vector<Path> chosen;
    if (dialog.exec() != QDialog::Accepted) {
        return chosen;
    }
    for (const QString& name : dialog.selectedFiles()) {
        chosen.push_back(path(name));
        if (!several) {
            break;
        }
    }
    return chosen;
}

std::optional<Platform::Path> QtPlatform::chooseSave(const std::string& name,
                                                     const std::string& message) {
    // Qt's own save dialog, embedded under a label with the message: native
    // save dialogs on this desktop have no place for one.
    QDialog frame(window_);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.setWindowTitle(QStringLiteral("Save"));
    auto* stack = new QVBoxLayout(&frame);
    auto* label = new QLabel(QString::fromUtf8(message.data(), qsizetype(message.size())), &frame);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(6, 6, 6, 0);
    auto* files = new QFileDialog(&frame);
    files->setWindowFlags(Qt::Widget);
    files->setOption(QFileDialog::DontUseNativeDialog, true);
    files->setAcceptMode(QFileDialog::AcceptSave);
    files->setFileMode(QFileDialog::AnyFile);
    files->selectFile(QString::fromUtf8(name.data(), qsizetype(name.size())));
    stack->addWidget(label);
    stack->addWidget(files);
    QObject::connect(files, &QFileDialog::accepted, &frame, &QDialog::accept);
    QObject::connect(files, &QFileDialog::rejected, &frame, &QDialog::reject);
    frame.resize(760, 520);
    if (frame.exec() != QDialog::Accepted || files->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return path(files->selectedFiles().constFirst());
}

void QtPlatform::reveal(const Path& folder) {
    const QString shown = text(folder);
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
    call << QStringList{QUrl::fromLocalFile(shown).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [parent](QDBusPendingCallWatcher* done) {
                         if (done->isError()) {
                             QDesktopServices::openUrl(parent);
                         }
                         done->deleteLater();
                     });
}

} // namespace quillbox::ui
