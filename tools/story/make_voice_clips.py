#!/usr/bin/env python3
"""Writes the fixture chapter's voice clips: the voiced line of story 1_1 in both voice languages (Chinese
under AudioClip_ZH/ as Ogg, Japanese under AudioClip/ as MP3), a quiet 440 Hz sine of 0.6 s. The line whose
clip is missing in the chapter has none on purpose. Also the story music a speech story starts with, a quiet
440 Hz sine of 2 s under the shared music folder, and the door sound of story 1_2, a quiet sine of 1 s under
the story sound folder.

Run from the source root: python3 tools/story/make_voice_clips.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import sndfile_writer as sf  # noqa: E402

ROOT = os.path.join("assets", "Resources")
RATE = 22050
for rel in ("AudioClip_ZH/Story/1_1/line01.ogg", "AudioClip/Story/1_1/line01.mp3"):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    sf.sine(path, RATE, int(RATE * 0.6), 0.25)

path = os.path.join(ROOT, "AudioClip/Bgm/sound_story_bgm01.mp3")
os.makedirs(os.path.dirname(path), exist_ok=True)
sf.sine(path, RATE, RATE * 2, 0.2)

path = os.path.join(ROOT, "AudioClip/StorySoundEffect/door.mp3")
os.makedirs(os.path.dirname(path), exist_ok=True)
sf.sine(path, RATE, RATE, 0.2)
