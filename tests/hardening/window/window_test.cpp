// The program's start-up facing what it must not obey: the toolkit's options
// on the command line, open requests whose names hide a NUL or are not
// absolute, and a session without a bus, where it must start nothing.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString appId = u"io.github.quillbox.quillbox"_s;

// The pids of this process's children that are still there (a subreaper gets
// the orphans of its descendants).
std::vector<pid_t> adopted() {
    std::vector<pid_t> found;
    const QString mine = QString::number(::getpid());
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        QFile status(u"/proc/"_s + entry + u"/status"_s);
        if (!number || !status.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:") && line.mid(5).trimmed() == mine.toLatin1()) {
                found.push_back(pid);
            }
        }
    }
    return found;
}

// The program under test, stopped at the end of the scope whatever happened.
class Program final : public QProcess {
public:
    ~Program() override {
        if (state() != QProcess::NotRunning) {
            terminate();
            if (!waitForFinished(30000)) {
                kill();
                waitForFinished();
            }
        }
    }
};

} // namespace

class WindowTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QProcessEnvironment environment(bool bus) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_DATA_HOME"_s, dir_.path() + u"/data"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, dir_.path() + u"/run"_s);
        if (!bus) {
            env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        }
        return env;
    }

    void write(const QString& name, const QByteArray& content) {
        QFile file(dir_.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

    // Starts the program and returns its first state line that `done` accepts
    // (empty when it never comes within a minute).
    static QString started(QProcess& process, const QStringList& words,
                           const std::function<bool(const QString&)>& done) {
        process.start(QStringLiteral(QUILLBOX_PROBE), words);
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                if (done(line)) {
                    return line;
                }
            }
            process.waitForReadyRead(100);
        }
        return QString();
    }

    static void stop(QProcess& process) {
        process.terminate();
        QVERIFY(process.waitForFinished(30000));
    }

    // Asks the probe, never starting a program for the name when none owns it.
    static QString state() {
        QDBusMessage call = QDBusMessage::createMethodCall(
            appId, u"/probe"_s, u"io.github.quillbox.Probe"_s, u"State"_s);
        call.setAutoStartService(false);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString()
                                                          : reply.errorMessage();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir(dir_.path()).mkdir(u"data"_s));
        QVERIFY(QDir(dir_.path()).mkdir(u"run"_s));
        QVERIFY(QFile::setPermissions(dir_.filePath(u"run"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray plan = R"({"version":1,"structure":"Partnership","location":"Texas"})";
        write(u"texas.quillboxplan"_s, plan);
        write(u"plan"_s, plan);
        write(u"plan.quillboxplan"_s, plan);
        write(u"style.qss"_s, "QWidget { background: red; }");
        QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    }

    void toolkitOptionsOnTheCommandLineAreNotObeyed() {
        const QString plain =
            u"started=yes modal= location= direction=ltr stylesheet=none issue="_s;
        const struct {
            QStringList words;
            QString after;
        } cases[] = {
            {{u"-reverse"_s}, plain},
            {{u"-stylesheet"_s, u"style.qss"_s}, plain},
            {{u"--"_s, u"-stylesheet"_s, u"style.qss"_s}, plain},
            {{u"-stylesheet=style.qss"_s}, plain},
            // The word after an option is still read as a file.
            {{u"-stylesheet"_s, u"texas.quillboxplan"_s},
             u"started=yes modal=firm location=Texas direction=ltr stylesheet=none issue="_s},
        };
        QStringList seen;
        QStringList wanted;
        for (const auto& c : cases) {
            Program process;
            process.setWorkingDirectory(dir_.path());
            process.setProcessEnvironment(environment(true));
            const bool plan = c.after.contains(u"modal=firm"_s);
            const QString line = started(process, c.words, [plan](const QString& text) {
                return text.startsWith(u"started=yes"_s) &&
                       (!plan || text.contains(u"modal=firm"_s));
            });
            stop(process);
            seen << c.words.join(u' ') + u": "_s + line;
            wanted << c.words.join(u' ') + u": "_s + c.after;
        }
        QCOMPARE(seen, wanted);
    }

    void openRequestsNamingNoAbsoluteLocalFileAreIgnored() {
        Program process;
        process.setWorkingDirectory(dir_.path());
        process.setProcessEnvironment(environment(true));
        QVERIFY(!started(process, {}, [](const QString& text) {
                     return text.startsWith(u"started=yes"_s);
                 }).isEmpty());
        const QString folder = QUrl::fromLocalFile(dir_.path()).toString();
        const QString plain =
            u"started=yes modal= location= direction=ltr stylesheet=none issue="_s;
        const struct {
            QString uri;
            QString after;
        } cases[] = {
            // The decoded name ends at the NUL for the file system: "plan".
            {folder + u"/plan%00.quillboxplan"_s, plain},
            {folder + u"/plan%00/x.quillboxplan"_s, plain},
            // Relative to whatever the running window's working folder is.
            {u"file:plan.quillboxplan"_s, plain},
            {u"plan.quillboxplan"_s, plain},
            // Another machine's file.
            {u"file://elsewhere.invalid"_s + dir_.path() + u"/plan.quillboxplan"_s, plain},
            // The same file named plainly is opened.
            {folder + u"/plan.quillboxplan"_s,
             u"started=yes modal=firm location=Texas direction=ltr stylesheet=none issue="_s},
        };
        QStringList seen;
        QStringList wanted;
        for (const auto& c : cases) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(appId, u"/io/github/quillbox/quillbox"_s,
                                               u"org.freedesktop.Application"_s, u"Open"_s);
            call << QStringList{c.uri} << QVariantMap();
            call.setAutoStartService(false);
            const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            seen << c.uri + u": "_s + state();
            wanted << c.uri + u": "_s + c.after;
        }
        QCOMPARE(seen, wanted);
    }

    void withoutASessionBusNothingIsStarted() {
        Program process;
        process.setWorkingDirectory(dir_.path());
        QProcessEnvironment env = environment(false);
        // The real display: the toolkit's own bus users (accessibility) run there.
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        process.setProcessEnvironment(env);
        const QString line = started(
            process, {}, [](const QString& text) { return text.startsWith(u"started=yes"_s); });
        QCOMPARE(line, u"started=yes modal= location= direction=ltr stylesheet=none issue="_s);
        stop(process);
        const std::vector<pid_t> left = adopted();
        for (const pid_t pid : left) {
            ::kill(pid, SIGTERM);
        }
        QCOMPARE(left.size(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(WindowTest)
#include "window_test.moc"
