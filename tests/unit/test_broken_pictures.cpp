// Start-up with one of the game's pictures missing or damaged: the failure is reported as the
// loaders say, every other picture still loads, and the game runs on without crashing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bitflag.h"
#include "game.h"
#include "statusflag.h"
#include "support.h"
#include "utils.h"

namespace fs = std::filesystem;

namespace {

enum class Slot { LwSprite, DwSprite, Background, CornerTiles, Slope, LwFont, DwFont, Box };

struct Picture {
    const char* path;
    Slot slot;
    const char* stderrLine; // what start-up writes to standard error, "" for nothing
    int initResult;         // InitGame's result
};

const Picture pictures[] = {
    {"res/edit/spr/mainchara-lw.png", Slot::LwSprite, "InitPlayer: Could not load sprites\n", 1},
    {"res/rip/spr/mainchara-dw.png", Slot::DwSprite, "InitPlayer: Could not load sprites\n", 1},
    {"res/rip/bg/tovrelclass.png", Slot::Background, "", 0},
    {"res-temp/corner-tiles.png", Slot::CornerTiles, "", 0},
    {"res-temp/slope.png", Slot::Slope, "", 0},
    {"res/rip/fnt/maintext-lw.png", Slot::LwFont, "InitFonts: Could not load bitmap font files\n",
     1},
    {"res/rip/fnt/maintext-dw.png", Slot::DwFont, "InitFonts: Could not load bitmap font files\n",
     1},
    {"res-temp/textbox.png", Slot::Box, "", 1},
};

// The file cut just after its first IDAT chunk has begun: a sound header, no pixel data.
std::vector<char> Damaged(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t pos = 8;
    while (pos + 8 <= bytes.size()) {
        Uint32 len = ((Uint32)(Uint8)bytes[pos] << 24) | ((Uint32)(Uint8)bytes[pos + 1] << 16) |
                     ((Uint32)(Uint8)bytes[pos + 2] << 8) | (Uint32)(Uint8)bytes[pos + 3];
        if (std::string(&bytes[pos + 4], 4) == "IDAT") {
            bytes.resize(pos + 8 + 4);
            return bytes;
        }
        pos += 12 + len;
    }
    ADD_FAILURE() << "no IDAT in " << file;
    return bytes;
}

struct BrokenCase {
    Picture picture;
    bool damaged; // false: the file is missing
};

std::string CaseName(const testing::TestParamInfo<BrokenCase>& info) {
    std::string name = fs::path(info.param.picture.path).stem().string();
    for (char& c : name) {
        if (c == '-') {
            c = '_';
        }
    }
    return name + (info.param.damaged ? "_damaged" : "_missing");
}

class BrokenPicture : public testing::TestWithParam<BrokenCase> {
  protected:
    void SetUp() override {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        }
        oldDir = fs::current_path();
        dir = fs::temp_directory_path() / ("quendravil-pictures-" + std::to_string(getpid()));
        fs::remove_all(dir);
        for (const Picture& p : pictures) {
            fs::create_directories((dir / p.path).parent_path());
            fs::copy_file(SourcePath(p.path), dir / p.path);
        }
        const Picture& broken = GetParam().picture;
        if (GetParam().damaged) {
            std::vector<char> bytes = Damaged(SourcePath(broken.path));
            std::ofstream out(dir / broken.path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), (std::streamsize)bytes.size());
        } else {
            fs::remove(dir / broken.path);
        }
        fs::current_path(dir);
        st.reset(new GameState());
    }
    void TearDown() override {
        FreeGame(st.get());
        fs::current_path(oldDir);
        fs::remove_all(dir);
    }

    SDL_Surface* Loaded(Slot s) {
        switch (s) {
            case Slot::LwSprite:
                return st->player.lwSprite;
            case Slot::DwSprite:
                return st->player.dwSprite;
            case Slot::Background:
                return st->room.sheet.img;
            case Slot::CornerTiles:
                return st->room.slopespr;
            case Slot::Slope:
                return nullptr; // private to the shell; checked through the loader below
            case Slot::LwFont:
                return st->fonts.lwMain;
            case Slot::DwFont:
                return st->fonts.dwMain;
            case Slot::Box:
                return st->textbox.graphic;
        }
        return nullptr;
    }

    fs::path oldDir;
    fs::path dir;
    std::unique_ptr<GameState> st;
};

TEST_P(BrokenPicture, IsReportedAndTheGameRunsOn) {
    const BrokenCase& c = GetParam();
    std::string reason;
    if (c.damaged) {
        EXPECT_EQ(LoadImage(c.picture.path), nullptr);
        reason = SDL_GetError();
        EXPECT_EQ(reason.rfind("STBIMG_Load_RW(): Couldn't load image: ", 0), 0u) << reason;
    }

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int result = InitGame(st.get());
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(result, c.picture.initResult);
    EXPECT_EQ(out, "setVideoRes: Changing screen resolution to 640 x 480\n");
    EXPECT_EQ(err, c.picture.stderrLine);
    for (const Picture& p : pictures) {
        if (p.slot == Slot::Slope) {
            continue;
        }
        if (p.slot == c.picture.slot) {
            EXPECT_EQ(Loaded(p.slot), nullptr) << p.path;
        } else {
            EXPECT_NE(Loaded(p.slot), nullptr) << p.path << " should still load";
        }
    }
    if (c.picture.slot == Slot::Slope) {
        EXPECT_EQ(LoadImage(c.picture.path), nullptr);
    }

    // Walk, open a dialogue and turn every overlay on, so that each picture would be drawn.
    st->statusFlags = STATUS_DRAW_FPS | STATUS_DRAW_GIZMOS | STATUS_QUIT_KEY_HELD;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 120; frame++) {
        st->vPad = frame < 60 ? VKEY_UP_HELD : VKEY_ACCEPT;
        if (frame == 60) {
            ToggleFlag(&st->statusFlags, STATUS_IS_DARK_WORLD);
        }
        st->statusFlags &= ~(Uint32)STATUS_QUIT;
        updateGame(st.get());
        drawGame(st.get());
        endFrame(st.get());
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    SUCCEED() << "120 frames ran";
}

std::vector<BrokenCase> AllCases() {
    std::vector<BrokenCase> cases;
    for (const Picture& p : pictures) {
        cases.push_back({p, false});
        cases.push_back({p, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pictures, BrokenPicture, testing::ValuesIn(AllCases()), CaseName);

} // namespace
