/*
 * These tests check how a folder layout is chosen for portable and installed copies, and how the
 * user's folders are made for it. FolderLayoutChoice builds a small machine under a temporary
 * folder in SetUp. Each of its tests runs ChooseFolderLayout in a forked child, which drops to an
 * ordinary user when run as root and sends the resulting fields back through a pipe. UserFolders
 * calls CreateUserFolders on an installed layout under a temporary home. It checks folder modes,
 * links and files standing in the way, another user's staging folder, and that a portable layout
 * makes nothing.
 */
#include "ui/FolderLayout.h"

#include "TestSupport.h"
#include "system/Errors.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder and its parents are made first, then chmod gives the last folder an exact mode
// whatever the umask is; calling it on an existing folder only changes its mode.
void MakeFolder(const std::string& path, mode_t mode) {
    fs::create_directories(path);
    if (chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot chmod " + path);
}

// Root may write anywhere whatever a folder's mode says, so the layout is chosen the way the
// desktop user would meet it: in a child running as an ordinary user.
FolderLayout ChooseAsOrdinaryUser(const std::string& programFolder,
                                  const std::string& currentFolder, const Environment& env) {
    // The child writes the layout into pipeFds[1] and the parent reads it from pipeFds[0].
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        close(pipeFds[0]);
        // Privileges are dropped only when running as root; an ordinary user runs the choice as
        // itself. Without a "nobody" entry, 65534 is used for both ids.
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            // The group is set first, because after setuid an ordinary process can no longer
            // change its group; exit code 3 reports the failure.
            if (setgid(gid) != 0 || setuid(uid) != 0)
                _exit(3);
        }
        const FolderLayout layout = ChooseFolderLayout(programFolder, currentFolder, env);
        // The wire form is the six strings, each ended by a NUL, then '1' or '0' for installed;
        // for example "a\0b\0c\0d\0e\0f\0" followed by "1".
        std::string out;
        for (const std::string* field :
             {&layout.dataFolder, &layout.helpPath, &layout.tempDir, &layout.themesFolder,
              &layout.logPath, &layout.stateFolder})
            out += *field + '\0';
        out += layout.installed ? '1' : '0';
        // _exit leaves without running the test framework's exit handlers or flushing stdio
        // buffers inherited from the parent; a short write gives exit code 4.
        _exit(write(pipeFds[1], out.data(), out.size()) == ssize_t(out.size()) ? 0 : 4);
    }
    // The parent closes its write end so that read returns 0 once the child exits; otherwise the
    // loop below would wait forever.
    close(pipeFds[1]);
    std::string in;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        in.append(buffer, static_cast<std::size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    // The wait comes after the pipe is drained, so a child blocked on a full pipe can still
    // finish.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the child choosing the layout failed");
    std::vector<std::string> fields;
    std::size_t start = 0, end;
    // Each NUL ends a field; whatever follows the last NUL is the installed flag.
    while ((end = in.find('\0', start)) != std::string::npos) {
        fields.push_back(in.substr(start, end - start));
        start = end + 1;
    }
    if (fields.size() != 6)
        throw std::runtime_error("the child sent a broken layout");
    // The brace order puts installed before stateFolder, although stateFolder was sent sixth, so
    // fields[5] goes last.
    return {fields[0], fields[1], fields[2], fields[3], fields[4], in.substr(start) == "1",
            fields[5]};
}

} // namespace

// A machine in a folder: an installed copy under usr/ (programs folder read-only), a copy
// installed into a prefix the user owns, a build folder, a bare writable folder, and a home.
class FolderLayoutChoice : public ::testing::Test {
protected:
    // As root, the test is skipped when any folder above the temporary root denies others execute,
    // because "nobody" could not reach the machine.
    void SetUp() override {
        if (geteuid() == 0)
            for (fs::path folder = root.Path().parent_path(); folder != folder.root_path();
                 folder = folder.parent_path())
                if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none)
                    GTEST_SKIP() << "an ordinary user cannot reach " << folder;
        // A mode of 0755 lets the unprivileged child enter the root and read the descr.ini files.
        MakeFolder(root.Path(), 0755);
        for (const char* data : {"usr/share/kestrova", "prefix/share/kestrova"}) {
            MakeFolder(root / data, 0755);
            test::WriteFile(root / (std::string(data) + "/descr.ini"), "[descriptions]\n");
        }
        // usr/bin is read-only and its data sits in usr/share, prefix/bin is writable with
        // prefix/share beside it, build/bin has temp and descr.ini, and bare has neither; the
        // cases below expect each kind of layout from these.
        MakeFolder(root / "usr/bin", 0555);
        MakeFolder(root / "prefix/bin", 0777);
        MakeFolder(root / "build/bin/temp", 0777);
        MakeFolder(root / "build/bin", 0777);
        test::WriteFile(root / "build/bin/descr.ini", "[descriptions]\n");
        MakeFolder(root / "bare", 0777);
        MakeFolder(root / "opt/kestrova", 0755);
        test::WriteFile(root / "opt/kestrova/descr.ini", "[descriptions]\n");
        // descr.ini is written first, then the folder becomes read-only, giving a copy that cannot
        // write where its data is.
        MakeFolder(root / "opt/kestrova", 0555);
        MakeFolder(root / "home/.config", 0777);
        MakeFolder(root / "home/work", 0777);
        MakeFolder(root / "readonly", 0555);
        // homelink lets a case give HOME through a symbolic link to the real home.
        fs::create_directory_symlink(root / "home", root / "homelink");
    }

    test::TempFolder root;
};

TEST_F(FolderLayoutChoice, PortableCopiesKeepEverythingBesideTheProgram) {
    // As the cases below use them, Environment holds HOME, then the XDG data, config, documents
    // and state folders.
    const Environment env{root / "home", root / "home/data", "", "", ""};
    for (const char* folder : {"build/bin/", "bare/"}) {
        const std::string program = root / folder;
        // Started in the home folder, a portable copy still logs to a relative "trelvask.log",
        // unlike the installed copy in the second case below.
        const FolderLayout layout = ChooseAsOrdinaryUser(program, root / "home/", env);
        EXPECT_FALSE(layout.installed) << folder;
        EXPECT_EQ(layout.dataFolder, program) << folder;
        EXPECT_EQ(layout.helpPath, "help.chm") << folder;
        EXPECT_EQ(layout.tempDir, program + "temp") << folder;
        EXPECT_EQ(layout.themesFolder, program) << folder;
        // The home rule is the installed copy's; a portable copy logs where it is started.
        EXPECT_EQ(layout.logPath, "trelvask.log") << folder;
    }
}

// A recovery outlives a copy run from anywhere, so every copy keeps it in the user's folder.
TEST_F(FolderLayoutChoice, TheRecoveryIsKeptInTheUsersStateFolder) {
    const std::string home = root / "home";
    // prefix/bin gives an installed layout and build/bin a portable one, yet both get the same
    // state folder.
    for (const std::string& program : {root / "build/bin/", root / "prefix/bin/"}) {
        EXPECT_EQ(ChooseAsOrdinaryUser(program, home + "/", {home, "", "", "", ""}).stateFolder,
                  home + "/.local/state/kestrova")
            << program;
        // An absolute XDG state folder is used with "kestrova" added to it.
        EXPECT_EQ(ChooseAsOrdinaryUser(program, home + "/", {home, "", "", "", root / "state"})
                      .stateFolder,
                  root / "state/kestrova")
            << program;
        // A relative one is ignored, as the other XDG variables are.
        EXPECT_EQ(
            ChooseAsOrdinaryUser(program, home + "/", {home, "", "", "", "state"}).stateFolder,
            home + "/.local/state/kestrova")
            << program;
    }
    // PortableLayout, which takes no environment, leaves the state folder empty.
    EXPECT_EQ(PortableLayout(root / "build/bin/").stateFolder, "");
}

TEST_F(FolderLayoutChoice, InstalledCopiesUseTheUsersFolders) {
    const std::string home = root / "home";
    // The expected help path is derived from data, so each case sets no help path of its own.
    struct Case {
        const char* name;
        std::string program;
        std::string current;
        Environment env;
        std::string userDirs; // $XDG_CONFIG_HOME/user-dirs.dirs, or none when empty
        std::string data, temp, themes, log;
    };
    const std::string usrData = root / "usr/share/kestrova/";
    // The log moves into the data home only when the copy is started in the home folder or in a
    // folder it cannot write; otherwise it is the relative "trelvask.log".
    const Case cases[] = {
        {"all XDG folders set",
         root / "usr/bin/",
         home + "/work/",
         {home, root / "home/data", root / "home/conf", "", ""},
         "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n",
         usrData,
         home + "/data/kestrova/temp",
         home + "/Документы/Kestrova/",
         "trelvask.log"},
        {"defaults, started in the home folder",
         root / "usr/bin/",
         home + "/",
         {home, "", "", "", ""},
         "",
         usrData,
         home + "/.local/share/kestrova/temp",
         home + "/Kestrova/",
         home + "/.local/share/kestrova/trelvask.log"},
        {"documents folder from the default config folder",
         root / "usr/bin/",
         home + "/work/",
         {home, "", "", "", ""},
         "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n",
         usrData,
         home + "/.local/share/kestrova/temp",
         "/srv/docs/Kestrova/",
         "trelvask.log"},
        {"XDG_DOCUMENTS_DIR from the environment wins",
         root / "usr/bin/",
         home + "/work/",
         {home, "", "", "/srv/papers/", ""},
         "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n",
         usrData,
         home + "/.local/share/kestrova/temp",
         "/srv/papers/Kestrova/",
         "trelvask.log"},
        {"relative XDG variables do not count",
         root / "usr/bin/",
         home + "/work/",
         {home, "data", "conf", "docs", ""},
         "",
         usrData,
         home + "/.local/share/kestrova/temp",
         home + "/Kestrova/",
         "trelvask.log"},
        {"started in a folder it cannot write",
         root / "usr/bin/",
         root / "readonly/",
         {home, root / "home/data", "", "", ""},
         "",
         usrData,
         home + "/data/kestrova/temp",
         home + "/Kestrova/",
         home + "/data/kestrova/trelvask.log"},
        {"HOME through a link, started in the real home",
         root / "usr/bin/",
         home + "/",
         {root / "homelink", "", "", "", ""},
         "",
         usrData,
         root / "homelink/.local/share/kestrova/temp",
         root / "homelink/Kestrova/",
         root / "homelink/.local/share/kestrova/trelvask.log"},
        {"a read-only copy with its data beside it",
         root / "opt/kestrova/",
         home + "/work/",
         {home, "", "", "", ""},
         "",
         root / "opt/kestrova/",
         home + "/.local/share/kestrova/temp",
         home + "/Kestrova/",
         "trelvask.log"},
        {"a prefix the user owns",
         root / "prefix/bin/",
         home + "/work/",
         {home, "", "", "", ""},
         "",
         root / "prefix/share/kestrova/",
         home + "/.local/share/kestrova/temp",
         home + "/Kestrova/",
         "trelvask.log"},
    };
    for (const Case& c : cases) {
        // user-dirs.dirs goes where the choice reads it: an absolute XDG config folder, or
        // home/.config when that folder is empty or relative, as in "conf".
        const std::string configHome = c.env.xdgConfigHome.empty() || c.env.xdgConfigHome[0] != '/'
                                           ? home + "/.config"
                                           : c.env.xdgConfigHome;
        fs::create_directories(configHome);
        // The file is removed first so that an earlier case's documents folder cannot leak into a
        // case that expects none.
        fs::remove(configHome + "/user-dirs.dirs");
        if (!c.userDirs.empty())
            test::WriteFile(configHome + "/user-dirs.dirs", c.userDirs);

        const FolderLayout layout = ChooseAsOrdinaryUser(c.program, c.current, c.env);
        EXPECT_TRUE(layout.installed) << c.name;
        EXPECT_EQ(layout.dataFolder, c.data) << c.name;
        EXPECT_EQ(layout.helpPath, c.data + "help.chm") << c.name;
        EXPECT_EQ(layout.tempDir, c.temp) << c.name;
        EXPECT_EQ(layout.themesFolder, c.themes) << c.name;
        EXPECT_EQ(layout.logPath, c.log) << c.name;
    }
}

// There is no SetUp here, so home exists only where a test makes it.
class UserFolders : public ::testing::Test {
protected:
    // An installed layout whose folders do not exist yet, not even the data home.
    FolderLayout Installed() const {
        // The state folder is left empty; the brace order is the same as in ChooseAsOrdinaryUser.
        return {"/usr/share/kestrova/",
                "/usr/share/kestrova/help.chm",
                home + "/.local/share/kestrova/temp",
                home + "/Документы/Kestrova/",
                "trelvask.log",
                true,
                {}};
    }

    // lstat reports a link's own mode, not its target's; a missing path gives 0. The mask keeps
    // the permission, setuid and sticky bits.
    static mode_t Mode(const std::string& path) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0)
            return 0;
        return info.st_mode & 07777;
    }

    // Returns what() of a StreamError, or an empty text when none is thrown; any other exception
    // propagates to the test.
    template <typename F> static std::string StreamErrorOf(F f) {
        try {
            f();
        } catch (const StreamError& e) {
            return e.what();
        }
        return "";
    }

    test::TempFolder root;
    // home is built from root, so root must stay declared first for it to be constructed before
    // home.
    const std::string home = root / "home";
};

// Only home exists here, so .local/share/kestrova and the themes folder under Документы must be
// made along with their parents.
TEST_F(UserFolders, MadeWithTheirParentsAndTheStagingFolderPrivate) {
    fs::create_directory(home);
    const FolderLayout layout = Installed();
    CreateUserFolders(layout);
    EXPECT_EQ(Mode(layout.tempDir), 0700u);
    EXPECT_EQ(Mode(home + "/.local/share/kestrova"), 0700u);
    EXPECT_TRUE(fs::is_directory(layout.themesFolder));

    // A staging folder left open by an earlier run is closed again; a second start is quiet.
    chmod(layout.tempDir.c_str(), 0755);
    // The leftover file must survive the second call: only the mode is corrected, and nothing is
    // emptied or recreated.
    test::WriteFile(layout.tempDir + "/idle_wallpaper.jpg", "x");
    CreateUserFolders(layout);
    EXPECT_EQ(Mode(layout.tempDir), 0700u);
    EXPECT_TRUE(fs::exists(layout.tempDir + "/idle_wallpaper.jpg"));
}

// A link already standing at the themes folder is kept, unlike links at the staging or kestrova
// folders, which the next test expects to be refused.
TEST_F(UserFolders, ThemesFolderMayBeALinkToAnotherDisk) {
    fs::create_directories(home + "/Документы");
    fs::create_directory(root / "disk");
    fs::create_directory_symlink(root / "disk", home + "/Документы/Kestrova");
    CreateUserFolders(Installed());
    EXPECT_TRUE(fs::is_symlink(home + "/Документы/Kestrova"));
}

TEST_F(UserFolders, RefusedWhereSomethingElseStands) {
    const FolderLayout layout = Installed();
    const std::string kestrova = home + "/.local/share/kestrova";
    struct Case {
        const char* name;
        std::string inTheWay; // made as the kind below before the folders are made
        enum { LinkToFolder, File } kind;
        std::string message;
    };
    const Case cases[] = {
        {"staging folder is a link", layout.tempDir, Case::LinkToFolder,
         "Cannot create file \"" + layout.tempDir + "\". Too many levels of symbolic links"},
        {"kestrova folder is a link", kestrova, Case::LinkToFolder,
         "Cannot create file \"" + kestrova + "\". Too many levels of symbolic links"},
        {"staging folder is a file", layout.tempDir, Case::File,
         "Cannot create file \"" + layout.tempDir + "\". Not a directory"},
        {"a parent is a file", home + "/.local", Case::File,
         "Cannot create file \"" + home + "/.local/share\". Not a directory"},
        {"themes folder is a file", home + "/Документы/Kestrova", Case::File,
         "Cannot create file \"" + home + "/Документы/Kestrova\". Not a directory"},
    };
    // Each case starts with no home and no link target, and makes only the parent of the thing in
    // the way.
    for (const Case& c : cases) {
        fs::remove_all(home);
        fs::remove_all(root / "elsewhere");
        fs::create_directories(fs::path(c.inTheWay).parent_path());
        if (c.kind == Case::File) {
            test::WriteFile(c.inTheWay, "");
        } else {
            MakeFolder(root / "elsewhere", 0755);
            fs::create_directory_symlink(root / "elsewhere", c.inTheWay);
        }
        EXPECT_EQ(StreamErrorOf([&] { CreateUserFolders(layout); }), c.message) << c.name;
        // The link's target keeps mode 0755 and stays empty, so nothing was made or chmodded
        // through the link.
        if (c.kind == Case::LinkToFolder) {
            EXPECT_EQ(Mode(root / "elsewhere"), 0755u) << c.name;
            EXPECT_TRUE(fs::is_empty(root / "elsewhere")) << c.name;
        }
    }
}

// The folder is given to uid and gid 65534 directly, a user other than the running root.
TEST_F(UserFolders, StagingFolderOfAnotherUserIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder away";
    const FolderLayout layout = Installed();
    fs::create_directories(layout.tempDir);
    // ASSERT stops the test if the chown fails, so the check never runs against a folder still
    // owned by root.
    ASSERT_EQ(chown(layout.tempDir.c_str(), 65534, 65534), 0);
    EXPECT_EQ(StreamErrorOf([&] { CreateUserFolders(layout); }),
              "Cannot create file \"" + layout.tempDir + "\". Permission denied");
}

TEST_F(UserFolders, PortableLayoutMakesNothing) {
    // Beside the program "temp" must already be there; it is neither made nor tested.
    const std::string program = root / "bin/";
    // installed is false here, and the program folder is not made, not even as a parent of temp.
    CreateUserFolders({program, "help.chm", program + "temp", program, "trelvask.log", false, {}});
    EXPECT_FALSE(fs::exists(program));
}
