#include "base/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/path_text.h"

namespace velmora {

namespace {

// Links, FIFOs and sockets under the lock's name are ours to remove; a
// folder (or a device) is named instead.
constexpr int kAttempts = 3;

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a file";
}

}  // namespace

InstanceLock::Outcome InstanceLock::acquire(const std::filesystem::path& file,
                                            std::string* problem) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // O_NOFOLLOW: a link is never followed; O_NONBLOCK: a FIFO never waits.
        FileDescriptor fd(
            ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (!fd.isOpen()) {
            if (errno == ELOOP && ::unlink(file.c_str()) == 0) continue;  // a link: gone
            if (errno == EISDIR) {
                *problem = "The lock file " + quotedPath(file) +
                           " is a folder; remove it so that Velmora can start.";
                return Outcome::Failed;
            }
            *problem = "The lock file " + quotedPath(file) + " cannot be made or opened: " +
                       std::strerror(errno);
            return Outcome::Failed;
        }
        struct stat status {};
        if (::fstat(fd.get(), &status) != 0) {
            *problem = "The lock file " + quotedPath(file) + " cannot be read: " +
                       std::strerror(errno);
            return Outcome::Failed;
        }
        if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
            fd = FileDescriptor();
            if (::unlink(file.c_str()) == 0) continue;
        }
        if (!S_ISREG(status.st_mode)) {
            *problem = "The lock file " + quotedPath(file) + " is " + kindOf(status.st_mode) +
                       "; remove it so that Velmora can start.";
            return Outcome::Failed;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            fd_ = std::move(fd);
            return Outcome::Taken;
        }
        if (errno == EWOULDBLOCK) return Outcome::HeldByAnotherRun;
        *problem = "The lock file " + quotedPath(file) + " cannot be locked: " +
                   std::strerror(errno);
        return Outcome::Failed;
    }
    *problem = "The lock file " + quotedPath(file) + " keeps being replaced by something else.";
    return Outcome::Failed;
}

}  // namespace velmora
