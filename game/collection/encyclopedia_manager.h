#pragma once
// The entry points of the encyclopedia and the readable texts of unlock conditions ("type_p1_p2|...").
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "frame/view/opening.h"

namespace varel::game::ui {
class EoTitleItemModel;
}

namespace varel::game {

enum class EncyclopediaType { People = 0, Animal = 1, Monster = 2, Country = 3, History = 4, Activiy = 5 };

// Condition types of the unlock-condition strings.
enum class UnlockType {
  MainStageUnlocked = 1,
  Favorability = 2,
  ClothingStar = 3,
  MainActorLevel = 4,
  DateStage = 5,
  MainStageEnter = 6,
  DateEnter = 7,
  GotClothing = 8,
  MainStageOnlyNode = 9,
  DailyFirstOver = 10,
  WeChatMsg = 11,
  WeChatCall = 12,
  WeChatSeenPublic = 13,
  WeChatMsgOnlyID = 14,
  WeChatCallOnlyID = 15,
  DateOnlyID = 16,
  FirstFinishMainStageWithOnlyNode = 17,
  FirstFinishDateWithOnlyNode = 18,
  FirstFinishMessageWithOnlyNode = 19,
  FirstFinishPhoneWithOnlyNode = 20,
  MainStageWithStarNum = 21,
  FinishExloreEvent = 22,
  ActivityStageUnlocked = 23,
  ActivityStageEnter = 24,
  ActivityStageOnlyNode = 25,
  FirstFinishActivityStageWithOnlyNode = 26,
};

class EncyclopediaManager : public SingleMonoBehaviour<EncyclopediaManager> {
 public:
  // The TextDB template of each condition type.
  static const std::map<UnlockType, int>& UnlockTypeTextDict();

  // One line per distinct condition, joined by line breaks; "" for an empty or unreadable string.
  static std::string GetLimitTips(const std::string& limitStr);
  static std::vector<std::vector<int>> CombineLimitData(const std::vector<std::vector<int>>& limitData);
  static std::string AddColor(const std::string& text, bool addQuatation, const std::string& color);
  // The entry that the story node unlocks, or -1.
  static int StoryOnlyIDUnlockedCGID(int onlyID);

  // The activity title last shown in its story view, reopened after a replayed story.
  std::shared_ptr<ui::EoTitleItemModel> lastActStoryModel;

  // Loads the data and checks the pictures, then opens the category screen on that category and calls onOpen;
  // nothing once `askedFrom`'s opening has ended (none: opens on its own).
  void OpenView(EncyclopediaType contentType, CallBack<> onOpen = {},
                Opening<engine::Component> askedFrom = {});
  void OpenLastWikiActivityStoryView();
};

}  // namespace varel::game
