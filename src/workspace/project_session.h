#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "base/app_folders.h"
#include "base/working_folder_claim.h"
#include "menu/menu_set_file.h"
#include "model/project_file.h"

namespace velmora {

class Log;
class MenuSet;
class PreferencesFile;
class Project;
class ThemeCatalogue;
struct Preferences;

// What the project commands work on: the one project of the run with its
// menu, the theme catalogue, the preferences and the user folder U where new
// working folders and project files go.
struct ProjectSessionParts {
    Project& project;
    MenuSet& menu;
    ThemeCatalogue& catalogue;
    Preferences& preferences;
    const PreferencesFile& preferencesFile;
    const Log& log;
    std::filesystem::path userFolder;
};

// The model side of the New, Open, Save and Save As commands. The desktop
// program asks its questions and shows its file dialogs around these; the
// command-line builder calls them directly.
class ProjectSession {
  public:
    explicit ProjectSession(const ProjectSessionParts& parts);

    // The start of a run: claims a fresh Project_N with its temp and dvd
    // folders (the run holds it until it ends or works elsewhere) and makes
    // it the project's. False with *reason when no folder can be made.
    bool claimWorkingFolder(std::string* reason);

    // New: empties the project and the menu, sets up a freshly claimed
    // Project_N, the default menu music and the next free project file name,
    // and drops the previous working folder when it was never saved. False
    // when the folders cannot be created.
    bool startNewProject();

    // Open: empties the project and the menu and reads `file` into them,
    // in the project's own working folder when it is one Velmora made and
    // no other run holds, else in a fresh one; the previous working folder
    // goes when it was never saved. The result is the reading's. A file
    // that was not read whole (*problem says why) is never written over:
    // what could be read becomes an untitled project under the next free
    // projectN.prg, and with nothing read a new one.
    // Edited copies that cannot be used are named and the pictures' own
    // files used instead, unless the caller checks them later itself
    // (checkEditedCopies()) after bringing copies back.
    bool openProject(const std::filesystem::path& file, std::string* problem = nullptr,
                     bool checkEditedCopies = true);
    // Names every edited copy that is missing, empty or does not decode, in
    // a message and in the log; its picture is rendered from its own file.
    void checkEditedCopies();

    // Whether Save may replace the project's file: it is not there yet, it
    // holds a Velmora project, or this run read it whole or the user chose
    // it with Save As.
    bool maySaveInPlace() const;
    // Save: writes the project when it is modified. A file Save may not
    // replace is left alone and the project goes to the next free
    // projectN.prg instead (the window asks for a name before that).
    bool saveProject(bool showMessage);

    // A copy of the project as it stands, written to `file`; the project
    // keeps its file name, its modified flag and its folders, and nothing is
    // shown. False with *error naming the file and the reason.
    bool saveCopy(const std::filesystem::path& file, std::string* error) const {
        return file_.writeCopy(file, error);
    }

    // The end of a run by the close box: the working folder goes with what
    // it holds unless a saved project refers to it.
    void discardWorkingFolderIfUnsaved();

    // The output folder of the settings: the run goes on in a fresh folder
    // of its own made inside `chosen` (marked and locked, with its temp and
    // dvd folders), never in one that was already there, so nothing of the
    // user's in `chosen` is written over or deleted. The working files move
    // there (a saved project's folder keeps its own), the menu's and the
    // slideshows' files follow, and the old folder goes when it was this
    // run's and never saved. Choosing the folder the run already works in
    // changes nothing. False with *reason, nothing changed, when the folder
    // cannot be made or a file cannot be handed over.
    bool changeWorkingFolder(const std::filesystem::path& chosen, std::string* reason);
    // The folder the working folder was made in: what the settings show.
    std::filesystem::path chosenFolder() const;

    // Save As: the project is saved under `file` (".prg" appended when the
    // name has another extension), whether or not it changed.
    bool saveProjectAs(std::filesystem::path file, bool showMessage);

  private:
    void discardUnsavedWork(const WorkingFolders& folders,
                            const std::filesystem::path& projectFile);
    void emptyProject();
    void becomeUntitled();
    void adoptStoredFolders(const WorkingFolders& fresh);
    void repointSlideshowFiles(const std::filesystem::path& temporaryFolder);

    ProjectSessionParts parts_;
    WorkingFolderLock lock_;
    MenuFileSection menuSection_;
    ProjectFile file_;
    // Files this run read whole or the user chose with Save As.
    std::set<std::filesystem::path> replaceable_;
};

}  // namespace velmora
