#!/usr/bin/python3
"""Reads a picture or an animation with Pillow and prints what it finds, for the tests of the
screens' export to compare: a first line "FORMAT WIDTH HEIGHT FRAMES", then one line per frame
with its duration in milliseconds and, for each X,Y given, the pixel there as #rrggbb.

Usage: imageinfo.py PATH [X,Y ...]"""

import sys

from PIL import Image, ImageSequence


def main(path, points):
    with Image.open(path) as image:
        frames = getattr(image, "n_frames", 1)
        print(f"{image.format} {image.width} {image.height} {frames}")
        for frame in ImageSequence.Iterator(image):
            rgb = frame.convert("RGB")
            pixels = ["#%02x%02x%02x" % rgb.getpixel(point) for point in points]
            print(" ".join([str(frame.info.get("duration", 0))] + pixels))


if __name__ == "__main__":
    main(sys.argv[1], [tuple(int(n) for n in arg.split(",")) for arg in sys.argv[2:]])
