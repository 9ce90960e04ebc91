"""The real executable's start-up failures: it reports them and ends with a non-zero code."""
import os
import subprocess
import sys

from harness import run_cases

EXE, SHIM = sys.argv[1], sys.argv[2]


def run(extra_env):
    env = dict(os.environ)
    env.update({"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"})
    env.update(extra_env)
    return subprocess.run([EXE], env=env, capture_output=True, text=True, timeout=60)


def refused_video_mode():
    r = run({"LD_PRELOAD": SHIM, "ASAN_OPTIONS": "verify_asan_link_order=0:detect_leaks=1"})
    assert r.returncode != 0, f"exit code {r.returncode}"
    assert r.stdout == "setVideoRes: Changing screen resolution to 640 x 480\n", r.stdout
    assert "WARNING: InitGame returned error: `video mode refused by the test`\n" in r.stderr, \
        r.stderr


def sdl_init_fails():
    r = run({"SDL_VIDEODRIVER": "no-such-driver"})
    assert r.returncode != 0, f"exit code {r.returncode}"
    assert r.stderr.startswith("WARNING: SDL_Init in main returned error: `"), r.stderr
    assert r.stdout == "", r.stdout


run_cases([("refused video mode", refused_video_mode), ("SDL_Init fails", sdl_init_fails)])
