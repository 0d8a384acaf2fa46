/*
 * Lets launches in one session share a window over D-Bus. claim exports an object and then asks
 * the bus for the application id; calls to that object arrive in Adaptor, which turns them into
 * signals of Presence. When another process holds the name, forward sends it the files and waits
 * for the answer. keepOffAbsentBus works through the environment, so it has to run before the
 * first use of the session bus.
 */
#include "app/presence.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QEventLoop>
#include <QStringList>
#include <QVariantMap>

#include <sys/stat.h>

namespace quillbox::app {
namespace {

// claim exports the object at this path and forward calls it there. The two ends run in different
// processes, so a changed path would cut a new launch off from a window still running with the old
// one.
const QString objectPath = QStringLiteral("/io/github/quillbox/quillbox");
const QString interfaceName = QStringLiteral("org.freedesktop.Application");
constexpr int answerLimit = 5000; // milliseconds

// org.freedesktop.Application as freedesktop.org’s desktop entry standard defines it.
class Adaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Adaptor)
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"org.freedesktop.Application\">\n"
                "    <method name=\"Activate\">\n"
                "      <arg name=\"platform_data\" type=\"a{sv}\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"Open\">\n"
                "      <arg name=\"uris\" type=\"as\" direction=\"in\"/>\n"
                "      <arg name=\"platform_data\" type=\"a{sv}\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"ActivateAction\">\n"
                "      <arg name=\"action_name\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"parameter\" type=\"av\" direction=\"in\"/>\n"
                "      <arg name=\"platform_data\" type=\"a{sv}\" direction=\"in\"/>\n"
                "    </method>\n"
                "  </interface>\n")

public:
    // The presence is also the QObject parent: ExportAdaptors finds adaptors among the children of
    // the exported object, and the parent deletes this one, so the plain pointer is enough.
    explicit Adaptor(Presence* presence)
        : QDBusAbstractAdaptor(presence)
        , presence_(presence) {}

public slots:
    void Activate(const QVariantMap& platformData) {
        Q_UNUSED(platformData);
        emit presence_->activated();
    }

    // Drops what does not parse as a URL, such as an empty string, and keeps the order of the
    // rest. The signal goes out even when no URL is left, so the window still hears of the call.
    void Open(const QStringList& uris, const QVariantMap& platformData) {
        Q_UNUSED(platformData);
        QList<QUrl> urls;
        for (const QString& uri : uris) {
            QUrl url(uri);
            if (url.isValid()) {
                urls.append(url);
            }
        }
        emit presence_->opened(urls);
    }

    // The desktop file declares no actions, so every name is unknown.
    void ActivateAction(const QString& name, const QVariantList& parameter,
                        const QVariantMap& platformData, const QDBusMessage& message) {
        Q_UNUSED(parameter);
        Q_UNUSED(platformData);
        // Keeps Qt from sending its usual empty reply when the slot returns; the error below is
        // then the only answer to the caller.
        message.setDelayedReply(true);
        QDBusConnection::sessionBus().send(message.createErrorReply(
            QDBusError::NotSupported, QStringLiteral("Quillbox has no action “%1”.").arg(name)));
    }

private:
    Presence* presence_;
};

// Error texts from the bus may or may not end in a full stop; this adds one only where it is
// lacking.
QString sentence(QString text) {
    if (!text.endsWith(u'.')) {
        text += u'.';
    }
    return text;
}

} // namespace

Presence::Presence(QObject* parent)
    : QObject(parent) {
    new Adaptor(this);
}

Presence::~Presence() = default;

Presence::Claim Presence::claim() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (daemon == nullptr) {
        return Claim::alone;
    }
    // The object is there before the name, so a call that arrives the moment
    // the name is ours finds it.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors)) {
        // Without the exported object no call could be answered, so the name is not even asked
        // for.
        return Claim::alone;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        daemon->registerService(QLatin1String(appId), QDBusConnectionInterface::DontQueueService,
                                QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        return Claim::owned;
    }
    // The name was not won, so the object exported ahead of it is withdrawn.
    bus.unregisterObject(objectPath);
    // A bus that refuses to answer at all is no bus to share a window over.
    return reply.isValid() ? Claim::taken : Claim::alone;
}

void keepOffAbsentBus() {
    // An address that is set wins, whether or not a bus answers there; an empty one counts as
    // unset.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat info {};
    // lstat looks at the entry itself, so a link called "bus" does not count, even if it leads to
    // a socket.
    if (!runtime.isEmpty() && ::lstat((runtime + "/bus").constData(), &info) == 0 &&
        S_ISSOCK(info.st_mode)) {
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

std::optional<QString> forward(const QList<QUrl>& urls) {
    QDBusMessage call;
    if (urls.isEmpty()) {
        call = QDBusMessage::createMethodCall(QLatin1String(appId), objectPath, interfaceName,
                                              QStringLiteral("Activate"));
        // The interface declares this argument, so an empty map is sent to match the method's
        // signature.
        call << QVariantMap();
    } else {
        QStringList uris;
        for (const QUrl& url : urls) {
            // The encoded form travels as plain ASCII: a space in a file name goes out as %20, and
            // Open on the other side parses it back.
            uris.append(QString::fromUtf8(url.toEncoded()));
        }
        call = QDBusMessage::createMethodCall(QLatin1String(appId), objectPath, interfaceName,
                                              QStringLiteral("Open"));
        call << uris << QVariantMap();
    }
    // Only a window that is already running takes the files. Were the bus to
    // start one for the call, it would run whatever program is installed for
    // the name, with the bus's environment instead of this launch's.
    call.setAutoStartService(false);
    // answerLimit ends the wait too: a call that runs out of time finishes with an error, so the
    // loop below needs no timer of its own.
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call, answerLimit));
    // A call that has failed at once is already finished and needs no loop.
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Any reply that is not an error counts as success; its content is not read.
    if (!watcher.isError()) {
        return std::nullopt;
    }
    const QDBusError error = watcher.error();
    // Both types mean that no answer came, which gets a sentence of its own; other errors bring
    // the bus's text along.
    if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout) {
        return QCoreApplication::translate(
            "Presence", "Quillbox is already running but did not answer within 5 seconds.");
    }
    return sentence(QCoreApplication::translate(
                        "Presence", "Quillbox is already running but could not be reached: %1")
                        .arg(error.message()));
}

} // namespace quillbox::app

#include "presence.moc"
