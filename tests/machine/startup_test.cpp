/*
 * Tests how the command line picks a run mode, where the single-instance lock file lives, and how
 * the startup gate combines the two. DecideStartup turns parameters into a tStartup, and
 * SingleInstanceLockPath picks a path from the environment. tSingleInstanceLock holds an exclusive
 * lock on that file. PassStartupGate runs the decision and the lock together and reports whether
 * to end now, with what status and what message. The environments are built from a map by
 * MapEnvironment, and later changes to that map reach the environment already made from it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "machine/startup.h"
#include "map_environment.h"
#include "temp_dir.h"

using namespace kelvane;
using kelvane::testing::MapEnvironment;
using kelvane::testing::tTempDir;

TEST(Startup, DecisionTable) {
    // Only the first parameter is read as a switch. A switch is s, c, p or a, with or without a
    // leading / or -, in either case. Anything else, whether a longer word, a bad suffix such as
    // /s:abc or /c:x, or blanks, becomes the program file and runs as a single instance. With no
    // parameters the mode is Normal without the single-instance rule.
    struct {
        std::vector<std::string> Parameters;
        tRunMode Mode;
        bool SingleInstance;
        const char* ProgramFile;
        // The preview and password-change handle comes after a colon or, when there is no colon,
        // from the second parameter; /P: followed by 77 gives an empty handle, so a colon form
        // never looks at the next parameter.
        const char* WindowHandle;
    } cases[] = {
        {{}, tRunMode::Normal, false, "", ""},
        {{"chess.cmd"}, tRunMode::Normal, true, "chess.cmd", ""},
        {{"space.cmd"}, tRunMode::Normal, true, "space.cmd", ""},
        {{"Adventure.trs", "x"}, tRunMode::Normal, true, "Adventure.trs", ""},
        {{"/s"}, tRunMode::Saver, true, "", ""},
        {{"-S"}, tRunMode::Saver, true, "", ""},
        {{"s"}, tRunMode::Saver, true, "", ""},
        {{"/c"}, tRunMode::Configuration, false, "", ""},
        {{"-C:1234"}, tRunMode::Configuration, false, "", ""},
        {{"/p:123"}, tRunMode::Preview, true, "", "123"},
        {{"/P", "77"}, tRunMode::Preview, true, "", "77"},
        {{"/A", "42"}, tRunMode::PasswordChange, false, "", "42"},
        {{"a"}, tRunMode::PasswordChange, false, "", ""},
        {{"/s:abc"}, tRunMode::Normal, true, "/s:abc", ""},
        {{"/x"}, tRunMode::Normal, true, "/x", ""},
        {{"--s"}, tRunMode::Normal, true, "--s", ""},
        {{"/"}, tRunMode::Normal, true, "/", ""},
        {{"sc"}, tRunMode::Normal, true, "sc", ""},
        {{"/p:"}, tRunMode::Preview, true, "", ""},
        {{"/P:", "77"}, tRunMode::Preview, true, "", ""},
        {{"/P:0x1A"}, tRunMode::Preview, true, "", "0x1A"},
        {{"-p:x"}, tRunMode::Preview, true, "", "x"},
        {{"/c:x"}, tRunMode::Normal, true, "/c:x", ""},
        {{"  "}, tRunMode::Normal, true, "  ", ""},
    };
    for (const auto& c : cases) {
        // An empty parameter list is labelled "(none)", because Parameters[0] would be out of
        // range.
        const std::string label = c.Parameters.empty() ? "(none)" : c.Parameters[0];
        const tStartup startup = DecideStartup(c.Parameters);
        EXPECT_EQ(startup.Mode, c.Mode) << label;
        EXPECT_EQ(startup.SingleInstance, c.SingleInstance) << label;
        EXPECT_EQ(startup.ProgramFile, c.ProgramFile) << label;
        EXPECT_EQ(startup.WindowHandle, c.WindowHandle) << label;
    }
}

TEST(Startup, LockFileLivesInTheRuntimeDirectoryElseAPrivateOne) {
    std::map<std::string, std::string> variables{{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"TMPDIR", "/var/tmp"}};
    const tEnvironment environment = MapEnvironment(variables);
    // XDG_RUNTIME_DIR is used directly when it is set, and TMPDIR is then ignored.
    EXPECT_EQ(SingleInstanceLockPath(environment), "/run/user/1000/XtnvujWchagQhdvxzbdk");
    // The effective user ID names the per-user directory, so users sharing a temporary directory
    // get separate locks.
    const std::string own = "kelvane-" + std::to_string(::geteuid());
    variables.erase("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstanceLockPath(environment), std::filesystem::path("/var/tmp") / own / "XtnvujWchagQhdvxzbdk");
    variables.clear();
    // With neither variable set, /tmp stands in for TMPDIR.
    EXPECT_EQ(SingleInstanceLockPath(environment), std::filesystem::path("/tmp") / own / "XtnvujWchagQhdvxzbdk");
}

// Without a runtime directory the lock must not be open to other users: the gate
// makes a 0700 directory of its own and never follows a symlink planted for it.
TEST(StartupGate, SharedTemporaryDirectoryGetsAPrivateLockDirectory) {
    namespace fs = std::filesystem;
    // Only TMPDIR is set, so the lock goes into a per-user directory inside this fresh test
    // directory.
    tTempDir dir;
    std::map<std::string, std::string> variables{{"TMPDIR", dir.Path.string()}};
    const tEnvironment environment = MapEnvironment(variables);
    const fs::path lockFile = SingleInstanceLockPath(environment);
    const fs::path own = lockFile.parent_path();
    using tArgs = std::vector<std::string>;

    {
        tSingleInstanceLock lock;
        const auto gate = PassStartupGate(tArgs{"x.cmd"}, lock, environment);
        EXPECT_TRUE(lock.Held()) << gate.Message;
        // Masking with perms::all drops any bits beyond the nine permission bits; the directory
        // must be 0700 and the lock file 0600.
        EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(fs::status(lockFile).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }

    // perms::all sets 0777 on the directory, and the next pass must bring it back to 0700.
    fs::permissions(own, fs::perms::all); // loosened by someone: tightened again
    {
        tSingleInstanceLock lock;
        PassStartupGate(tArgs{"x.cmd"}, lock, environment);
        EXPECT_TRUE(lock.Held());
        EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
    }

    fs::remove(lockFile);
    // The link points at a name that does not exist, so if the gate followed the link, elsewhere
    // would appear; the gate also does not end the program over this.
    fs::create_symlink(dir / "elsewhere", lockFile); // a planted link is not followed
    {
        tSingleInstanceLock lock;
        const auto gate = PassStartupGate(tArgs{"x.cmd"}, lock, environment);
        EXPECT_FALSE(lock.Held());
        EXPECT_FALSE(gate.EndNow);
        EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    }

    fs::remove_all(own);
    fs::create_directory(dir / "theirs");
    // The private directory is replaced by a link to another directory; the gate refuses it with a
    // message and creates nothing inside.
    fs::create_directory_symlink(dir / "theirs", own); // nor is a link in the directory's place
    {
        tSingleInstanceLock lock;
        const auto gate = PassStartupGate(tArgs{"x.cmd"}, lock, environment);
        EXPECT_FALSE(lock.Held());
        EXPECT_NE(gate.Message.find("not a private directory"), std::string::npos) << gate.Message;
        EXPECT_TRUE(fs::is_empty(dir / "theirs"));
    }

    // Only root can chown the directory to user 12345, so other users skip this case.
    if (::geteuid() == 0) { // only root can hand a directory to another user
        fs::remove(own);
        fs::create_directory(own);
        ASSERT_EQ(::chown(own.c_str(), 12345, 12345), 0);
        tSingleInstanceLock lock;
        const auto gate = PassStartupGate(tArgs{"x.cmd"}, lock, environment);
        EXPECT_FALSE(lock.Held());
        EXPECT_NE(gate.Message.find("not a private directory"), std::string::npos) << gate.Message;
    }
}

// Two lock objects in one process still exclude each other; Release lets the waiting one acquire.
TEST(SingleInstanceLock, OnlyOneHolderAtATime) {
    tTempDir dir;
    const auto path = dir / "XtnvujWchagQhdvxzbdk";
    tSingleInstanceLock first, second;
    EXPECT_EQ(first.Acquire(path), tSingleInstanceLock::tResult::Acquired);
    EXPECT_EQ(second.Acquire(path), tSingleInstanceLock::tResult::HeldElsewhere);
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_EQ(second.Acquire(path), tSingleInstanceLock::tResult::Acquired);

    tSingleInstanceLock nowhere;
    // A lock file whose parent directory is missing gives Unavailable rather than HeldElsewhere.
    EXPECT_EQ(nowhere.Acquire(dir / "missing" / "lock"), tSingleInstanceLock::tResult::Unavailable);
}

// The lock belongs to the process: another process holding it keeps us out, and
// its end, however it comes, frees the lock.
TEST(SingleInstanceLock, AnEndedProcessLeavesNoLockBehind) {
    tTempDir dir;
    const auto path = dir / "XtnvujWchagQhdvxzbdk";
    // The ready pipe carries the child's one-byte result; the finish pipe tells the child when to
    // exit.
    int ready[2];
    int finish[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        tSingleInstanceLock lock;
        const char result = lock.Acquire(path) == tSingleInstanceLock::tResult::Acquired ? 'y' : 'n';
        (void)!::write(ready[1], &result, 1);
        char ignored;
        (void)!::read(finish[0], &ignored, 1);
        ::_exit(0); // no destructor runs: as if the instance crashed
    }
    char acquired = 0;
    // Blocking on this read ensures the child already holds the lock before the parent tries it.
    ASSERT_EQ(::read(ready[0], &acquired, 1), 1);
    ASSERT_EQ(acquired, 'y');
    tSingleInstanceLock lock;
    EXPECT_EQ(lock.Acquire(path), tSingleInstanceLock::tResult::HeldElsewhere);
    (void)!::write(finish[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(lock.Acquire(path), tSingleInstanceLock::tResult::Acquired);
    for (int fd : {ready[0], ready[1], finish[0], finish[1]}) ::close(fd);
}

TEST(StartupGate, EndsConfigurationAndSecondInstancesOnly) {
    tTempDir dir;
    std::map<std::string, std::string> variables{{"XDG_RUNTIME_DIR", dir.Path.string()}};
    const tEnvironment environment = MapEnvironment(variables);
    using tArgs = std::vector<std::string>;

    // The first instance, started with a program file, holds the lock for all the cases below.
    tSingleInstanceLock first;
    const auto withFile = PassStartupGate(tArgs{"chess.cmd"}, first, environment);
    EXPECT_FALSE(withFile.EndNow);
    EXPECT_TRUE(first.Held());
    EXPECT_TRUE(std::filesystem::exists(dir / "XtnvujWchagQhdvxzbdk"));

    struct {
        tArgs Parameters;
        bool EndNow;
        int ExitStatus;
        bool MessageShown;
        bool TakesLock;
    } cases[] = {
        {{}, false, 0, false, false},
        {{"/c"}, true, 0, false, false},
        {{"/A", "42"}, false, 0, false, false},
        {{"other.cmd"}, true, 1, true, false},
        {{"/s"}, true, 1, true, false},
    };
    for (const auto& c : cases) {
        tSingleInstanceLock second;
        const auto gate = PassStartupGate(c.Parameters, second, environment);
        const std::string label = c.Parameters.empty() ? "(none)" : c.Parameters[0];
        EXPECT_EQ(gate.EndNow, c.EndNow) << label;
        EXPECT_EQ(gate.ExitStatus, c.ExitStatus) << label;
        EXPECT_EQ(!gate.Message.empty(), c.MessageShown) << label << ": " << gate.Message;
        EXPECT_FALSE(second.Held()) << label;
    }

    first.Release();
    tSingleInstanceLock later;
    // Once the lock is released, a saver start takes it and runs.
    EXPECT_FALSE(PassStartupGate(tArgs{"/s"}, later, environment).EndNow);
    EXPECT_TRUE(later.Held());

    // Changing the map moves the lock into a missing directory; the gate runs on without a lock
    // and only explains why in the message.
    variables["XDG_RUNTIME_DIR"] = (dir / "missing").string();
    tSingleInstanceLock unavailable;
    const auto gate = PassStartupGate(tArgs{"x.cmd"}, unavailable, environment);
    EXPECT_FALSE(gate.EndNow) << "runs without a lock";
    EXPECT_NE(gate.Message.find("lock file"), std::string::npos) << gate.Message;
}

TEST(StartupGate, ASecondInstanceFromTheDesktopAlsoSaysWhyInAWindow) {
    tStartupGate second;
    second.EndNow = true;
    second.ExitStatus = 1;
    second.Message = "kelvane: another Kelvane started with a parameter is already running";
    // The second argument tells whether a terminal shows the message; a turned-away second
    // instance needs a window only when none does.
    EXPECT_TRUE(GateMessageNeedsWindow(second, false));
    EXPECT_FALSE(GateMessageNeedsWindow(second, true)); // the terminal shows it
    for (tRunMode saver : {tRunMode::Saver, tRunMode::Preview}) {
        tStartupGate turnedAway = second;
        turnedAway.Startup.Mode = saver;
        EXPECT_FALSE(GateMessageNeedsWindow(turnedAway, false)) << "no window over the desktop";
    }
    tStartupGate help;
    help.EndNow = true;
    help.ShowUsage = true;
    // The usage text and a message that does not end the program never ask for a window.
    EXPECT_FALSE(GateMessageNeedsWindow(help, false));
    tStartupGate noLock;
    noLock.Message = "kelvane: cannot open the lock file";
    EXPECT_FALSE(GateMessageNeedsWindow(noLock, false)); // it runs on
}
