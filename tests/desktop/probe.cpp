// The program as installed, plus a read-only view of its desk on the session
// bus (State at /probe), so that the desktop tests can see what the open
// requests of second launches did to the first window.
#include "app/run.h"
#include "desk/desk.h"
#include "ui/window.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace {

class Watch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Watch)
    Q_CLASSINFO("D-Bus Interface", "io.github.quillbox.Probe")

public:
    Watch(const quillbox::Desk& desk, QObject* parent)
        : QObject(parent)
        , desk_(desk) {}

public slots:
    Q_SCRIPTABLE QString State() const {
        const auto text = [](std::string_view value) {
            return QString::fromUtf8(value.data(), qsizetype(value.size()));
        };
        return QStringLiteral("started=%1\nmodal=%2\nstructure=%3\nlocation=%4\nissue=%5\n")
            .arg(desk_.state().lib ? QStringLiteral("yes") : QStringLiteral("no"),
                 desk_.state().modal ? text(name(*desk_.state().modal)) : QString(),
                 text(desk_.state().firm.structure.token()), text(desk_.state().firm.location),
                 text(desk_.state().issue.value_or(std::string())));
    }

private:
    const quillbox::Desk& desk_;
};

} // namespace

int main(int argc, char** argv) {
    return quillbox::app::run(argc, argv, [](quillbox::Desk& desk, quillbox::ui::Window& window) {
        QDBusConnection::sessionBus().registerObject(QStringLiteral("/probe"),
                                                     new Watch(desk, &window),
                                                     QDBusConnection::ExportScriptableSlots);
    });
}

#include "probe.moc"
