/*
 * Decides whether this copy runs or hands over to one already running. Claim tries the lock file:
 * the copy that gets it listens on the local socket, and one that finds it held sends a single
 * request line through AskRunningCopy and waits for the answer. In the listening copy
 * OnNewConnection reads that line, emits comeForwardRequested, answers, and lets HandleRequest
 * emit the files and the command. MakeRequest and HandleRequest must agree on the line's format.
 */
#include "app/ui/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace qla {

CSingleInstance::CSingleInstance(QString runtimeFolder, QObject* parent)
    : QObject(parent), m_folder(std::move(runtimeFolder)) {
    if (m_folder.isEmpty()) {
        m_folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
}

CSingleInstance::~CSingleInstance() = default;

QString CSingleInstance::LockPath() const {
    return QDir(m_folder).filePath(QStringLiteral("QLA3.lock"));
}

QString CSingleInstance::ServerPath() const {
    return QDir(m_folder).filePath(QStringLiteral("QLA4AppClass"));
}

QByteArray CSingleInstance::MakeRequest(const QStringList& files, const QString& command) {
    QByteArray line("come-forward");
    for (const QString& file : files) {
        // The path is made absolute because the running copy may have another working directory.
        // Encoding turns a tab or newline inside a name into %09 or %0A, so neither can be taken
        // for a separator; "/tmp/a b" travels as "%2Ftmp%2Fa%20b".
        line += "\topen\t" + QUrl::toPercentEncoding(QDir(file).absolutePath());
    }
    if (!command.isEmpty()) {
        line += "\tcommand\t" + QUrl::toPercentEncoding(command);
    }
    return line + '\n';
}

CSingleInstance::Outcome CSingleInstance::Claim(const QStringList& files, const QString& command) {
    m_lock = std::make_unique<QLockFile>(LockPath());
    // The lock stays valid for as long as the program runs; only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
    // A timeout of 0 makes one attempt without waiting. Only LockFailedError means that another
    // copy holds the lock; other errors fall through to running.
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            m_lock.reset();
            return AskRunningCopy(MakeRequest(files, command));
        }
        // The runtime folder cannot hold a lock: run, as a copy that cannot tell is alone.
        m_lock.reset();
    }
    // A socket left by a crashed copy would make listening fail.
    QLocalServer::removeServer(ServerPath());
    m_server = std::make_unique<QLocalServer>();
    // Limits connections to the same user's processes. It must be set before listen, which creates
    // the socket with these rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    m_server->listen(ServerPath());
    return Outcome::First;
}

void CSingleInstance::OnNewConnection() {
    // One signal can stand for several waiting connections, so the loop takes them until none is
    // left.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // A line longer than any request is not one: the peer is dropped.
                if (socket->bytesAvailable() > kMaxRequest) {
                    socket->disconnectFromServer();
                }
                // Only part of the line has arrived; the next readyRead looks again.
                return;
            }
            QByteArray line = socket->readLine(kMaxRequest);
            // The bare request must match to its newline. With fields, the tab after the word is
            // required, so a longer word that merely begins the same way is refused.
            if (line == kRequest || line.startsWith("come-forward\t")) {
                Q_EMIT comeForwardRequested();
                // The answer leaves before the files are opened, so a slow opening does not use up
                // the time the other copy waits.
                socket->write(kAnswer);
                socket->flush();
                HandleRequest(line);
            }
            socket->disconnectFromServer();
        });
    }
}

void CSingleInstance::HandleRequest(const QByteArray& line) {
    const QList<QByteArray> fields = line.trimmed().split('\t');
    QStringList files;
    QString command;
    // Field 0 is the request word and the rest are name and value pairs: "come-forward", "open",
    // "%2Fa" gives one round with i = 1. A last name without a value is skipped, unknown names are
    // passed over, and the first non-empty command wins.
    for (qsizetype i = 1; i + 1 < fields.size(); i += 2) {
        const QString value = QUrl::fromPercentEncoding(fields[i + 1]);
        if (fields[i] == "open") {
            files << value;
        } else if (fields[i] == "command" && command.isEmpty()) {
            command = value;
        }
    }
    if (!files.isEmpty()) {
        Q_EMIT filesRequested(files);
    }
    if (!command.isEmpty()) {
        Q_EMIT commandRequested(command);
    }
}

CSingleInstance::Outcome CSingleInstance::AskRunningCopy(const QByteArray& request) {
    // The first copy may have taken the lock an instant ago and not be listening yet.
    QDeadlineTimer deadline(3000);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(ServerPath());
        if (socket.waitForConnected(200)) {
            break;
        }
        // Tested after a failed attempt, so at least one connection is tried before giving up.
        if (deadline.hasExpired()) {
            return Outcome::OtherDidNotAnswer;
        }
        QThread::msleep(50);
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(1000)) {
        return Outcome::OtherDidNotAnswer;
    }
    QByteArray answer;
    // The answer may come in pieces, so reading goes on to the newline. Each wait lasts what is
    // left of the 3000 ms plus 2000: connected after 500 ms, the first wait is about 4500 ms.
    while (!answer.contains('\n') && socket.waitForReadyRead(static_cast<int>(
                                         qMax<qint64>(1, deadline.remainingTime() + 2000)))) {
        answer += socket.readAll();
    }
    return answer == kAnswer ? Outcome::OtherCameForward : Outcome::OtherDidNotAnswer;
}

} // namespace qla
