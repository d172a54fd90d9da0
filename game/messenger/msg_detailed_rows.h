#pragma once
// The small records of the chat panel: a display row with its measured size, the topics the player may
// start, and the replies of a choice action with their lock state.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace varel::game {

struct StoryActionData;
struct StoryActionEvent;
struct StoryChoiceUnlock;

enum class MsgDetailedType : int { MASTER = 0, QUEEN = 1, LINE = 2, DATE = 3, MOREMESSAGE = 4 };

class MsgDetailedItemModel {
 public:
  static constexpr float _sHeight = 160;
  static constexpr float _sTextHeight = 42;
  static constexpr float _sLineHeight = 70;
  static constexpr float _sDateHeight = 40;
  static constexpr int fontsize = 36;
  static constexpr float textWidthMax = 650;
  static constexpr float textWidthBoarder = 60;
  static constexpr float maxImageWidth = 720;
  static constexpr float imageHeightBoarder = 60;
  static constexpr float imageWidthBoarder = 80;
  // Where the bubbles' font lives; the engine measures every text with its one glyph model.
  static constexpr const char* fontPath = "ScriptableObjects/Font/文字";

  int msgId = 0;
  MsgDetailedType type = MsgDetailedType::MASTER;
  int roleId = 0;
  std::string msg;
  engine::Sprite* msgImage = nullptr;
  float widgetHeight = 0;
  float msgWidth = 0;
  bool animationPlayed = false;

  // A date row.
  MsgDetailedItemModel(std::string date, int msgId);
  // A text bubble; role 1 is the player.
  MsgDetailedItemModel(std::string msg, int role, int msgId, bool needAnimation);
  // A row of kind `t` (the closing line).
  MsgDetailedItemModel(int t, int msgId);

  // An image bubble from an ImageMessage event; null (logged) when the event names no picture or one
  // without width, since such a bubble could not be measured.
  static std::shared_ptr<MsgDetailedItemModel> ImageRow(const StoryActionEvent& e, int msgId, bool needAnimation);

  void CalculateSize();

 private:
  MsgDetailedItemModel() = default;
  void CalculateText();
  void CalculateImage();
};

using MsgRow = std::shared_ptr<MsgDetailedItemModel>;

class MsgDetailedTopicModel {
 public:
  struct Topic {
    int msgId = 0;
    std::string text;
    int type = 0;

    explicit Topic(int id);
  };
  std::vector<Topic> topicList;

  void SetTopic(int id) { topicList.emplace_back(id); }
};

class MsgDetailedChoiceModel {
 public:
  struct Choice {
    std::string text;
    std::string fullText;
    int state = 0;  // -1 locked, 0 without conditions, 1 with conditions all met
    std::string lockTips;
    int actionId = 0;

    Choice(int id, int state, std::string text, std::string fullText, std::string lockTips)
        : text(std::move(text)), fullText(std::move(fullText)), state(state), lockTips(std::move(lockTips)),
          actionId(id) {}
  };
  std::vector<Choice> choiceList;

  MsgDetailedChoiceModel& SetChoice(const StoryActionData& data);
  // The first condition that locks decides; 1 when every condition holds, 0 when there are none.
  static int CheckChoiceUnlock(const std::vector<StoryChoiceUnlock>& list, std::string& unlockTip);
};

}  // namespace varel::game
