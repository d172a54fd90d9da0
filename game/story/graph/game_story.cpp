/*
 * Finds and loads story graphs and answers what depends on a story's table row. A story id leads
 * to its StoryDB row, the row's StoryFile to an entry of the index, and the entry to the asset
 * path the graph is loaded from. The index is loaded on first use and kept until an engine reset
 * drops it. The same rows supply the outfit lists and the switch for free clothing, while the text
 * language comes from the store build first and the index second.
 */
#include "game/story/graph/game_story.h"

#include <charconv>
#include <optional>

#include "account/sdk_manager.h"
#include "config/story_db.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "game/story/game_story_manager.h"
#include "game/story/story_resets.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// Holds the one shared index; the reset handler at the end of the file empties it, and the next
// gameStory() call loads it anew.
std::shared_ptr<GameStory>& KeptIndex() {
  static std::shared_ptr<GameStory> kept;
  return kept;
}

// Empty pieces are kept and there is at least one part: "a;;b" gives "a", "" and "b", and an empty
// text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  parts.push_back(text.substr(from));
  return parts;
}

// A whole decimal integer, or nothing.
bool ParseInt(const std::string& text, int& out) {
  // Requiring the parse to reach the end rejects "12x", and a number too large for int fails too.
  // `out` may already be written when this returns false, so use it only on true.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

std::shared_ptr<StoryModel> StoryRow(int storyID) {
  auto db = StoryDB::gi();
  return db ? db->GetDataById(storyID) : nullptr;
}

// Appends the outfit items the ClothingIndex text prescribes for `roleID`; entries that don't read as
// "role_id|id|..." are skipped with a log.
void AppendClothing(const std::string& clothingIndex, int roleID, std::vector<EquipItem>& out) {
  // For role 3, "3_101|102;5_200" appends items 101 and 102 and passes over the entry of role 5.
  // New items go behind what `out` already holds.
  for (const std::string& entry : Split(clothingIndex, ';')) {
    // A trailing ';' leaves an empty last piece, which is no error.
    if (entry.empty()) continue;
    const std::vector<std::string> parts = Split(entry, '_');
    int role = 0;
    if (parts.size() != 2 || !ParseInt(parts[0], role)) {
      engine::console::Error("ClothingIndex: skipped the malformed entry \"" + entry + "\"");
      continue;
    }
    if (role != roleID) continue;
    for (const std::string& idText : Split(parts[1], '|')) {
      int id = 0;
      // A bad item drops only itself; the other items of the entry are still added.
      if (!ParseInt(idText, id)) {
        engine::console::Error("ClothingIndex: skipped the malformed item \"" + idText + "\" of \"" + entry +
                               "\"");
        continue;
      }
      out.emplace_back(id, 99, 0, 0, 0, 1);
    }
  }
}

}  // namespace

// Null stands for a missing manager, a missing asset and a refused path alike, so callers need a
// single check.
std::shared_ptr<engine::Reflected> LoadStoryDataAsset(const std::string& path) {
  auto resources = ResourceManager::gi();
  if (!resources) return nullptr;
  try {
    auto* asset = resources->LoadResources<engine::DataAsset>(path, {}, true);
    return asset ? asset->data() : nullptr;
  } catch (const std::exception& e) {
    // A refused path (one climbing out of the asset tree) counts as missing.
    engine::console::Error("路径：" + path + " " + e.what());
    return nullptr;
  }
}

// ---- Index

std::shared_ptr<GameStory> GameStory::gameStory() {
  // A failed load leaves the slot empty, so the next call tries again.
  if (!KeptIndex()) KeptIndex() = LoadStoryData<GameStory>(resPath);
  return KeptIndex();
}

// `back` gets null on failure. The index loaded here is not put into the kept slot, and without a
// resource manager `back` runs before this function returns.
void GameStory::GetGameStoryAsyn(std::function<void(std::shared_ptr<GameStory>)> back) {
  auto resources = ResourceManager::gi();
  if (!resources) {
    engine::console::Error("GameStory=null");
    if (back) back(nullptr);
    return;
  }
  // Serves both the failed and the completed handler: a failure shows as a missing or differently
  // typed asset and ends in the same null.
  auto finish = [back](LoadResourcePtr r, std::any) {
    auto* asset = r ? dynamic_cast<engine::DataAsset*>(r->data.get()) : nullptr;
    auto index = asset ? asset->As<GameStory>() : nullptr;
    if (!index) engine::console::Error("GameStory=null");
    if (back) back(index);
  };
  resources->LoadResourceWithCallBack(resPath, typeid(engine::DataAsset), {}, {},
                                      ResourceManager::FailedHandler(finish),
                                      ResourceManager::CompleteHandler(finish), true);
}

namespace {
// The store build's text language; nullopt when the build names none.
std::optional<LanguageType> BuildLanguage() {
  auto sdk = SDKManager::gi();
  const SDKType type = sdk ? sdk->SDKParams.SDKType : SDKType::None;
  if (type == SDKType::None) return std::nullopt;
  return type == SDKType::Native ? LanguageType::zh : LanguageType::cht;
}
}  // namespace

LanguageType GameStory::CurLanguageType() const {
  // The build's language overrides the one set in the index; an index set to none falls back to
  // zh.
  if (auto build = BuildLanguage()) return *build;
  return locationType == LanguageType::none ? LanguageType::zh : locationType;
}

LanguageType GameStory::TextLanguage() {
  if (auto index = gameStory()) return index->CurLanguageType();
  // Without an index the build can still decide.
  return BuildLanguage().value_or(LanguageType::zh);
}

// The first entry wins when a name occurs twice. The pointer leads into actionDatas, so it holds
// only while the index lives and that list is unchanged.
const GameStoryActions* GameStory::GetGameStoryActions(const std::string& name) const {
  for (const GameStoryActions& entry : actionDatas)
    if (entry.resName == name) return &entry;
  return nullptr;
}

// The graph is handed over through `callBack` alone; the return value is null on every path. The
// callback runs before this returns and gets null when the load fails, but it is not called when
// the row or the index entry is missing.
std::shared_ptr<StoryActions> GameStory::GetStoryActions(
    int storyID, const std::function<void(std::shared_ptr<StoryActions>)>& callBack) {
  auto row = StoryRow(storyID);
  if (!row) {
    engine::console::Error("StoryModel找不到剧情ID：storyID");
    return nullptr;
  }
  const GameStoryActions* entry = GetGameStoryActions(row->StoryFile);
  if (!entry) {
    engine::console::Error("GameStory找不到剧情文件：" + row->StoryFile);
    return nullptr;
  }
  const std::string path = entry->resourcesPath();
  auto graph = LoadStoryData<StoryActions>(path);
  if (callBack) callBack(graph);
  if (!graph) engine::console::Error("路径：" + path + "的资源文件加载失败");
  return nullptr;
}

// ---- Entries

std::string GameStoryActions::resourcesPath() const {
  std::string folder = resPath;
  static const std::string kResources = "Resources/";
  // The search stays at the same position because erasing pulls the rest of the text forward. A
  // folder "Assets/Resources/Story" with the name "a" gives "Assets/Story/a.asset".
  for (size_t at = folder.find(kResources); at != std::string::npos; at = folder.find(kResources, at))
    folder.erase(at, kResources.size());
  return folder + "/" + resName + ".asset";
}

std::shared_ptr<StoryActions> GameStoryActions::storyActions() const {
  const std::string path = resourcesPath();
  auto graph = LoadStoryData<StoryActions>(path);
  if (!graph) engine::console::Log("路径：" + path + "剧情资源为空");
  return graph;
}

// ---- Outfit lists of a story

std::shared_ptr<std::vector<EquipItem>> StoryActions::MainActorClothing() {
  auto manager = GameStoryManager::gi();
  auto row = StoryRow(manager ? manager->StoryID : 0);
  if (!row) {
    engine::console::Error("找不到名字为：" + resName + "的资源");
    return mainActorClothing;
  }
  // Built once and then kept: a list that is already there is returned unchanged, and a row
  // without outfit text leaves it null.
  if (!mainActorClothing && !row->ClothingIndex.empty()) {
    mainActorClothing = std::make_shared<std::vector<EquipItem>>();
    AppendClothing(row->ClothingIndex, StoryActors::mainRoleID, *mainActorClothing);
  }
  return mainActorClothing;
}

std::shared_ptr<std::vector<EquipItem>> StoryActions::GetActtorClothing(int roleID, int storyID) {
  // Id 0 returns the main actor's list as it stands, without building it; it may still be null.
  if (storyID == 0) return mainActorClothing;
  auto row = StoryRow(storyID);
  if (!row) {
    engine::console::Error("找不到名字为：" + resName + "的资源");
    return mainActorClothing;
  }
  if (row->ClothingIndex.empty()) return manAcitorClothing;
  // A fresh vector replaces the old one, so a list handed out earlier stays intact for whoever
  // holds it.
  manAcitorClothing = std::make_shared<std::vector<EquipItem>>();
  AppendClothing(row->ClothingIndex, roleID, *manAcitorClothing);
  return manAcitorClothing;
}

// Ids of 0 or less are refused silently, an unknown id with a log, and only the value 1 in the row
// allows the change.
bool StoryActions::CanChangeFreeClothing(int storyID) const {
  if (storyID <= 0) return false;
  auto row = StoryRow(storyID);
  if (!row) {
    engine::console::Error("找不到名字为：" + resName + "的资源");
    return false;
  }
  return row->IsSwitchCloth == 1;
}

}  // namespace varel::game

namespace varel::game::resets {
// The index is read again after an engine reset.
void StoryIndex() { engine::loop::AddResetHandler([] { KeptIndex().reset(); }); }
}  // namespace varel::game::resets
