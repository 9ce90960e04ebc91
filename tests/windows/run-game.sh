#!/bin/sh
# Starts the unpacked Windows game under Wine as a player would: from its own folder, as by a
# double click, or from QUENDRAVIL_WINDOWS_FROM, as from a command prompt there; with the
# arguments given, no SDL driver named and nothing preloaded into Wine.
app=$(cd "$QUENDRAVIL_WINDOWS_APP" && pwd) || exit 127
cd "${QUENDRAVIL_WINDOWS_FROM:-$app}" || exit 127
unset LD_PRELOAD _STDBUF_I _STDBUF_O _STDBUF_E SDL_VIDEODRIVER SDL_AUDIODRIVER
exec wine "$app/quendravil.exe" "$@"
