// The one place that tells the SDL runtimes apart, by the version the linked library reports:
// the classic library, sdl12-compat (which numbers its releases from 1.2.50 on), or another
// implementation of the interface.
#include "sdlruntime.h"

enum {
    SDL12_COMPAT_FIRST_PATCH = 50,
    RUNTIME_UNKNOWN = -1,
};

static int runtime = RUNTIME_UNKNOWN;

SdlRuntime GetSdlRuntime(void) {
    if (runtime == RUNTIME_UNKNOWN) {
        const SDL_version* v = SDL_Linked_Version();
        if (v != NULL && v->major == 1 && v->minor == 2) {
            runtime =
                v->patch < SDL12_COMPAT_FIRST_PATCH ? RUNTIME_CLASSIC_SDL : RUNTIME_SDL12_COMPAT;
        } else {
            runtime = RUNTIME_OTHER;
        }
    }
    return (SdlRuntime)runtime;
}
