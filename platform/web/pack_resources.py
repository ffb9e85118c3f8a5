#!/usr/bin/python3
"""Copies the game's resources for the web build, with the heavy files encoded at sizes that look and sound
the same on the player's screen and speakers:

  - JPEGs over 200 KB (the board's and the menu's backgrounds, stored at quality 100) at quality 90 with full
    colour resolution, baseline, Huffman tables optimised;
  - PNG sheets over 40 KB with more colours than a palette holds (the captions of every language, drawn with
    smooth edges) with a palette of 256 colours and their alpha, which brotli cannot shrink for them;
  - WAV tracks over 256 KB (the music) as MP3 at 48 kbit/s, mono at their own 22.05 kHz, under the same
    names (the mixer recognises a track by its content).

Music heard only once a level runs (the stage themes, the game-over and ending tracks) goes to LATER
instead: the page fetches it after the menu shows, so the first menu waits for none of it.

  pack_resources.py RESOURCES OUT LATER

For each re-encoded picture it prints the mean and the 99th percentile of the per-pixel difference from the
original (0-255), and for each track the signal-to-noise ratio of the decoded MP3 against the WAV, beside the
ratio at the 64 kbit/s the tracks were packed at before.
"""

import io
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy
from PIL import Image

BIG_PICTURE = 200 * 1024
BIG_SHEET = 40 * 1024
BIG_TRACK = 256 * 1024
JPEG_QUALITY = 90
MP3_KBITS = 48
# Heard only in a level or after one: not needed for the first menu.
LATER = ("stage-main-theme.wav", "stage-main-theme-find-the-door.wav", "game-over.mp3", "ending-theme.mp3")
# The rate the web build used before, printed beside for comparison.
REFERENCE_KBITS = 64


def picture_difference(a, b):
    d = numpy.abs(numpy.asarray(a.convert("RGB"), dtype=float) - numpy.asarray(b.convert("RGB"), dtype=float))
    return d.mean(), numpy.percentile(d.max(axis=2), 99)


def encode_picture(path):
    original = Image.open(path)
    original.load()
    out = io.BytesIO()
    original.convert("RGB").save(out, format="JPEG", quality=JPEG_QUALITY, subsampling=0, optimize=True,
                                 progressive=False)
    mean, p99 = picture_difference(original, Image.open(io.BytesIO(out.getvalue())))
    before = os.path.getsize(path)
    with open(path, "wb") as f:
        f.write(out.getvalue())
    return f"{before} -> {len(out.getvalue())} bytes, difference mean {mean:.2f}, 99th percentile {p99:.0f}"


def encode_sheet(path):
    original = Image.open(path).convert("RGBA")
    paletted = original.quantize(colors=256, method=Image.Quantize.FASTOCTREE)
    out = io.BytesIO()
    paletted.save(out, format="PNG", optimize=True)
    before = os.path.getsize(path)
    if len(out.getvalue()) >= before:
        return f"{before} bytes, kept as it was"
    d = numpy.abs(numpy.asarray(original, dtype=float) - numpy.asarray(paletted.convert("RGBA"), dtype=float))
    with open(path, "wb") as f:
        f.write(out.getvalue())
    return (f"{before} -> {len(out.getvalue())} bytes, difference mean {d.mean():.2f}, "
            f"99th percentile {numpy.percentile(d.max(axis=2), 99):.0f}")


def samples(path):
    with wave.open(path) as w:
        return numpy.frombuffer(w.readframes(w.getnframes()), dtype=numpy.int16).astype(float)


def signal_to_noise(original, decoded):
    """dB of the decoded track against the original, after the decoder's delay (found within 2400 samples)."""
    window = 20000

    def error(lag):
        n = min(window, len(original), len(decoded) - lag)
        return ((original[:n] - decoded[lag:lag + n]) ** 2).mean()

    lag = min(range(0, 2400), key=error)
    n = min(len(original), len(decoded) - lag)
    noise = ((original[:n] - decoded[lag:lag + n]) ** 2).mean()
    return 10 * numpy.log10((original[:n] ** 2).mean() / max(noise, 1e-9))


def mp3(path, kbits, work):
    """The track as MP3 at `kbits`, and its signal-to-noise ratio once decoded."""
    encoded = os.path.join(work, f"{kbits}.mp3")
    decoded = os.path.join(work, f"{kbits}.wav")
    subprocess.run(["lame", "--quiet", "-b", str(kbits), "-m", "m", path, encoded], check=True)
    subprocess.run(["lame", "--quiet", "--decode", encoded, decoded], check=True)
    return encoded, signal_to_noise(samples(path), samples(decoded))


def encode_track(path):
    before = os.path.getsize(path)
    with tempfile.TemporaryDirectory() as work:
        encoded, snr = mp3(path, MP3_KBITS, work)
        _, reference = mp3(path, REFERENCE_KBITS, work)
        shutil.copyfile(encoded, path)
    return (f"{before} -> {os.path.getsize(path)} bytes, MP3 {MP3_KBITS} kbit/s, signal to noise {snr:.1f} dB "
            f"({reference:.1f} dB at {REFERENCE_KBITS} kbit/s)")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    source, out, later = sys.argv[1:]
    shutil.rmtree(out, ignore_errors=True)
    shutil.rmtree(later, ignore_errors=True)
    shutil.copytree(source, out)
    os.makedirs(later)
    for folder, _, names in sorted(os.walk(out)):
        for name in sorted(names):
            path = os.path.join(folder, name)
            size = os.path.getsize(path)
            shown = os.path.relpath(path, out)
            if name.lower().endswith(".jpg") and size > BIG_PICTURE:
                print(f"web: {shown}: {encode_picture(path)}")
            elif name.lower().endswith(".png") and size > BIG_SHEET:
                print(f"web: {shown}: {encode_sheet(path)}")
            elif name.lower().endswith(".wav") and size > BIG_TRACK:
                print(f"web: {shown}: {encode_track(path)}")
            if shown in LATER:
                shutil.move(path, os.path.join(later, name))
                print(f"web: {shown}: fetched once the menu shows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
