#include "app/instance_channel.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QLocalSocket>
#include <QTimer>

#include "base/path_text.h"
#include "base/private_socket.h"

namespace velmora {

namespace {

// What the first copy answers once it has taken a request.
constexpr char kTaken[] = "taken\n";
// How often the first copy makes sure it still listens.
constexpr int kListeningCheckMilliseconds = 2000;

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The socket's name, one per user folder, in a folder of this user's.
std::string socketNameFor(const std::filesystem::path& userFolder) {
    const QByteArray digest = QCryptographicHash::hash(pathText(userFolder).toUtf8(),
                                                       QCryptographicHash::Sha256);
    return "velmora-" + digest.toHex().left(16).toStdString();
}

}  // namespace

void HandOverServer::incomingConnection(quintptr socketDescriptor) {
    const int fd = int(socketDescriptor);
    if (!peerIsThisUser(fd)) {
        ::close(fd);
        return;
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        ::close(fd);
        return;
    }
    std::erase_if(connections_, [](const QPointer<QLocalSocket>& kept) { return kept.isNull(); });
    if (connections_.size() >= kMostConnections) {
        if (QLocalSocket* oldest = connections_.front()) {
            oldest->abort();
            oldest->deleteLater();
        }
        connections_.pop_front();
    }
    connections_.emplace_back(socket);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kIdleMilliseconds, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    emit connectionAccepted(socket);
}

InstanceChannel::InstanceChannel(const std::filesystem::path& userFolder, QObject* parent)
    : QObject(parent), userFolder_(userFolder) {}

InstanceChannel::Claim InstanceChannel::claim() {
    switch (lock_.acquire(userFolder_ / "velmora.lock", &problem_)) {
        case InstanceLock::Outcome::HeldByAnotherRun:
            return Claim::Running;
        case InstanceLock::Outcome::Failed:
            return Claim::Failed;
        case InstanceLock::Outcome::Taken:
            break;
    }
    listen();
    // A server closes for good when accepting fails: it is opened again.
    listening_ = new QTimer(this);
    connect(listening_, &QTimer::timeout, this, [this] {
        for (Listener& listener : listeners_) {
            if (!listener.server->isListening()) listenAt(listener);
        }
    });
    listening_->start(kListeningCheckMilliseconds);
    return Claim::First;
}

std::vector<std::filesystem::path> InstanceChannel::socketPaths() const {
    std::vector<std::filesystem::path> paths;
    for (const Listener& listener : listeners_) {
        if (listener.server->isListening()) paths.push_back(listener.socketPath);
    }
    return paths;
}

void InstanceChannel::listen() {
    std::string problem;
    for (const std::filesystem::path& candidate :
         socketFolderCandidates(userFolder_ / "socket")) {
        const std::optional<std::filesystem::path> folder = privateFolder(candidate, &problem);
        if (!folder) continue;
        Listener listener{*folder / socketNameFor(userFolder_),
                          std::make_unique<HandOverServer>()};
        connect(listener.server.get(), &HandOverServer::connectionAccepted, this,
                &InstanceChannel::serve);
        if (listenAt(listener)) {
            listeners_.push_back(std::move(listener));
        } else {
            problem = "No socket can be made at " + quotedPath(listener.socketPath) + " (" +
                      listener.server->errorString().toStdString() + ")";
        }
    }
    problem_.clear();
    if (listeners_.empty())
        problem_ = problem + "; later starts cannot hand this window what they open.";
}

bool InstanceChannel::listenAt(Listener& listener) {
    // The lock is ours, so a socket of that name is a dead run's.
    QLocalServer::removeServer(pathText(listener.socketPath));
    listener.server->setSocketOptions(QLocalServer::UserAccessOption);
    return listener.server->listen(pathText(listener.socketPath));
}

void InstanceChannel::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
    readRequest(socket);
}

void InstanceChannel::readRequest(QLocalSocket* socket) {
    QDataStream in(socket);
    in.startTransaction();
    QStringList paths;
    in >> paths;
    if (!in.commitTransaction()) return;  // the rest is still on its way
    socket->write(kTaken);
    socket->flush();
    emit pathsReceived(paths);
}

bool InstanceChannel::handOver(const QStringList& paths, int timeoutMs) {
    // The first copy listens in each place it could; this start may lack
    // the runtime folder: each place is tried.
    for (const std::filesystem::path& candidate :
         socketFolderCandidates(userFolder_ / "socket")) {
        std::string problem;
        const std::optional<std::filesystem::path> folder = privateFolder(candidate, &problem);
        if (folder && handOverAt(*folder / socketNameFor(userFolder_), paths, timeoutMs))
            return true;
    }
    return false;
}

bool InstanceChannel::handOverAt(const std::filesystem::path& socketPath,
                                 const QStringList& paths, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(pathText(socketPath));
    if (!socket.waitForConnected(timeoutMs)) return false;
    // Only a window of this user's is handed the paths.
    if (!peerIsThisUser(int(socket.socketDescriptor()))) return false;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << paths;
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    return socket.readLine() == kTaken;
}

}  // namespace velmora
