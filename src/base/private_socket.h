#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The folders a program's local socket may go in, best first:
// $XDG_RUNTIME_DIR/velmora when the session has a runtime folder, then
// `fallback`. A later start may run without the runtime folder (from
// another shell): it looks in each.
std::vector<std::filesystem::path> socketFolderCandidates(const std::filesystem::path& fallback);

// `folder` as one only this user may enter: made 0700 when missing; one
// that is a link, or another user's, is never used; one of this user's
// that others may enter is closed to them. Nothing, with *problem a
// sentence naming the folder and the reason, when it cannot be had.
std::optional<std::filesystem::path> privateFolder(const std::filesystem::path& folder,
                                                   std::string* problem);

// The first candidate that privateFolder() accepts; nothing, with the last
// candidate's problem, when none is.
std::optional<std::filesystem::path> privateSocketFolder(const std::filesystem::path& fallback,
                                                         std::string* problem);

// Whether the process at the other end of a connected local socket runs as
// this user (the kernel's own record of it, SO_PEERCRED).
bool peerIsThisUser(int socketFd);

}  // namespace velmora
