/*
 * Turns play and stop requests into operations on pooled or dedicated audio channels and watches
 * them each frame for playbacks that have ended. Set-up resolves mixer groups, then channels, then
 * stored settings, and each later step relies on the earlier ones. A play request goes through
 * PlayAudio, which picks an id and handles fades, to PlayAudioClip, which loads the source and
 * starts it. OnFrame polls positions and runs end actions. Effect channels move between the idle
 * list and the map of playing ones, while SoundSources keeps them all.
 */
#include "core/audio_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "core/managed_assets.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_tween.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"

namespace varel::game {
namespace {

constexpr const char* kMixerPath = "Mixer.mixer";

// A name's index is its MixerGroup value, so the order must match the enum: "Battle" is at index
// 5, and MixerGroup::Battle is 5.
constexpr std::array<const char*, 12> kGroupNames = {"Master", "Music",  "Voice", "Main", "Story",    "Battle",
                                                     "Effect", "UI",     "Buff",  "Skill", "SSRSkill", "SkillBgm"};

// The match is exact and case-sensitive; a name outside the table gives no value, which
// InitGroupDict turns into an error.
std::optional<MixerGroup> ParseGroup(const std::string& name) {
  for (size_t i = 0; i < kGroupNames.size(); ++i)
    if (name == kGroupNames[i]) return static_cast<MixerGroup>(i);
  return std::nullopt;
}

// Playback ids only need to differ from each other; the game's shared generator stays untouched.
engine::Random& UidRandom() {
  static engine::Random random;
  return random;
}

}  // namespace

std::string MixerGroupName(MixerGroup group) {
  // A negative value becomes a huge size_t here, so the single upper-bound test below rejects it
  // as well.
  auto i = static_cast<size_t>(group);
  return i < kGroupNames.size() ? kGroupNames[i] : std::string();
}

engine::Object* AudioManager::LoadAsset(const std::string& url, std::type_index type) {
  return LoadManagedAsset(url, type);
}

// ---- set-up

void AudioManager::OnCreated() {
  // The groups come first because a mixer failure throws before any channel exists, and Channel
  // then reports the unfinished set-up. The volumes come last because their setters write to the
  // sources that InitAudioInfo provides.
  InitGroupDict();
  InitAudioInfo();
  VolumeInitiallize();
}

// Unknown and duplicate groups fail at once, but a MixerGroup the mixer lacks is accepted here and
// throws only when a playback is routed to it.
void AudioManager::InitGroupDict() {
  GroupDict.clear();
  auto* mixer = Load<engine::AudioMixer>(kMixerPath);
  if (!mixer) throw AudioManagerError(fmt::format("AudioManager: the mixer \"{}\" cannot be loaded", kMixerPath));
  for (engine::AudioMixerGroup* group : mixer->FindMatchingGroups("Master")) {
    std::optional<MixerGroup> member = ParseGroup(group->name());
    if (!member)
      throw AudioManagerError(fmt::format("AudioManager: mixer group \"{}\" is not a MixerGroup", group->name()));
    if (!GroupDict.emplace(*member, engine::Ref<engine::AudioMixerGroup>(group)).second)
      throw AudioManagerError(fmt::format("AudioManager: mixer group \"{}\" appears twice", group->name()));
  }
  // The groups live with their mixer: it is held, so that a scene change's unloading keeps it.
  static engine::Ref<engine::AudioMixer> held;
  // The static reference outlives a single manager, so a manager created again with the same mixer
  // does not retain it a second time.
  if (mixer != held.get()) {
    if (held) engine::resources::Release(held.get());
    engine::resources::Retain(mixer);
    held = mixer;
  }
}

void AudioManager::InitAudioInfo() {
  // Made from nothing (no template), the manager holds its three audio objects itself.
  auto holder = [this](engine::Ref<engine::GameObject>& go, const char* name) {
    // A holder supplied by the template is kept as it is.
    if (go) return;
    auto* child = engine::GameObject::Create(name);
    child->transform()->SetParent(transform(), false);
    go = child;
  };
  holder(BgmGo, "Bgm");
  holder(VoiceGo, "Voice");
  holder(SoundGo, "Sound");
  auto sourceOf = [](engine::GameObject* go) {
    if (auto* s = go->GetComponent<engine::AudioSource>()) return s;
    auto* s = go->AddComponent<engine::AudioSource>();
    s->playOnAwake(false);
    return s;
  };
  BgmSource = std::make_shared<AudioInfo>(SoundType::Backgroud, sourceOf(BgmGo.get()));
  voiceSource = std::make_shared<AudioInfo>(SoundType::Voice, sourceOf(VoiceGo.get()));
  SoundSources.clear();
  IdleSoundSources.clear();
  PlayingSoundSources.Clear();
  // Every source already on the effect holder becomes a channel: three sources on the template
  // give a pool of three, all idle. With none, the pool starts empty and GetIdleAudioSource fills
  // it on demand.
  for (engine::AudioSource* s : SoundGo->GetComponents<engine::AudioSource>())
    SoundSources.push_back(std::make_shared<AudioInfo>(SoundType::Sound, s));
  IdleSoundSources = SoundSources;
}

void AudioManager::VolumeInitiallize() {
  struct Stored {
    const char* key;
    int byDefault;
    void (AudioManager::*setter)(int);
  };
  // The defaults are percentages, so 60 is stored as 60 and reaches the source as 0.6.
  const Stored volumes[] = {{BG_Sound_Volume, 60, &AudioManager::SetbGSoundVolume},
                            {Effect_Sound_Volume, 100, &AudioManager::SeteffectSoundVolume},
                            {Voice_Sound_Volume, 50, &AudioManager::SetvoiceSoundVolume}};
  // A missing value, or one stored as another type, takes the default (and is stored so). Every value is
  // set before the first save, so a first start writes the file once and a later one not at all.
  for (const Stored& v : volumes) (this->*v.setter)(engine::Prefs::GetInt(v.key, v.byDefault));
  const int language = engine::Prefs::GetInt(LANGUAGE_STATE, 0);
  // Mute below makes the first save, so the language has to be among the preferences by then.
  engine::Prefs::SetInt(LANGUAGE_STATE, language);
  // Only a stored value of exactly 1 mutes.
  Mute(engine::Prefs::GetInt(MUTE_STATE, 0) == 1);
  SetLanguageType(static_cast<AudioLanguage>(language));
}

// Guards the dedicated channels against use after a set-up that threw. It checks the channel, not
// its audio source, which callers have to test themselves; the second argument names the calling
// method in the message.
const AudioManager::Info& AudioManager::Channel(const Info& info, const char* what) const {
  if (!info) throw AudioManagerError(fmt::format("AudioManager.{}: the manager's set-up did not complete", what));
  return info;
}

engine::AudioMixerGroup* AudioManager::GetGroup(MixerGroup group) const {
  auto it = GroupDict.find(group);
  return it == GroupDict.end() ? nullptr : it->second.get();
}

// The throwing counterpart of GetGroup, called before a playback changes anything. A value outside
// the enum has no name, so the message shows its number, such as 20.
engine::AudioMixerGroup* AudioManager::RouteTo(MixerGroup group) const {
  if (auto* g = GetGroup(group)) return g;
  std::string name = MixerGroupName(group);
  throw AudioManagerError(fmt::format("AudioManager: the mixer has no group {}",
                                      name.empty() ? std::to_string(static_cast<int>(group)) : name));
}

// ---- volumes, mute, language

void AudioManager::Mute(bool value) {
  mute = value;
  // The channels may still be null before set-up, and a source may have been destroyed, so both
  // are tested. Effect sources added later take the flag in GetIdleAudioSource.
  for (const Info* info : {&BgmSource, &voiceSource})
    if (*info && (*info)->Source) (*info)->Source->mute(value);
  for (const Info& info : SoundSources)
    if (info->Source) info->Source->mute(value);
  engine::Prefs::SetInt(MUTE_STATE, value ? 1 : 0);
  engine::Prefs::Save();
}

// The map is filled with all three types at construction, so at() finds its entry even before the
// stored volumes are read.
float AudioManager::BGSoundVolume() const { return soundVolumes.at(SoundType::Backgroud); }
float AudioManager::EffectSoundVolume() const { return soundVolumes.at(SoundType::Sound); }
float AudioManager::VoiceSoundVolume() const { return soundVolumes.at(SoundType::Voice); }

// Records the resting volume as a fraction, applies it to the existing sources and sets the
// preference. It does not save the file; that happens at the next save, for instance in
// SaveVolumeToNative or Mute.
void AudioManager::SetVolume(SoundType type, int value, const char* key) {
  float volume = static_cast<float>(value) / 100.0f;
  soundVolumes[type] = volume;
  if (type == SoundType::Sound) {
    for (const Info& info : SoundSources)
      if (info->Source) info->Source->volume(volume);
  } else {
    const Info& info = type == SoundType::Backgroud ? BgmSource : voiceSource;
    if (info && info->Source) info->Source->volume(volume);
  }
  engine::Prefs::SetInt(key, value);
}

void AudioManager::SetbGSoundVolume(int value) { SetVolume(SoundType::Backgroud, value, BG_Sound_Volume); }
void AudioManager::SeteffectSoundVolume(int value) { SetVolume(SoundType::Sound, value, Effect_Sound_Volume); }
void AudioManager::SetvoiceSoundVolume(int value) { SetVolume(SoundType::Voice, value, Voice_Sound_Volume); }

void AudioManager::SaveVolumeToNative() {
  // The volumes are held as fractions, so they are rounded back to percentages: a product a hair
  // under 60 must give 60, where truncation would give 59.
  engine::Prefs::SetInt(BG_Sound_Volume, engine::mathf::RoundToInt(BGSoundVolume() * 100.0f));
  engine::Prefs::SetInt(Effect_Sound_Volume, engine::mathf::RoundToInt(EffectSoundVolume() * 100.0f));
  engine::Prefs::SetInt(Voice_Sound_Volume, engine::mathf::RoundToInt(VoiceSoundVolume() * 100.0f));
  engine::Prefs::SetInt(MUTE_STATE, mute ? 1 : 0);
  engine::Prefs::Save();
}

void AudioManager::SetBgmVolumeSmoothly(int targetVolume, float time) {
  // soundVolumes is left alone, which is what lets ReSetBgmVolumeSmoothly find the way back: with
  // music at 60, a target of 20 fades to 0.2 and the reset fades to 0.6.
  engine::DoFade(Channel(BgmSource, "SetBgmVolumeSmoothly")->Source.get(), static_cast<float>(targetVolume) / 100.0f,
                 time);
}

void AudioManager::ReSetBgmVolumeSmoothly(float time) {
  engine::DoFade(Channel(BgmSource, "ReSetBgmVolumeSmoothly")->Source.get(), BGSoundVolume(), time);
}

void AudioManager::SetLanguageType(AudioLanguage audioLanguage) {
  CurLanguage = audioLanguage;
  engine::Prefs::SetInt(LANGUAGE_STATE, static_cast<int>(audioLanguage));
  engine::Prefs::Save();
}

std::string AudioManager::CombineUniformSuffix(const std::string& path) const {
  return path + (CurLanguage == AudioLanguage::ZH ? ".ogg" : ".mp3");
}

// ---- music

void AudioManager::PlayBgm(engine::AudioClip* clip, bool isLoop, bool smoothly, CallBack<> endCallBack) {
  // The fixed pitch of 1 keeps music independent of SetSoundsPitch.
  PlayAudio(Channel(BgmSource, "PlayBgm"), clip, isLoop, smoothly, std::move(endCallBack), MixerGroup::Music, 1.0f);
}

void AudioManager::PlayBgm(const std::string& clipPath, bool isLoop, bool smoothly, CallBack<> endCallBack) {
  auto* clip = Load<engine::AudioClip>(clipPath);
  // The current music goes on, and the end action is dropped without running, unlike in PlayVoice.
  if (!clip) {
    engine::console::Error("PlayBgm缺失音乐文件： " + clipPath);
    return;
  }
  PlayBgm(clip, isLoop, smoothly, std::move(endCallBack));
}

void AudioManager::PlayFolderBgm(const std::string& clipNameWithSuffix, bool smoothly) {
  // Looping music is never reported as ended, so there is no end action to pass.
  PlayBgm(BgmFolder + clipNameWithSuffix, true, smoothly, CallBack<>());
}

void AudioManager::StopBgm(bool smoothly) { StopAudio(Channel(BgmSource, "StopBgm"), smoothly); }

void AudioManager::PauseBgm() {
  // Once a clip has been seen to start, end detection looks at its position and not at isPlaying,
  // so a pause partway through does not count as an end.
  if (auto* s = Channel(BgmSource, "PauseBgm")->Source.get()) s->Pause();
}

void AudioManager::ResumeBgm() {
  if (auto* s = Channel(BgmSource, "ResumeBgm")->Source.get()) s->UnPause();
}

// Gives an empty name instead of throwing before set-up. During a smooth switch it still names the
// old clip, because the new one is assigned only after the fade-out.
std::string AudioManager::GetCurrentBGM() const {
  if (!BgmSource || !BgmSource->Source) return {};
  engine::AudioClip* clip = BgmSource->Source->clip();
  return clip ? clip->name() : std::string();
}

// ---- voice

void AudioManager::PlayVoice(engine::AudioClip* clip, bool isLoop, bool smoothly, CallBack<> endCallBack,
                             MixerGroup group) {
  // The action runs before this call returns, and a voice already playing is not stopped.
  if (CurLanguage == AudioLanguage::NONE) {
    if (endCallBack) endCallBack();
    return;
  }
  if (!clip) {
    // Nothing will play, so nothing would ever report the end: report it now.
    PlayAudio(Channel(voiceSource, "PlayVoice"), nullptr, isLoop, smoothly, CallBack<>(), group, 1.0f);
    // The channel was given an empty action above, so this is the only place the caller's action
    // can run.
    if (endCallBack) endCallBack();
    return;
  }
  PlayAudio(Channel(voiceSource, "PlayVoice"), clip, isLoop, smoothly, std::move(endCallBack), group, 1.0f);
}

void AudioManager::PlayVoice(const std::string& clipPathWithSuffix, bool isLoop, bool smoothly,
                             CallBack<> endCallBack, MixerGroup group) {
  // Loading comes before the language test, so a missing file is logged even under NONE.
  auto* clip = Load<engine::AudioClip>(clipPathWithSuffix);
  if (!clip) {
    engine::console::Error("PlayVoice缺失音乐文件： " + clipPathWithSuffix);
    if (endCallBack) endCallBack();
    return;
  }
  PlayVoice(clip, isLoop, smoothly, std::move(endCallBack), group);
}

void AudioManager::StopVoice(bool smoothly) { StopAudio(Channel(voiceSource, "StopVoice"), smoothly); }

// ---- effects

int AudioManager::PlaySound(engine::AudioClip* clip, bool isLoop, CallBack<> endCallBack, MixerGroup group,
                            float pitch) {
  // The end action is dropped without running; callers that wait for it must check for -1.
  if (!clip) return -1;
  RouteTo(group);  // before a channel is taken, so a bad group leaks none
  Info info = GetIdleAudioSource();
  // The pitch is resolved here because PlayAudioClip would read -1 as normal pitch, not as the
  // current effect pitch.
  if (pitch == -1.0f) pitch = soundPitch;
  PlayAudio(info, clip, isLoop, false, std::move(endCallBack), group, pitch);
  // PlayAudio assigns the id, so the channel can be registered only after it. From here on
  // CheckSoundsOver watches the channel and StopSound can find it.
  PlayingSoundSources.Set(info->Uid, info);
  return info->Uid;
}

int AudioManager::PlaySound(const std::string& clipPathWithSuffix, bool isLoop, CallBack<> endCallBack,
                            MixerGroup group) {
  auto* clip = Load<engine::AudioClip>(clipPathWithSuffix);
  if (!clip) {
    engine::console::Error("PlaySound缺失音乐文件： " + clipPathWithSuffix);
    return -1;
  }
  return PlaySound(clip, isLoop, std::move(endCallBack), group, -1.0f);
}

int AudioManager::PlayUISound(const std::string& clipNameWithSuffix, bool isLoop, CallBack<> endCallBack,
                              float pitch) {
  auto* clip = Load<engine::AudioClip>(UIEffectSoundFolder + clipNameWithSuffix);
  if (!clip) {
    engine::console::Error("PlayUISound缺失音效文件: " + clipNameWithSuffix);
    return -1;
  }
  return PlaySound(clip, isLoop, std::move(endCallBack), MixerGroup::UI, pitch);
}

int AudioManager::PlayWordSound(int index, CallBack<> endCallBack) {
  // The upper bound of Range is exclusive, giving 1 to 8. Other indexes are clamped: 0 becomes 1
  // and 12 becomes 8.
  int n = index == -1 ? engine::SharedRandom().Range(1, 9) : std::clamp(index, 1, 8);
  const bool managed = ManagedAssetsAvailable();
  engine::AudioClip* clip = nullptr;
  // The two loaders name files differently: index 3 is "AudioClip/Word/word3.ogg" for the manager
  // and "AudioClip/Word/word3" for the built-in resources. Availability alone decides, so a clip
  // the manager fails to find is not retried in the resources.
  if (managed)
    clip = Load<engine::AudioClip>(fmt::format("{0}word{1}.ogg", WordSoundFolder, n));
  else
    clip = engine::resources::Load<engine::AudioClip>(fmt::format("{0}word{1}", WordSoundFolder, n));
  if (!clip) {
    engine::console::Error(fmt::format("PlayWordSound缺失音效文件: Word{0}", n));
    return -1;
  }
  return PlaySound(clip, false, std::move(endCallBack), MixerGroup::UI, -1.0f);
}

void AudioManager::StopSound(int uid) {
  Info* found = PlayingSoundSources.Find(uid);
  if (!found) return;
  // The copy keeps the channel at hand after its map entry is erased. StopAudio resets the
  // channel's own id to 0, so the erase has to use the parameter.
  Info info = *found;
  StopAudio(info, false);
  PlayingSoundSources.Erase(uid);
  IdleSoundSources.push_back(info);
}

void AudioManager::StopAllSounds() {
  // The channels are copied out first, since clearing the map would otherwise lose them before
  // they return to the idle list.
  std::vector<Info> playing;
  playing.reserve(PlayingSoundSources.size());
  for (auto& [uid, info] : PlayingSoundSources) playing.push_back(info);
  for (const Info& info : playing) StopAudio(info, false);
  PlayingSoundSources.Clear();
  for (const Info& info : playing) IdleSoundSources.push_back(info);
}

void AudioManager::StopAll() {
  StopAudio(Channel(BgmSource, "StopAll"), false);
  StopAudio(Channel(voiceSource, "StopAll"), false);
  StopAllSounds();
}

// Reaches idle and playing channels alike, including a sound that was started with a pitch of its
// own.
void AudioManager::SetSoundsPitch(float pitch) {
  soundPitch = pitch;
  for (const Info& info : SoundSources)
    if (info->Source) info->Source->pitch(pitch);
}

// ---- channels

int32_t AudioManager::NewUid() const {
  // 0 marks an idle channel and -1 a failed play; an id in use would orphan its channel.
  for (;;) {
    auto id = static_cast<int32_t>(UidRandom().NextUInt());
    // Only 0 and -1 are refused as values, so callers should test a failed play with == -1 and not
    // with < 0.
    if (id == 0 || id == -1 || PlayingSoundSources.Contains(id)) continue;
    if ((BgmSource && BgmSource->Uid == id) || (voiceSource && voiceSource->Uid == id)) continue;
    return id;
  }
}

void AudioManager::PlayAudio(const Info& info, engine::AudioClip* clip, bool isLoop, bool smoothly,
                             CallBack<> endCallBack, MixerGroup group, float pitch) {
  engine::AudioSource* source = info->Source.get();
  if (!source) throw AudioManagerError("AudioManager: the channel's audio source has been destroyed");
  // Called for its check alone: an unknown group throws before the id, the fades or the current
  // playback are touched.
  RouteTo(group);
  info->Uid = NewUid();
  // A switch or stop begun earlier must not finish after this one.
  engine::Tweens::Kill(source);
  if (!smoothly) {
    // A fade killed above may have left the source partway, say at 0.3, so the resting volume is
    // set again.
    source->volume(soundVolumes[info->Type]);
    PlayAudioClip(info, clip, isLoop, std::move(endCallBack), group, pitch);
    return;
  }
  float target = soundVolumes[info->Type];
  engine::Ref<engine::AudioClip> next(clip);
  // A position above 0 means a clip is under way, so it fades out before the new one fades in.
  // With TransTime 1 the new clip starts after one second and reaches full volume after two.
  if (source->time() > 0) {
    engine::Ref<AudioManager> self(this);
    engine::DoFade(source, 0.0f, TransTime)
        ->OnComplete(engine::TweenCallback([self, info, next, isLoop, endCallBack, group, pitch, target] {
          // The manager or the source may have been destroyed while the fade was running.
          if (!self || !info->Source) return;
          self->PlayAudioClip(info, next.get(), isLoop, endCallBack, group, pitch);
          engine::DoFade(info->Source.get(), target, self->TransTime);
        }));
    return;
  }
  // Nothing is under way to fade out, so the clip starts silent at once and only the fade-in runs.
  source->volume(0.0f);
  PlayAudioClip(info, clip, isLoop, std::move(endCallBack), group, pitch);
  engine::DoFade(source, target, TransTime);
}

// Loads the source and starts it, without touching the id, the volume or running fades; PlayAudio
// takes care of those. The route is looked up before Stop, so an unknown group leaves the current
// playback running.
void AudioManager::PlayAudioClip(const Info& info, engine::AudioClip* clip, bool isLoop, CallBack<> endCallBack,
                                 MixerGroup group, float pitch) {
  engine::AudioSource* source = info->Source.get();
  if (!source) throw AudioManagerError("AudioManager: the channel's audio source has been destroyed");
  engine::AudioMixerGroup* route = RouteTo(group);
  source->Stop();
  // If this stayed true from the previous clip, CheckAudioOver would see the new clip at position
  // 0 and report it as ended.
  info->Started = false;
  info->EndCallBack = std::move(endCallBack);
  source->clip(clip);
  source->loop(isLoop);
  source->pitch(pitch == -1.0f ? 1.0f : pitch);
  source->outputAudioMixerGroup(route);
  source->Play();
}

void AudioManager::StopAudio(const Info& info, bool smoothly) {
  engine::AudioSource* source = info->Source.get();
  // A destroyed source is ignored here, whereas the play methods throw for it.
  if (!source) return;
  // Without this a smooth switch still under way would start its new clip after the stop.
  engine::Tweens::Kill(source);
  if (smoothly && source->time() > 0) {
    engine::Ref<AudioManager> self(this);
    engine::DoFade(source, 0.0f, TransTime)->OnComplete(engine::TweenCallback([self, info] {
      if (!self || !info->Source) return;
      self->StopAudioClip(info);
      // The fade ended at 0, so the resting volume is put back for the next playback.
      info->Source->volume(self->soundVolumes[info->Type]);
    }));
    return;
  }
  StopAudioClip(info);
}

// The bookkeeping is cleared before the source is tested, so the channel becomes idle even when
// its source is gone. Clearing the end action unrun is what keeps a stop from triggering it.
void AudioManager::StopAudioClip(const Info& info) {
  info->Uid = 0;
  info->EndCallBack = CallBack<>();
  info->Started = false;
  engine::AudioSource* source = info->Source.get();
  if (!source) return;
  source->Stop();
  // With no clip and Started false, a stopped channel also fails the short-clip test in
  // CheckAudioOver.
  source->clip(nullptr);
  source->loop(false);
  source->outputAudioMixerGroup(nullptr);
}

// Takes a channel out of the idle list, so the caller must register it as playing or return it
// later. The pool has no upper limit: it grows by one whenever a sound is requested while none is
// idle.
AudioManager::Info AudioManager::GetIdleAudioSource() {
  if (IdleSoundSources.empty()) {
    auto* source = SoundGo->AddComponent<engine::AudioSource>();
    source->playOnAwake(false);
    // The mute, volume and pitch setters reach only existing sources, so a new one has to take the
    // current values here.
    source->mute(mute);
    source->volume(EffectSoundVolume());
    source->pitch(soundPitch);
    auto info = std::make_shared<AudioInfo>(SoundType::Sound, source);
    IdleSoundSources.push_back(info);
    SoundSources.push_back(info);
  }
  Info info = IdleSoundSources.back();
  IdleSoundSources.pop_back();
  return info;
}

// ---- end detection

bool AudioManager::CheckAudioOver(AudioInfo& info) {
  engine::AudioSource* source = info.Source.get();
  if (!source) return false;
  if (!info.Started) {
    // A clip shorter than a frame's step ends before its time is ever seen above 0: it stopped by itself.
    if (!(source->time() > 0)) return !source->loop() && source->clip() && !source->isPlaying();
    info.Started = true;
  }
  return !source->loop() && source->time() <= 0;
}

void AudioManager::CheckChannelOver(const Info& info) {
  if (!info || !CheckAudioOver(*info)) return;
  // The id and clip are cleared before the end action runs; done afterwards, this would wipe the
  // clip of a playback which that action starts on the same channel.
  info->Uid = 0;
  if (info->Source) info->Source->clip(nullptr);
  // Running a copy keeps the action alive if it starts a new playback and so replaces the stored
  // one.
  CallBack<> end = info->EndCallBack;
  try {
    if (end) end();
  } catch (...) {
    // Cleared on failure too, so that the same action does not run again on the next frame.
    info->EndCallBack = CallBack<>();
    throw;
  }
  // Also drops an end action that the end action registered by starting anew.
  info->EndCallBack = CallBack<>();
}

void AudioManager::CheckBgmOver() { CheckChannelOver(BgmSource); }
void AudioManager::CheckVoiceOver() { CheckChannelOver(voiceSource); }

// The id is passed separately because the channel's own is reset first, while the map entry is
// still filed under the old one.
void AudioManager::ReleaseEnded(int32_t uid, const Info& info) {
  info->Uid = 0;
  info->EndCallBack = CallBack<>();
  if (auto* source = info->Source.get()) {
    source->Stop();
    source->clip(nullptr);
    source->loop(false);
  }
  info->Started = false;
  IdleSoundSources.push_back(info);
  PlayingSoundSources.Erase(uid);
}

void AudioManager::CheckSoundsOver() {
  if (PlayingSoundSources.empty()) return;
  TempOverUids.clear();
  // Finished ids are collected first because end actions may start or stop sounds, which changes
  // the map and must not happen while it is being iterated.
  for (auto& [uid, info] : PlayingSoundSources)
    if (CheckAudioOver(*info)) TempOverUids.push_back(uid);
  for (int32_t uid : TempOverUids) {
    Info* found = PlayingSoundSources.Find(uid);
    if (!found) continue;  // stopped by an earlier end action
    Info info = *found;
    CallBack<> end = info->EndCallBack;
    // The end action runs while the channel is still taken, so a sound it starts gets another one.
    try {
      if (end) end();
    } catch (...) {
      // A throw skips the remaining ids, but their channels are still registered as playing and
      // are found again on the next frame.
      if (Info* still = PlayingSoundSources.Find(uid); still && *still == info) ReleaseEnded(uid, info);
      throw;
    }
    // If the end action stopped this sound, StopSound has already returned the channel. Releasing
    // it again would list it as idle twice, and two later sounds would share one source.
    if (Info* still = PlayingSoundSources.Find(uid); still && *still == info) ReleaseEnded(uid, info);
  }
}

void AudioManager::OnFrame() {
  // An exception from an end action leaves this method, so the channels after it wait until the
  // next frame.
  CheckBgmOver();
  CheckVoiceOver();
  CheckSoundsOver();
}

}  // namespace varel::game

// Registers the holders and the fade length, which a template can set; groups, channels and
// volumes are built in OnCreated instead.
ENGINE_REGISTER(varel::game::AudioManager, engine::Component) {
  using varel::game::AudioManager;
  t.Field("BgmGo", &AudioManager::BgmGo);
  t.Field("VoiceGo", &AudioManager::VoiceGo);
  t.Field("SoundGo", &AudioManager::SoundGo);
  t.Field("TransTime", &AudioManager::TransTime);
}
