#pragma once
// Around the dialogue box: an effect template's timeline that plays its intro, loops its middle and plays
// its outro when hidden, and the overlay that shows what the reader received, one picture after another.
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "frame/items/resource.h"

namespace engine {
class Image;
class TimelinePlayer;
}  // namespace engine

namespace varel::game {

struct StoryActionEvent;
enum class StoryActionType : int32_t;
enum class StoryActionEventType : int32_t;

class StoryPlayableDirector : public engine::Component {
  ENGINE_REFLECT(StoryPlayableDirector)

 public:
  enum class ShowType : int32_t { None = 0, Show = 1, Hide = 2 };

  float showTime = 0;  // start of the loop
  float loopTime = 0;  // end of the loop
  float endTime = 0;   // start of the outro
  ShowType tempShowType = ShowType::None;
  engine::Ref<engine::TimelinePlayer> playableDirector;

  ShowType showType() const { return tempShowType; }
  void showType(ShowType type);

 protected:
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void EndCallBack(engine::TimelinePlayer* player);
  bool registered_ = false;
};

class StoryGotItemAnim : public engine::Component {
  ENGINE_REFLECT(StoryGotItemAnim)

 public:
  engine::Ref<engine::Image> ItemIcon;
  std::vector<Resource> restShowItems;
  CallBack<> animOver;

  // One picture: the event's iconPath + ".jpg".
  void StartAnim(const StoryActionEvent& data, CallBack<> onOver);
  void StartAnim(const std::vector<Resource>& dropItems, CallBack<> onOver);
  // The overlay's animation calls this at its end.
  void OnAnimOver();

 protected:
  void OnCreated() override;
  void OnEnabled() override;

 private:
  void ShowItem();
  // Set by the template when the overlay has an animation that calls OnAnimOver; without one each
  // picture ends at once, or the story would wait for a call that never comes.
  bool HasAnimation() const;
  bool running_ = false;
};

// Editing-tool annotations of the story data's fields; the game reads none of them at run time.
enum class StoryDataSelfType : int32_t { None = 0, CommonList = 1, ListWithNodeNum = 2 };
struct StoryFlag {
  std::vector<int> actionTypeInt;
  int secondActionTypeInt = 0;
  bool selfDefine = false;
  StoryDataSelfType storyDataSelfType = StoryDataSelfType::None;
  bool isAbled = false;
  std::string objFlagFieldName;
  int listSize = 0;

  explicit StoryFlag(std::vector<int> types) : actionTypeInt(std::move(types)) {}
  explicit StoryFlag(std::string fieldName) : objFlagFieldName(std::move(fieldName)) {}
  StoryFlag(bool abled, std::vector<int> types) : actionTypeInt(std::move(types)), isAbled(abled) {}
  StoryFlag(bool abled, StoryDataSelfType self, std::vector<int> types)
      : actionTypeInt(std::move(types)), storyDataSelfType(self), isAbled(abled) {}
  StoryFlag(StoryDataSelfType self, std::vector<int> types) : actionTypeInt(std::move(types)), storyDataSelfType(self) {}
  explicit StoryFlag(StoryDataSelfType self) : storyDataSelfType(self) {}
};
struct StoryEventFlag {
  StoryActionEventType eventType;
  explicit StoryEventFlag(StoryActionEventType type) : eventType(type) {}
};

}  // namespace varel::game
