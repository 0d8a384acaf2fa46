// One window per session: later launches hand their files to the first one
// over the session bus and exit. Runs on a private bus (dbus-run-session).
#include "app/presence.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The status stays at -1 when the program did not start, did not finish in time or crashed, so it
// cannot be mistaken for an ordinary exit.
struct Exit {
    int status = -1;
    QByteArray error;
};

} // namespace

class TestInstance final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QProcess first_;

    // Only the data and runtime folders are redirected into the temporary one. The rest is
    // inherited, including the address of the session bus, so the launched programs and this
    // process meet on the same bus.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_DATA_HOME"_s, dir_.path() + u"/data"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, dir_.path() + u"/run"_s);
        return env;
    }

    void write(const QString& name, const QByteArray& content) {
        QFile file(dir_.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

    // Runs the program as a later launch, with the event loop running so that
    // this process's bus connection keeps answering.
    Exit launch(const QStringList& words) {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.setProcessEnvironment(environment());
        // The spy is connected before the start, so even a program that exits at once is noticed.
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(QStringLiteral(QUILLBOX_PROGRAM), words);
        if (!process.waitForStarted() || !finished.wait(60000) ||
            process.exitStatus() != QProcess::NormalExit) {
            return {};
        }
        return {process.exitCode(), process.readAllStandardError()};
    }

    // Asks the probe, never starting a program for the name when none owns it.
    static QString state() {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QLatin1String(quillbox::app::appId), u"/probe"_s,
                                           u"io.github.quillbox.Probe"_s, u"State"_s);
        call.setAutoStartService(false);
        // A failed call yields the error text instead of a state, so a caller that polls simply
        // sees no match and tries again.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString()
                                                          : reply.errorMessage();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(QDir(dir_.path()).mkdir(u"data"_s));
        QVERIFY(QDir(dir_.path()).mkdir(u"run"_s));
        // The XDG base directory rules ask for a runtime folder that only its owner can use.
        QVERIFY(QFile::setPermissions(dir_.filePath(u"run"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        write(u"texas.quillboxplan"_s,
              R"({"version":1,"structure":"Partnership","location":"Texas"})");
        write(u"ohio.quillboxplan"_s,
              R"({"version":1,"structure":"Corporation","location":"Ohio"})");
        write(u"upper.QUILLBOXPLAN"_s,
              R"({"version":1,"structure":"Series LLC","location":"Utah"})");
    }

    // Qt Test runs the slots in the order they are declared, and this one has to come before the
    // first window takes the name for good.
    void aNameOwnerThatDoesNotAnswerIsReported() {
        QDBusConnectionInterface* daemon = QDBusConnection::sessionBus().interface();
        // This process takes the program's name but exports no object under it, so a launch finds
        // an owner that can only answer with an error.
        QCOMPARE(daemon->registerService(QLatin1String(quillbox::app::appId)).value(),
                 QDBusConnectionInterface::ServiceRegistered);
        const Exit exit = launch({u"texas.quillboxplan"_s});
        // The name is given back before the results are compared, because a failed comparison
        // leaves the function at once and would keep the name from the next test.
        QVERIFY(daemon->unregisterService(QLatin1String(quillbox::app::appId)));
        QCOMPARE(exit.status, 1);
        QCOMPARE(exit.error, "Quillbox is already running but could not be reached: No such "
                             "object path '/io/github/quillbox/quillbox'.\n");
    }

    void laterLaunchesHandTheirFilesToTheFirstWindow() {
        first_.setWorkingDirectory(dir_.path());
        first_.setProcessEnvironment(environment());
        first_.setProcessChannelMode(QProcess::ForwardedChannels);
        first_.start(QStringLiteral(QUILLBOX_PROBE), QStringList());
        QVERIFY(first_.waitForStarted());
        // Until the probe owns the name and has opened its library, state() returns an error text
        // or "started=no", and neither matches.
        QTRY_VERIFY_WITH_TIMEOUT(state().startsWith(u"started=yes\n"_s), 60000);

        const QString blank = u"started=yes\nmodal=\nstructure=Single-member LLC\nlocation=\n"
                              u"issue=\n"_s;
        const QString texas = u"started=yes\nmodal=firm\nstructure=Partnership\nlocation=Texas\n"
                              u"issue=\n"_s;
        struct Step {
            QStringList words;
            QString after;
        };
        // The steps build on each other, as one window receives them all. The Texas plan opens a
        // sheet that stays open, so the Ohio plan after it must change nothing.
        const std::vector<Step> steps = {
            // No file: Activate only.
            {{}, blank},
            // Not a file: nothing is sent but Activate.
            {{u"missing.quillboxplan"_s, u"data"_s}, blank},
            // The extension differs only in letter case.
            {{u"upper.QUILLBOXPLAN"_s}, blank},
            {{u"texas.quillboxplan"_s}, texas},
            // A sheet is open: the request is ignored.
            {{dir_.filePath(u"ohio.quillboxplan"_s)}, texas},
        };
        for (const Step& step : steps) {
            const Exit exit = launch(step.words);
            // The error text is compared before the status, so a failing launch shows its message
            // in the test's output.
            QCOMPARE(exit.error, QByteArray());
            QCOMPARE(exit.status, 0);
            // The state is read once, without retrying, so the effect of a launch has to be
            // visible as soon as it has exited.
            QCOMPARE(state(), step.after);
        }
        QCOMPARE(first_.state(), QProcess::Running);
    }

    // Qt Test calls this after a failed test too, so the first window does not outlive the run. It
    // may also never have been started, which the check allows for.
    void cleanupTestCase() {
        if (first_.state() != QProcess::NotRunning) {
            first_.terminate();
            first_.waitForFinished();
        }
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "test_instance.moc"
