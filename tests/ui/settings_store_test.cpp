// The settings file through CQtSettingsStore, and the same file read back by the core's own
// reader and by qla, which must find the folders the program wrote.
#include "app/ui/qt_settings_store.h"
#include "base/ini_settings_reader.h"
#include "ui/support/test_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace qla;

namespace {

// Every byte but NUL, the kind of text a drug title or a path may hold.
std::string AllBytes() {
    std::string bytes;
    // The counter is an int because a char could never reach 256, so the loop would not end. The
    // result holds 255 bytes, 1 to 255.
    for (int b = 1; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

} // namespace

// The slots share one settings file and nothing clears it between them, so each test writes the
// keys it reads and must not count on a key being absent unless no other test sets it.
class SettingsStoreTest : public QObject {
    Q_OBJECT
private:
    test::CTestFolders m_folders;

private Q_SLOTS:
    // Qt Test runs this once before the other slots. Stores built without a path depend on it,
    // since they must open the file inside m_folders.
    void initTestCase() {
        QVERIFY(m_folders.IsValid());
        m_folders.Apply();
    }

    void valuesRoundTripThroughTheFile_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        // The value travels as a QByteArray with its length, not as a QString, because bytes 128
        // to 255 in a row are not valid UTF-8 and would be altered on the way.
        auto row = [](const char* name, const char* section, const char* key, std::string value) {
            QTest::newRow(name) << QString::fromLatin1(section) << QString::fromLatin1(key)
                                << QByteArray(value.data(), static_cast<qsizetype>(value.size()));
        };
        row("key with a space", "CONFIG", "date stamp", "2000/05/22");
        row("numbered section", "DOCUMENT3", "name", "Aspirin 325 mg Tablet");
        row("backslashes", "PATHS", "dictionary", "C:\\DATA\\DICT");
        // In QSettings' INI format a bare comma splits a value into a list and a semicolon starts
        // a comment, so this text survives only if it is quoted or escaped.
        row("commas and semicolons", "DOCUMENT3", "sections", "1,2, 3;4=5");
        row("quotes and blanks at the ends", "Search", "Current1", " \"heart\" attack ");
        // QSettings marks its own encoded types with a leading @, so plain text that starts with
        // one must not be decoded as such.
        row("leading at sign", "Search", "First1", "@Variant(x)");
        row("section named General", "General", "icon", "0");
        row("section with a space", "USER FONT", "name", "Arial");
        row("every byte", "DOCUMENT12", "search", AllBytes());
        // An empty value must still count as present: HasKey has to be true and the read must give
        // "" instead of the default.
        row("empty text", "PATHS", "user_data", "");
    }

    void valuesRoundTripThroughTheFile() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        const std::string s = section.toStdString();
        const std::string k = key.toStdString();
        const std::string v(value.constData(), static_cast<std::size_t>(value.size()));
        {
            CQtSettingsStore store;
            QCOMPARE(store.FileName(), m_folders.SettingsFile());
            QVERIFY(store.WriteProfileString(s, k, v));
        }
        // A new store reads the file afresh.
        CQtSettingsStore again;
        QVERIFY(again.HasKey(s, k));
        // No row uses "missing" as its value, so a failed lookup cannot pass for a match.
        QCOMPARE(again.GetProfileString(s, k, "missing"), v);
        // The core reader, which qla uses, reads the same file the same way.
        auto reader = CIniSettingsReader::FromFile(m_folders.SettingsFile().toStdString());
        QVERIFY(reader.HasKey(s, k));
        QCOMPARE(reader.GetProfileString(s, k, "missing"), v);
    }

    void integersBooleansAndDeletion() {
        CQtSettingsStore store;
        QVERIFY(store.WriteProfileInt("OPTIONS", "wcount", -12));
        QVERIFY(store.WriteProfileString("OPTIONS", "save", "7"));
        QVERIFY(store.WriteProfileString("OPTIONS", "hilite", "-1"));
        QVERIFY(store.WriteProfileString("DESKTOP", "doctype2", "x"));
        QCOMPARE(store.GetProfileInt("OPTIONS", "wcount", 0), -12);
        QCOMPARE(store.GetProfileInt("OPTIONS", "save", 0), 7);     // non-zero: true
        QCOMPARE(store.GetProfileInt("DESKTOP", "doctype2", 4), 4); // not a number
        QCOMPARE(store.GetProfileInt("OPTIONS", "missing", 9), 9);

        // nullopt removes the key, whereas an empty string would keep it with no text.
        QVERIFY(store.WriteProfileString("DESKTOP", "doctype2", std::nullopt));
        QVERIFY(!store.HasKey("DESKTOP", "doctype2"));
        // The first store is still alive here, so its writes and the deletion must already be
        // visible to a second one.
        CQtSettingsStore again;
        QVERIFY(!again.HasKey("DESKTOP", "doctype2"));
        QCOMPARE(again.GetProfileString("OPTIONS", "hilite", ""), std::string("-1"));
        auto reader = CIniSettingsReader::FromFile(m_folders.SettingsFile().toStdString());
        QCOMPARE(reader.GetProfileInt("OPTIONS", "wcount", 0), -12);
        QVERIFY(!reader.HasKey("DESKTOP", "doctype2"));
    }

    void aFileThatCannotBeWrittenRefusesWrites() {
        // A folder where the file should be: no one, root included, can write it.
        QTemporaryDir dir;
        const QString blocked = dir.filePath(QStringLiteral("blocked.ini"));
        QVERIFY(QDir().mkpath(blocked));
        CQtSettingsStore store(blocked);
        QVERIFY(!store.WriteProfileInt("OPTIONS", "save", 1));
        QVERIFY(!store.WriteProfileString("OPTIONS", "hilite", "5"));
    }

    void qlaFindsTheFoldersTheProgramWrote() {
        // This path ends in a slash and the user path does not; the output expected below adds one
        // only to the latter, and leaves the empty folder empty.
        const std::string program = "/opt/quellora data, \\ 1/";
        const std::string user =
            (m_folders.Data() + QStringLiteral("/My \"Q\" files")).toStdString();
        {
            CQtSettingsStore store;
            QVERIFY(store.WriteProfileString("PATHS", "program_data", program));
            QVERIFY(store.WriteProfileString("PATHS", "user_data", user));
            QVERIFY(store.WriteProfileString("PATHS", "multi_data", ""));
        }
        QProcess qla;
        // The child process gets the test's environment so that it looks up the same settings
        // file.
        qla.setProcessEnvironment(m_folders.ProcessEnvironment());
        qla.start(QStringLiteral(QLA_STAGE_BIN_DIR "/qla"), {QStringLiteral("paths")});
        QVERIFY(qla.waitForFinished(10000));
        QCOMPARE(qla.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(qla.readAllStandardOutput());
        // Both paths go into one arg() call, which fills the places in a single pass; chained
        // calls would also replace a "%2" found inside the first path.
        QCOMPARE(out, QStringLiteral("program_data=%1\nuser_data=%2/\nmulti_data=\n")
                          .arg(QString::fromStdString(program), QString::fromStdString(user)));
    }
};

QTEST_MAIN(SettingsStoreTest)
#include "settings_store_test.moc"
