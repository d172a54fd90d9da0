#pragma once
// The index of every story graph ("StoryData/GameStory.asset"), how a story id becomes a loaded graph, and
// the text language that every per-language story text follows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/reflect.h"
#include "game/story/graph/story_types.h"

namespace varel::game {

// Values of the Story table's Type column.
enum class StoryType : int32_t { Main = 1, Data = 2, Message = 3, Voice = 4, Speech = 5, CommonStory = 6 };

struct GameStoryActions {
  std::string resName;
  std::string resPath;

  // resPath without any "Resources/", then "/", resName and ".asset".
  std::string resourcesPath() const;
  // The graph at resourcesPath, cached by the resource loader; null (noted in the log) when missing.
  std::shared_ptr<StoryActions> storyActions() const;
};

class GameStory : public engine::Reflected {
 public:
  static constexpr const char* resPath = "StoryData/GameStory.asset";
  static constexpr const char* assetPath = "Assets/Resources/StoryData/GameStory.asset";

  LanguageType locationType = LanguageType::zh;
  std::vector<GameStoryActions> actionDatas;

  // Loaded on first use and kept; null (tried again next time) while the asset is missing.
  static std::shared_ptr<GameStory> gameStory();
  // The same asset loaded over frames; `back` gets it or null. Does not keep it.
  static void GetGameStoryAsyn(std::function<void(std::shared_ptr<GameStory>)> back);
  // The text language of the index: a store build decides (Native: zh, others: cht), else locationType.
  LanguageType CurLanguageType() const;
  // CurLanguageType of the kept index, or the store build's rule over zh while no index is there.
  static LanguageType TextLanguage();

  const GameStoryActions* GetGameStoryActions(const std::string& name) const;
  // Looks the story row and the index entry up and loads the graph. `callBack` gets the graph (null when
  // the asset is missing) before this returns; a missing row or entry is logged and gets no call. Always
  // returns null: the graph reaches the caller through the callback only.
  std::shared_ptr<StoryActions> GetStoryActions(
      int storyID, const std::function<void(std::shared_ptr<StoryActions>)>& callBack);
};

// Loads a data asset of type T through the resource loader with caching; null when missing, of another
// type, or refused (a path that climbs out of the asset tree).
std::shared_ptr<engine::Reflected> LoadStoryDataAsset(const std::string& path);
template <class T>
std::shared_ptr<T> LoadStoryData(const std::string& path) {
  return std::dynamic_pointer_cast<T>(LoadStoryDataAsset(path));
}

}  // namespace varel::game
