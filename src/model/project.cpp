#include "model/project.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "base/notifier.h"
#include "base/path_text.h"
#include "base/text_encoding.h"
#include "base/working_folder_claim.h"
#include "interfaces/video_format.h"

namespace velmora {

namespace fs = std::filesystem;

Project::Project(ProjectContext& context, Preferences& preferences, const WorkingFolders& folders,
                 const ResourcePaths& resources)
    : context_(context), preferences_(preferences), folders_(folders), resources_(resources) {
    preferences_.defaults.setFolders(folders_.working);
    authorScriptPath = folders_.temporary / "author.xml";
}

void Project::setFolders(const WorkingFolders& folders) {
    folders_ = folders;
    preferences_.defaults.tempPath = folders.temporary;
    preferences_.defaults.outputPath = folders.output;
    authorScriptPath = folders.temporary / "author.xml";
}

Slideshow* Project::findSlideshow(const std::string& name) {
    for (auto& slideshow : slideshows) {
        if (slideshow->name == name) return slideshow.get();
    }
    return nullptr;
}

void Project::renumber() {
    for (size_t i = 0; i < slideshows.size(); ++i)
        slideshows[i]->index = int(i);
}

int Project::addSlideshow(std::string name) {
    name = firstCharacters(name, kMaxNameCharacters);
    context_.flags.modified = true;
    if (findSlideshow(name) != nullptr || name.empty()) return 1;
    if (int(slideshows.size()) >= kMaxSlideshows) {
        context_.notifier.show("get to Max slideshow count " + std::to_string(kMaxSlideshows) + "!",
                               "Velmora", NotifierIcon::Warning);
        return 1;
    }
    slideshows.push_back(std::make_unique<Slideshow>(name, folders_.working, context_));
    currentSlideshow = int(slideshows.size()) - 1;
    renumber();
    context_.flags.menuStale = true;
    return 0;
}

std::string Project::nextSlideshowName() const {
    for (size_t k = slideshows.size();; ++k) {
        const std::string name = "Slideshow_" + std::to_string(k);
        const bool taken = std::any_of(slideshows.begin(), slideshows.end(),
                                       [&](const auto& s) { return s->name == name; });
        if (!taken) return name;
    }
}

int Project::removeSlideshow(int i) {
    if (i < 0 || i >= int(slideshows.size())) return 1;
    slideshows.erase(slideshows.begin() + i);
    renumber();
    context_.flags.modified = true;
    context_.flags.menuStale = true;
    if (slideshows.empty()) {
        currentSlideshow = -1;
    } else if (currentSlideshow >= i && currentSlideshow != 0) {
        --currentSlideshow;
    }
    return 0;
}

void Project::removeAllSlideshows() {
    while (!slideshows.empty())
        removeSlideshow(0);
}

int Project::moveSlideshowUp(int i) {
    if (i < 0 || i >= int(slideshows.size())) return 1;
    context_.flags.modified = true;
    context_.flags.menuStale = true;
    if (i == 0) return 0;
    std::swap(slideshows[size_t(i)], slideshows[size_t(i) - 1]);
    if (currentSlideshow == i) currentSlideshow = i - 1;
    renumber();
    return 0;
}

int Project::moveSlideshowDown(int i) {
    if (i < 0 || i >= int(slideshows.size())) return 1;
    context_.flags.modified = true;
    context_.flags.menuStale = true;
    if (i == int(slideshows.size()) - 1) return 0;
    std::swap(slideshows[size_t(i)], slideshows[size_t(i) + 1]);
    if (currentSlideshow == i) currentSlideshow = i + 1;
    renumber();
    return 0;
}

int Project::setCurrentSlideshow(int i) {
    currentSlideshow = i;
    return 0;
}

int Project::renameSlideshow(const std::string& oldName, const std::string& newName) {
    context_.flags.menuStale = true;
    if (findSlideshow(newName) != nullptr) return -1;
    Slideshow* slideshow = findSlideshow(oldName);
    if (slideshow == nullptr) return -1;
    slideshow->name = newName;
    return 0;
}

void Project::applyDefaultsToAllPictures() {
    context_.flags.modified = true;
    for (auto& slideshow : slideshows) {
        for (SlideImage& picture : slideshow->pictures) {
            picture.settings.copyFrom(preferences_.defaults, context_.random);
        }
        slideshow->recomputeFrames();
    }
    estimateDiscSize();
}

bool Project::changeVideoFormat(VideoFormat format) {
    const bool changed = format != videoFormat();
    preferences_.defaults.tvStandard = format.standard;
    preferences_.tvFormat = format.standard;
    preferences_.aspectRatio = format.aspect;
    bool picturesChanged = false;
    for (auto& slideshow : slideshows) {
        bool slideshowChanged = false;
        for (SlideImage& picture : slideshow->pictures) {
            if (picture.settings.tvStandard == format.standard) continue;
            picture.settings.tvStandard = format.standard;
            slideshowChanged = true;
        }
        if (slideshowChanged) slideshow->recomputeFrames();
        picturesChanged = picturesChanged || slideshowChanged;
    }
    if (changed) context_.flags.menuStale = true;
    if (changed || picturesChanged) estimateDiscSize();
    return changed;
}

void Project::estimateDiscSize() {
    totalFrames = 0;
    for (const auto& slideshow : slideshows)
        totalFrames += slideshow->totalFrames;
    const float megabytesPerFrame = preferences_.defaults.tvStandard == TvStandard::Pal
                                        ? kPalMegabytesPerFrame
                                        : kNtscMegabytesPerFrame;
    sizeEstimate = float(totalFrames) * megabytesPerFrame;
    if (sizeEstimate > kDiscWarningMegabytes) {
        context_.notifier.show(
            "dvdLength Is over 4500M! Please delete some Image or change Image display time in "
            "Preference Screen!",
            "Velmora", NotifierIcon::Warning);
    }
}

int Project::fps() const {
    return framesPerSecond(preferences_.defaults.tvStandard);
}

int Project::totalSeconds() const {
    return totalFrames / fps();
}

int Project::longestSlideshowSeconds() const {
    int longest = 0;
    for (const auto& slideshow : slideshows)
        longest = std::max(longest, slideshow->totalFrames);
    return longest / fps();
}

int Project::pictureCount() const {
    int count = 0;
    for (const auto& slideshow : slideshows)
        count += int(slideshow->pictures.size());
    return count;
}

fs::path Project::firstSoundtrack() const {
    if (slideshows.empty()) return {};
    const Slideshow& first = *slideshows.front();
    return first.audioTracks.empty() ? resources_.silence : first.soundtrackPath;
}

void Project::numberSlideshowOutputs() {
    for (auto& slideshow : slideshows) {
        slideshow->programStreamPath =
            folders_.temporary / (std::to_string(slideshow->index) + ".mpg");
    }
    context_.flags.modified = true;
}

std::vector<std::string> Project::useOriginalsForBrokenEditedCopies() {
    std::vector<std::string> notices;
    for (auto& slideshow : slideshows) {
        bool coverChanged = false;
        for (size_t i = 0; i < slideshow->pictures.size(); ++i) {
            SlideImage& picture = slideshow->pictures[i];
            if (picture.workingPath == picture.sourcePath) continue;
            std::string reason;
            if (context_.pictures.canLoad(picture.workingPath, &reason)) continue;
            notices.push_back("The edited copy " + quotedPath(picture.workingPath) + " of " +
                              quotedPath(picture.sourcePath) + " " + reason +
                              "; the picture itself is used.");
            picture.workingPath = picture.sourcePath;
            picture.fileName = picture.sourcePath.filename().string();
            coverChanged = coverChanged || int(i) == slideshow->coverIndex;
            context_.flags.modified = true;
        }
        if (coverChanged) slideshow->setCover(slideshow->coverIndex);
    }
    if (!notices.empty()) {
        constexpr size_t kNamedInMessage = 8;
        std::string text = std::to_string(notices.size()) +
                           (notices.size() == 1 ? " picture is" : " pictures are") +
                           " shown without their edits: the edited copies cannot be used.";
        for (size_t i = 0; i < notices.size() && i < kNamedInMessage; ++i)
            text += "\n" + notices[i];
        if (notices.size() > kNamedInMessage)
            text += "\n... and " + std::to_string(notices.size() - kNamedInMessage) + " more.";
        context_.notifier.show(text, "Velmora", NotifierIcon::Warning);
    }
    return notices;
}

namespace {

// Gives `target` what `source` holds without ever replacing a file that is
// already there: a hard link (nothing copied), else an exclusive copy.
bool linkOrCopy(const fs::path& source, const fs::path& target) {
    if (::link(source.c_str(), target.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    std::error_code error;
    fs::copy_file(source, target, fs::copy_options::none, error);
    return !error;
}

// Hands every file (not folder) of `from` to `to`, moved or, with
// `keepOriginals`, linked or copied. A file of the same name in `to` is
// never replaced. On any failure what was already handed over goes back
// and the result is false: nothing is lost.
bool handOverFiles(const fs::path& from, const fs::path& to, bool keepOriginals) {
    struct HandedOver {
        fs::path source;
        fs::path target;
        bool sourceStays;
    };
    std::vector<HandedOver> done;
    std::vector<fs::path> copiedAcross;
    auto undo = [&] {
        std::error_code ignored;
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            if (it->sourceStays) {
                fs::remove(it->target, ignored);
            } else {
                ::renameat2(AT_FDCWD, it->target.c_str(), AT_FDCWD, it->source.c_str(),
                            RENAME_NOREPLACE);
            }
        }
        return false;
    };
    // The list first: the folder is not read while files leave it.
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && !it->is_symlink(error)) files.push_back(it->path());
    }
    if (error) return false;
    for (const fs::path& file : files) {
        const fs::path target = to / file.filename();
        if (!keepOriginals) {
            if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(),
                            RENAME_NOREPLACE) == 0) {
                done.push_back({file, target, false});
                continue;
            }
            if (errno != EXDEV) return undo();
        }
        if (!linkOrCopy(file, target)) return undo();
        done.push_back({file, target, true});
        if (!keepOriginals) copiedAcross.push_back(file);
    }
    // Moved across filesystems: the originals go once every file is over.
    for (const fs::path& file : copiedAcross)
        fs::remove(file, error);
    return true;
}

}  // namespace

bool Project::changeWorkingFolder(const WorkingFolders& next, bool keepOriginals) {
    if (next.temporary == folders_.temporary) return true;
    if (!handOverFiles(folders_.temporary, next.temporary, keepOriginals)) return false;
    folders_ = next;
    preferences_.defaults.setFolders(next.working);
    for (auto& slideshow : slideshows)
        slideshow->repointTempFiles(next.temporary);
    authorScriptPath = next.temporary / "author.xml";
    context_.flags.modified = true;
    return true;
}

}  // namespace velmora
