// Golden frames: a window's picture against a reference PNG of the repository, the one
// comparison of every test that holds a frame to its golden file.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

// The surface's pixels as tightly packed RGB rows.
std::vector<unsigned char> SurfaceRGB(SDL_Surface* s);
// True under QUENDRAVIL_GOLDEN_UPDATE=1 (make golden): references are written, not compared.
bool GoldenUpdating(void);
// Compares rgb, w x h pixels, with the PNG at ref. When updating, writes ref instead; a
// reference the run already wrote with other pixels is refused, so two scenes sharing a name
// cannot overwrite each other unseen. A frame that differs is written beside the build as
// golden-actual-<actualName>.png. Returns "" or what is wrong, in words.
std::string CompareWithGolden(const std::vector<unsigned char>& rgb, int w, int h,
                              const std::string& ref, const std::string& actualName);
// The comparison alone, updating or not, and writing nothing: "" when rgb equals the PNG at ref,
// else what differs.
std::string DifferenceFromGolden(const std::vector<unsigned char>& rgb, int w, int h,
                                 const std::string& ref);
