#!/usr/bin/env python3
"""Runs the window's opening benchmark on the demo theme from an empty folder, as tools/dev bench
runs it from the project's root, and checks that it leaves nothing there: a benchmark works in a
temporary folder and never writes into the tree (the editor it drives writes its log into the
folder it is started from).

usage: check_bench_folder.py KESTROVA_BUILD WINDOW_OPEN_BENCH MANIFEST
"""
import glob
import os
import subprocess
import sys
import tempfile


def main():
    builder, bench, manifest = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="kestrova-bench-folder-") as work:
        env = dict(os.environ, TMPDIR=work, QT_QPA_PLATFORM="offscreen")
        themes = os.path.join(work, "themes")
        started = os.path.join(work, "started-here")
        os.mkdir(themes)
        os.mkdir(started)
        subprocess.run([builder, "-o", themes, manifest], check=True, env=env,
                       stdout=subprocess.DEVNULL)
        [archive] = glob.glob(os.path.join(themes, "*.sdt"))
        subprocess.run([bench, archive, "1"], check=True, env=env, cwd=started,
                       stdout=subprocess.DEVNULL)
        left = sorted(os.listdir(started))
        if left:
            sys.exit(f"{os.path.basename(bench)} left {left} in the folder it was started from")
    print("nothing left behind")


if __name__ == "__main__":
    main()
