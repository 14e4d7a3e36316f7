#!/usr/bin/env python3
"""Writes the seeds of the audio input fuzzer (AudioInputFuzzer.cpp) into
audio-corpus/: short, genuine files of every format velunor-render reads, written
by libsndfile itself. Run again to write them anew. The other files there are
inputs that once ran slow or failed, kept so that every run tries them first."""

import ctypes
import ctypes.util
import math
import os

SF_FORMAT = {
    "wav": 0x010000, "aiff": 0x020000, "flac": 0x170000, "ogg": 0x200000,
    "pcm16": 0x0002, "pcm24": 0x0003, "float": 0x0006, "vorbis": 0x0060, "u8": 0x0005,
}
SFM_WRITE = 0x20


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


sndfile = ctypes.CDLL(ctypes.util.find_library("sndfile"))
sndfile.sf_open.restype = ctypes.c_void_p
sndfile.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
sndfile.sf_writef_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
sndfile.sf_close.argtypes = [ctypes.c_void_p]


def write(path, container, encoding, rate, channels, frames):
    info = SfInfo(0, rate, channels, SF_FORMAT[container] | SF_FORMAT[encoding], 0, 0)
    handle = sndfile.sf_open(path.encode(), SFM_WRITE, ctypes.byref(info))
    if not handle:
        raise RuntimeError("cannot write " + path)
    samples = (ctypes.c_float * (frames * channels))()
    for frame in range(frames):
        for channel in range(channels):
            samples[frame * channels + channel] = 0.5 * math.sin(2 * math.pi * (440 + 110 * channel) * frame / rate)
    sndfile.sf_writef_float(handle, samples, frames)
    sndfile.sf_close(handle)


folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "audio-corpus")
os.makedirs(folder, exist_ok=True)
for name, container, encoding, rate, channels, frames in [
    ("stereo-16.wav", "wav", "pcm16", 48000, 2, 64),
    ("mono-float.wav", "wav", "float", 44100, 1, 64),
    ("mono-8.wav", "wav", "u8", 8000, 1, 64),
    ("stereo-24.aiff", "aiff", "pcm24", 96000, 2, 64),
    ("mono-16.aiff", "aiff", "pcm16", 22050, 1, 64),
    ("stereo-16.flac", "flac", "pcm16", 48000, 2, 256),
    ("mono-24.flac", "flac", "pcm24", 44100, 1, 256),
    ("stereo.ogg", "ogg", "vorbis", 48000, 2, 1024),
]:
    write(os.path.join(folder, name), container, encoding, rate, channels, frames)
