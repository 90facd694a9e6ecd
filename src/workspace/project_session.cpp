#include "workspace/project_session.h"

#include <utility>
#include <vector>

#include "base/app_folders.h"
#include "base/log.h"
#include "base/path_text.h"
#include "menu/menu_set.h"
#include "model/project.h"
#include "model/slide_image.h"

namespace velmora {

namespace fs = std::filesystem;

ProjectSession::ProjectSession(const ProjectSessionParts& parts)
    : parts_(parts),
      menuSection_(parts.menu, parts.catalogue),
      file_(parts.project, parts.preferences, parts.preferencesFile, menuSection_, parts.log) {}

// Only a folder this run holds or a Project_N folder of the user folder is
// ever deleted (and only a marked one, with its own temp folder:
// discardUnsavedWorkingFolder).
void ProjectSession::discardUnsavedWork(const WorkingFolders& folders,
                                        const fs::path& projectFile) {
    if (lock_.holds(folders.working) || isOwnWorkingFolder(folders.working, parts_.userFolder))
        discardUnsavedWorkingFolder(folders, projectFile);
}

void ProjectSession::discardWorkingFolderIfUnsaved() {
    discardUnsavedWork(parts_.project.folders(), parts_.project.projectFilePath);
}

void ProjectSession::emptyProject() {
    parts_.project.removeAllSlideshows();
    parts_.menu.clearMenu();
}

bool ProjectSession::claimWorkingFolder(std::string* reason) {
    const std::optional<WorkingFolders> folders =
        velmora::claimWorkingFolder(parts_.userFolder, lock_, reason);
    if (!folders) return false;
    parts_.project.setFolders(*folders);
    return true;
}

bool ProjectSession::startNewProject() {
    discardUnsavedWork(parts_.project.folders(), parts_.project.projectFilePath);
    emptyProject();
    std::string reason;
    const bool claimed = claimWorkingFolder(&reason);
    if (!claimed) parts_.log.writeLog(reason);
    Project& project = parts_.project;
    const WorkingFolders& folders = project.folders();
    parts_.menu.setMenuMusic(project.context().defaultMusic, folders.working, project.context());
    project.projectFilePath = defaultProjectFile(parts_.userFolder);
    // Emptying the model marked it changed; a new project has nothing to save.
    project.flags() = {};
    return claimed;
}

bool ProjectSession::openProject(const fs::path& file, std::string* problem,
                                 bool checkEditedCopies) {
    discardUnsavedWork(parts_.project.folders(), parts_.project.projectFilePath);
    emptyProject();
    // The project is read into a fresh folder of this run, which it keeps
    // when the folders it names cannot be taken.
    std::string reason;
    if (!claimWorkingFolder(&reason)) parts_.log.writeLog(reason);
    const WorkingFolders fresh = parts_.project.folders();
    Project& project = parts_.project;
    project.projectFilePath = file;
    std::string readProblem;
    const bool read = file_.loadProject(&readProblem);
    adoptStoredFolders(fresh);
    if (project.folders().working != fresh.working) discardUnsavedWork(fresh, {});
    project.estimateDiscSize();
    if (read) {
        replaceable_.insert(file.lexically_normal());
        parts_.log.writeLog("Project " + file.string() + " opened with " +
                            std::to_string(project.slideshows.size()) + " slideshows");
    } else {
        becomeUntitled();
    }
    if (checkEditedCopies) this->checkEditedCopies();
    if (problem) *problem = readProblem;
    return read;
}

void ProjectSession::checkEditedCopies() {
    for (const std::string& notice : parts_.project.useOriginalsForBrokenEditedCopies())
        parts_.log.writeLog(notice);
}

// A file that was not read whole is never written over: what could be read
// is an untitled project, saved under a new name; with nothing read it is a
// new project with nothing to save.
void ProjectSession::becomeUntitled() {
    Project& project = parts_.project;
    project.projectFilePath = defaultProjectFile(parts_.userFolder);
    if (project.slideshows.empty()) parts_.menu.clearMenu();
    if (parts_.menu.menuTracks.empty()) {
        parts_.menu.setMenuMusic(project.context().defaultMusic, project.folders().working,
                                 project.context());
    }
    if (project.slideshows.empty()) project.flags() = {};
}

bool ProjectSession::maySaveInPlace() const {
    const fs::path& file = parts_.project.projectFilePath;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file, error))) return true;
    return replaceable_.contains(file.lexically_normal()) ||
           (fs::is_regular_file(fs::symlink_status(file, error)) && looksLikeProjectFile(file));
}

bool ProjectSession::saveProject(bool showMessage) {
    if (!parts_.project.flags().modified) return false;
    if (!maySaveInPlace()) {
        const fs::path fresh = defaultProjectFile(parts_.userFolder);
        parts_.log.writeLog(quotedPath(parts_.project.projectFilePath) +
                            " is not a Velmora project and was not chosen to save to; the "
                            "project is saved as " +
                            quotedPath(fresh) + " instead.");
        parts_.project.projectFilePath = fresh;
    }
    return file_.saveProject(showMessage);
}

// The project's own working folder is worked in when no other live run
// holds it; otherwise the fresh one, with the slideshows' files repointed
// (edited copies are only read and stay where they are). The menu's files
// are always those of the folder worked in, whatever the file said.
void ProjectSession::adoptStoredFolders(const WorkingFolders& fresh) {
    Project& project = parts_.project;
    WorkingFolders folders = project.folders();
    if (folders.working != fresh.working) {
        WorkingFolderLock stored;
        if (stored.acquire(folders.working)) {
            lock_ = std::move(stored);  // lets go of the fresh folder
        } else {
            parts_.log.writeLog("The working folder " + quotedPath(folders.working) +
                                " is in use by another run of Velmora; " +
                                quotedPath(fresh.working) + " is used.");
            const bool ownOutput = folders.output == WorkingFolders::inside(folders.working).output;
            folders.working = fresh.working;
            folders.temporary = fresh.temporary;
            if (ownOutput) folders.output = fresh.output;
            project.setFolders(folders);
            repointSlideshowFiles(folders.temporary);
        }
    }
    parts_.menu.repointMenuFiles(folders.temporary);
}

void ProjectSession::repointSlideshowFiles(const fs::path& temporaryFolder) {
    for (auto& slideshow : parts_.project.slideshows) {
        std::vector<fs::path> pictureFiles;
        for (const SlideImage& picture : slideshow->pictures)
            pictureFiles.push_back(picture.workingPath);
        slideshow->repointTempFiles(temporaryFolder);
        for (size_t i = 0; i < pictureFiles.size(); ++i)
            slideshow->pictures[i].workingPath = pictureFiles[i];
    }
}

namespace {

// A folder just claimed goes again when a move into it failed, but never
// with anything in it: a file that could not go back stays where it is.
void removeIfEmpty(const WorkingFolders& folders) {
    std::error_code notEmpty;
    fs::remove(folders.temporary, notEmpty);
    fs::remove(folders.output, notEmpty);
    if (fs::exists(folders.temporary, notEmpty) || fs::exists(folders.output, notEmpty)) return;
    fs::remove(folders.working / kWorkingFolderMark, notEmpty);
    fs::remove(folders.working, notEmpty);
}

}  // namespace

fs::path ProjectSession::chosenFolder() const {
    return parts_.project.folders().working.lexically_normal().parent_path();
}

bool ProjectSession::changeWorkingFolder(const fs::path& chosen, std::string* reason) {
    Project& project = parts_.project;
    const WorkingFolders previous = project.folders();
    const fs::path folder = chosen.lexically_normal();
    if (folder.empty() || !folder.is_absolute()) {
        *reason = "it is not a full path";
        return false;
    }
    if (folder == chosenFolder() || folder == previous.working.lexically_normal()) return true;
    // A working folder is deleted whole one day: nothing new goes inside one.
    if (isInsideFolder(folder, previous.working) ||
        !outputFolderProblem(folder, previous.working).empty()) {
        *reason = "it lies inside a working folder of Velmora";
        return false;
    }

    WorkingFolderLock lock;
    const std::optional<WorkingFolders> next = velmora::claimWorkingFolder(folder, lock, reason);
    if (!next) return false;
    // A saved project's file names the files of its folder: they stay there
    // for it, and so do those of a folder this run does not hold.
    std::error_code error;
    const bool keepOriginals =
        !lock_.holds(previous.working) ||
        fs::exists(fs::symlink_status(previous.working / kSavedProjectMark, error));
    if (!project.changeWorkingFolder(*next, keepOriginals)) {
        removeIfEmpty(*next);
        *reason = "the working files cannot be moved into " + quotedPath(next->temporary);
        return false;
    }
    parts_.menu.repointMenuFiles(next->temporary);
    // The menu's scripts name their pictures by path: they are written again.
    project.flags().menuStale = true;
    if (!keepOriginals) discardUnsavedWork(previous, {});
    lock_ = std::move(lock);
    parts_.log.writeLog("The working folder is now " + quotedPath(next->working) + " (was " +
                        quotedPath(previous.working) + ")");
    return true;
}

bool ProjectSession::saveProjectAs(fs::path file, bool showMessage) {
    if (file.extension() != ".prg") file += ".prg";
    replaceable_.insert(file.lexically_normal());
    parts_.project.projectFilePath = file;
    parts_.project.flags().modified = true;
    return file_.saveProject(showMessage);
}

}  // namespace velmora
