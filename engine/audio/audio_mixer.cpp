/*
 * Builds, loads, searches and tears down the tree of mixer groups. LoadFromFile hands its text to
 * LoadFromJson, which checks the document's shape and passes the names to Create; Create checks
 * the whole list, then makes the master and adds the rest through AddGroup. Names are checked for
 * repeats across the whole mixer as groups are added, which lets Create find a parent by its last
 * name alone. Destruction runs down the same tree, and a null master_ marks a mixer whose tree is
 * gone.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/base/json_depth.h"

namespace engine {

namespace {

// Appends a group before its children, which gives groups() its master-first order.
void Walk(AudioMixerGroup* g, std::vector<AudioMixerGroup*>& out) {
  out.push_back(g);
  for (AudioMixerGroup* c : g->children()) Walk(c, out);
}

}  // namespace

std::string AudioMixerGroup::path() const {
  std::string p = Object::name();
  // Grows from the leaf upwards: "Field" becomes "BGM/Field", then "Master/BGM/Field".
  for (const AudioMixerGroup* g = parent_; g; g = g->parent_) p = g->Object::name() + "/" + p;
  return p;
}

void AudioMixerGroup::volume(float dB) {
  // std::clamp would let NaN through, so NaN becomes 0 dB first; 30 is stored as 20.
  volume_ = std::isnan(dB) ? 0.0f : std::clamp(dB, kMinVolume, kMaxVolume);
}

AudioMixer* AudioMixer::Create(std::string name, const std::vector<std::string>& groups) {
  // Checked before anything is made, so a bad list leaves no half-built mixer behind.
  std::vector<std::pair<std::string, std::string>> entries;  // parent name, group name
  // Seeded with the master's name, so an entry called "Master" is refused as a repeat.
  std::vector<std::string> known{"Master"};
  for (const std::string& entry : groups) {
    std::string_view e = entry;
    auto slash = e.rfind('/');
    std::string_view leaf = slash == std::string_view::npos ? e : e.substr(slash + 1);
    std::string_view parent = slash == std::string_view::npos ? "Master" : e.substr(0, slash);
    // The parent is looked up by its last name: "BGM/Field/Wind" gives leaf "Wind" and parent
    // "Field".
    if (auto p = parent.rfind('/'); p != std::string_view::npos) parent = parent.substr(p + 1);
    if (leaf.empty() || parent.empty())
      throw AudioError("mixer \"" + name + "\": bad group name \"" + entry + "\"");
    if (std::find(known.begin(), known.end(), leaf) != known.end())
      throw AudioError("mixer \"" + name + "\": group \"" + std::string(leaf) + "\" is named twice");
    if (std::find(known.begin(), known.end(), parent) == known.end())
      throw AudioError("mixer \"" + name + "\": group \"" + entry + "\" comes before its parent");
    known.emplace_back(leaf);
    entries.emplace_back(parent, leaf);
  }

  auto* mixer = Object::New<AudioMixer>();
  mixer->Object::name(std::move(name));
  auto* master = Object::New<AudioMixerGroup>();
  master->Object::name("Master");
  master->mixer_ = mixer;
  mixer->master_ = master;
  for (auto& [parentName, leaf] : entries) {
    AudioMixerGroup* parent = master;
    // Walked afresh for each entry, since the parent may have been added by an earlier pass.
    for (AudioMixerGroup* g : mixer->groups())
      if (g->Object::name() == parentName) parent = g;
    mixer->AddGroup(std::move(leaf), parent);
  }
  return mixer;
}

AudioMixer* AudioMixer::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AudioLoadError("cannot open mixer file " + path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw AudioLoadError("cannot read mixer file " + path);
  return LoadFromJson(text, std::filesystem::path(path).stem().string());
}

AudioMixer* AudioMixer::LoadFromJson(std::string_view text, std::string name) {
  if (!JsonWithinDepth(text))
    throw AudioLoadError("mixer \"" + name + "\": nested deeper than " + std::to_string(kJsonDepthLimit) + " levels");
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw AudioLoadError("mixer \"" + name + "\": not a JSON document");
  if (!doc.is_object()) throw AudioLoadError("mixer \"" + name + "\": expected an object with \"groups\"");
  std::vector<std::string> groups;
  // A document without "groups" is accepted and gives a mixer with the master alone.
  if (auto it = doc.find("groups"); it != doc.end()) {
    if (!it->is_array()) throw AudioLoadError("mixer \"" + name + "\": \"groups\" must be a list of names");
    for (const auto& g : *it) {
      if (!g.is_string()) throw AudioLoadError("mixer \"" + name + "\": \"groups\" must be a list of names");
      groups.push_back(g.get<std::string>());
    }
  }
  try {
    return Create(std::move(name), groups);
  } catch (const AudioLoadError&) {
    // Has to be caught ahead of AudioError, its base class, whose handler would otherwise take it
    // and build a new error.
    throw;
  } catch (const AudioError& e) {
    // Create reports bad names as plain AudioError; callers of the loaders are promised
    // AudioLoadError, so the text is carried over into one.
    throw AudioLoadError(e.what());
  }
}

AudioMixerGroup* AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
  if (!master_) throw AudioError("mixer \"" + Object::name() + "\" has been torn down");
  if (!parent) parent = master_;
  if (parent->mixer_ != this || !parent->alive())
    throw AudioError("mixer \"" + Object::name() + "\": the parent group belongs to another mixer");
  // path() joins names with '/', so a name holding one would read as two levels.
  if (name.empty() || name.find('/') != std::string::npos)
    throw AudioError("mixer \"" + Object::name() + "\": bad group name \"" + name + "\"");
  // Searches the whole tree, not just the parent's children, so a name used in another branch is
  // refused too.
  for (AudioMixerGroup* g : groups())
    if (g->Object::name() == name)
      throw AudioError("mixer \"" + Object::name() + "\": group \"" + name + "\" is named twice");
  auto* group = Object::New<AudioMixerGroup>();
  group->Object::name(std::move(name));
  group->mixer_ = this;
  group->parent_ = parent;
  parent->children_.push_back(group);
  return group;
}

std::vector<AudioMixerGroup*> AudioMixer::groups() const {
  std::vector<AudioMixerGroup*> out;
  if (master_) Walk(master_, out);
  return out;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  while (!subPath.empty() && subPath.back() == '/') subPath.remove_suffix(1);
  while (!subPath.empty() && subPath.front() == '/') subPath.remove_prefix(1);
  // Whole names only: the path's names must appear in a row in the group's path, which takes in
  // "Master/BGM", "BGM" and everything below either.
  std::string needle = "/" + std::string(subPath) + "/";
  std::vector<AudioMixerGroup*> out;
  // "BGM" becomes "/BGM/", which is found in "/Master/BGM/Field/" but not in "/Master/BGM2/".
  for (AudioMixerGroup* g : groups())
    if (subPath.empty() || ("/" + g->path() + "/").find(needle) != std::string::npos) out.push_back(g);
  return out;
}

void AudioMixer::OnObjectDestroy() {
  // The groups live and die with their mixer.
  if (master_) Object::DestroyImmediate(master_);
}

void AudioMixerGroup::OnObjectDestroy() {
  // A group takes its subtree with it and leaves its parent's list, so no list holds a dead group.
  std::vector<AudioMixerGroup*> kids = children_;
  // Walks the copy because each child erases itself from children_ as it goes.
  for (AudioMixerGroup* c : kids) Object::DestroyImmediate(c);
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  // Clears the mixer's pointer when the master goes, after which groups() returns an empty list
  // and AddGroup throws.
  if (mixer_ && mixer_->master_ == this) mixer_->master_ = nullptr;
}

}  // namespace engine
