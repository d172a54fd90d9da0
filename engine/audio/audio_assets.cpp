// Audio kinds of the resources folder: clips from ".ogg", ".mp3" and ".wav" files, mixers from ".mixer"
// files, and a mixer's groups (so that templates can route a source to {"asset": "Mixer", "type":
// "AudioMixerGroup", "sub": "UI"}).
#include <span>
#include <string>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/runtime/modules.h"

namespace engine {
namespace {

std::string Stem(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

resources::LoadResult LoadClip(const resources::LoadedFile& file) {
  std::string bytes = file.Read();
  auto data = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return {{AudioClip::LoadFromMemory(data, Stem(file.path))}, {}};
}

resources::LoadResult LoadMixer(const resources::LoadedFile& file) {
  return {{AudioMixer::LoadFromJson(file.Read(), Stem(file.path))}, {}};
}

// The groups of the path's cached mixer: they live as long as it does.
resources::LoadResult LoadMixerGroups(const resources::LoadedFile& file) {
  auto* mixer = resources::Load<AudioMixer>(file.path);
  if (!mixer) throw AudioLoadError("no mixer at " + file.path);
  std::vector<AudioMixerGroup*> groups = mixer->groups();
  return {{groups.begin(), groups.end()}, {mixer}};
}

}  // namespace

void modules::InstallAudioKinds() {
  resources::RegisterLoader<AudioClip>("AudioClip", {".ogg", ".mp3", ".wav"}, LoadClip);
  resources::RegisterLoader<AudioMixer>("AudioMixer", {".mixer"}, LoadMixer);
  resources::RegisterLoader<AudioMixerGroup>("AudioMixerGroup", {".mixer"}, LoadMixerGroups);
}

}  // namespace engine
