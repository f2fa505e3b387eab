#!/usr/bin/env python3
"""Synthesises the app's five short sounds into resources/sounds/ (16-bit mono WAV).

Run from anywhere: python3 tools/sounds/make_sounds.py [OUTPUT_DIR]
The output is deterministic, so the committed files only change when this script does.
"""
import math
import os
import struct
import sys
import wave

RATE = 22050


def envelope(t, attack, decay):
    """A quick rise, then an exponential fall."""
    rise = min(1.0, t / attack) if attack > 0 else 1.0
    return rise * math.exp(-t / decay)


def tone(freqs, seconds, attack=0.004, decay=0.08, level=0.6, sweep_to=None):
    """Sum of sines (a sweep when sweep_to is given) under one envelope."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for k, f in enumerate(freqs):
            if sweep_to:
                # phase of a linear sweep from f to sweep_to over the whole sound
                phase = 2 * math.pi * (f * t + (sweep_to - f) * t * t / (2 * seconds))
            else:
                phase = 2 * math.pi * f * t
            s += math.sin(phase) / (k + 1)
        out.append(level * envelope(t, attack, decay) * s / sum(1 / (k + 1) for k in range(len(freqs))))
    return out


def concat(*parts, gap=0.0):
    out = []
    for p in parts:
        out.extend(p)
        out.extend([0.0] * int(RATE * gap))
    return out


def mix_at(base, part, offset_s):
    start = int(RATE * offset_s)
    need = start + len(part)
    if len(base) < need:
        base = base + [0.0] * (need - len(base))
    for i, v in enumerate(part):
        base[start + i] += v
    return base


def fade_tail(samples, seconds=0.01):
    n = min(len(samples), int(RATE * seconds))
    for i in range(n):
        samples[-1 - i] *= i / n
    return samples


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(
            struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples))


def sounds():
    # A message arrived in the open chat: a soft rising two-note pop.
    received = mix_at(tone([660, 1320], 0.12, decay=0.05), tone([880, 1760], 0.16, decay=0.06), 0.07)
    # A message went out: a short falling swish.
    sent = tone([1400, 2800], 0.14, attack=0.01, decay=0.05, sweep_to=500)
    # A notice outside the chat: a three-note bell chime.
    chime = []
    for k, f in enumerate((1047, 1319, 1568)):
        chime = mix_at(chime, tone([f, f * 2.01, f * 3.02], 0.5, decay=0.16, level=0.45), k * 0.11)
    # Key clicks: a high tink and a low tock.
    tink = tone([2400, 4800], 0.045, attack=0.001, decay=0.012)
    tock = tone([900, 1800], 0.06, attack=0.001, decay=0.016)
    return {
        "ReceivedChat.wav": received,
        "SentChat.wav": sent,
        # Shipped as WAV under the notification's own name: Qt Multimedia plays WAV.
        "VVKNotification.wav": chime,
        "Tink.wav": tink,
        "Tock.wav": tock,
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, samples in sounds().items():
        write(os.path.join(out_dir, name), fade_tail(samples))
        print(os.path.join(out_dir, name))


if __name__ == "__main__":
    main()
