"""The Windows tests' fixture. `prefix.py setup ZIP WORK` unpacks the zip into WORK/app and
makes a new Wine prefix in WORK/prefix, once per test run; `prefix.py cleanup WORK` ends what is
left of Wine, in that prefix and in the tests' copies of it."""
import os
import shutil
import subprocess
import sys
import time
import zipfile

from wine import app_dir, copies, stop_wine, wine_env


def setup(zip_path, work):
    if os.path.isdir(work):
        for old in [work] + copies(work):
            stop_wine(old)
        shutil.rmtree(work)
    os.makedirs(work)
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(app_dir(work))
    env = wine_env(work)
    # The prefix is made without a display: nothing of it is shown.
    env.pop("DISPLAY", None)
    start = time.time()
    r = subprocess.run(["wineboot", "--init"], env=env, capture_output=True, text=True,
                       timeout=600)
    subprocess.run(["wineserver", "-w"], env=env, capture_output=True, timeout=600)
    took = time.time() - start
    if r.returncode != 0 or not os.path.isdir(os.path.join(env["WINEPREFIX"], "drive_c")):
        print(f"wineboot failed ({r.returncode}): {r.stdout}{r.stderr}")
        return 1
    print(f"Wine prefix made in {took:.1f} s; {zip_path} unpacked into {app_dir(work)}")
    return 0


def main():
    if sys.argv[1:2] == ["setup"] and len(sys.argv) == 4:
        return setup(sys.argv[2], sys.argv[3])
    if sys.argv[1:2] == ["cleanup"] and len(sys.argv) == 3:
        if os.path.isdir(sys.argv[2]):
            for work in [sys.argv[2]] + copies(sys.argv[2]):
                stop_wine(work)
        return 0
    print(__doc__)
    return 2


sys.exit(main())
