/*
 * Creates the four folders under a temporary root and points programs at them through the XDG
 * variables. Apply() changes this process, ProcessEnvironment() a copy for a child, so a folder
 * added to one belongs in the other too.
 */
#include "ui/support/test_folders.h"

#include <QDir>
#include <QFile>

namespace qla::test {

CTestFolders::CTestFolders() {
    for (const QString& folder : {Config(), Data(), Cache(), Runtime()}) {
        QDir().mkpath(folder);
    }
    // The XDG rules want the runtime folder open to its owner alone (0700), while mkpath leaves
    // the mode to the umask.
    QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString CTestFolders::SettingsFile() const {
    return Config() + QStringLiteral("/Veltrane/Quellora 4.5.ini");
}

void CTestFolders::Apply() const {
    qputenv("XDG_CONFIG_HOME", Config().toLocal8Bit());
    qputenv("XDG_DATA_HOME", Data().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", Cache().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", Runtime().toLocal8Bit());
}

QProcessEnvironment CTestFolders::ProcessEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Config());
    env.insert(QStringLiteral("XDG_DATA_HOME"), Data());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), Cache());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

} // namespace qla::test
