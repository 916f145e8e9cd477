#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace qla {

// One running copy per user. The first copy holds the lock file "QLA3.lock" and listens on the
// local socket "QLA4AppClass", both in the user's runtime folder. A later copy finds the lock
// held, asks the first copy over the socket to come forward and ends without touching anything
// else. A lock left by a copy that crashed is taken over.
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

    Outcome Claim();

    QString LockPath() const;
    QString ServerPath() const;

    // What a later copy sends and the first copy answers once it has come forward.
    static constexpr const char* kRequest = "come-forward\n";
    static constexpr const char* kAnswer = "ok\n";

Q_SIGNALS:
    // Another copy asked this one to bring its main window to the front.
    void comeForwardRequested();

private:
    void OnNewConnection();
    Outcome AskRunningCopy();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace qla
