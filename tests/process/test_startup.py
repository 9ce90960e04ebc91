"""The real executable's start-up: its failures are reported and end it with a non-zero code;
it starts without a word from SDL's audio on a machine with no sound device; and it finds the
engine's data from any working directory, or says where it looked, without blaming the map."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from harness import run_cases

EXE, SHIM = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLASSROOM = os.path.join(SOURCE, "res/rooms/classroom.tmj")
VIDEO_LINE = "setVideoRes: Changing screen resolution to 640 x 480"
RUN_FOR = 1.5


# No SDL_AUDIODRIVER: the game must not start the audio, which on a machine without a sound
# device prints the ALSA library's complaints.
def run(extra_env, args=(), cwd=None, exe=EXE):
    env = dict(os.environ)
    env.pop("SDL_AUDIODRIVER", None)
    env.update({"SDL_VIDEODRIVER": "dummy"})
    env.update(extra_env)
    return subprocess.run([exe, *args], env=env, capture_output=True, text=True, timeout=60,
                          cwd=cwd)


def start_and_stop(args=(), cwd=None):
    """Runs the game under the dummy video driver for a while; (stdout, stderr) once stopped."""
    env = dict(os.environ)
    env.pop("SDL_AUDIODRIVER", None)
    env["SDL_VIDEODRIVER"] = "dummy"
    proc = subprocess.Popen([EXE, *args], cwd=cwd, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, start_new_session=True)
    try:
        time.sleep(RUN_FOR)
        running = proc.poll() is None
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGTERM)
        out, err = proc.communicate(timeout=10)
    assert running, f"the game ended with {proc.returncode}: {out!r} {err!r}"
    return out, err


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


def no_audio_noise():
    out, err = start_and_stop()
    assert VIDEO_LINE in out.splitlines(), out
    assert "ALSA" not in err and err == "", err


def check_from_another_folder():
    with tempfile.TemporaryDirectory() as folder:
        rel = os.path.relpath(CLASSROOM, folder)
        r = run({}, ["--check", rel], cwd=folder)
        assert (r.returncode, r.stdout, r.stderr) == (0, f"{rel}: 0 errors, 0 warnings\n", ""), \
            (r.returncode, r.stdout, r.stderr)


def play_from_another_folder():
    with tempfile.TemporaryDirectory() as folder:
        out, err = start_and_stop([CLASSROOM], cwd=folder)
    assert VIDEO_LINE in out.splitlines(), out
    assert err == "", err


def data_nowhere():
    """An executable with no data beside it, started in a folder without it: one line naming
    every folder searched, exit code 2, for a check, a map to play and the classroom alike."""
    with tempfile.TemporaryDirectory() as tmp:
        lone = os.path.join(tmp, "lone")
        home = os.path.join(tmp, "home")
        os.makedirs(lone)
        os.makedirs(home)
        exe = os.path.join(lone, "quendravil")
        shutil.copy2(EXE, exe)
        # The installed layout's data folder, seen from this executable's folder.
        prefix_data = os.path.normpath(os.path.join(lone, "../../share/quendravil"))
        line = ("quendravil: the engine's pictures (res-temp/corner-tiles.png ...) are in none "
                f"of: {home}, {lone}, {prefix_data}; run the game from its folder or reinstall "
                "it\n")
        for args in (["--check", CLASSROOM], [CLASSROOM], []):
            r = run({"ASAN_OPTIONS": "detect_leaks=0"}, args, cwd=home, exe=exe)
            assert (r.returncode, r.stdout, r.stderr) == (2, "", line), \
                (args, r.returncode, r.stdout, r.stderr)
        # --help and --version need no data.
        r = run({}, ["--version"], cwd=home, exe=exe)
        assert r.returncode == 0 and r.stdout.startswith("quendravil "), (r.returncode, r.stdout)


run_cases([("refused video mode", refused_video_mode), ("SDL_Init fails", sdl_init_fails),
           ("no ALSA line without SDL_AUDIODRIVER", no_audio_noise),
           ("--check of a map from another folder", check_from_another_folder),
           ("a map played from another folder", play_from_another_folder),
           ("no data anywhere: one line naming the folders, exit code 2", data_nowhere)])
