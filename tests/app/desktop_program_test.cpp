// The desktop program as a user starts it: the real `velmora` on the
// offscreen platform, in a user folder of the test's own.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/file_descriptor.h"
#include "base/instance_lock.h"
#include "support/run_program.h"
#include "support/temporary_folder.h"

extern char** environ;

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kVelmora = VELMORA_PROGRAM;
const std::string kVelmoraCli = VELMORA_CLI_PROGRAM;

std::string fileText(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class DesktopProgramTest : public ::testing::Test {
  protected:
    DesktopProgramTest() {
        setenv("VELMORA_HOME", user().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_.path() / "config").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ~DesktopProgramTest() override {
        if (running_ > 0) {
            kill(running_, SIGKILL);
            waitpid(running_, nullptr, 0);
        }
    }
    fs::path user() const { return folder_.path() / "home"; }
    fs::path log() const { return user() / "log.txt"; }

    // Starts velmora (with `argument`, when given) and waits until its
    // window is up (its start is logged).
    bool startFirst(const std::string& argument = {}) {
        std::vector<char*> argv{const_cast<char*>(kVelmora.c_str())};
        if (!argument.empty()) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&running_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        return logShows("Software start!");
    }
    // Waits until the log holds `line`.
    bool logShows(const std::string& line) {
        for (auto waited = 0ms; waited < 30s; waited += 50ms) {
            if (occurrences(fileText(log()), line) == 1) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // Waits until the log holds `line` at least `count` times.
    bool logShowsAtLeast(const std::string& line, size_t count) {
        for (auto waited = 0ms; waited < 30s; waited += 50ms) {
            if (occurrences(fileText(log()), line) >= count) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    void stopFirst() {
        kill(running_, SIGKILL);
        waitpid(running_, nullptr, 0);
        running_ = -1;
    }
    // A folder of `count` small pictures.
    fs::path pictureFolder(const std::string& name, int count) {
        const fs::path folder = folder_.path() / name;
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i) {
            const auto made = test::runProgram(
                {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240",
                 "-frames:v", "1", (folder / (std::to_string(i) + ".jpg")).string()});
            EXPECT_EQ(made.exitCode, 0) << made.output;
        }
        return folder;
    }

    test::TemporaryFolder folder_;
    pid_t running_ = -1;
};

TEST_F(DesktopProgramTest, ASecondStartEndsQuietlyAndLeavesTheFirstAlone) {
    ASSERT_TRUE(startFirst()) << fileText(log());
    const auto second = test::runProgram({kVelmora});
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(occurrences(fileText(log()), "Software start!"), 1u);  // never got as far
    EXPECT_EQ(kill(running_, 0), 0);                                 // the first runs on
    int status = 0;
    EXPECT_EQ(waitpid(running_, &status, WNOHANG), 0);

    // Once the first is gone (killed: its lock is left behind), a start works.
    kill(running_, SIGKILL);
    waitpid(running_, nullptr, 0);
    running_ = -1;
    const auto after = test::runProgram({kVelmora, "--quit-when-shown"});
    EXPECT_EQ(after.exitCode, 0) << after.output;
    EXPECT_EQ(occurrences(fileText(log()), "Software start!"), 2u);
}

TEST_F(DesktopProgramTest, TheScreenshotModeSavesEveryPageAndDialog) {
    const fs::path shots = folder_.path() / "shots";
    const auto run = test::runProgram({kVelmora, "--screenshots", shots.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"page0_photos", "page1_effects", "page2_music", "page3_menu",
                             "page4_burn", "dialog_settings", "dialog_about", "dialog_tip"})
        EXPECT_GT(fs::file_size(shots / (std::string(name) + ".png")), 1000u) << name;
}

TEST_F(DesktopProgramTest, FoldersAndProjectsOnTheCommandLineReachTheOneWindow) {
    // A saved project, made by the command-line builder in a user folder of
    // its own.
    const fs::path project = folder_.path() / "trip.prg";
    {
        const fs::path builderHome = folder_.path() / "builder";
        setenv("VELMORA_HOME", builderHome.c_str(), 1);
        const auto made = test::runProgram({kVelmoraCli, "make", "--pictures",
                                            pictureFolder("trip", 2).string(), "--display-time",
                                            "1", "--output", (folder_ / "dvd").string(), "--save",
                                            project.string()});
        ASSERT_EQ(made.exitCode, 0) << made.output;
        setenv("VELMORA_HOME", user().c_str(), 1);
    }

    ASSERT_TRUE(startFirst()) << fileText(log());
    // A later start hands its project, then its folder, to the first window.
    const auto projectStart = test::runProgram({kVelmora, project.string()});
    EXPECT_EQ(projectStart.exitCode, 0) << projectStart.output;
    EXPECT_TRUE(logShows("Project " + project.string() + " opened with 1 slideshows"))
        << fileText(log());
    const auto folderStart = test::runProgram({kVelmora, pictureFolder("snow", 2).string()});
    EXPECT_EQ(folderStart.exitCode, 0) << folderStart.output;
    EXPECT_TRUE(logShows("Slideshow \"snow\" imported with 2 pictures")) << fileText(log());
    EXPECT_EQ(occurrences(fileText(log()), "Software start!"), 1u);
    EXPECT_EQ(kill(running_, 0), 0);
}

TEST_F(DesktopProgramTest, AFolderGivenAtStartIsImported) {
    ASSERT_TRUE(startFirst(pictureFolder("beach", 3).string())) << fileText(log());
    EXPECT_TRUE(logShows("Slideshow \"beach\" imported with 3 pictures")) << fileText(log());
}

// The project text of the newest whole recovery copy in the user folder;
// empty when there is none.
std::string newestRecoveryCopy(const fs::path& userFolder) {
    std::string newest;
    long newestNumber = -1;
    std::error_code ignored;
    for (const auto& run : fs::directory_iterator(userFolder / "recovery", ignored)) {
        for (const auto& set : fs::directory_iterator(run.path(), ignored)) {
            const std::string name = set.path().filename().string();
            if (!name.starts_with("copy-") || !fs::exists(set.path() / "recovery.prg")) continue;
            const long number = std::atol(name.c_str() + 5);
            if (number > newestNumber) {
                newestNumber = number;
                newest = fileText(set.path() / "recovery.prg");
            }
        }
    }
    return newest;
}

// A logout or `kill` ends the window as Exit would: the work since the last
// change is in the recovery copy, the lock and the socket are gone.
TEST_F(DesktopProgramTest, TerminationKeepsACurrentRecoveryCopyAndReleasesTheLock) {
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        fs::remove_all(user());
        ASSERT_TRUE(startFirst()) << fileText(log());
        const auto handOver = test::runProgram({kVelmora, pictureFolder("lake", 1).string()});
        ASSERT_EQ(handOver.exitCode, 0) << handOver.output;
        ASSERT_TRUE(logShows("Slideshow \"lake\" imported with 1 pictures")) << fileText(log());
        // At once: the copy the window writes a moment after a change is not there yet.
        kill(running_, signalNumber);
        int status = 0;
        ASSERT_EQ(waitpid(running_, &status, 0), running_);
        running_ = -1;
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signalNumber);
        EXPECT_NE(newestRecoveryCopy(user()).find("<name>lake</name>"), std::string::npos);
        std::string problem;
        InstanceLock lock;
        EXPECT_EQ(lock.acquire(user() / "velmora.lock", &problem), InstanceLock::Outcome::Taken)
            << problem;
        EXPECT_NE(fileText(log()).find("Ending on signal"), std::string::npos);
    }
}

// Killed at moments of its own choosing after a run of changes, the window
// has every change made more than two seconds before the kill in its copy.
TEST_F(DesktopProgramTest, AKilledWindowLosesAtMostItsLastSeconds) {
    using Clock = std::chrono::steady_clock;
    constexpr int kChangesPerTrial = 4;
    const int killAfterMs[] = {300, 1200, 2100, 3000};
    std::vector<fs::path> folders;
    for (int i = 0; i < kChangesPerTrial; ++i)
        folders.push_back(pictureFolder("change" + std::to_string(i), 1));
    int lost = 0;
    for (const int waitMs : killAfterMs) {
        SCOPED_TRACE(waitMs);
        fs::remove_all(user());
        ASSERT_TRUE(startFirst()) << fileText(log());
        std::vector<Clock::time_point> madeAt;
        for (int i = 0; i < kChangesPerTrial; ++i) {
            ASSERT_EQ(test::runProgram({kVelmora, folders[size_t(i)].string()}).exitCode, 0);
            ASSERT_TRUE(logShows("Slideshow \"change" + std::to_string(i) + "\" imported"));
            madeAt.push_back(Clock::now());
            std::this_thread::sleep_for(400ms);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        const Clock::time_point killedAt = Clock::now();
        kill(running_, SIGKILL);
        waitpid(running_, nullptr, 0);
        running_ = -1;
        const std::string copy = newestRecoveryCopy(user());
        for (int i = 0; i < kChangesPerTrial; ++i) {
            const bool kept =
                copy.find("<name>change" + std::to_string(i) + "</name>") != std::string::npos;
            if (killedAt - madeAt[size_t(i)] > 2s) {
                EXPECT_TRUE(kept) << "change " << i;
            }
            if (!kept) ++lost;
        }
    }
    std::cout << "Changes not in the copy at the kill: " << lost << " of "
              << kChangesPerTrial * std::size(killAfterMs) << '\n';
}

// A FIFO named on the command line, handed over to a running window or
// named as the default picture by the preferences is refused at once: the
// window goes on answering later starts.
TEST_F(DesktopProgramTest, SpecialFilesNeverHangTheWindow) {
    const fs::path fifo = folder_.path() / "pipe.prg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string refused = "Not opened: '" + fifo.string() + "' is a FIFO";

    ASSERT_TRUE(startFirst()) << fileText(log());
    EXPECT_EQ(test::runProgram({kVelmora, fifo.string()}).exitCode, 0);
    EXPECT_TRUE(logShowsAtLeast(refused, 1)) << fileText(log());
    EXPECT_EQ(test::runProgram({kVelmora}).exitCode, 0);  // still answering
    stopFirst();

    fs::remove(log());
    ASSERT_TRUE(startFirst(fifo.string())) << fileText(log());
    EXPECT_TRUE(logShowsAtLeast(refused, 1)) << fileText(log());
    EXPECT_EQ(test::runProgram({kVelmora}).exitCode, 0);
    stopFirst();

    // The preferences written by those starts, now naming the FIFO.
    std::string preferences = fileText(user() / "referenceFile.xml");
    const size_t start = preferences.find("<DefaultImage>");
    const size_t end = preferences.find("</DefaultImage>");
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << preferences;
    preferences.replace(start, end - start, "<DefaultImage>" + fifo.string());
    std::ofstream(user() / "referenceFile.xml", std::ios::binary) << preferences;
    fs::remove(log());
    ASSERT_TRUE(startFirst()) << fileText(log());
    EXPECT_TRUE(logShowsAtLeast("The default picture \"" + fifo.string() + "\" is not shown", 1))
        << fileText(log());
    EXPECT_EQ(test::runProgram({kVelmora}).exitCode, 0);
}

// The hand-over socket lives in a folder only this user may enter, and a
// flood of idle connections (more than the process has descriptors for)
// neither stops it listening nor keeps the next start from being heard.
TEST_F(DesktopProgramTest, TheHandOverSocketIsPrivateAndOutlastsAFlood) {
    const fs::path runtime = folder_.path() / "runtime";
    fs::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ASSERT_TRUE(startFirst()) << fileText(log());
    const fs::path socketFolder = runtime / "velmora";
    EXPECT_EQ(fs::status(socketFolder).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::path socket;
    for (const auto& entry : fs::directory_iterator(socketFolder))
        if (entry.is_socket()) socket = entry.path();
    ASSERT_FALSE(socket.empty());

    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
    setrlimit(RLIMIT_NOFILE, &files);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    std::vector<FileDescriptor> idle;
    for (int i = 0; i < 1100; ++i) {
        FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
            << i << ": " << std::strerror(errno);
        idle.push_back(std::move(fd));
    }
    const auto handOver = test::runProgram({kVelmora, pictureFolder("flood", 1).string()});
    EXPECT_EQ(handOver.exitCode, 0) << handOver.output;
    EXPECT_TRUE(logShows("Slideshow \"flood\" imported with 1 pictures")) << fileText(log());
    EXPECT_TRUE(fs::exists(socket));
    idle.clear();

    // A start from a shell without the session's runtime folder finds the
    // window all the same.
    unsetenv("XDG_RUNTIME_DIR");
    const auto plainShell = test::runProgram({kVelmora, pictureFolder("shell", 1).string()});
    EXPECT_EQ(plainShell.exitCode, 0) << plainShell.output;
    EXPECT_TRUE(logShows("Slideshow \"shell\" imported with 1 pictures")) << fileText(log());
}

}  // namespace
}  // namespace velmora
