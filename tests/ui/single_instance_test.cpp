// One running copy per user: a second quellora asks the first to come forward and ends at once
// without touching the settings, and a lock left by a crashed copy is taken over.
#include "app/ui/single_instance.h"
#include "ui/support/test_folders.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace qla;

namespace {

const QString kProgram = QStringLiteral(QLA_STAGE_BIN_DIR "/quellora");

QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QProcess> Start(const test::CTestFolders& folders,
                                    const QStringList& args = {}) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(folders.ProcessEnvironment());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(kProgram, args);
        process->waitForStarted(10000);
        return process;
    }

    // The first copy is up once its event loop answers a come-forward request: everything start-up
    // writes is written by then.
    bool WaitUntilRunning(const test::CTestFolders& folders, QProcess& process) {
        CSingleInstance probe(folders.Runtime());
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 15000) {
            if (process.state() != QProcess::Running) {
                return false;
            }
            QLocalSocket socket;
            socket.connectToServer(probe.ServerPath());
            if (socket.waitForConnected(200)) {
                socket.write(CSingleInstance::kRequest);
                QByteArray answer;
                while (!answer.contains('\n') && socket.waitForReadyRead(5000)) {
                    answer += socket.readAll();
                }
                if (answer == CSingleInstance::kAnswer) {
                    return true;
                }
            }
            QTest::qWait(50);
        }
        return false;
    }

    void Stop(QProcess& process) {
        process.kill();
        process.waitForFinished(5000);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QFileInfo::exists(kProgram), qPrintable(kProgram)); }

    void secondCopyAsksTheFirstAndEnds() {
        test::CTestFolders folders;
        auto first = Start(folders);
        QVERIFY(WaitUntilRunning(folders, *first));
        const QByteArray settingsBefore = ReadAll(folders.SettingsFile());
        const QDateTime writtenBefore = QFileInfo(folders.SettingsFile()).lastModified();

        QElapsedTimer timer;
        timer.start();
        auto second = Start(folders);
        QVERIFY(second->waitForFinished(10000));
        // Exit code 0 only once the first copy answered that it came forward.
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));

        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(ReadAll(folders.SettingsFile()), settingsBefore);
        QCOMPARE(QFileInfo(folders.SettingsFile()).lastModified(), writtenBefore);
        Stop(*first);
    }

    void firstCopyHearsTheRequest() {
        // This test plays the running copy; the program is the second one.
        test::CTestFolders folders;
        CSingleInstance running(folders.Runtime());
        QCOMPARE(running.Claim(), CSingleInstance::Outcome::First);
        QSignalSpy spy(&running, &CSingleInstance::comeForwardRequested);

        auto second = Start(folders);
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(spy.count(), 1);
        // It never got as far as the settings.
        QVERIFY(!QFileInfo::exists(folders.SettingsFile()));
    }

    // A later copy started for a file (double-clicked) or a desktop action hands both over.
    void secondCopyHandsOverItsFilesAndCommand() {
        test::CTestFolders folders;
        CSingleInstance running(folders.Runtime());
        QCOMPARE(running.Claim(), CSingleInstance::Outcome::First);
        QSignalSpy files(&running, &CSingleInstance::filesRequested);
        QSignalSpy commands(&running, &CSingleInstance::commandRequested);
        QTemporaryDir dir;
        const QString odd = dir.filePath(QStringLiteral("Meine Liste\t%20 ż.QLA"));
        const QString plain = dir.filePath(QStringLiteral("B.SRL"));

        auto second =
            Start(folders, {odd, plain, QStringLiteral("--command"), QStringLiteral("search")});
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(files.count(), 1);
        QCOMPARE(files.at(0).at(0).toStringList(), (QStringList{odd, plain}));
        QCOMPARE(commands.count(), 1);
        QCOMPARE(commands.at(0).at(0).toString(), QStringLiteral("search"));

        // A name the desktop entry does not offer is refused before anything is asked.
        auto refused = Start(folders, {QStringLiteral("--command"), QStringLiteral("exit")});
        QTRY_COMPARE_WITH_TIMEOUT(refused->state(), QProcess::NotRunning, 10000);
        QCOMPARE(refused->exitCode(), 2);
        QCOMPARE(commands.count(), 1);
    }

    void staleLockOfACrashedCopyIsTakenOver() {
        test::CTestFolders folders;
        auto crashed = Start(folders);
        QVERIFY(WaitUntilRunning(folders, *crashed));
        crashed->kill(); // no clean-up: the lock file and socket stay behind
        QVERIFY(crashed->waitForFinished(5000));
        CSingleInstance paths(folders.Runtime());
        QVERIFY(QFileInfo::exists(paths.LockPath()));

        auto next = Start(folders);
        // It answers requests, as only the running copy does...
        QVERIFY(WaitUntilRunning(folders, *next));
        // ...and the copies after it come to it.
        auto later = Start(folders);
        QVERIFY(later->waitForFinished(10000));
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(next->state(), QProcess::Running);
        Stop(*next);
    }

    void claimsInOneProcessTellFirstFromSecond() {
        test::CTestFolders folders;
        CSingleInstance first(folders.Runtime());
        QCOMPARE(first.Claim(), CSingleInstance::Outcome::First);
        QSignalSpy spy(&first, &CSingleInstance::comeForwardRequested);
        // A second claim cannot be answered while this thread waits for it, so it is made from
        // a helper thread.
        CSingleInstance::Outcome outcome = CSingleInstance::Outcome::First;
        std::unique_ptr<QThread> asker(QThread::create([&] {
            CSingleInstance second(folders.Runtime());
            outcome = second.Claim();
        }));
        asker->start();
        QTRY_VERIFY_WITH_TIMEOUT(asker->isFinished(), 10000);
        QCOMPARE(outcome, CSingleInstance::Outcome::OtherCameForward);
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
