#!/usr/bin/python3
"""kestrova-build --fit as a user runs it: each output read back by Pillow or FFmpeg's tools and
judged by kestrova-build --check as the element it was made for; each refusal writes nothing.

Usage: check_fit_command.py KESTROVA_BUILD
"""

import io
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fit_probe  # noqa: E402

FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAIL: " + what)


def run(program, *args):
    done = subprocess.run([program, *args], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def probe(kind, path):
    out = io.StringIO()
    saved = sys.stdout
    sys.stdout = out
    try:
        (fit_probe.picture(path, []) if kind == "picture" else fit_probe.sound(path))
    finally:
        sys.stdout = saved
    return dict(line.split("=", 1) for line in out.getvalue().splitlines())


def element_line(program, folder, slot, path):
    """The --check line of the element, from a manifest that chooses only it."""
    manifest = os.path.join(folder, "check.ini")
    with open(manifest, "w", encoding="utf-8") as ini:
        ini.write(f"[theme]\ntitle=Fit\n[slots]\n{slot}={path}\n")
    _, out, _ = run(program, "--check", manifest)
    return next(line for line in out.splitlines() if line.startswith(slot + " ("))


def make_sources(folder):
    sources = {}
    photo = Image.new("RGB", (4000, 3000), (90, 90, 90))
    ImageDraw.Draw(photo).ellipse((2900, 400, 3500, 1000), fill=(220, 30, 30))
    sources["photo"] = os.path.join(folder, "photo.jpg")
    photo.save(sources["photo"], quality=90)

    icon = Image.new("RGBA", (300, 300), (0, 0, 0, 0))
    ImageDraw.Draw(icon).ellipse((50, 50, 250, 250), fill=(20, 160, 40, 255))
    sources["icon"] = os.path.join(folder, "icon.png")
    icon.save(sources["icon"])

    frames = [Image.new("RGB", (480, 640), colour) for colour in
              ((200, 0, 0), (0, 200, 0), (0, 0, 200))]
    sources["gif"] = os.path.join(folder, "three.gif")
    frames[0].save(sources["gif"], save_all=True, append_images=frames[1:],
                   duration=[100, 200, 300], loop=0)

    square = Image.new("RGB", (2000, 2000), (250, 250, 250))
    ImageDraw.Draw(square).rectangle((500, 500, 1499, 1499), fill=(0, 0, 160))
    sources["square"] = os.path.join(folder, "square.png")
    square.save(sources["square"])

    # Four seconds of a 440 Hz tone, as WAV and as Ogg Vorbis.
    sources["wav"] = os.path.join(folder, "tone.wav")
    with wave.open(sources["wav"], "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(44100)
        wav.writeframes(b"".join(
            struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * n / 44100)))
            for n in range(4 * 44100)))
    sources["ogg"] = os.path.join(folder, "tone.ogg")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", sources["wav"], "-c:a", "libvorbis",
                    sources["ogg"]], check=True)

    sources["text"] = os.path.join(folder, "notes.txt")
    with open(sources["text"], "w", encoding="utf-8") as text:
        text.write("not a picture and not a sound\n")
    return sources


def fits(program, folder, sources):
    pictures = [
        # name, slot, source, output, extra options, format, size, frames
        ("photo to the wallpaper", "idle_wallpaper", "photo", "wall.jpg", [], "JPEG",
         "240x320", "1"),
        ("PNG with alpha to an icon", "22", "icon", "question.png", [], "PNG", "58x58", "1"),
        ("3-frame GIF to the switch-on animation", "switch_on_animation", "gif", "on.gif", [],
         "GIF", "240x320", "3"),
        ("explicit crop", "thumbnail_icon", "square", "thumb.dat",
         ["--crop", "500,500,750,1000", "--format", "png"], None, None, None),
        ("explicit crop and size", "thumbnail_icon", "square", "thumb.png",
         ["--crop", "500,500,750,1000", "--size", "60x80"], "PNG", "60x80", "1"),
    ]
    for name, slot, source, output, extra, fmt, size, frames in pictures:
        target = os.path.join(folder, output)
        status, _, err = run(program, "--fit", slot, sources[source], target, *extra)
        if fmt is None:
            # .dat names no PNG: the format and the name must agree.
            check(status == 1 and "does not have an extension of the format PNG" in err
                  and not os.path.exists(target), f"{name}: {status} {err}")
            continue
        check(status == 0, f"{name}: exit {status}: {err}")
        if status != 0:
            continue
        facts = probe("picture", target)
        check(facts["format"] == fmt, f"{name}: format {facts['format']}")
        check(facts["size"] == size, f"{name}: size {facts['size']}")
        check(facts["frames"] == frames, f"{name}: frames {facts['frames']}")
        if source == "icon":
            check(facts["mode"] in ("RGBA", "LA", "P"), f"{name}: mode {facts['mode']}")
            with Image.open(target) as picture:
                corner = picture.convert("RGBA").getpixel((0, 0))
                middle = picture.convert("RGBA").getpixel((29, 29))
            check(corner[3] == 0 and middle[3] == 255, f"{name}: alpha {corner} {middle}")
        if source == "gif":
            check(facts["delays"] == "100,200,300", f"{name}: delays {facts['delays']}")
        if source == "square":
            # The crop is the blue square's left three quarters: no white may be left.
            with Image.open(target) as picture:
                colours = {pixel[:3] for pixel in picture.convert("RGBA").getdata()}
            check(all(blue > 120 and red < 60 for red, _, blue in colours),
                  f"{name}: colours outside the crop {sorted(colours)[:4]}")
        line = element_line(program, folder, slot if not slot.isdigit() else
                            "feedback_icon_question", target)
        check("error:" not in line and "warning:" not in line and "note:" not in line,
              f"{name}: check says {line}")

    sounds = [("wav", "mp3", "MP3"), ("wav", "aac", "AAC"), ("ogg", "mp3", "MP3"),
              ("ogg", "aac", "AAC")]
    for source, extension, fmt in sounds:
        name = f"{source} to {extension}"
        target = os.path.join(folder, f"ring-{source}.{extension}")
        status, _, err = run(program, "--fit", "standard_ringtone", sources[source], target,
                             "--start", "0.5", "--end", "2.25")
        check(status == 0, f"{name}: exit {status}: {err}")
        if status != 0:
            continue
        facts = probe("sound", target)
        check(abs(float(facts["duration"]) - 1.75) <= 0.05, f"{name}: {facts['duration']} s")
        line = element_line(program, folder, "standard_ringtone", target)
        check(f", {fmt}," in line and "error:" not in line, f"{name}: check says {line}")


def refusals(program, folder, sources):
    cases = [
        # name, arguments, exit status, what the message says
        ("crop outside the source",
         ["idle_wallpaper", sources["square"], "out.jpg", "--crop", "1500,0,600,800"], 1,
         "does not lie inside the picture's 2000x2000 pixels"),
        ("neither picture nor sound", ["idle_wallpaper", sources["text"], "out.jpg"], 1,
         "is not a picture that can be fitted"),
        ("text for a melody", ["0", sources["text"], "out.mp3"], 1,
         "is not a sound that can be converted"),
        ("sound for a picture slot", ["idle_wallpaper", sources["wav"], "out.jpg"], 1,
         "is a sound, but idle_wallpaper (7) takes a picture"),
        ("picture for a melody slot", ["standard_ringtone", sources["photo"], "out.mp3"], 1,
         "is a picture, but standard_ringtone (0) takes a melody"),
        ("sound format for a picture", ["idle_wallpaper", sources["photo"], "out.mp3"], 1,
         "MP3 is not a picture format"),
        ("unknown slot", ["wallpaper", sources["photo"], "out.jpg"], 2, "unknown slot"),
        ("crop for a melody", ["0", sources["wav"], "out.mp3", "--crop", "0,0,1,1"], 2,
         "--crop goes only with a picture"),
        ("marks for a picture", ["7", sources["photo"], "out.jpg", "--start", "1"], 2,
         "--start goes only with a melody"),
        ("bad crop", ["7", sources["photo"], "out.jpg", "--crop", "1,2,3"], 2,
         "--crop needs a crop X,Y,W,H"),
        ("bad size", ["7", sources["photo"], "out.jpg", "--size", "240"], 2,
         "--size needs a size WxH"),
        ("too large a size", ["7", sources["photo"], "out.jpg", "--size", "480x640"], 1,
         "is not one the phone shows"),
        ("bad format", ["7", sources["photo"], "out.jpg", "--format", "bmp"], 2,
         "--format needs a format"),
        ("bad mark", ["0", sources["wav"], "out.mp3", "--end", "two"], 2,
         "--end needs a time in seconds"),
        ("marks past the end", ["0", sources["wav"], "out.mp3", "--start", "9"], 1,
         "do not lie within the sound's 4 s"),
        ("output is the source", ["7", sources["photo"], sources["photo"]], 1,
         "is the source itself"),
        ("too few operands", ["7", sources["photo"]], 2, "--fit needs a slot, a source and"),
    ]
    before = sorted(os.listdir(folder))
    with open(sources["photo"], "rb") as photo:
        photo_bytes = photo.read()
    for name, args, expected, message in cases:
        status, out, err = run(program, "--fit", *[
            arg if os.path.isabs(arg) or not arg.startswith("out.") else
            os.path.join(folder, arg) for arg in args])
        check(status == expected and message in err and out == "",
              f"{name}: exit {status}, {err!r}")
    check(sorted(os.listdir(folder)) == before, f"refusals left {set(os.listdir(folder)) - set(before)}")
    with open(sources["photo"], "rb") as photo:
        check(photo.read() == photo_bytes, "the source was written over")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        sources = make_sources(folder)
        fits(program, folder, sources)
        refusals(program, folder, sources)
    if FAILURES:
        sys.exit(f"{len(FAILURES)} failures")
    print("kestrova-build --fit: every fit and refusal as expected")


if __name__ == "__main__":
    main()
