#!/usr/bin/env python3
"""Writes the sounds the client's screens play by name: the UI sound effects under AudioClip/UISounds/ (in the format
the name gives, a quiet 440 Hz sine of 0.2 s; the loops of 1 s) and the music of the login screen, the gacha draw, the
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

# Names relative to UISounds/ as the client passes them to PlayUISound.
UI_SOUNDS = [
    "sound_effect_BattleFail.ogg", "sound_effect_BattleWin.ogg", "sound_effect_Branch.ogg",
    "sound_effect_Cancel.ogg", "sound_effect_ChooseFemale.ogg", "sound_effect_ChooseMale.ogg",
    "sound_effect_ClickLong.ogg", "sound_effect_ClickShort.ogg", "sound_effect_CollectionOpen.ogg",
    "sound_effect_FanOpen.ogg", "sound_effect_FlipTab.ogg", "sound_effect_GameNormalSuccess.ogg",
    "sound_effect_GamePerfectSuccess.ogg", "sound_effect_IndividualTowerDown.ogg", "sound_effect_ItemDown.ogg",
    "sound_effect_Levelup.ogg", "sound_effect_Photograph.ogg", "sound_effect_PressingLong.ogg",
    "sound_effect_PressingShort.ogg", "sound_effect_Result.ogg", "sound_effect_SpeechIntro.ogg",
    "VoiceTest.mp3", "battle_Cutin_In.ogg", "battle_Cutin_Out.ogg", "battle_CombineChangePos.ogg",
    "EnergyBallDrop.mp3", "EnergyBallGet.mp3", "BattleStart.mp3",
    "Claw/sound_effect_CountDown_Loop.ogg", "Claw/sound_effect_Move_Loop.ogg", "Claw/sound_effect_Move_Start.ogg",
    "Claw/sound_effect_Move_End.ogg", "Claw/sound_effect_ClawCatch.ogg", "Claw/sound_effect_ClawSwitch.ogg",
    "Claw/sound_effect_ClawBlink.ogg", "Claw/sound_effect_ClawCoin.ogg", "Claw/sound_effect_ClawFail.ogg",
    "Draw/sound_effect_Draw_Card.ogg", "Draw/sound_effect_Draw_Flip.ogg", "Draw/sound_effect_Draw_Result.ogg",
    "Draw/sound_effect_Draw_Spin.ogg", "Draw/sound_effect_Draw_Spin_chimes.ogg", "Draw/sound_effect_Draw_Start.ogg",
    "Explore/sound_effect_ExploreTaskStart.ogg",
    "Fishing/sound_effect_Fish_Bite.ogg", "Fishing/sound_effect_Fish_Finish.ogg",
    "Fishing/sound_effect_Fish_Start.ogg", "Fishing/sound_effect_Fish_Vortex.ogg",
    "Fishing/sound_effect_Fish_Wheel.ogg",
    "WeChat/sound_effect_OPSAT_Call.ogg", "WeChat/sound_effect_OPSAT_Fish.ogg", "WeChat/sound_effect_OPSAT_Get.ogg",
    "WeChat/sound_effect_OPSAT_Send.ogg", "WeChat/sound_effect_OPSAT_Start.ogg",
    "Story/getThings_up.ogg", "Story/getThings_down.ogg", "Story/jiban_jieshuang.ogg", "StageMap/NewStage.mp3",
]

MUSIC = ["sound_story_bgm19.mp3", "BgmDrawCards.ogg", "BgmExplore.ogg", "BgmSpeech_start.ogg",
         "BgmSpeech_loop.ogg", "BgmMiniGameClaw.ogg"]

for name in UI_SOUNDS:
    seconds = 1.0 if os.path.splitext(name)[0].endswith("_Loop") else 0.2
    path = os.path.join(ROOT, "UISounds", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    sf.sine(path, RATE, int(RATE * seconds), 0.2)

for name in MUSIC:
    sf.sine(os.path.join(ROOT, "Bgm", name), RATE, RATE * 2, 0.2)
