#pragma once
// The one place the client makes sound: a music channel, a voice channel and a pool of effect channels,
// each an audio source routed to a group of the mixer "Mixer.mixer". Three volumes and a mute flag live in
// stored preferences; music and voice fade in and out; every effect gets an id to stop it by; an end action
// runs when a playback ends by itself (never when it is stopped or replaced). Playback positions move in
// real time, so end checks work at time scale 0; fades run on the tween library's scaled clock.
//
// The component sits, with its three audio objects, on a template and is adopted at start-up with
// Create(true); made from nothing it gives itself the three objects as children. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/audio/audio_source.h"
#include "engine/base/ordered_map.h"

namespace varel::game {

// The mixer cannot be loaded or holds a group that is not a MixerGroup (or holds one twice), or a playback
// names a group the mixer lacks, or the manager was used before its set-up completed.
class AudioManagerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Which stored volume is a channel's resting volume.
enum class SoundType : int32_t { Sound = 0, Backgroud = 1, Voice = 2 };

// The voice language: NONE plays no character voices.
enum class AudioLanguage : int32_t { NONE = 0, JP = 1, ZH = 2 };

// The groups of the mixer asset, by name.
enum class MixerGroup : int32_t {
  Master = 0,
  Music = 1,
  Voice = 2,
  Main = 3,
  Story = 4,
  Battle = 5,
  Effect = 6,
  UI = 7,
  Buff = 8,
  Skill = 9,
  SSRSkill = 10,
  SkillBgm = 11,
};
// "Music" for MixerGroup::Music; empty for a value outside the enum.
std::string MixerGroupName(MixerGroup group);

// One channel: an audio source and the bookkeeping of its current playback.
class AudioInfo {
 public:
  AudioInfo(SoundType type, engine::AudioSource* source) : Type(type), Source(source) {}

  SoundType Type;
  engine::Ref<engine::AudioSource> Source;
  // Id of the current playback; 0 while the channel is idle.
  int32_t Uid = 0;
  // Run once when the current playback ends by itself; may be null.
  CallBack<> EndCallBack;
  // The position of the current clip has been seen above 0.
  bool Started = false;
};

// Music files under "AudioClip/Bgm/".
struct UIBgmName {
  static constexpr const char* Main = "sound_story_bgm01.mp3";
  static constexpr const char* DrawCards = "BgmDrawCards.ogg";
  static constexpr const char* Explore = "BgmExplore.ogg";
  static constexpr const char* MiniGameClaw = "BgmMiniGameClaw.ogg";
  static constexpr const char* Speech_Loop = "BgmSpeech_loop.ogg";
  static constexpr const char* Speech_Start = "BgmSpeech_start.ogg";
};

// UI sound files under "AudioClip/UISounds/", for PlayUISound.
struct UISoundName {
  static constexpr const char* Cancle = "sound_effect_Cancel.ogg";
  static constexpr const char* Click = "sound_effect_ClickLong.ogg";
  static constexpr const char* ClickShort = "sound_effect_ClickShort.ogg";
  static constexpr const char* ItemDown = "sound_effect_ItemDown.ogg";
  static constexpr const char* Result = "sound_effect_Result.ogg";
  static constexpr const char* Levelup = "sound_effect_Levelup.ogg";
  static constexpr const char* BattleWin = "sound_effect_BattleWin.ogg";
  static constexpr const char* BattleFail = "sound_effect_BattleFail.ogg";
  static constexpr const char* ChooseFemale = "sound_effect_ChooseFemale.ogg";
  static constexpr const char* ChooseMale = "sound_effect_ChooseMale.ogg";
  static constexpr const char* PressingLong = "sound_effect_PressingLong.ogg";
  static constexpr const char* PressingShort = "sound_effect_PressingShort.ogg";
  static constexpr const char* Photograph = "sound_effect_Photograph.ogg";
  static constexpr const char* Branch = "sound_effect_Branch.ogg";
  static constexpr const char* IndividualTowerDown = "sound_effect_IndividualTowerDown.ogg";
  static constexpr const char* FanOpen = "sound_effect_FanOpen.ogg";
  static constexpr const char* FlipWiki = "sound_effect_FlipTab.ogg";
  static constexpr const char* CollectionOpen = "sound_effect_CollectionOpen.ogg";
  static constexpr const char* SpeechIntro = "sound_effect_SpeechIntro.ogg";
  static constexpr const char* GameNormalSuccess = "sound_effect_GameNormalSuccess.ogg";
  static constexpr const char* GamePerfectSuccess = "sound_effect_GamePerfectSuccess.ogg";
  static constexpr const char* VoiceTest = "VoiceTest.mp3";
  static constexpr const char* ClawCountdown = "Claw/sound_effect_CountDown_Loop.ogg";
  static constexpr const char* ClawMove = "Claw/sound_effect_Move_Loop.ogg";
  static constexpr const char* ClawMoveStart = "Claw/sound_effect_Move_Start.ogg";
  static constexpr const char* ClawMoveEnd = "Claw/sound_effect_Move_End.ogg";
  static constexpr const char* ClawCatch = "Claw/sound_effect_ClawCatch.ogg";
  static constexpr const char* ClawSwitch = "Claw/sound_effect_ClawSwitch.ogg";
  static constexpr const char* ClawBlink = "Claw/sound_effect_ClawBlink.ogg";
  static constexpr const char* ClawCoin = "Claw/sound_effect_ClawCoin.ogg";
  static constexpr const char* ClawFail = "Claw/sound_effect_ClawFail.ogg";
  static constexpr const char* DrawCard = "Draw/sound_effect_Draw_Card.ogg";
  static constexpr const char* DrawFlip = "Draw/sound_effect_Draw_Flip.ogg";
  static constexpr const char* DrawResult = "Draw/sound_effect_Draw_Result.ogg";
  static constexpr const char* DrawSpin = "Draw/sound_effect_Draw_Spin.ogg";
  static constexpr const char* DrawSpinchimes = "Draw/sound_effect_Draw_Spin_chimes.ogg";
  static constexpr const char* DrawStart = "Draw/sound_effect_Draw_Start.ogg";
  static constexpr const char* StartExplore = "Explore/sound_effect_ExploreTaskStart.ogg";
  static constexpr const char* FishBite = "Fishing/sound_effect_Fish_Bite.ogg";
  static constexpr const char* FishFinish = "Fishing/sound_effect_Fish_Finish.ogg";
  static constexpr const char* FishStart = "Fishing/sound_effect_Fish_Start.ogg";
  static constexpr const char* FishVortex = "Fishing/sound_effect_Fish_Vortex.ogg";
  static constexpr const char* FishWheel = "Fishing/sound_effect_Fish_Wheel.ogg";
  static constexpr const char* WechatCall = "WeChat/sound_effect_OPSAT_Call.ogg";
  static constexpr const char* WechatFish = "WeChat/sound_effect_OPSAT_Fish.ogg";
  static constexpr const char* WechaGet = "WeChat/sound_effect_OPSAT_Get.ogg";
  static constexpr const char* WechatSend = "WeChat/sound_effect_OPSAT_Send.ogg";
  static constexpr const char* WechatStart = "WeChat/sound_effect_OPSAT_Start.ogg";
  static constexpr const char* CutInIn = "battle_Cutin_In.ogg";
  static constexpr const char* CutInOut = "battle_Cutin_Out.ogg";
  static constexpr const char* CombineChangePos = "battle_CombineChangePos.ogg";
  static constexpr const char* EnergyBallDrop = "EnergyBallDrop.mp3";
  static constexpr const char* EnergyBallGet = "EnergyBallGet.mp3";
  static constexpr const char* BattleStart = "BattleStart.mp3";
  static constexpr const char* GetThingsUp = "Story/getThings_up.ogg";
  static constexpr const char* GetThingsDown = "Story/getThings_down.ogg";
  static constexpr const char* JibanWin = "Story/jiban_jieshuang.ogg";
  static constexpr const char* NewStage = "StageMap/NewStage.mp3";
};

class AudioManager : public SingleMonoBehaviour<AudioManager> {
 public:
  using Info = std::shared_ptr<AudioInfo>;

  static constexpr const char* BG_Sound_Volume = "BG_Sound_Volume";
  static constexpr const char* Effect_Sound_Volume = "Effect_Sound_Volume";
  static constexpr const char* Voice_Sound_Volume = "Voice_Sound_Volume";
  static constexpr const char* MUTE_STATE = "MUTE_STATE";
  static constexpr const char* LANGUAGE_STATE = "LANGUAGE_STATE";
  static constexpr const char* UIEffectSoundFolder = "AudioClip/UISounds/";
  static constexpr const char* BgmFolder = "AudioClip/Bgm/";
  static constexpr const char* WordSoundFolder = "AudioClip/Word/";

  // Assets reach the resource manager through core/managed_assets.h. Without it nothing loads but the word
  // sounds, which fall back to the built-in resources.

  // The voice language; other parts read it directly.
  AudioLanguage CurLanguage = AudioLanguage::NONE;
  // Set on the template: the holders of the music source, the voice source and the effect sources.
  engine::Ref<engine::GameObject> BgmGo;
  engine::Ref<engine::GameObject> VoiceGo;
  engine::Ref<engine::GameObject> SoundGo;
  // Length of every fade of PlayAudio and StopAudio, in seconds.
  float TransTime = 1.0f;

  // Set-up: the mixer groups, the channels, then the stored volumes, mute flag and voice language.
  void OnCreated() override;
  // End detection: music, voice, then effects.
  void OnFrame() override;

  bool Mute() const { return mute; }
  void Mute(bool value);
  float BGSoundVolume() const;
  float EffectSoundVolume() const;
  float VoiceSoundVolume() const;
  // Volumes in percent (0 to 100, not clamped), applied at once and stored.
  void SetbGSoundVolume(int value);
  void SeteffectSoundVolume(int value);
  void SetvoiceSoundVolume(int value);
  // Writes the three volumes and the mute flag to their keys and saves the preferences file.
  void SaveVolumeToNative();
  // Fades the music source towards targetVolume percent without changing the stored music volume.
  void SetBgmVolumeSmoothly(int targetVolume, float time = 0.5f);
  // Fades the music source back to the music volume.
  void ReSetBgmVolumeSmoothly(float time = 0.5f);
  // A voice already playing goes on.
  void SetLanguageType(AudioLanguage audioLanguage);
  // ".ogg" under ZH, ".mp3" otherwise: how voice file names are built.
  std::string CombineUniformSuffix(const std::string& path) const;

  void PlayBgm(engine::AudioClip* clip, bool isLoop = true, bool smoothly = true, CallBack<> endCallBack = {});
  // By path with extension; a missing clip is logged and changes nothing.
  void PlayBgm(const std::string& clipPath, bool isLoop = true, bool smoothly = true, CallBack<> endCallBack = {});
  // "AudioClip/Bgm/" + name, looping.
  void PlayFolderBgm(const std::string& clipNameWithSuffix, bool smoothly = true);
  void StopBgm(bool smoothly = true);
  void PauseBgm();
  void ResumeBgm();
  // The music clip's name (file name without folder and extension); empty when there is none.
  std::string GetCurrentBGM() const;

  // Under NONE nothing plays and the end action runs at once. A null clip stops the voice channel (after
  // its fade-out when smooth) and runs the end action at once, so a caller waiting for the end goes on.
  void PlayVoice(engine::AudioClip* clip, bool isLoop = false, bool smoothly = false, CallBack<> endCallBack = {},
                 MixerGroup group = MixerGroup::Voice);
  // By path with extension. A missing clip is logged and its end action runs at once; nothing else happens.
  void PlayVoice(const std::string& clipPathWithSuffix, bool isLoop = false, bool smoothly = false,
                 CallBack<> endCallBack = {}, MixerGroup group = MixerGroup::Voice);
  void StopVoice(bool smoothly = true);
  // The voice channel; screens read its source to drive lip movement.
  const Info& VoiceSource() const { return voiceSource; }

  // An effect on a pooled channel; returns its id, or -1 for a null clip. A pitch of -1 means the
  // current effect pitch.
  int PlaySound(engine::AudioClip* clip, bool isLoop = false, CallBack<> endCallBack = {},
                MixerGroup group = MixerGroup::UI, float pitch = -1.0f);
  // By path with extension; a missing clip is logged and returns -1.
  int PlaySound(const std::string& clipPathWithSuffix, bool isLoop = false, CallBack<> endCallBack = {},
                MixerGroup group = MixerGroup::UI);
  // "AudioClip/UISounds/" + name in group UI; a missing clip is logged and returns -1.
  int PlayUISound(const std::string& clipNameWithSuffix, bool isLoop = false, CallBack<> endCallBack = {},
                  float pitch = -1.0f);
  // word1..word8 under "AudioClip/Word/": a random one for -1, else the index clamped to 1..8.
  int PlayWordSound(int index = -1, CallBack<> endCallBack = {});
  // These never run end actions. An unknown id does nothing.
  void StopSound(int uid);
  void StopAllSounds();
  // Music and voice at once (no fade), then every effect.
  void StopAll();
  // The pitch of every effect source, and of later effects played without one.
  void SetSoundsPitch(float pitch);

  // Channel operations. Every play or stop first cancels the fades still running on the channel's source.
  void PlayAudio(const Info& info, engine::AudioClip* clip, bool isLoop, bool smoothly, CallBack<> endCallBack = {},
                 MixerGroup group = MixerGroup::Master, float pitch = -1.0f);
  void PlayAudioClip(const Info& info, engine::AudioClip* clip, bool isLoop, CallBack<> endCallBack = {},
                     MixerGroup group = MixerGroup::Master, float pitch = -1.0f);
  void StopAudio(const Info& info, bool smoothly);
  void StopAudioClip(const Info& info);
  Info GetIdleAudioSource();
  bool CheckAudioOver(AudioInfo& info);
  void CheckBgmOver();
  void CheckVoiceOver();
  void CheckSoundsOver();

  // The music channel, the effect channels (idle and playing) and the idle ones: for tools and tests.
  const Info& BgmChannel() const { return BgmSource; }
  size_t SoundChannelCount() const { return SoundSources.size(); }
  size_t IdleSoundChannelCount() const { return IdleSoundSources.size(); }
  size_t PlayingSoundCount() const { return PlayingSoundSources.size(); }
  // The group a MixerGroup routes to; null when the mixer has none.
  engine::AudioMixerGroup* GetGroup(MixerGroup group) const;

 private:
  void InitGroupDict();
  void InitAudioInfo();
  void VolumeInitiallize();
  void SetVolume(SoundType type, int value, const char* key);
  // The group a playback routes to; throws AudioManagerError when the mixer lacks it.
  engine::AudioMixerGroup* RouteTo(MixerGroup group) const;
  const Info& Channel(const Info& info, const char* what) const;
  int32_t NewUid() const;
  // Frees an effect channel that ended by itself.
  void ReleaseEnded(int32_t uid, const Info& info);
  void CheckChannelOver(const Info& info);
  template <class T>
  T* Load(const std::string& url) {
    return dynamic_cast<T*>(LoadAsset(url, typeid(T)));
  }
  engine::Object* LoadAsset(const std::string& url, std::type_index type);

  std::unordered_map<MixerGroup, engine::Ref<engine::AudioMixerGroup>> GroupDict;
  Info BgmSource;
  Info voiceSource;
  std::vector<Info> SoundSources;
  std::vector<Info> IdleSoundSources;
  engine::OrderedMap<int32_t, Info> PlayingSoundSources;
  std::vector<int32_t> TempOverUids;
  float soundPitch = 1.0f;
  bool mute = false;
  std::unordered_map<SoundType, float> soundVolumes{
      {SoundType::Sound, 1.0f}, {SoundType::Backgroud, 1.0f}, {SoundType::Voice, 1.0f}};
};

}  // namespace varel::game
