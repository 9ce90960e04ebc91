#!/bin/sh
# Starts the unpacked Windows game under Wine from its own folder, as a player double-clicking
# it would: no SDL driver named, nothing preloaded into Wine.
cd "$QUENDRAVIL_WINDOWS_APP" || exit 127
unset LD_PRELOAD _STDBUF_I _STDBUF_O _STDBUF_E SDL_VIDEODRIVER SDL_AUDIODRIVER
exec wine ./quendravil.exe
