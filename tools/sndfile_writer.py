"""Writes sound files through libsndfile (ctypes), so the fixture scripts need no extra tool."""
import ctypes
import math
import os

SF_FORMAT_WAV = 0x010000
SF_FORMAT_OGG = 0x200000
SF_FORMAT_MPEG = 0x230000
SF_FORMAT_PCM_16 = 0x0002
SF_FORMAT_VORBIS = 0x0060
SF_FORMAT_MPEG_LAYER_III = 0x0082
SFM_WRITE = 0x20

# Ogg Vorbis and MPEG layer III by the file's extension.
LOSSY = {".ogg": SF_FORMAT_OGG | SF_FORMAT_VORBIS, ".mp3": SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}


class SFInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


lib = ctypes.CDLL("libsndfile.so.1")
lib.sf_open.restype = ctypes.c_void_p
lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SFInfo)]
lib.sf_writef_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
lib.sf_writef_float.restype = ctypes.c_int64
lib.sf_writef_short.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_short), ctypes.c_int64]
lib.sf_writef_short.restype = ctypes.c_int64
lib.sf_close.argtypes = [ctypes.c_void_p]
lib.sf_strerror.argtypes = [ctypes.c_void_p]
lib.sf_strerror.restype = ctypes.c_char_p


def write(path, fmt, rate, channels, frames, data, writer):
    """Writes `frames` interleaved frames of `data` (a ctypes array) with sf_writef_float or _short."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    info = SFInfo(0, rate, channels, fmt, 0, 0)
    handle = lib.sf_open(path.encode(), SFM_WRITE, ctypes.byref(info))
    if not handle:
        raise SystemExit(f"{path}: {lib.sf_strerror(None).decode()}")
    assert writer(handle, data, frames) == frames
    lib.sf_close(handle)


def sine(path, rate, frames, amplitude):
    """A mono 440 Hz sine, lossy-coded by the file's extension."""
    data = (ctypes.c_float * frames)(*[amplitude * math.sin(2 * math.pi * 440 * i / rate) for i in range(frames)])
    write(path, LOSSY[os.path.splitext(path)[1]], rate, 1, frames, data, lib.sf_writef_float)
