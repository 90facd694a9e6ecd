#include "base/instance_lock.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "base/file_descriptor.h"
#include "base/private_socket.h"
#include "support/temporary_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Outcome = InstanceLock::Outcome;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whatever a dead run, a full disk or a careless user left under the lock's
// name, a start takes the lock, never following a link; a live holder is
// told apart; what cannot be mended is named.
TEST(InstanceLock, WhatIsLeftUnderItsNameIsMendedOrNamed) {
    test::TemporaryFolder folder;
    const fs::path lock = folder / "velmora.lock";
    const fs::path elsewhere = folder / "elsewhere.txt";
    std::ofstream(elsewhere) << "not the lock's";
    const struct {
        const char* name;
        void (*leave)(const fs::path& lock, const fs::path& elsewhere);
    } cases[] = {
        {"nothing", [](const fs::path&, const fs::path&) {}},
        {"an empty file", [](const fs::path& l, const fs::path&) { std::ofstream{l}; }},
        {"garbage", [](const fs::path& l, const fs::path&) { std::ofstream(l) << "\x01zz 9999"; }},
        {"a dangling link",
         [](const fs::path& l, const fs::path&) { fs::create_symlink("/nonexistent/x", l); }},
        {"a link to a file",
         [](const fs::path& l, const fs::path& e) { fs::create_symlink(e, l); }},
        {"a FIFO", [](const fs::path& l, const fs::path&) { ::mkfifo(l.c_str(), 0600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(lock);
        c.leave(lock, elsewhere);
        std::string problem;
        InstanceLock first;
        ASSERT_EQ(first.acquire(lock, &problem), Outcome::Taken) << problem;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lock)));
        InstanceLock second;
        EXPECT_EQ(second.acquire(lock, &problem), Outcome::HeldByAnotherRun);
    }
    EXPECT_EQ(contentOf(elsewhere), "not the lock's");

    fs::remove(lock);
    fs::create_directory(lock);
    std::string problem;
    InstanceLock blocked;
    EXPECT_EQ(blocked.acquire(lock, &problem), Outcome::Failed);
    EXPECT_NE(problem.find(lock.string()), std::string::npos) << problem;
    EXPECT_NE(problem.find("a folder"), std::string::npos) << problem;
}

TEST(PrivateSocket, TheFolderIsThisUsersAlone) {
    test::TemporaryFolder folder;
    unsetenv("XDG_RUNTIME_DIR");
    std::string problem;
    const std::optional<fs::path> made = privateSocketFolder(folder / "socket", &problem);
    ASSERT_TRUE(made) << problem;
    EXPECT_EQ(fs::status(*made).permissions() & fs::perms::all, fs::perms::owner_all);

    fs::create_directory(folder / "open");
    fs::permissions(folder / "open", fs::perms::all);
    ASSERT_TRUE(privateSocketFolder(folder / "open", &problem)) << problem;
    EXPECT_EQ(fs::status(folder / "open").permissions() & fs::perms::all, fs::perms::owner_all);

    fs::create_directory_symlink(folder / "open", folder / "link");
    EXPECT_FALSE(privateSocketFolder(folder / "link", &problem));
    EXPECT_NE(problem.find("link"), std::string::npos) << problem;

    // The session's runtime folder comes first.
    fs::create_directory(folder / "runtime");
    setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    EXPECT_EQ(privateSocketFolder(folder / "socket", &problem), folder / "runtime" / "velmora");
    unsetenv("XDG_RUNTIME_DIR");
}

// The kernel's record of who is at the other end: this user on a socket
// pair; another user (when the test may become one) on a real connection.
TEST(PrivateSocket, APeerOfAnotherUserIsToldApart) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const FileDescriptor one(pair[0]), other(pair[1]);
    EXPECT_TRUE(peerIsThisUser(one.get()));

    if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
    test::TemporaryFolder folder;
    fs::permissions(folder.path(), fs::perms::all);
    const fs::path path = folder / "s";
    const FileDescriptor listening(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::chmod(path.c_str(), 0777);
    ASSERT_EQ(::listen(listening.get(), 1), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
                        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        char done = 0;
        const bool answered = ok && ::read(fd, &done, 1) == 1;
        ::_exit(answered ? 0 : 1);
    }
    const FileDescriptor accepted(::accept(listening.get(), nullptr, nullptr));
    ASSERT_TRUE(accepted.isOpen());
    EXPECT_FALSE(peerIsThisUser(accepted.get()));
    const char done = 1;
    ASSERT_EQ(::write(accepted.get(), &done, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace velmora
