#include "disc/dvd_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "base/path_text.h"
#include "base/working_folder_claim.h"
#include "interfaces/dvd_file_names.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

// A DVD folder that exists must be a real folder, not a link or a file.
bool isAbsentOrRealFolder(const fs::path& folder) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) return errno == ENOENT;
    return S_ISDIR(status.st_mode);
}

}  // namespace

namespace {

// What a path that should be a folder is instead, for a message.
std::string kindOf(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    if (S_ISDIR(status.st_mode)) return {};
    if (S_ISREG(status.st_mode)) return "is a file, not a folder";
    return "is not a folder";
}

// The folders from `folder` up to the first one that exists, deepest first:
// what making `folder` would make.
std::vector<fs::path> missingFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path step = folder; !step.empty() && !fs::exists(fs::symlink_status(step, error));
         step = step.parent_path()) {
        missing.push_back(step);
        if (step == step.parent_path()) break;
    }
    return missing;
}

std::string folderProblem(const fs::path& output, const fs::path& workingFolder) {
    const std::string named = "The output folder " + quotedPath(output);
    std::error_code error;
    if (const std::string kind = kindOf(output); !kind.empty()) return named + " " + kind + ".";
    fs::create_directories(output, error);
    if (!fs::is_directory(output, error))
        return named + " cannot be made" + (error ? ": " + error.message() : std::string()) + ".";
    if (::access(output.c_str(), W_OK | X_OK) != 0)
        return named + " cannot be written: " + std::strerror(errno) + ".";
    if (const std::string problem = outputFolderProblem(output, workingFolder); !problem.empty())
        return named + " " + problem + ", which is deleted with its project.";
    for (const char* dvdFolder : {"VIDEO_TS", "AUDIO_TS"}) {
        if (!isAbsentOrRealFolder(output / dvdFolder))
            return named + " holds a " + dvdFolder + " that is not a folder of its own.";
    }
    return {};
}

}  // namespace

std::string dvdOutputProblem(const fs::path& output, const fs::path& workingFolder) {
    const std::vector<fs::path> made = missingFolders(output);
    const std::string problem = folderProblem(output, workingFolder);
    // A folder refused leaves nothing behind: what was made for it goes
    // again (only while empty).
    if (!problem.empty()) {
        std::error_code ignored;
        for (const fs::path& folder : made)
            fs::remove(folder, ignored);
    }
    return problem;
}

void removeEarlierDvd(const fs::path& output, const Log& log) {
    std::error_code error;
    for (const char* dvdFolder : {"VIDEO_TS", "AUDIO_TS"}) {
        const fs::path folder = output / dvdFolder;
        if (!isAbsentOrRealFolder(folder)) continue;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const fs::path& file = it->path();
            if (isDvdFileName(file.filename().string()) && !it->is_directory(error)) {
                fs::remove(file, error);
            } else {
                log.writeLog(quotedPath(file) + " is not a DVD file; it is left in place.");
            }
            error.clear();
        }
        error.clear();
    }
}

}  // namespace velmora
