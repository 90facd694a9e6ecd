#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

// The folder a program's local socket goes in: one only this user may
// enter. $XDG_RUNTIME_DIR/velmora when the session has a runtime folder,
// else `fallback`. The folder is made 0700 when missing; one that is a
// link, or another user's, is never used; one of this user's that others
// may enter is closed to them. Nothing, with *problem a sentence naming the
// folder and the reason, when none can be had.
std::optional<std::filesystem::path> privateSocketFolder(const std::filesystem::path& fallback,
                                                         std::string* problem);

// Whether the process at the other end of a connected local socket runs as
// this user (the kernel's own record of it, SO_PEERCRED).
bool peerIsThisUser(int socketFd);

}  // namespace velmora
