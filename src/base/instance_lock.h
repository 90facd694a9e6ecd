#pragma once

#include <filesystem>
#include <string>

#include "base/file_descriptor.h"

namespace velmora {

// One window per user folder: an exclusive lock (flock) on a file there,
// held for as long as the object lives. The system drops the lock with the
// process, so a run that crashed or was killed never leaves a lock behind,
// whatever the file holds: its content means nothing. Whatever else stands
// under the file's name (a link, dangling or not, a FIFO, a socket) is
// removed, never followed, when no live run holds the lock.
class InstanceLock {
  public:
    enum class Outcome {
        Taken,             // this run holds the lock
        HeldByAnotherRun,  // a live run holds it
        Failed,            // the lock cannot be had; the problem says why
    };

    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // On Failed, *problem is a sentence naming the file and the reason.
    Outcome acquire(const std::filesystem::path& file, std::string* problem);

  private:
    FileDescriptor fd_;
};

}  // namespace velmora
