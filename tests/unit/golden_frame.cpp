// Golden frames for the unit tests: the references are PNG files under tests/golden/, read with
// the game's own decoder and written with stb_image_write, compiled here once.
#include "golden_frame.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "SDL_stbimage.h"
#include "support.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// The references this run wrote, by path, with their pixels.
static std::map<std::string, std::vector<unsigned char>> written;

static std::string rgbText(const unsigned char* p);

std::vector<unsigned char> SurfaceRGB(SDL_Surface* s) {
    // Packed without row padding, so the index below uses the width and not the pitch: in a
    // surface 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    std::vector<unsigned char> rgb((size_t)s->w * (size_t)s->h * 3);
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            const Uint32 c = GetRGB(s, x, y);
            const size_t i = ((size_t)y * (size_t)s->w + (size_t)x) * 3;
            rgb[i] = (unsigned char)(c >> 16);
            rgb[i + 1] = (unsigned char)(c >> 8);
            rgb[i + 2] = (unsigned char)c;
        }
    }
    return rgb;
}

bool GoldenUpdating(void) {
    // Only the exact text "1" switches to writing; unset, empty or "true" still compares.
    const char* update = getenv("QUENDRAVIL_GOLDEN_UPDATE");
    return update != nullptr && std::string(update) == "1";
}

std::string CompareWithGolden(const std::vector<unsigned char>& rgb, int w, int h,
                              const std::string& ref, const std::string& actualName) {
    if (GoldenUpdating()) {
        // Looked up before the write, so a refused frame leaves the earlier PNG as it was. Equal
        // pixels under the same path pass and are simply written again.
        const auto earlier = written.find(ref);
        if (earlier != written.end() && earlier->second != rgb) {
            return ref + " was written earlier in this run with other pixels";
        }
        if (stbi_write_png(ref.c_str(), w, h, 3, rgb.data(), w * 3) == 0) {
            return "cannot write " + ref;
        }
        // Recorded only once the PNG is written, so a failed write does not count as an earlier
        // one.
        written[ref] = rgb;
        return "";
    }
    std::string problem = DifferenceFromGolden(rgb, w, h, ref);
    // A missing reference or one of another size lands here too, so the actual frame is written in
    // those cases as well as for differing pixels.
    if (!problem.empty()) {
        const std::string out =
            std::string(QUENDRAVIL_BINARY_DIR) + "/golden-actual-" + actualName + ".png";
        stbi_write_png(out.c_str(), w, h, 3, rgb.data(), w * 3);
        problem += "; the actual frame is " + out;
    }
    return problem;
}

std::string DifferenceFromGolden(const std::vector<unsigned char>& rgb, int w, int h,
                                 const std::string& ref) {
    SDL_Surface* expected = STBIMG_Load(ref.c_str());
    if (expected == nullptr) {
        return "no reference " + ref + " (run make golden): " + SDL_GetError();
    }
    std::string problem;
    // Must come before the pixel loop, which steps through both pictures with w, h and 3 bytes a
    // pixel. A reference with an alpha channel has 4 and is reported here.
    if (expected->w != w || expected->h != h || expected->format->BytesPerPixel != 3) {
        problem = ref + " is " + std::to_string(expected->w) + " x " + std::to_string(expected->h) +
                  " at " + std::to_string(expected->format->BytesPerPixel) +
                  " bytes a pixel, not " + std::to_string(w) + " x " + std::to_string(h) + " RGB";
    } else {
        long differing = 0;
        std::string first;
        for (int y = 0; y < h; y++) {
            // The decoded surface may pad its rows, so its rows are found by pitch while rgb's are
            // found by width.
            const unsigned char* row =
                (const unsigned char*)expected->pixels + (size_t)y * (size_t)expected->pitch;
            for (int x = 0; x < w; x++) {
                const unsigned char* got = &rgb[((size_t)y * (size_t)w + (size_t)x) * 3];
                // The count goes up only when the bytes differ, because && skips its right side
                // otherwise. With three differing pixels it tests 0, 1 and 2: the text is built
                // once, for the topmost, leftmost pixel, and the count ends at 3.
                if (memcmp(row + x * 3, got, 3) != 0 && differing++ == 0) {
                    // Appended, not added: GCC 12 at -O3 takes "(" + a temporary for an
                    // overlapping copy and, under -Werror, stops the build.
                    first.append("(")
                        .append(std::to_string(x))
                        .append(", ")
                        .append(std::to_string(y))
                        .append("): ")
                        .append(rgbText(got))
                        .append(" where the reference has ")
                        .append(rgbText(row + x * 3));
                }
            }
        }
        if (differing != 0) {
            problem = std::to_string(differing) + " pixels differ from " + ref + ", the first at " +
                      first;
        }
    }
    // Both branches meet here, so the reference is freed whether it matched or not.
    SDL_FreeSurface(expected);
    return problem;
}

static std::string rgbText(const unsigned char* p) {
    // to_string takes each byte as an int, giving decimal numbers such as "255,0,16" and not
    // characters.
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}
