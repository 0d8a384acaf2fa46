#include "app/run.h"

#include "app/arguments.h"
#include "app/presence.h"
#include "desk/desk.h"
#include "ui/about_dialog.h"
#include "ui/language.h"
#include "ui/qt_platform.h"
#include "ui/window.h"

#include <QApplication>
#include <QFile>

#include <clocale>
#include <cstdio>

namespace quillbox::app {
namespace {

// Writes `text` to standard output; false when it could not be written whole
// (a closed pipe, a full disk).
bool print(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) ==
               size_t(bytes.size()) &&
           std::fflush(stdout) == 0;
}

void raise(QWidget& window) {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

int run(int& argc, char** argv, const Probe& probe) {
    // Answered before the toolkit starts, so they need no display.
    switch (request(argc, argv)) {
    case Request::version:
        return print(versionText()) ? 0 : 1;
    case Request::help:
        return print(helpText(QFile::decodeName(Desk::defaultRoot().c_str()))) ? 0 : 1;
    case Request::window:
        break;
    }
    keepOffAbsentBus();
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    QGuiApplication::setDesktopFileName(QLatin1String(appId));
    // The toolkit gets the program's name only: every other word is a file
    // name, whatever it looks like (-reverse, -stylesheet, ...).
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    QApplication application(toolkitArgc, toolkitArgv);
    // QApplication took the whole locale from the environment; numbers must
    // never follow it.
    std::setlocale(LC_NUMERIC, "C");
    // The user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) for every
    // shown text, before the first widget exists.
    ui::loadLanguage();
    QApplication::setWindowIcon(ui::applicationIcon());

    const QList<QUrl> urls = openUrls(argc, argv);
    Presence presence;
    if (presence.claim() == Presence::Claim::taken) {
        if (const auto failure = forward(urls)) {
            std::fprintf(stderr, "%s\n", failure->toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }

    ui::QtPlatform platform;
    Desk desk(platform);
    ui::Window window(desk);
    platform.setWindow(&window);
    // Calls from the bus are delivered by the event loop, which has not run
    // yet, so none is lost before these connections exist.
    QObject::connect(&presence, &Presence::activated, &window, [&window] { raise(window); });
    QObject::connect(&presence, &Presence::opened, &window,
                     [&desk, &window](const QList<QUrl>& sent) {
                         for (const QUrl& url : sent) {
                             desk.openRequest(url);
                         }
                         raise(window);
                     });
    if (probe) {
        probe(desk, window);
    }
    // Held by the desk until start-up, which runs at the window's first show.
    for (const QUrl& url : urls) {
        desk.openRequest(url);
    }
    window.show();
    return application.exec();
}

} // namespace quillbox::app
