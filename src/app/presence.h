#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillbox::app {

// The application id: the session-bus name of the running window and the name
// of its desktop files.
inline constexpr char appId[] = "io.github.quillbox.quillbox";

// The running window's place on the session bus: it owns the application id as
// bus name and answers org.freedesktop.Application at /io/github/quillbox/quillbox,
// so that a second launch, and launchers that speak D-Bus, reach this process
// instead of opening another window.
class Presence final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Presence)

public:
    enum class Claim {
        owned, // this process owns the name and answers on it
        taken, // another process owns the name
        alone, // there is no usable session bus: the program runs on its own
    };

    explicit Presence(QObject* parent = nullptr);
    ~Presence() override;

    // Exports the interface, then asks for the name without queueing. Blocks
    // for one round trip to the bus daemon, so it runs before the window shows.
    Claim claim();

signals:
    // Activate: the window should come to the front.
    void activated();
    // Open: each location, in the caller's order; the window comes to the front.
    void opened(const QList<QUrl>& urls);
};

// Without DBUS_SESSION_BUS_ADDRESS and without a bus socket in
// XDG_RUNTIME_DIR, the D-Bus library would start a session bus of its own that
// outlives the program. This points the address at a transport that never
// connects, so that the program, and the toolkit's own bus users, run as
// without a bus and start nothing. Call before the application object exists.
void keepOffAbsentBus();

// Hands `urls` to the process that owns the name with Open, or with Activate
// when there are none, and waits at most 5 seconds for its answer in an event
// loop of its own. Returns nothing once the other process has answered, else
// one sentence for standard error.
std::optional<QString> forward(const QList<QUrl>& urls);

} // namespace quillbox::app
