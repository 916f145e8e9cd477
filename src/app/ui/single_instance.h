#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace qla {

// One running copy per user. The first copy holds the lock file "QLA3.lock" and listens on the
// local socket "QLA4AppClass", both in the user's runtime folder. A later copy finds the lock
// held, asks the first copy over the socket to come forward and ends without touching anything
// else. A lock left by a copy that crashed is taken over. The request may carry the files the
// later copy was started with and one command (the desktop entry's actions), which the first
// copy then opens and runs.
class CSingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,             // this copy runs
        OtherCameForward,  // another copy runs and answered the request
        OtherDidNotAnswer, // another copy holds the lock but could not be reached
    };

    // `runtimeFolder` empty: the user's runtime folder ($XDG_RUNTIME_DIR).
    explicit CSingleInstance(QString runtimeFolder = {}, QObject* parent = nullptr);
    ~CSingleInstance() override;

    // files and command are what a later copy hands to the running one.
    Outcome Claim(const QStringList& files = {}, const QString& command = {});

    // The request line: "come-forward", then for each file a tab, "open", a tab and the path,
    // and for a command a tab, "command", a tab and its name; paths percent-encoded as UTF-8 so
    // that any character of a file name travels.
    static QByteArray MakeRequest(const QStringList& files, const QString& command);

    QString LockPath() const;
    QString ServerPath() const;

    // What a later copy sends and the first copy answers once it has come forward.
    static constexpr const char* kRequest = "come-forward\n";
    // The longest request line a running copy reads.
    static constexpr qint64 kMaxRequest = 256 * 1024;
    static constexpr const char* kAnswer = "ok\n";

Q_SIGNALS:
    // Another copy asked this one to bring its main window to the front.
    void comeForwardRequested();
    // After comeForwardRequested, what the later copy handed over.
    void filesRequested(const QStringList& files);
    void commandRequested(const QString& command);

private:
    void OnNewConnection();
    Outcome AskRunningCopy(const QByteArray& request);
    void HandleRequest(const QByteArray& line);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace qla
