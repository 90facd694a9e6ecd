#include "base/private_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/path_text.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> ownFolder(const fs::path& folder, std::string* problem) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *problem = "The folder " + quotedPath(folder) + " cannot be made: " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        *problem = quotedPath(folder) + " is not a folder";
        return std::nullopt;
    }
    if (status.st_uid != ::geteuid()) {
        *problem = "The folder " + quotedPath(folder) + " belongs to another user";
        return std::nullopt;
    }
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        *problem = "The folder " + quotedPath(folder) + " is open to other users and cannot be "
                   "closed: " + std::strerror(errno);
        return std::nullopt;
    }
    return folder;
}

}  // namespace

std::optional<fs::path> privateSocketFolder(const fs::path& fallback, std::string* problem) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && fs::path(runtime).is_absolute()) {
        std::string runtimeProblem;
        if (auto folder = ownFolder(fs::path(runtime) / "velmora", &runtimeProblem)) return folder;
    }
    return ownFolder(fallback, problem);
}

bool peerIsThisUser(int socketFd) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

}  // namespace velmora
