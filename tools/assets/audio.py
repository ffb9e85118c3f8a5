"""Sound synthesis: band-limited pulse, triangle and noise voices, the four effects, and file writing.

Everything is rendered at 22050 Hz mono, 16-bit, from fixed seeds. Loops are rendered with a tail that is
folded back onto their start, so a note or echo that rings past the loop point is heard again at the top
and the loop repeats without a seam; the walking loop is silent at both ends.
"""

import os
import shutil
import subprocess
import tempfile
import wave

import numpy as np

RATE = 22050

NOTE_INDEX = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7,
              "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def freq(name):
    """'A4' -> 440.0; names are a letter, an optional # or b, and an octave."""
    pitch, octave = name[:-1], int(name[-1])
    midi = 12 * (octave + 1) + NOTE_INDEX[pitch]
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def transpose(name, semitones):
    pitch, octave = name[:-1], int(name[-1])
    midi = 12 * (octave + 1) + NOTE_INDEX[pitch] + semitones
    names = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
    return "%s%d" % (names[midi % 12], midi // 12 - 1)


def _blep(t, dt):
    """The polynomial step correction that takes the aliasing out of a naive pulse's edges."""
    out = np.zeros_like(t)
    lo = t < dt
    x = t[lo] / dt[lo]
    out[lo] = x + x - x * x - 1.0
    hi = t > 1.0 - dt
    x = (t[hi] - 1.0) / dt[hi]
    out[hi] = x * x + x + x + 1.0
    return out


def pulse(f, n, duty=0.5, vibrato=0.0, vib_rate=5.5, slide=None):
    """A band-limited pulse wave of n samples; slide gives a frequency to glide to."""
    idx = np.arange(n)
    fr = np.full(n, float(f)) if slide is None else np.linspace(f, slide, n)
    if vibrato:
        fr = fr * (1.0 + vibrato * np.sin(2 * np.pi * vib_rate * idx / RATE))
    dt = fr / RATE
    phase = np.cumsum(dt) % 1.0
    naive = np.where(phase < duty, 1.0, -1.0)
    naive += _blep(phase, dt)
    naive -= _blep((phase - duty) % 1.0, dt)
    return naive - (2 * duty - 1.0)


def triangle(f, n, slide=None):
    fr = np.full(n, float(f)) if slide is None else np.linspace(f, slide, n)
    phase = np.cumsum(fr / RATE) % 1.0
    return 4.0 * np.abs(phase - 0.5) - 1.0


def sine(f, n, slide=None):
    fr = np.full(n, float(f)) if slide is None else np.geomspace(f, slide, n)
    return np.sin(2 * np.pi * np.cumsum(fr / RATE))


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1.0, 1.0, n)


def lowpass(x, cutoff):
    """A one-pole low-pass; cutoff may be a number or an array of per-sample frequencies in Hz."""
    c = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    a = 1.0 - np.exp(-2 * np.pi * c / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def envelope(n, attack=0.005, decay=0.08, sustain=0.6, release=0.05):
    """Attack-decay-sustain over the note, then a release that ends at zero within the n samples."""
    env = np.full(n, sustain)
    a = min(n, max(1, int(attack * RATE)))
    d = max(1, int(decay * RATE))
    r = max(1, min(n // 2, int(release * RATE)))
    env[:a] = np.linspace(0.0, 1.0, a, endpoint=False)
    if a < n:
        end = min(n, a + d)
        env[a:end] = np.linspace(1.0, sustain, end - a, endpoint=False)
    env[-r:] *= np.linspace(1.0, 0.0, r)
    return env


def fade_ends(x, ms=3):
    k = int(RATE * ms / 1000)
    x = x.copy()
    x[:k] *= np.linspace(0.0, 1.0, k)
    x[-k:] *= np.linspace(1.0, 0.0, k)
    return x


def normalise(x, peak=0.89):
    top = np.max(np.abs(x))
    return x if top == 0 else x * (peak / top)


def to_pcm(x):
    return (np.clip(x, -1.0, 1.0) * 32767.0).round().astype("<i2").tobytes()


def write_wav(path, x):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(to_pcm(x))


def write_mp3(path, x):
    """Encodes with lame at a constant bit rate, with no tags beyond lame's own header."""
    lame = shutil.which("lame")
    if lame is None:
        raise RuntimeError("lame is not installed (run tools/assets/setup.sh)")
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.wav")
        write_wav(src, x)
        subprocess.run([lame, "--quiet", "--noreplaygain", "-m", "m", "-b", "64", "-q", "2", src, path],
                       check=True)


# -- effects --------------------------------------------------------------------------------------------

def boom():
    n = int(0.95 * RATE)
    t = np.arange(n) / RATE
    body = noise(n, 101)
    body = lowpass(body, 3200 * np.exp(-t * 5.5) + 140)
    body *= np.exp(-t * 4.2) * np.minimum(1.0, t / 0.004)
    thump = sine(95, n, slide=34) * np.exp(-t * 6.0) * np.minimum(1.0, t / 0.002)
    crackle = noise(n, 102) * (noise(n, 103) > 0.985) * np.exp(-t * 7.0) * 0.6
    return fade_ends(normalise(0.9 * body + 0.8 * thump + crackle))


def dying():
    n = int(1.25 * RATE)
    t = np.arange(n) / RATE
    notes = [("E5", 0.0), ("C5", 0.16), ("A4", 0.32), ("F4", 0.48)]
    out = np.zeros(n)
    for name, start in notes:
        s = int(start * RATE)
        m = int(0.2 * RATE) if name != "F4" else n - s
        f = freq(name)
        tone = pulse(f, m, duty=0.5, vibrato=0.03, vib_rate=9, slide=f * (0.94 if name != "F4" else 0.5))
        out[s:s + m] += tone * envelope(m, 0.004, 0.05, 0.7, 0.04) * 0.5
    out *= np.minimum(1.0, (1.25 - t) / 0.3)
    return fade_ends(normalise(lowpass(out, 5000), 0.6))


def put_bomb():
    n = int(0.2 * RATE)
    t = np.arange(n) / RATE
    thunk = sine(210, n, slide=85) * np.exp(-t * 28)
    tick = lowpass(noise(n, 111), 2500) * np.exp(-t * 90) * 0.7
    return fade_ends(normalise(thunk + tick, 0.8))


def walk_loop():
    """Two soft alternating steps per walk cycle of the player (three frames of 0.09 s)."""
    n = int(round(0.27 * RATE))
    out = np.zeros(n)
    for start, pitch in ((0.0, 330.0), (0.135, 262.0)):
        s = int(start * RATE)
        m = int(0.07 * RATE)
        t = np.arange(m) / RATE
        step = triangle(pitch, m, slide=pitch * 0.8) * np.exp(-t * 55) * np.minimum(1.0, t / 0.003)
        step += lowpass(noise(m, 121 + s), 1800) * np.exp(-t * 80) * 0.5 * np.minimum(1.0, t / 0.003)
        out[s:s + m] += step
    out[-int(0.004 * RATE):] = 0.0
    return normalise(out, 0.55)


EFFECTS = {
    "boom.wav": boom,
    "dying.wav": dying,
    "put-bomb.wav": put_bomb,
    "left-right.wav": walk_loop,
}
