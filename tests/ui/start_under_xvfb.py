#!/usr/bin/env python3
"""Starts the editor as shipped on a virtual X display, waits for its main window to show and
takes a screenshot of it from outside, as a person would see it: xwininfo (x11-utils) finds the
window, ImageMagick's import takes the picture. Checks the picture: the client area is 946 x 510
pixels below the menu bar, and it is painted, not one flat colour.

Usage: start_under_xvfb.py PROGRAM [SCREENSHOT.png]
Prints the time from launch until the painted window was seen and the memory the editor then
used. The shipped program holds no hook for any of this; kestrova_first_paint_bench (bench/)
times the first paint from inside."""

import os
import re
import struct
import subprocess
import sys
import tempfile
import time

TIMEOUT = 60
# The window and the screen's own background are flat; the window as painted has its artwork,
# captions and fields.
PAINTED_COLOURS = 16


def png_size(path):
    with open(path, "rb") as picture:
        header = picture.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise SystemExit(f"{path} is not a PNG file")
    return struct.unpack(">II", header[16:24])


def viewable_window():
    """The editor's main window once it is mapped: nothing else runs on this display."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True)
    for window in re.findall(r'^\s*(0x[0-9a-f]+) "[^"\n]*Kestrova[^"\n]*":', tree.stdout, re.M):
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True)
        if "Map State: IsViewable" in info.stdout:
            return window
    return None


def painted(window, shot):
    taken = subprocess.run(["import", "-silent", "-window", window, shot], capture_output=True)
    if taken.returncode != 0:
        return False
    colours = subprocess.run(["identify", "-format", "%k", shot], capture_output=True, text=True)
    return colours.returncode == 0 and int(colours.stdout or 0) >= PAINTED_COLOURS


def resident_kilobytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def on_display(program, shot, scratch):
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", TZ="UTC")
    started = time.monotonic()
    editor = subprocess.Popen([program], cwd=scratch, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
    try:
        while True:
            if editor.poll() is not None:
                raise SystemExit(f"the editor ended with status {editor.returncode} before its "
                                 f"window showed:\n{editor.stdout.read()}")
            window = viewable_window()
            if window and painted(window, shot):
                break
            if time.monotonic() - started > TIMEOUT:
                raise SystemExit(f"no painted editor window after {TIMEOUT} s")
            time.sleep(0.05)
        shown_ms = (time.monotonic() - started) * 1000
        resident = resident_kilobytes(editor.pid)
        if editor.poll() is not None:
            raise SystemExit(f"the editor ended with status {editor.returncode} once shown")
    finally:
        editor.terminate()
        try:
            editor.wait(timeout=10)
        except subprocess.TimeoutExpired:
            editor.kill()
            editor.wait()
    width, height = png_size(shot)
    print(f"window painted and seen {shown_ms:.0f} ms after launch, {resident / 1024:.1f} MB "
          f"resident, window {width} x {height}")
    menu_bar = height - 510
    if width != 946 or not 0 < menu_bar <= 40:
        raise SystemExit(f"window is {width} x {height}, expected 946 x (510 + menu bar)")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--on-display":
        on_display(*sys.argv[2:5])
        return
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as scratch:
        shot = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(scratch,
                                                                                   "window.png")
        run = subprocess.run(
            ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable,
             os.path.abspath(__file__), "--on-display", program, shot, scratch],
            timeout=TIMEOUT + 60)
        if run.returncode != 0:
            raise SystemExit(run.returncode)


if __name__ == "__main__":
    main()
