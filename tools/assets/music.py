"""Our own music: three seamless loops and five jingles, written as note lists for a tiny tracker.

A part is a string of "note:length" tokens with lengths in sixteenth notes ("-" is a rest). Chords name
the harmony one bar at a time; bass, arpeggio and drums are generated from them.
"""

import numpy as np

from audio import (RATE, envelope, freq, noise, normalise, pulse, sine, transpose, triangle)

CHORDS = {
    "C": ["C", "E", "G"], "Dm": ["D", "F", "A"], "Em": ["E", "G", "B"], "F": ["F", "A", "C"],
    "G": ["G", "B", "D"], "Am": ["A", "C", "E"], "E": ["E", "G#", "B"], "Bb": ["A#", "D", "F"],
    "D": ["D", "F#", "A"], "Bm": ["B", "D", "F#"],
}


def parse(text):
    """'A4:2 -:2 C5:4' -> [(start step, length, note or None), ...]."""
    out, step = [], 0
    for token in text.split():
        name, length = token.split(":")
        length = int(length)
        out.append((step, length, None if name == "-" else name))
        step += length
    return out


class Song:
    def __init__(self, bpm, bars, tail=2.5):
        self.sps = int(round(RATE * 60.0 / bpm / 4))
        self.steps = bars * 16
        self.length = self.steps * self.sps
        self.buf = np.zeros(self.length + int(tail * RATE))
        self.seed = 1000

    def _add(self, start, signal):
        end = min(len(self.buf), start + len(signal))
        self.buf[start:end] += signal[: end - start]

    def tone(self, step, steps, name, voice="lead", gain=0.3):
        n = steps * self.sps
        f = freq(name)
        if voice == "lead":
            sig = pulse(f, n, duty=0.25, vibrato=0.006 if steps >= 4 else 0.0)
            env = envelope(n, 0.004, 0.09, 0.6, 0.03)
        elif voice == "soft":
            sig = 0.6 * triangle(f, n) + 0.4 * pulse(f, n, duty=0.5) * 0.5
            env = envelope(n, 0.01, 0.15, 0.55, 0.06)
        elif voice == "arp":
            sig = pulse(f, n, duty=0.125)
            env = envelope(n, 0.002, 0.05, 0.25, 0.02)
        elif voice == "bass":
            sig = triangle(f, n)
            env = envelope(n, 0.003, 0.06, 0.8, 0.02)
        else:
            raise ValueError(voice)
        self._add(step * self.sps, sig * env * gain)

    def drum(self, step, kind, gain=1.0):
        self.seed += 1
        if kind == "kick":
            n = int(0.16 * RATE)
            t = np.arange(n) / RATE
            sig = sine(130, n, slide=42) * np.exp(-t * 22) * 0.7
        elif kind == "snare":
            n = int(0.14 * RATE)
            t = np.arange(n) / RATE
            hiss = np.diff(noise(n + 1, self.seed))
            sig = hiss * np.exp(-t * 26) * 0.28 + sine(185, n, slide=150) * np.exp(-t * 35) * 0.25
        else:
            n = int(0.045 * RATE)
            t = np.arange(n) / RATE
            sig = np.diff(noise(n + 1, self.seed)) * np.exp(-t * 90) * 0.11
        self._add(step * self.sps, sig * gain)

    def part(self, text, voice="lead", gain=0.3, start_bar=0, shift=0, echo=0.0):
        base = start_bar * 16
        for step, length, name in parse(text):
            if name is None:
                continue
            note = transpose(name, shift) if shift else name
            self.tone(base + step, length, note, voice, gain)
            if echo:
                self.tone(base + step + 3, length, note, voice, gain * echo)

    def harmony(self, chords, shift=0, bass=True, arp=True, arp_gain=0.1, bass_gain=0.42, arp_rate=1, start_bar=0):
        for bar, chord in enumerate(chords):
            tones = CHORDS[chord]
            base = (start_bar + bar) * 16
            root = transpose(tones[0] + "2", shift)
            fifth = transpose(root, 7)
            if bass:
                for k, note in enumerate([root, transpose(root, 12), root, transpose(root, 12), root,
                                          transpose(root, 12), fifth, transpose(root, 12)]):
                    self.tone(base + 2 * k, 2, note, "bass", bass_gain)
            if arp:
                cycle = [transpose(t + "4", shift) for t in tones] + [transpose(tones[0] + "5", shift)]
                for k in range(0, 16, arp_rate):
                    self.tone(base + k, arp_rate, cycle[(k // arp_rate) % 4], "arp", arp_gain)

    def beat(self, bars, pattern="rock", start_bar=0):
        for bar in range(bars):
            base = (start_bar + bar) * 16
            kicks = {"rock": (0, 8), "drive": (0, 6, 8, 14), "soft": (0,)}[pattern]
            for k in kicks:
                self.drum(base + k, "kick")
            if pattern != "soft":
                for k in (4, 12):
                    self.drum(base + k, "snare")
            for k in range(0, 16, 2):
                self.drum(base + k, "hat", 1.0 if k % 4 == 2 else 0.6)

    def loop(self):
        out = self.buf[: self.length].copy()
        tail = self.buf[self.length:]
        out[: len(tail)] += tail
        return normalise(out, 0.85)

    def once(self, seconds=None):
        n = len(self.buf) if seconds is None else int(seconds * RATE)
        out = self.buf[:n].copy()
        k = int(0.05 * RATE)
        out[-k:] *= np.linspace(1.0, 0.0, k)
        return normalise(out, 0.85)


STAGE_CHORDS_A = ["Am", "F", "C", "G", "Am", "F", "G", "E"]
STAGE_CHORDS_B = ["F", "G", "Em", "Am", "F", "G", "E", "Am"]
STAGE_MELODY_A = (
    "A4:2 C5:2 E5:4 D5:2 C5:2 B4:2 C5:2 "
    "A4:4 F4:2 A4:2 C5:6 -:2 "
    "G4:2 C5:2 E5:4 G5:4 E5:2 C5:2 "
    "D5:6 B4:2 G4:4 -:4 "
    "A4:2 C5:2 E5:4 A5:4 G5:2 E5:2 "
    "F5:4 E5:2 D5:2 C5:4 A4:4 "
    "B4:2 D5:2 G5:4 F5:2 E5:2 D5:4 "
    "E5:8 G#4:4 B4:4 ")
STAGE_MELODY_B = (
    "C5:2 A4:2 C5:2 F5:6 E5:4 "
    "D5:2 B4:2 D5:2 G5:6 F5:4 "
    "E5:4 B4:4 G4:4 B4:4 "
    "C5:4 E5:4 A5:8 "
    "A5:2 G5:2 F5:2 E5:2 F5:4 C5:4 "
    "B4:2 C5:2 D5:2 E5:2 D5:4 G4:4 "
    "G#4:4 B4:4 E5:4 D5:4 "
    "C5:4 B4:2 A4:2 -:8 ")


def stage_theme():
    s = Song(126, 16)
    s.part(STAGE_MELODY_A + STAGE_MELODY_B, "lead", 0.3, echo=0.3)
    s.harmony(STAGE_CHORDS_A + STAGE_CHORDS_B, arp_gain=0.07, arp_rate=2)
    s.beat(16, "rock")
    return s.loop()


DOOR_BRIDGE_CHORDS = ["Dm", "E", "Am", "Am", "Dm", "G", "C", "E"]
DOOR_BRIDGE = (
    "D5:2 F5:2 A5:4 G5:2 F5:2 E5:4 "
    "E5:2 G#5:2 B5:4 A5:2 G#5:2 E5:4 "
    "A5:2 E5:2 C5:2 E5:2 A5:2 B5:2 C6:4 "
    "B5:2 A5:2 G#5:2 A5:2 E5:8 "
    "F5:2 A5:2 D6:4 C6:2 A5:2 F5:4 "
    "G5:2 B5:2 D6:4 B5:2 G5:2 D5:4 "
    "E5:2 G5:2 C6:4 G5:2 E5:2 C5:4 "
    "B4:4 D5:4 E5:4 G#5:4 ")


def door_theme():
    """The level's theme once the power-up is taken: a tone higher, faster, driving, with a bridge."""
    s = Song(150, 24)
    melody = STAGE_MELODY_A + STAGE_MELODY_B
    s.part(melody, "lead", 0.28, shift=2, echo=0.25)
    s.part(DOOR_BRIDGE, "lead", 0.28, start_bar=16, shift=2, echo=0.25)
    s.harmony(STAGE_CHORDS_A + STAGE_CHORDS_B + DOOR_BRIDGE_CHORDS, shift=2, arp_gain=0.08)
    s.beat(24, "drive")
    return s.loop()


INTRO_CHORDS = ["C", "Am", "F", "G", "C", "Em", "F", "G", "Am", "F", "C", "G", "F", "G", "C", "C"]
INTRO_MELODY = (
    "E5:6 D5:2 C5:4 G4:4 "
    "A4:4 C5:4 E5:6 D5:2 "
    "C5:4 A4:4 F4:4 A4:4 "
    "B4:8 D5:4 G4:4 "
    "E5:6 F5:2 G5:4 E5:4 "
    "B4:4 E5:4 G5:6 F5:2 "
    "E5:4 C5:4 A4:4 C5:4 "
    "D5:12 -:4 "
    "C5:4 E5:4 A5:6 G5:2 "
    "F5:4 E5:4 C5:4 A4:4 "
    "G4:4 C5:4 E5:6 D5:2 "
    "D5:8 B4:4 G4:4 "
    "A4:4 C5:4 F5:6 E5:2 "
    "D5:4 G5:4 F5:4 D5:4 "
    "C5:16 "
    "-:8 G4:4 B4:4 ")


def intro_theme():
    s = Song(100, 16)
    s.part(INTRO_MELODY, "soft", 0.42, echo=0.35)
    s.harmony(INTRO_CHORDS, arp_gain=0.06, arp_rate=2, bass_gain=0.34)
    s.beat(16, "soft")
    return s.loop()


def _jingle(bpm, bars, parts, chords=None, drums=False):
    s = Song(bpm, bars, tail=1.2)
    for text, voice, gain in parts:
        s.part(text, voice, gain)
    if chords:
        s.harmony(chords, arp=False, bass_gain=0.4)
    if drums:
        s.beat(bars, "rock")
    return s


def level_start():
    s = _jingle(150, 2, [("C5:2 E5:2 G5:2 C6:2 -:2 G5:2 C6:6", "lead", 0.32),
                         ("-:8 E5:2 -:2 E5:6", "arp", 0.14)], ["C", "C"])
    return s.once(2.4)


def level_complete():
    s = _jingle(140, 3, [("G4:2 C5:2 E5:2 G5:4 E5:2 G5:2 A5:2 B5:2 C6:12 -:8 G5:2 C6:6", "lead", 0.32),
                         ("-:2 E4:2 G4:2 C5:4 G4:2 C5:2 F5:2 G5:2 E5:12", "arp", 0.14)],
                ["C", "F", "C"], drums=True)
    return s.once(3.6)


def just_died():
    s = _jingle(110, 2, [("E5:3 D#5:3 D5:3 C#5:3 C5:4 B4:4 A#4:4 A4:8", "lead", 0.32)], ["Am", "E"])
    return s.once(2.9)


def game_over():
    s = _jingle(84, 3, [("A4:4 G4:4 E4:4 C4:4 D4:4 F4:4 E4:4 G#3:4 A3:16", "soft", 0.45),
                        ("-:16 A3:4 -:4 B3:4 -:4", "arp", 0.12)], ["Am", "Dm", "Am"])
    return s.once(4.5)


ENDING = (
    "C5:2 E5:2 G5:4 E5:2 G5:2 C6:4 "
    "A5:2 F5:2 C5:4 F5:2 A5:2 C6:4 "
    "B5:2 G5:2 D5:4 G5:2 B5:2 D6:4 "
    "C6:8 G5:4 E5:4 "
    "F5:2 G5:2 A5:4 G5:2 F5:2 E5:4 "
    "D5:2 E5:2 F5:4 E5:2 D5:2 C5:4 "
    "B4:2 C5:2 D5:4 G5:4 B4:4 "
    "C5:16 ")


def ending_theme():
    s = Song(132, 8, tail=2.0)
    s.part(ENDING, "lead", 0.3, echo=0.3)
    s.harmony(["C", "F", "G", "C", "F", "Dm", "G", "C"], arp_gain=0.07, arp_rate=2)
    s.beat(7, "rock")
    s.drum(7 * 16, "kick")
    return s.once()


MUSIC_WAV = {
    "intro.wav": intro_theme,
    "stage-main-theme.wav": stage_theme,
    "stage-main-theme-find-the-door.wav": door_theme,
}

JINGLES_MP3 = {
    "level-start.mp3": level_start,
    "level-complete.mp3": level_complete,
    "just-died.mp3": just_died,
    "game-over.mp3": game_over,
    "ending-theme.mp3": ending_theme,
}
