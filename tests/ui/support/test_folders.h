#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace qla::test {

// Fresh per-user folders (config, data, cache and a private runtime folder) for one test program,
// so that nothing it runs touches a real user's files or another test's. Apply() points this
// process at them; it must run before the first settings access, since the settings file's
// location is fixed at that point.
class CTestFolders {
public:
    CTestFolders();

    bool IsValid() const { return m_root.isValid(); }
    QString Root() const { return m_root.path(); }
    QString Config() const { return m_root.filePath(QStringLiteral("config")); }
    QString Data() const { return m_root.filePath(QStringLiteral("data")); }
    QString Cache() const { return m_root.filePath(QStringLiteral("cache")); }
    QString Runtime() const { return m_root.filePath(QStringLiteral("runtime")); }
    // The program's settings file under Config().
    QString SettingsFile() const;

    void Apply() const;
    // The environment for a program started by the test: these folders, offscreen windows.
    QProcessEnvironment ProcessEnvironment() const;

private:
    QTemporaryDir m_root;
};

} // namespace qla::test
