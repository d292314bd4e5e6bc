#!/usr/bin/python3
"""Reads a fitted picture with Pillow, or a converted sound with FFmpeg's own command-line tools,
and prints what it finds as "key=value" lines for the fit tests to compare.

  fit_probe.py picture FILE [X,Y ...]   format, size, frames, each frame's delay, loop count,
                                        mode, and the RGBA at each point of the first frame
                                        ("pixel X,Y") and of the others ("frame N pixel X,Y")
  fit_probe.py sound FILE               container, codec, profile, rate, channels, bit rate,
                                        decoded duration, and the loudness of the whole and of
                                        its first and last 50 ms in dB below full scale
"""

import json
import math
import struct
import subprocess
import sys

from PIL import Image


def picture(path, points):
    with Image.open(path) as image:
        print(f"format={image.format}")
        print(f"size={image.width}x{image.height}")
        frames = getattr(image, "n_frames", 1)
        print(f"frames={frames}")
        delays = []
        for index in range(frames):
            image.seek(index)
            delays.append(str(image.info.get("duration", 0)))
        print("delays=" + ",".join(delays))
        print(f"loop={image.info.get('loop', 'none')}")
        image.seek(0)
        print(f"mode={image.mode}")
        for index in range(frames):
            image.seek(index)
            shown = image.convert("RGBA")
            prefix = f"frame {index} " if index else ""
            for point in points:
                x, y = (int(value) for value in point.split(","))
                print(f"{prefix}pixel {x},{y}=" +
                      ",".join(str(value) for value in shown.getpixel((x, y))))


def decibels(samples):
    if not samples:
        return -200.0
    power = sum(value * value for value in samples) / len(samples)
    return 10 * math.log10(power) if power > 0 else -200.0


def sound(path):
    probed = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "json", path],
        check=True, capture_output=True).stdout)
    stream = probed["streams"][0]
    print(f"container={probed['format']['format_name']}")
    print(f"codec={stream['codec_name']}")
    print(f"profile={stream.get('profile', '')}")
    print(f"rate={stream['sample_rate']}")
    print(f"channels={stream['channels']}")
    print(f"bit_rate={stream.get('bit_rate', probed['format'].get('bit_rate', ''))}")
    # The duration as decoded, not as a header estimates it: an ADTS file has no length field.
    rate = int(stream["sample_rate"])
    raw = subprocess.run(
        ["ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-ac", "1", "-"],
        check=True, capture_output=True).stdout
    samples = struct.unpack(f"<{len(raw) // 4}f", raw)
    print(f"duration={len(samples) / rate:.6f}")
    edge = rate // 20
    print(f"loudness={decibels(samples):.2f}")
    print(f"head_loudness={decibels(samples[:edge]):.2f}")
    print(f"tail_loudness={decibels(samples[-edge:]):.2f}")


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "picture":
        picture(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) == 3 and sys.argv[1] == "sound":
        sound(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
