#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

#include <functional>

namespace quillbox::ui {

// The program's icon: the user's theme icon named by the desktop file's id,
// else the icon built into the program.
QIcon applicationIcon();

// "About Quillbox": the version, the licence and the library folder, with a
// button that shows the folder in the file manager through `reveal`.
class AboutDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutDialog)
public:
    AboutDialog(const QString& library, std::function<void()> reveal, QWidget* parent = nullptr);
};

} // namespace quillbox::ui
