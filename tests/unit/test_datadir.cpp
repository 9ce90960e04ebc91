// The search for the engine's data, without SDL: folders laid out as the build, an installed
// prefix and an unpacked zip leave them, and the folder each start finds, or the line that says
// where it looked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datadir.h"
#include "pictures.h"

namespace fs = std::filesystem;

namespace {

class DataDirTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/quendravil-datadir-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
    }
    void TearDown() override {
        SetDataRoot("");
        fs::remove_all(top);
    }
    // Makes the folder rel under the test's own, and returns its path.
    std::string Folder(const std::string& rel) {
        fs::create_directories(top / rel);
        return (top / rel).string();
    }
    fs::path top;
};

struct Layout {
    const char* name;
    std::vector<std::string> folders; // made under the test's folder; "X/res-temp" marks data
    const char* cwd;                  // relative to the test's folder
    const char* exeDir;               // relative to the test's folder
    const char* exeToData;            // as configured: NULL for a build without an install
    const char* found;                // the root, "<top>" standing for the test's folder; NULL
                                      // when none holds the data
};

std::string Expand(const std::string& s, const fs::path& top) {
    std::string out = s;
    const std::string mark = "<top>";
    const size_t at = out.find(mark);
    if (at != std::string::npos) {
        out.replace(at, mark.size(), top.string());
    }
    return out;
}

TEST_F(DataDirTest, TheFirstFolderThatHoldsResTempIsTheRoot) {
    const Layout layouts[] = {
        // The classroom run from the game's folder: the working directory, paths relative.
        {"working directory with res-temp",
         {"game/res-temp", "elsewhere/bin/res-temp"},
         "game",
         "elsewhere/bin",
         "../../share/quendravil",
         ""},
        // The working directory first, even when the executable's folder holds data too.
        {"working directory and executable's folder alike", {"b/res-temp"}, "b", "b", NULL, ""},
        {"build folder from another folder",
         {"build/res-temp", "maps"},
         "maps",
         "build",
         "../../share/quendravil",
         "<top>/build/"},
        {"unpacked zip from another folder",
         {"zip/res-temp", "home"},
         "home",
         "zip",
         NULL,
         "<top>/zip/"},
        {"installed prefix",
         {"p/libexec/quendravil", "p/share/quendravil/res-temp", "home"},
         "home",
         "p/libexec/quendravil",
         "../../share/quendravil",
         "<top>/p/share/quendravil/"},
        // A res-temp that is a file marks nothing.
        {"res-temp a file is no data", {"home", "exe"}, "home", "exe", NULL, NULL},
        {"nowhere",
         {"home", "p/libexec/quendravil"},
         "home",
         "p/libexec/quendravil",
         "../../share/quendravil",
         NULL},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        fs::remove_all(top);
        fs::create_directories(top);
        for (const std::string& f : l.folders) {
            Folder(f);
        }
        if (std::string(l.name) == "res-temp a file is no data") {
            FILE* f = fopen((top / "exe/res-temp").c_str(), "w");
            ASSERT_NE(f, nullptr);
            fclose(f);
        }
        static DataDirSearch search;
        PlanDataDirSearch((top / l.cwd).c_str(), (top / l.exeDir).c_str(), l.exeToData, &search);
        char root[DATADIR_CAPACITY] = "unwritten";
        const int err = FindDataDir(&search, root, sizeof(root));
        if (l.found == NULL) {
            EXPECT_EQ(err, 1);
        } else {
            EXPECT_EQ(err, 0);
            EXPECT_EQ(std::string(root), Expand(l.found, top));
        }
    }
}

TEST_F(DataDirTest, TheSearchedFoldersAreNormalisedAndNamedOnce) {
    static DataDirSearch search;
    PlanDataDirSearch("/home/ann/games/", "/opt/q/libexec/quendravil", "../../share/quendravil",
                      &search);
    ASSERT_EQ(search.dirsLen, 3);
    EXPECT_TRUE(search.firstIsWorkingDir);
    EXPECT_STREQ(search.dirs[0], "/home/ann/games");
    EXPECT_STREQ(search.dirs[1], "/opt/q/libexec/quendravil");
    EXPECT_STREQ(search.dirs[2], "/opt/q/share/quendravil");

    // Started in the executable's folder: searched once, as the working directory.
    PlanDataDirSearch("/opt/q/bin", "/opt/q/bin/./", "..", &search);
    ASSERT_EQ(search.dirsLen, 2);
    EXPECT_STREQ(search.dirs[0], "/opt/q/bin");
    EXPECT_STREQ(search.dirs[1], "/opt/q");

    // Above the root stays at the root; no working directory known.
    PlanDataDirSearch(NULL, "/x", "../../../y//z", &search);
    ASSERT_EQ(search.dirsLen, 2);
    EXPECT_FALSE(search.firstIsWorkingDir);
    EXPECT_STREQ(search.dirs[0], "/x");
    EXPECT_STREQ(search.dirs[1], "/y/z");

    // A path that does not fit is not searched.
    const std::string tooLong = "/" + std::string(DATADIR_CAPACITY, 'a');
    PlanDataDirSearch(tooLong.c_str(), "/x", NULL, &search);
    ASSERT_EQ(search.dirsLen, 1);
    EXPECT_FALSE(search.firstIsWorkingDir);
    EXPECT_STREQ(search.dirs[0], "/x");
}

TEST_F(DataDirTest, NowhereNamesEveryFolderSearchedAndWhatToDo) {
    static DataDirSearch search;
    PlanDataDirSearch("/a/b", "/c/d", "../e", &search);
    char text[1024] = {0};
    FILE* f = fmemopen(text, sizeof(text) - 1, "w");
    ASSERT_NE(f, nullptr);
    ReportDataDirNowhere(&search, "res-temp/corner-tiles.png", f);
    fclose(f);
    EXPECT_STREQ(text, "quendravil: the engine's pictures (res-temp/corner-tiles.png ...) are in "
                       "none of: /a/b, /c/d, /c/e; run the game from its folder or reinstall it\n");
}

TEST_F(DataDirTest, PicturePathsTakeTheRoot) {
    EXPECT_STREQ(PicturePath(PICTURE_TEXTBOX), "res-temp/textbox.png");
    SetDataRoot("/opt/q/share/quendravil/");
    EXPECT_STREQ(PicturePath(PICTURE_TEXTBOX), "/opt/q/share/quendravil/res-temp/textbox.png");
    EXPECT_STREQ(PicturePath(PICTURE_FONT_LW),
                 "/opt/q/share/quendravil/res/rip/fnt/maintext-lw.png");
    EXPECT_STREQ(PictureTablePath(PICTURE_TEXTBOX), "res-temp/textbox.png");
    EXPECT_EQ(PicturePath(PICTURE_COUNT), nullptr);
    SetDataRoot("");
    EXPECT_STREQ(PicturePath(PICTURE_TEXTBOX), "res-temp/textbox.png");
}

} // namespace
