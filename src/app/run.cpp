#include "app/run.h"

#include "app/arguments.h"
#include "app/presence.h"
#include "desk/desk.h"
#include "ui/qt_platform.h"
#include "ui/window.h"

#include <QApplication>

#include <clocale>
#include <cstdio>

namespace quillbox::app {
namespace {

void raise(QWidget& window) {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

int run(int& argc, char** argv, const Probe& probe) {
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    QGuiApplication::setDesktopFileName(QLatin1String(appId));
    QApplication application(argc, argv);
    // QApplication took the whole locale from the environment; numbers must
    // never follow it.
    std::setlocale(LC_NUMERIC, "C");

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
