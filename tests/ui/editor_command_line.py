#!/usr/bin/env python3
"""Runs the editor with --help and --version, as a person does in a terminal: without a display,
it prints what its manual page describes and ends with status 0, opening no window and no file.
A command line it cannot take is told on stderr with the usage, with status 2, again without a
display.

Usage: editor_command_line.py PROGRAM VERSION"""

import os
import subprocess
import sys
import tempfile


def main():
    program, version = os.path.abspath(sys.argv[1]), sys.argv[2]
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    cases = [
        (["--help"], "usage: kestrova [THEME.sdt]\n"),
        (["--version"], f"Kestrova {version}\n"),
        (["--help", "Theme.sdt"], "usage: kestrova [THEME.sdt]\n"),
        (["-h"], "usage: kestrova [THEME.sdt]\n"),
        (["Theme.sdt", "--version"], f"Kestrova {version}\n"),
    ]
    wrong = [
        (["--bogus"], "kestrova: unknown option --bogus\nusage: kestrova [THEME.sdt]\n"),
        (["-x", "Theme.sdt"], "kestrova: unknown option -x\n"),
        (["--version=2"], "kestrova: --version takes no value\n"),
        (["One.sdt", "Two.sdt"], "kestrova: only one theme, please\n"),
    ]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        for args, start, status in ([(args, start, 0) for args, start in cases] +
                                    [(args, start, 2) for args, start in wrong]):
            try:
                run = subprocess.run([program, *args], cwd=scratch, env=env, capture_output=True,
                                     text=True, timeout=30)
            except subprocess.TimeoutExpired:
                failures.append(f"{args}: still running after 30 s")
                continue
            printed, silent = (run.stdout, run.stderr) if status == 0 else (run.stderr, run.stdout)
            if run.returncode != status or not printed.startswith(start) or silent:
                failures.append(f"{args}: status {run.returncode}\nstdout: {run.stdout!r}\n"
                                f"stderr: {run.stderr!r}")
        # Nothing written where it was started: no log, no folders.
        if os.listdir(scratch):
            failures.append(f"left behind: {sorted(os.listdir(scratch))}")
    if failures:
        raise SystemExit("\n".join(failures))


if __name__ == "__main__":
    main()
