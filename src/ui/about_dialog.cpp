/*
 * Builds the whole window in its constructor and supplies the icon shown at its top. A heading
 * row, the licence, the library folder and the buttons are stacked in one vertical layout, and the
 * height is worked out last, once all texts are in place. The class keeps no members: the widgets
 * belong to the dialog through Qt's parent links, and the `reveal` callback lives in the
 * connection of its button. Several parts carry object names, which stay the same in every
 * language.
 */
#include "ui/about_dialog.h"

#include "ui/fonts.h"
#include "ui/resources.h"
#include "version/version.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillbox::ui {

QIcon applicationIcon() {
    // Runs before the ":/" path below is used, since a resource path resolves only once its
    // resource is registered.
    loadHelpResource();
    // Made at the first call and shared by later ones. A global could be built before the
    // application object, which icons need.
    static const QIcon builtIn(QStringLiteral(":/quillbox/io.github.quillbox.quillbox.svg"));
    const QString id = QGuiApplication::desktopFileName();
    return id.isEmpty() ? builtIn : QIcon::fromTheme(id, builtIn);
}

namespace {

// The wrapped text makes the label's height depend on the width it gets, which the end of the
// constructor has to account for.
QLabel* label(const QString& text, QWidget* parent) {
    auto* shown = new QLabel(text, parent);
    shown->setWordWrap(true);
    return shown;
}

} // namespace

// `reveal` must hold a function: a click calls it unchecked, and an empty one would throw
// std::bad_function_call.
AboutDialog::AboutDialog(const QString& library, std::function<void()> reveal, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QCoreApplication::translate("AboutDialog", "About Quillbox"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 18);
    outer->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    auto* icon = new QLabel(this);
    icon->setPixmap(applicationIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    auto* name = new QLabel(QStringLiteral("Quillbox"), this);
    setScaledFont(name, 13 * 1.6, true);
    heading->addWidget(name);
    auto* shownVersion = label(
        QCoreApplication::translate("AboutDialog", "Version %1").arg(QLatin1String(version)), this);
    shownVersion->setObjectName(QStringLiteral("version"));
    shownVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    heading->addWidget(shownVersion);
    heading->addWidget(label(
        QCoreApplication::translate(
            "AboutDialog", "Keeps a small business’s tax papers on this computer. No accounts, no "
                           "server, no network."),
        this));
    // The stretch of 1 gives the spare width to the heading, so its wrapped lines grow while the
    // icon keeps its size.
    top->addLayout(heading, 1);
    outer->addLayout(top);

    auto* licence = label(
        QCoreApplication::translate(
            "AboutDialog", "Copyright © 2026 The Quillbox developers.\n"
                           "Free software under the GNU General Public License, version 3 or later "
                           "(GPL-3.0-or-later). It comes with absolutely no warranty."),
        this);
    licence->setObjectName(QStringLiteral("license"));
    // Comes on top of the layout's own spacing: 10 + 6 leaves 16 pixels here.
    outer->addSpacing(6);
    outer->addWidget(licence);

    outer->addSpacing(6);
    auto* folderTitle =
        new QLabel(QCoreApplication::translate("AboutDialog", "Library folder"), this);
    QFont bold = folderTitle->font();
    bold.setBold(true);
    folderTitle->setFont(bold);
    outer->addWidget(folderTitle);
    auto* folder = new QLabel(this);
    folder->setObjectName(QStringLiteral("libraryFolder"));
    // A path may hold characters such as "<b>", which the label's automatic format could take for
    // markup and hide.
    folder->setTextFormat(Qt::PlainText);
    folder->setText(library);
    folder->setWordWrap(true);
    // The keyboard flag also lets the label take the focus, so the path can be copied without a
    // mouse.
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    outer->addWidget(folder);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The action role closes nothing: a click sends neither accepted nor rejected, so the dialog
    // stays open.
    auto* show =
        buttons->addButton(QCoreApplication::translate("AboutDialog", "Show in file manager"),
                           QDialogButtonBox::ActionRole);
    show->setObjectName(QStringLiteral("revealLibrary"));
    // Otherwise this button would become the default while focused, and Enter would press it
    // instead of Close.
    show->setAutoDefault(false);
    connect(show, &QPushButton::clicked, this, [reveal = std::move(reveal)] { reveal(); });
    // Close has the reject role, so pressing it arrives here as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // One rule for the program's dialogs: no icons on their buttons, whatever
    // the style gives the standard ones.
    for (QAbstractButton* button : buttons->buttons()) {
        button->setIcon(QIcon());
    }
    outer->addSpacing(8);
    outer->addWidget(buttons);
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    // With side margins of 24 each, at least 412 of the 460 pixels remain for the text.
    setMinimumWidth(460);
    // A window's own minimum ignores wrapped lines, and on a small screen its
    // first size is cut to part of the screen: hold the height the text needs.
    layout()->activate();
    // Measured at the smallest width allowed; a wider window wraps less, so this height is enough
    // there too.
    setMinimumHeight(layout()->totalHeightForWidth(460));
}

} // namespace quillbox::ui
