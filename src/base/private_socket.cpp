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

std::optional<fs::path> privateFolder(const fs::path& folder, std::string* problem) {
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

std::vector<fs::path> socketFolderCandidates(const fs::path& fallback) {
    std::vector<fs::path> candidates;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && fs::path(runtime).is_absolute())
        candidates.push_back(fs::path(runtime) / "velmora");
    candidates.push_back(fallback);
    return candidates;
}

std::optional<fs::path> privateSocketFolder(const fs::path& fallback, std::string* problem) {
    for (const fs::path& candidate : socketFolderCandidates(fallback)) {
        if (auto folder = privateFolder(candidate, problem)) return folder;
    }
    return std::nullopt;
}

bool peerIsThisUser(int socketFd) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

}  // namespace velmora
