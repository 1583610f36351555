/*
 * Checks how a download gets its name and its place on disk: cleaning a proposed file name, moving
 * a finished file to a name not yet taken, and finding the user's download folder. The name
 * cleaning is a plain table of cases. The other two tests work on real files in a temporary folder
 * that a fixture creates for each test and removes afterwards.
 */
#include "native/downloads.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

namespace native {
namespace {

namespace fs = std::filesystem;

TEST(Downloads, NamesAreMadeSafe) {
    // The long names show a limit of 255 bytes with the extension kept: 251 + 4 for ".pdf". In the
    // last case one "ü" would make 250 + 2 + 4 = 256, so it goes entirely.
    const std::pair<std::string, std::string> cases[] = {
        {"report.txt", "report.txt"},
        {"../../etc/passwd", "passwd"},
        {"folder/", "download"},
        {".bashrc", "bashrc"},
        {"..", "download"},
        {"", "download"},
        {"tab\there\n.txt", "tab_here_.txt"},
        {"  spaced  ", "spaced"},
        {std::string(300, 'a') + ".pdf", std::string(251, 'a') + ".pdf"},
        // Cut at a whole character: "ü" is two bytes.
        {std::string(250, 'a') + "üüü.pdf", std::string(250, 'a') + ".pdf"},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(safeFileName(name), safe) << name;
    }
}

class DownloadFolder : public ::testing::Test {
protected:
    DownloadFolder() {
        std::string path = (fs::temp_directory_path() / "download-test-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so folder is taken from path only
        // afterwards.
        EXPECT_TRUE(mkdtemp(path.data()));
        folder = path;
    }
    ~DownloadFolder() override { fs::remove_all(folder); }

    fs::path write(const fs::path& path, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is returned.
        std::ofstream(path) << content;
        return path;
    }

    static std::string read(const fs::path& path) {
        std::ifstream file(path);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
};

TEST_F(DownloadFolder, AMovedFileTakesTheFirstFreeNameAndReplacesNothing) {
    write(folder / "report.txt", "one");
    write(folder / "report (1).txt", "two");
    write(folder / "archive", "three");
    // The cases build on each other: the first takes "report (2).txt", so the same name then lands
    // on "report (3).txt".
    const std::pair<const char*, const char*> cases[] = {
        {"report.txt", "report (2).txt"},
        {"report.txt", "report (3).txt"},
        {"archive", "archive (1)"},
        {"new.tar.gz", "new.tar.gz"},
    };
    for (const auto& [name, landed] : cases) {
        const fs::path partial = write(folder / "partial", std::string("content of ") + landed);
        const auto moved = moveToFreeName(partial, folder, name);
        ASSERT_TRUE(moved) << name;
        EXPECT_EQ(*moved, folder / landed);
        EXPECT_EQ(read(*moved), std::string("content of ") + landed);
        EXPECT_FALSE(fs::exists(partial));
    }
    EXPECT_EQ(read(folder / "report.txt"), "one");
    EXPECT_EQ(read(folder / "report (1).txt"), "two");
    EXPECT_EQ(read(folder / "archive"), "three");
    EXPECT_FALSE(moveToFreeName(folder / "missing", folder, "x.txt"));
}

TEST_F(DownloadFolder, TheUserDownloadFolderComesFromTheEnvironmentThenUserDirs) {
    write(folder / "user-dirs.dirs",
          "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
          "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
    const char* kept[] = {"XDG_DOWNLOAD_DIR", "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : kept) {
        const char* value = getenv(name);
        // Copied, since later setenv calls may invalidate the pointer from getenv.
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    unsetenv("XDG_DOWNLOAD_DIR");
    EXPECT_EQ(userDownloadFolder(), fs::path("/home/someone/Fetched"));
    setenv("XDG_DOWNLOAD_DIR", "/elsewhere", 1);
    EXPECT_EQ(userDownloadFolder(), fs::path("/elsewhere"));
    unsetenv("XDG_DOWNLOAD_DIR");
    // No user-dirs.dirs can be read there, which leaves Downloads under HOME.
    setenv("XDG_CONFIG_HOME", (folder / "none").c_str(), 1);
    EXPECT_EQ(userDownloadFolder(), fs::path("/home/someone/Downloads"));
    // The environment belongs to the whole process, so later tests would see these values.
    // Variables that were unset before are unset again.
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) {
            setenv(kept[i], saved[i]->c_str(), 1);
        } else {
            unsetenv(kept[i]);
        }
    }
}

}  // namespace
}  // namespace native
