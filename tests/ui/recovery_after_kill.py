#!/usr/bin/env python3
"""Kills the editor as shipped with SIGKILL after it has opened a project, so that all 38
elements are chosen, and the user has typed in the theme's title; then starts it again, as a
person would, on a virtual X display driven with xdotool. The second start asks nothing, offers
«Восстановить несохранённую тему» under «Тема», and restoring gives back the same theme: the
recovery the first run left is taken, and the one the second run writes of the restored theme
holds the same texts and the same bytes for every element.

Usage: recovery_after_kill.py PROGRAM [MENU_SCREENSHOT.png]
Prints how long after the keystrokes the first run's recovery was whole."""

import glob
import os
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from start_under_xvfb import painted, viewable_window  # noqa: E402

TIMEOUT = 30
# Where a person clicks, in the window's own coordinates: the title field, the «Тема» menu and
# its «Восстановить несохранённую тему».
TITLE_FIELD = ("300", "108")
THEME_MENU = ("65", "8")
RESTORE_ITEM = ("165", "127")
MELODIES = {0, 1, 2, 3, 37}
ANIMATIONS = {4, 5, 10, 13, 17, 26, 36}
GIF = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00\x01\x00"
       b"\x01\x00\x00\x02\x02D\x01\x00;")


def png(width, height, shade):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\x00" + bytes([shade, 80, 160]) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                               0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def make_project(folder):
    os.makedirs(os.path.join(folder, "media"))
    lines = ["[theme]", "title=Kill", "author=Morvane", "", "[slots]"]
    for slot in range(38):
        if slot in MELODIES:
            name, data = f"{slot}.mid", b"MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60" + bytes([slot])
        elif slot in ANIMATIONS:
            name, data = f"{slot}.gif", GIF
        else:
            name, data = f"{slot}.png", png(8 + slot, 6, slot * 6)
        with open(os.path.join(folder, "media", name), "wb") as media:
            media.write(data)
        lines.append(f"{slot}=media/{name}")
    with open(os.path.join(folder, "theme.ini"), "w", encoding="utf-8") as manifest:
        manifest.write("\n".join(lines) + "\n")


def wait_for(what, check):
    started = time.monotonic()
    while True:
        found = check()
        if found:
            return found
        if time.monotonic() - started > TIMEOUT:
            raise SystemExit(f"{what}: not after {TIMEOUT} s")
        time.sleep(0.05)


def wait_until(seconds, check):
    started = time.monotonic()
    while not check():
        if time.monotonic() - started > seconds:
            return False
        time.sleep(0.05)
    return True


def shown(scratch):
    """The editor's window once it is mapped and painted."""
    window = viewable_window()
    return window if window and painted(window, os.path.join(scratch, "seen.png")) else None


def recovery_of(folder):
    """The texts and slots of a recovery's theme.ini, and the bytes of each file it names."""
    with open(os.path.join(folder, "theme.ini"), encoding="utf-8") as manifest:
        text = manifest.read()
    files = {}
    for name in re.findall(r"^[a-z0-9_]+=(\S+)$", text.split("[slots]")[-1], re.M):
        with open(os.path.join(folder, name), "rb") as media:
            files[name] = media.read()
    return text, files


def settled_recovery_of(folder):
    """recovery_of, or None while the editor is still writing or removing that recovery."""
    try:
        return recovery_of(folder)
    except OSError:
        return None


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, capture_output=True)


def on_display(program, scratch, shot):
    state = os.path.join(scratch, "state")
    project = os.path.join(scratch, "project")
    cwd = os.path.join(scratch, "cwd")
    os.makedirs(cwd)
    make_project(project)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", TZ="UTC", HOME=os.path.join(scratch, "home"),
               XDG_STATE_HOME=state, XDG_CONFIG_HOME=os.path.join(scratch, "config"))

    def whole_recoveries():
        return [folder for folder in glob.glob(os.path.join(state, "kestrova", "recovery-*"))
                if os.path.exists(os.path.join(folder, "theme.ini"))]

    first = subprocess.Popen([program, project], cwd=cwd, env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT)
    try:
        window = wait_for("the first window", lambda: shown(scratch))
        # Into the title field, at its end. With no window manager the keyboard follows the
        # pointer's click.
        xdotool("mousemove", "--window", window, *TITLE_FIELD, "click", "1", "key", "End")
        typed = time.monotonic()
        xdotool("type", "--delay", "20", "Autumn")

        def written():
            for folder in whole_recoveries():
                seen = settled_recovery_of(folder)
                if seen and "title=KillAutumn" in seen[0]:
                    return folder
            return None
        left = wait_for("the first run's recovery", written)
        print(f"recovery whole {(time.monotonic() - typed) * 1000:.0f} ms after the first "
              f"keystroke")
        kept = recovery_of(left)
    finally:
        first.send_signal(signal.SIGKILL)
        first.wait()
    if len(kept[1]) != 38:
        raise SystemExit(f"the recovery holds {len(kept[1])} files, not 38")

    second = subprocess.Popen([program], cwd=cwd, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
    try:
        window = wait_for("the second window", lambda: shown(scratch))
        # Nothing asked: the first window shown is the editor's own. On a busy machine a menu
        # may open late, so the clicks are made again until the theme is restored; a click on a
        # disabled item does nothing, and the wait below runs out.
        for attempt in range(5):
            xdotool("mousemove", "--window", window, *THEME_MENU, "click", "1")
            time.sleep(1)
            if shot and attempt == 0:
                subprocess.run(["import", "-silent", "-window", "root", shot], check=True)
            xdotool("mousemove", "--window", window, *RESTORE_ITEM, "click", "1")
            if wait_until(3, lambda: not os.path.exists(left)):
                break

        def restored():
            if os.path.exists(left):
                return None
            for folder in whole_recoveries():
                seen = settled_recovery_of(folder)
                if seen and seen[0] == kept[0]:
                    return folder
            return None
        mine = wait_for("the restored theme's own recovery", restored)
        if recovery_of(mine) != kept:
            raise SystemExit("the restored theme differs from the one the killed run left")
        if second.poll() is not None:
            raise SystemExit(f"the second run ended with status {second.returncode}")
    finally:
        second.terminate()
        try:
            second.wait(timeout=10)
        except subprocess.TimeoutExpired:
            second.kill()
            second.wait()
    print("restored: the same texts and 38 files")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--on-display":
        on_display(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else "")
        return
    program = os.path.abspath(sys.argv[1])
    shot = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else ""
    with tempfile.TemporaryDirectory() as scratch:
        run = subprocess.run(
            ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable,
             os.path.abspath(__file__), "--on-display", program, scratch, shot],
            timeout=4 * TIMEOUT + 60)
        if run.returncode != 0:
            raise SystemExit(run.returncode)


if __name__ == "__main__":
    main()
