#pragma once
// What core asks of the layers above it: the config tables, the resource manager, the network client's
// cipher and time scale, the popup queue's loading overlay and the character model runtime, which fill these
// joins. An empty one reads as that layer being absent.
#include <optional>
#include <string>
#include <typeindex>

#include "engine/base/join.h"

namespace engine {
class GameObject;
class Object;
struct Color;
}  // namespace engine

namespace varel::game {

struct CoreJoins {
  struct Reward {
    int type = 0;  // element type
    int itemId = 0;
    int num = 0;
  };

  // ---- the config tables (the config library's)
  // The text of a text-table row as stored; nullopt without the table or the row.
  engine::RequiredJoin<std::optional<std::string>(int id)> tableText{"CoreJoins::tableText"};
  // The name text id of an item, or of a resource type; 0 without the table or the row.
  engine::RequiredJoin<int(int itemId)> itemNameId{"CoreJoins::itemNameId"};
  engine::RequiredJoin<int(int resourceType)> resourceNameId{"CoreJoins::resourceNameId"};
  // The reward ids of a reward group, joined by "|"; nullopt without the table or the group.
  engine::RequiredJoin<std::optional<std::string>(int groupId)> rewardGroup{"CoreJoins::rewardGroup"};
  // One reward's element; nullopt without the table or the reward.
  engine::RequiredJoin<std::optional<Reward>(int rewardId)> reward{"CoreJoins::reward"};

  // ---- the resource manager (the resources library's), one source for the audio manager and the utilities
  // Whether the resource manager exists now.
  engine::RequiredJoin<bool()> assetsAvailable{"CoreJoins::assetsAvailable"};
  // The asset at `url` (a path with its extension) through the manager's cache, with no completion handler;
  // null when missing.
  engine::RequiredJoin<engine::Object*(const std::string& url, std::type_index type)> loadAsset{
      "CoreJoins::loadAsset"};

  // ---- the network client
  // The decipher step of config texts. Utils::DecryptString calls it from the table-loading threads without
  // a lock, so it is made (MakeJoins makes this struct first) and filled in the wiring before any of them
  // starts; a test replaces it only while none runs.
  engine::RequiredJoin<std::string(const std::string& cipherText)> decipher{"CoreJoins::decipher"};
  // Writes the client's copy of the time scale whenever the time manager sets it.
  engine::RequiredJoin<void(float timeScale)> networkTimeScale{"CoreJoins::networkTimeScale"};

  // ---- the popup queue's loading overlay: shown with the default loading kind, no callback, time counting
  // on and no text; hidden with the default kind and no callback. Empty (no popup queue), nothing is shown.
  engine::RequiredJoin<void(float waitTime, int waitPriority)> waitingOverlayWait{
      "CoreJoins::waitingOverlayWait"};
  engine::RequiredJoin<void(int waitPriority)> waitingOverlayStopWait{"CoreJoins::waitingOverlayStopWait"};

  // ---- the layered character runtime
  // How one object's character-model drawable takes a colour: set it, then swap the meshes so that it shows
  // at once. Objects without one are left alone; empty (no runtime), every object is.
  engine::RequiredJoin<void(engine::GameObject& object, const engine::Color& color)> personModelTint{
      "CoreJoins::personModelTint"};

  // Made on first use, so nothing of it exists while the program loads.
  static CoreJoins& Get();
};

}  // namespace varel::game
