#!/usr/bin/env python3
"""Writes the sounds the client's screens play by name: the UI sound effects under AudioClip/UISounds/ (Ogg,
a quiet 440 Hz sine of 0.2 s; the loops of 1 s) and the music of the login screen, the gacha draw, the
exploration map, the speech game and the claw machine under AudioClip/Bgm/ (a quiet sine of 2 s, in the
format the name gives). The voice clips and the story music are tools/story/make_voice_clips.py's.

Run from the source root: python3 tools/audio/make_game_sounds.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import sndfile_writer as sf  # noqa: E402

ROOT = os.path.join("assets", "Resources", "AudioClip")
RATE = 22050

UI_SOUNDS = [
    "BattleFail", "BattleWin", "Branch", "Cancel", "ChooseFemale", "ChooseMale", "ClawBlink", "ClawCatch",
    "ClawCoin", "ClawFail", "ClawSwitch", "ClickLong", "ClickShort", "CollectionOpen", "CountDown_Loop",
    "Draw_Card", "Draw_Flip", "Draw_Result", "Draw_Spin", "Draw_Spin_chimes", "Draw_Start", "ExploreTaskStart",
    "FanOpen", "Fish_Bite", "Fish_Finish", "Fish_Start", "Fish_Vortex", "Fish_Wheel", "FlipTab",
    "GameNormalSuccess", "GamePerfectSuccess", "IndividualTowerDown", "ItemDown", "Levelup", "Move_End",
    "Move_Loop", "Move_Start", "OPSAT_Call", "OPSAT_Fish", "OPSAT_Get", "OPSAT_Send", "OPSAT_Start",
    "Photograph", "PressingLong", "PressingShort", "Result", "SpeechIntro",
]

MUSIC = ["sound_story_bgm19.mp3", "BgmDrawCards.ogg", "BgmExplore.ogg", "BgmSpeech_start.ogg",
         "BgmSpeech_loop.ogg", "BgmMiniGameClaw.ogg"]

for name in UI_SOUNDS:
    seconds = 1.0 if name.endswith("_Loop") else 0.2
    sf.sine(os.path.join(ROOT, "UISounds", "sound_effect_%s.ogg" % name), RATE, int(RATE * seconds), 0.2)

for name in MUSIC:
    sf.sine(os.path.join(ROOT, "Bgm", name), RATE, RATE * 2, 0.2)
