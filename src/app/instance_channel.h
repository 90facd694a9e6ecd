#pragma once

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/instance_lock.h"

class QTimer;

namespace velmora {

// The listening end of the hand-over: it takes connections from processes
// of this user only (the kernel's record of the peer), keeps a few at a
// time (a new one pushes out the oldest) and drops one that says nothing
// for a while, so idle or foreign connections can neither fill the
// process's descriptors nor stop it listening, and the newest start is
// always heard.
class HandOverServer final : public QLocalServer {
    Q_OBJECT
  public:
    static constexpr size_t kMostConnections = 16;
    static constexpr int kIdleMilliseconds = 5000;

    explicit HandOverServer(QObject* parent = nullptr) : QLocalServer(parent) {}

  signals:
    void connectionAccepted(QLocalSocket* socket);

  protected:
    void incomingConnection(quintptr socketDescriptor) override;

  private:
    std::deque<QPointer<QLocalSocket>> connections_;  // oldest first
};

// One window per user folder: a second copy would share the working
// folders, the preferences and the recovery file. The first start holds a
// lock in the user folder and listens on a local socket in a folder only
// this user may enter; a later start hands what it was asked to open
// (absolute paths; none: just show the window) to the first and ends, so
// nothing the user asked for is lost.
class InstanceChannel final : public QObject {
    Q_OBJECT
  public:
    enum class Claim {
        First,    // this process holds the lock (and listens, when it can)
        Running,  // another live run holds it
        Failed,   // the lock cannot be had: problem() says why
    };

    explicit InstanceChannel(const std::filesystem::path& userFolder,
                             QObject* parent = nullptr);

    Claim claim();
    // Hands `paths` to the first copy; true once it has taken them.
    bool handOver(const QStringList& paths, int timeoutMs = 5000);

    // Why the lock could not be had, or why the first copy takes no hand-over
    // (it runs without one then); empty when all is well.
    const std::string& problem() const { return problem_; }
    // Where the sockets are: the session's runtime folder, when it has
    // one, and the user folder, so that a start from a shell without the
    // runtime folder finds the window too.
    std::vector<std::filesystem::path> socketPaths() const;

  signals:
    // Paths a later start handed over (empty: it only asked to be seen).
    void pathsReceived(const QStringList& paths);

  private:
    struct Listener {
        std::filesystem::path socketPath;
        std::unique_ptr<HandOverServer> server;
    };

    void listen();
    bool listenAt(Listener& listener);
    bool handOverAt(const std::filesystem::path& socketPath, const QStringList& paths,
                    int timeoutMs);
    void serve(QLocalSocket* socket);
    void readRequest(QLocalSocket* socket);

    std::filesystem::path userFolder_;
    InstanceLock lock_;
    std::vector<Listener> listeners_;
    QTimer* listening_ = nullptr;
    std::string problem_;
};

}  // namespace velmora
