// Start-up with one of the game's pictures missing or damaged: the failure is reported as the
// loaders say, every other picture still loads, and the game runs on: every frame returns the
// result of its copy into the window, 0, whichever drawing step the missing picture fails.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bitflag.h"
#include "game.h"
#include "player.h"
#include "room.h"
#include "statusflag.h"
#include "support.h"
#include "textbox.h"
#include "textdraw.h"
#include "utils.h"

namespace fs = std::filesystem;

namespace {

enum class Slot { LwSprite, DwSprite, Background, CornerTiles, Slope, LwFont, DwFont, Box };

// The drawing steps of a frame whose result a missing picture makes non-zero. The frame keeps
// only the last result, that of the copy into the window, so it still returns 0.
enum FailingStep : unsigned {
    FAILS_NONE = 0,
    FAILS_ROOM = 1u << 0,        // the background blit: no picture to blit
    FAILS_PLAYER_LW = 1u << 1,   // the sprite blit in the light world
    FAILS_PLAYER_DW = 1u << 2,   // the sprite blit in the dark world
    FAILS_ROOM_GIZMOS = 1u << 3, // stops at the room's slope, whose corner cell has no sheet
};

struct Picture {
    const char* path;
    Slot slot;
    const char* stderrLine; // what start-up writes to standard error, "" for nothing
    int initResult;         // InitGame's result
    unsigned failing;       // FailingStep bits
};

// A missing slope picture, font sheet or box picture fails blits whose results nothing passes on:
// the frame does not take the slope's, and DrawText (so DrawTextbox too) returns 0 regardless.
const Picture pictures[] = {
    {"res/edit/spr/mainchara-lw.png", Slot::LwSprite, "InitPlayer: Could not load sprites\n", 1,
     FAILS_PLAYER_LW},
    {"res/rip/spr/mainchara-dw.png", Slot::DwSprite, "InitPlayer: Could not load sprites\n", 1,
     FAILS_PLAYER_DW},
    {"res/rip/bg/tovrelclass.png", Slot::Background, "", 0, FAILS_ROOM},
    {"res-temp/corner-tiles.png", Slot::CornerTiles, "", 0, FAILS_ROOM_GIZMOS},
    {"res-temp/slope.png", Slot::Slope, "", 0, FAILS_NONE},
    {"res/rip/fnt/maintext-lw.png", Slot::LwFont, "InitFonts: Could not load bitmap font files\n",
     1, FAILS_NONE},
    {"res/rip/fnt/maintext-dw.png", Slot::DwFont, "InitFonts: Could not load bitmap font files\n",
     1, FAILS_NONE},
    {"res-temp/textbox.png", Slot::Box, "", 1, FAILS_NONE},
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

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.picture.path << (c.damaged ? " damaged" : " missing");
}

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
    int nonZeroFrames = 0;
    int firstNonZero = -1;
    for (int frame = 0; frame < 120; frame++) {
        st->vPad = frame < 60 ? VKEY_UP_HELD : VKEY_ACCEPT;
        if (frame == 60) {
            ToggleFlag(&st->statusFlags, STATUS_IS_DARK_WORLD);
        }
        st->statusFlags &= ~(Uint32)STATUS_QUIT;
        updateGame(st.get());
        if (drawGame(st.get()) != 0) {
            nonZeroFrames++;
            firstNonZero = firstNonZero < 0 ? frame : firstNonZero;
        }
        endFrame(st.get());
    }
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nonZeroFrames, 0) << "first at frame " << firstNonZero;
    // A failed blit is reported only through results: no frame writes a warning.
    EXPECT_EQ(err, "");
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;

    // The steps themselves do see the missing picture, each in its own result.
    const unsigned failing = c.picture.failing;
    SDL_Surface* world = st->vScreen240;
    EXPECT_EQ(DrawRoom(&st->room, world) != 0, (failing & FAILS_ROOM) != 0);
    EXPECT_EQ(DrawPlayer(&st->player, world, 0) != 0, (failing & FAILS_PLAYER_LW) != 0);
    EXPECT_EQ(DrawPlayer(&st->player, world, STATUS_IS_DARK_WORLD) != 0,
              (failing & FAILS_PLAYER_DW) != 0);
    EXPECT_EQ(DrawRoomGizmos(&st->room, world) != 0, (failing & FAILS_ROOM_GIZMOS) != 0);
    EXPECT_EQ(DrawPlayerGizmos(&st->player, world), 0);
    const String text = {"AB", 2};
    EXPECT_EQ(DrawText(text, &st->fonts, st->vScreen480, FONT_MAIN_LW, Vec2{0.0f, 0.0f}), 0);
    EXPECT_EQ(DrawText(text, &st->fonts, st->vScreen480, FONT_MAIN_DW, Vec2{0.0f, 0.0f}), 0);
    st->textbox.shouldDraw = SDL_TRUE;
    st->textbox.msgToDraw = -1;
    st->textbox.charsDrawn = 5;
    for (SDL_bool isDW : {SDL_FALSE, SDL_TRUE}) {
        EXPECT_EQ(DrawTextbox(&st->textbox, st->room.msgs, isDW, &st->fonts, st->vScreen480), 0)
            << "dark world " << isDW;
    }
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
