#include "app/ui/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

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

CSingleInstance::Outcome CSingleInstance::Claim() {
    m_lock = std::make_unique<QLockFile>(LockPath());
    // The lock stays valid for as long as the program runs; only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            m_lock.reset();
            return AskRunningCopy();
        }
        // The runtime folder cannot hold a lock: run, as a copy that cannot tell is alone.
        m_lock.reset();
    }
    // A socket left by a crashed copy would make listening fail.
    QLocalServer::removeServer(ServerPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    m_server->listen(ServerPath());
    return Outcome::First;
}

void CSingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                return;
            }
            QByteArray line = socket->readLine(64);
            if (line == kRequest) {
                Q_EMIT comeForwardRequested();
                socket->write(kAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

CSingleInstance::Outcome CSingleInstance::AskRunningCopy() {
    // The first copy may have taken the lock an instant ago and not be listening yet.
    QDeadlineTimer deadline(3000);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(ServerPath());
        if (socket.waitForConnected(200)) {
            break;
        }
        if (deadline.hasExpired()) {
            return Outcome::OtherDidNotAnswer;
        }
        QThread::msleep(50);
    }
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(1000)) {
        return Outcome::OtherDidNotAnswer;
    }
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(static_cast<int>(
                                         qMax<qint64>(1, deadline.remainingTime() + 2000)))) {
        answer += socket.readAll();
    }
    return answer == kAnswer ? Outcome::OtherCameForward : Outcome::OtherDidNotAnswer;
}

} // namespace qla
