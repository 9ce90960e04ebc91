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
#include "missing_pictures.h"
#include "pictures.h"
#include "player.h"
#include "room.h"
#include "statusflag.h"
#include "support.h"
#include "textbox.h"
#include "textdraw.h"
#include "utils.h"

namespace fs = std::filesystem;

namespace {

// The drawing steps of a frame whose result a missing picture makes non-zero. The frame keeps
// only the last result, that of the copy into the window, so it still returns 0.
enum FailingStep : unsigned {
    FAILS_NONE = 0,
    FAILS_ROOM = 1u << 0,        // the background blit: no picture to blit
    FAILS_PLAYER_LW = 1u << 1,   // the sprite blit in the light world
    FAILS_PLAYER_DW = 1u << 2,   // the sprite blit in the dark world
    FAILS_ROOM_GIZMOS = 1u << 3, // stops at the room's slope, whose corner cell has no sheet
};

// FailingStep bits of each picture, in PictureFile's order. A missing slope picture, font sheet
// or box picture fails blits whose results nothing passes on: the frame does not take the
// slope's, and DrawText (so DrawTextbox too) returns 0 regardless.
const unsigned FAILING[PICTURE_COUNT] = {
    FAILS_PLAYER_LW,   // PICTURE_SPRITES_LW
    FAILS_PLAYER_DW,   // PICTURE_SPRITES_DW
    FAILS_ROOM,        // PICTURE_BACKGROUND
    FAILS_ROOM_GIZMOS, // PICTURE_CORNER_TILES
    FAILS_NONE,        // PICTURE_SLOPE
    FAILS_NONE,        // PICTURE_FONT_LW
    FAILS_NONE,        // PICTURE_FONT_DW
    FAILS_NONE,        // PICTURE_TEXTBOX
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
    MissingPicture picture;
    bool damaged; // false: the file is missing
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << PicturePath(c.picture.picture) << (c.damaged ? " damaged" : " missing");
}

std::string CaseName(const testing::TestParamInfo<BrokenCase>& info) {
    std::string name = fs::path(PicturePath(info.param.picture.picture)).stem().string();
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
        for (int p = 0; p < PICTURE_COUNT; p++) {
            const char* path = PicturePath((PictureFile)p);
            fs::create_directories((dir / path).parent_path());
            fs::copy_file(SourcePath(path), dir / path);
        }
        const char* broken = PicturePath(GetParam().picture.picture);
        if (GetParam().damaged) {
            std::vector<char> bytes = Damaged(SourcePath(broken));
            std::ofstream out(dir / broken, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), (std::streamsize)bytes.size());
        } else {
            fs::remove(dir / broken);
        }
        fs::current_path(dir);
        st.reset(new GameState());
    }
    void TearDown() override {
        FreeGame(st.get());
        fs::current_path(oldDir);
        fs::remove_all(dir);
    }

    SDL_Surface* Loaded(PictureFile p) {
        switch (p) {
            case PICTURE_SPRITES_LW:
                return st->player.lwSprite;
            case PICTURE_SPRITES_DW:
                return st->player.dwSprite;
            case PICTURE_BACKGROUND:
                return st->room.sheet.img;
            case PICTURE_CORNER_TILES:
                return st->room.slopespr;
            case PICTURE_SLOPE:
                return nullptr; // private to the shell; checked through the loader below
            case PICTURE_FONT_LW:
                return st->fonts.lwMain;
            case PICTURE_FONT_DW:
                return st->fonts.dwMain;
            case PICTURE_TEXTBOX:
                return st->textbox.graphic;
            case PICTURE_COUNT:
                break;
        }
        return nullptr;
    }

    fs::path oldDir;
    fs::path dir;
    std::unique_ptr<GameState> st;
};

TEST_P(BrokenPicture, IsReportedAndTheGameRunsOn) {
    const BrokenCase& c = GetParam();
    const PictureFile broken = c.picture.picture;
    std::string reason;
    if (c.damaged) {
        EXPECT_EQ(LoadImage(PicturePath(broken)), nullptr);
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
    EXPECT_EQ(err, *c.picture.line != '\0' ? std::string(c.picture.line) + "\n" : "");
    for (int i = 0; i < PICTURE_COUNT; i++) {
        const PictureFile p = (PictureFile)i;
        if (p == PICTURE_SLOPE) {
            continue;
        }
        if (p == broken) {
            EXPECT_EQ(Loaded(p), nullptr) << PicturePath(p);
        } else {
            EXPECT_NE(Loaded(p), nullptr) << PicturePath(p) << " should still load";
        }
    }
    if (broken == PICTURE_SLOPE) {
        EXPECT_EQ(LoadImage(PicturePath(broken)), nullptr);
    }
    // Placed at its start, or, without a sprite sheet, left where the zero-filled state has it.
    const Vec2 start = c.picture.playerPlaced ? Vec2{260.0f, 110.0f} : Vec2{0.0f, 0.0f};
    EXPECT_EQ(st->player.pos.x, start.x);
    EXPECT_EQ(st->player.pos.y, start.y);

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
    const unsigned failing = FAILING[broken];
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
    for (const MissingPicture& p : MISSING_PICTURES) {
        cases.push_back({p, false});
        cases.push_back({p, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pictures, BrokenPicture, testing::ValuesIn(AllCases()), CaseName);

} // namespace
