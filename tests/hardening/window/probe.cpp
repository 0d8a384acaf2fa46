// The program as installed, printing one line of its state to standard output
// whenever the desk changes (and answering State at /probe when a session bus
// is there), so that tests see what its command line and open requests did.
#include "app/run.h"
#include "desk/desk.h"
#include "ui/window.h"

#include <QApplication>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdio>

namespace {

// Builds the one line that both the D-Bus slot and standard output give. `modal` is empty when no
// sheet is open, and `issue` comes last because its text may contain spaces.
QString state(const quillbox::Desk& desk) {
    const auto text = [](std::string_view value) {
        return QString::fromUtf8(value.data(), qsizetype(value.size()));
    };
    // One `arg` call fills all six places at once, so a "%2" inside a location or an issue is not
    // replaced in turn.
    return QStringLiteral("started=%1 modal=%2 location=%3 direction=%4 stylesheet=%5 issue=%6")
        .arg(desk.state().lib ? QStringLiteral("yes") : QStringLiteral("no"),
             desk.state().modal ? text(name(*desk.state().modal)) : QString(),
             text(desk.state().firm.location),
             QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                                   : QStringLiteral("ltr"),
             qApp->styleSheet().isEmpty() ? QStringLiteral("none") : QStringLiteral("set"),
             text(desk.state().issue.value_or(std::string())));
}

class Watch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Watch)
    Q_CLASSINFO("D-Bus Interface", "io.github.quillbox.Probe")

public:
    // Keeps a reference to the desk, which must outlive this object.
    Watch(const quillbox::Desk& desk, QObject* parent)
        : QObject(parent)
        , desk_(desk) {}

public slots:
    Q_SCRIPTABLE QString State() const { return state(desk_); }

private:
    const quillbox::Desk& desk_;
};

} // namespace

int main(int argc, char** argv) {
    return quillbox::app::run(argc, argv, [](quillbox::Desk& desk, quillbox::ui::Window& window) {
        // Asking for the session bus without this address can make the D-Bus library launch one.
        if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
            // The window is the parent and deletes the object. Only slots marked scriptable are
            // exported.
            QDBusConnection::sessionBus().registerObject(QStringLiteral("/probe"),
                                                         new Watch(desk, &window),
                                                         QDBusConnection::ExportScriptableSlots);
        }
        // With the window as context, the connection ends when the window is destroyed.
        QObject::connect(&desk, &quillbox::Desk::changed, &window, [&desk] {
            std::printf("%s\n", state(desk).toUtf8().constData());
            // Standard output is fully buffered into a pipe, so without the flush a waiting reader
            // would not see the line yet.
            std::fflush(stdout);
        });
    });
}

#include "probe.moc"
