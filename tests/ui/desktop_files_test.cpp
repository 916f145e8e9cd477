// The file types of My Drugs lists and saved search results as the desktop sees them once the
// program's MIME description is installed: by name without regard to case, and a list by its
// first bytes.
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class DesktopFilesTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_data;

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
            QSKIP("update-mime-database is not installed");
        }
        QVERIFY(m_data.isValid());
        QVERIFY(QDir().mkpath(m_data.filePath(QStringLiteral("mime/packages"))));
        QVERIFY(QFile::copy(QStringLiteral(QLA_SOURCE_DIR "/res/desktop/quellora-mime.xml"),
                            m_data.filePath(QStringLiteral("mime/packages/quellora.xml"))));
        QProcess update;
        update.start(QStringLiteral("update-mime-database"),
                     {m_data.filePath(QStringLiteral("mime"))});
        QVERIFY(update.waitForFinished(30000));
        QCOMPARE(update.exitCode(), 0);
        // Read before the first use of the database, which then caches them.
        qputenv("XDG_DATA_DIRS", (m_data.path() + QStringLiteral(":/usr/share")).toLocal8Bit());
    }

    void byName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        const QString list = QStringLiteral("application/x-quellora-mydrugs");
        const QString results = QStringLiteral("application/x-quellora-search-results");
        QTest::newRow("list in capitals") << "FAMILY.QLA" << list;
        QTest::newRow("list in small letters") << "family.qla" << list;
        QTest::newRow("list in mixed case") << "Family.Qla" << list;
        QTest::newRow("results in capitals") << "ASPIRIN.SRL" << results;
        QTest::newRow("results in small letters") << "aspirin.srl" << results;
    }
    void byName() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QMimeDatabase db;
        QCOMPARE(db.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name(), type);
    }

    // A list saved under another name is still known by the table file's signature.
    void listByItsFirstBytes() {
        QMimeDatabase db;
        const QByteArray list("\x49\xEE\x27\xA0\x10\x00\x00\x00", 8);
        QCOMPARE(db.mimeTypeForData(list).name(), QStringLiteral("application/x-quellora-mydrugs"));
        QVERIFY(db.mimeTypeForData(QByteArray("plain words")).name() !=
                QStringLiteral("application/x-quellora-mydrugs"));
    }
};

QTEST_MAIN(DesktopFilesTest)
#include "desktop_files_test.moc"
