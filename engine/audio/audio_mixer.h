#pragma once
// Mixer assets: a tree of named groups under "Master" that sources route to. Groups carry a level in dB
// and a mute switch; with no sound device they are routing and stored levels only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup final : public Object {
 public:
  AudioMixer* audioMixer() const { return mixer_; }
  AudioMixerGroup* parent() const { return parent_; }
  const std::vector<AudioMixerGroup*>& children() const { return children_; }
  // From the master group down: "Master", "Master/BGM".
  std::string path() const;

  static constexpr float kMinVolume = -80.0f;
  static constexpr float kMaxVolume = 20.0f;
  // Level in dB, kept within [-80, 20].
  float volume() const { return volume_; }
  void volume(float dB);
  bool mute() const { return mute_; }
  void mute(bool on) { mute_ = on; }

 private:
  friend class Object;
  friend class AudioMixer;
  AudioMixerGroup() = default;
  void OnObjectDestroy() override;

  AudioMixer* mixer_ = nullptr;
  AudioMixerGroup* parent_ = nullptr;
  std::vector<AudioMixerGroup*> children_;
  float volume_ = 0.0f;
  bool mute_ = false;
};

class AudioMixer final : public Object {
 public:
  // A mixer with a master group and, under it, one group per entry. An entry "BGM/Field" makes "Field"
  // under the earlier entry "BGM". Throws AudioError for an empty or repeated name or an unknown parent.
  static AudioMixer* Create(std::string name, const std::vector<std::string>& groups = {});
  // A ".mixer" file: {"groups": ["BGM", "Sound", "Voice"]}; named after the file's stem.
  // Throws AudioLoadError when it can't be read or isn't such a document.
  static AudioMixer* LoadFromFile(const std::string& path);
  static AudioMixer* LoadFromJson(std::string_view text, std::string name);

  AudioMixerGroup* master() const { return master_; }
  // A new group under `parent` (the master group when null); throws AudioError when the name is empty,
  // contains '/', or is taken anywhere in the mixer (group names identify groups).
  AudioMixerGroup* AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
  // Every group, master first, in tree order.
  std::vector<AudioMixerGroup*> groups() const;
  // The groups at `subPath` and below it, in tree order. The path is given from the master group
  // ("Master", "Master/BGM") or from any group below it ("BGM", "BGM/Field"), by whole names; an
  // empty path matches every group.
  std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;

 protected:
  void OnObjectDestroy() override;

 private:
  friend class Object;
  friend class AudioMixerGroup;
  AudioMixer() = default;

  AudioMixerGroup* master_ = nullptr;
};

}  // namespace engine
