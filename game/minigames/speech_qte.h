#pragma once
// The speech game's timed-input sequences: the preset file (nodes laid out on the panel, each with its own
// start, closing and open-window times), the three node kinds (tap, multi-tap, press and hold) and the
// player that starts them together and reports one result for the whole: 1 every node hit, 2 at least
// `winScore` hit, 3 fewer.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/events/handlers.h"

namespace engine {
class CanvasGroup;
class Image;
class Sprite;
class Text;
class Outline;
}  // namespace engine

namespace varel::game {

namespace ui {
class Gradient;
}

class QTEPreset {
 public:
  // The stored numbers select the kinds the other way round from the names: 1 multi-tap, 2 press and hold.
  enum class QTEType : int { normal = 0, press = 1, click = 2 };
  struct QTENode {
    QTENode() = default;
    explicit QTENode(int id) : id(id) {}
    int id = 0;
    engine::Vector2 position{};
    int qteType = 0;  // any stored value; unknown ones play as a single tap
    float startTime = 0;
    float pressTime = 0;
    int clickCount = 1;
    float closingTime = 2;
    float showTime = 1;
  };
  using NodeList = std::vector<QTENode>;

  // Shared with the player that plays it; Clone for an independent copy.
  std::shared_ptr<NodeList> nodes = std::make_shared<NodeList>();
  std::string stageId;
  int winScore = 0;

  QTEPreset Clone() const;
  // Next id: the last node's id + 1, or 0.
  QTENode& AddNode();
  QTENode* GetNode(int id);
  void RemoveNode(int id);

  // Keys in any order, numbers with or without a fraction; nullopt (logged) for text that is not a preset.
  static std::optional<QTEPreset> FromJson(const std::string& text);
  std::string ToJson() const;
};

class SpeechQTENode : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
 public:
  enum class NodeState : int { hiding = 0, closing = 1, waiting = 2 };
  static constexpr const char* kFolder = "Atlas/UI/SpeechGame/辅助动作按钮/";

  engine::Ref<engine::Image> progressBar, clickImage, halo;
  engine::Ref<engine::Sprite> lightenHalo, miss, win;
  NodeState state = NodeState::hiding;
  QTEPreset::QTENode data;
  std::function<void()> failCallback, winCallback;
  engine::TweenRef waitingtweener;
  engine::Ref<ui::Gradient> gra;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Outline> outline;
  bool isWin = false;
  float timer = 0;
  bool timerStart = false;

  void Setdata(const QTEPreset::QTENode& node, std::function<void()> OnFail, std::function<void()> OnWin);
  void Play() { timerStart = true; }
  void SetActive(bool active);
  // The open window gets its whole showTime again.
  void ResetTimerToClosing(bool needToStop);
  void SetTextColor(const std::string& top, const std::string& btm, const std::string& outlineColor);

  virtual void OnReady() {}
  virtual void InitNode() {}
  void OnPointerDown(engine::PointerEventData&) override {}
  void OnPointerUp(engine::PointerEventData&) override {}
  virtual void OnNodeFail();
  virtual void OnNodeSuccess();

  void OnCreated() override;
  void OnFrame() override;

 protected:
  engine::CanvasGroup* Group() const;
  static engine::Sprite* Face(const std::string& file);
  void Label(int textId);
  void Finish(engine::Sprite* face, const std::function<void()>& told);
  void TurnMarker();

 private:
  bool finished = false;  // a node reports once
};

class SpeechQTENode_Type0 : public SpeechQTENode {
 public:
  engine::Ref<engine::Sprite> onclick, onReady;
  void InitNode() override;
  void OnReady() override;
  void OnPointerDown(engine::PointerEventData&) override;
};

class SpeechQTENode_Type1 : public SpeechQTENode {
 public:
  static constexpr int kStages = 3;
  std::vector<engine::Ref<engine::Sprite>> onClicks, onReadys;
  int clickCount = 0;
  void InitNode() override;
  void OnReady() override;
  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override;

 private:
  engine::Text* Countdown() const;
};

class SpeechQTENode_Type2 : public SpeechQTENode {
 public:
  engine::Ref<engine::Sprite> onrReady, onClickSp;
  float onPressTime = 0;
  bool pressing = false;
  int soundId = -1;
  void InitNode() override;
  void OnReady() override;
  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override;

 private:
  engine::Routine HoldWatcher();
  void Marker(bool shown);
};

class SpeechQTEPlayer : public engine::Component {
 public:
  static constexpr const char* kNodeTemplate = "Prefabs/UI/SpeechQTE/QTENode.prefab";

  int winScore = 0;
  int currentScore = 0;
  int playedNodeCount = 0;
  std::shared_ptr<QTEPreset::NodeList> nodes = std::make_shared<QTEPreset::NodeList>();
  std::function<void(int result)> finishCallback;
  engine::Ref<engine::GameObject> nodePrefab;

  // Replaces every child by one node object per preset node, in list order.
  void SetData(const QTEPreset& preset, std::function<void(int result)> onfinish);
  // A preset without nodes reports 1 at once.
  void PlayQTE();
  void CheckEndGame();
  static int ResultOf(int hits, int nodeCount, int winScore);

 private:
  bool reported = false;
};

// The speech screen's sequence panel.
class SpeechQTE : public engine::Component {
 public:
  engine::Ref<SpeechQTEPlayer> player;
  void PlayQTE(const QTEPreset& preset, std::function<void(int result)> callback);
};

}  // namespace varel::game
