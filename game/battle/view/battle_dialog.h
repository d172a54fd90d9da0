#pragma once
// The battle's lines: at wave starts, before actions, when a character steps in, at deaths and escapes,
// at low health and when the battle is decided. The view queues the lines and feeds them one at a time
// to the bubble of the speaker's side; a bubble slides in, shows each text of its line for its share of
// the voice (2 seconds at least, on unscaled time), slides out and hands back. A live head is the speaker's
// standing model in a render rig the bubble borrows for the line and gives back when the line ends or the
// bubble goes.
//
// Continuations are never lost: a call without a completion action keeps the one waiting, and one that
// comes while another waits runs after it. The waiting actions are taken out before they run, so an action
// that queues new lines gets its own turn, and "BATTLE_DIALOG_SWITCH" false goes out only when the view is
// still idle after them.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/battle_talk_tables.h"
#include "engine/object/game_object.h"

namespace engine {
class AudioClip;
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace engine

namespace varel::game {

class WaitRole;
struct BattleRT;

class BattleDialog : public engine::Component {
  ENGINE_REFLECT(BattleDialog)

 public:
  enum class State { Idle = 0, Running = 1 };

  struct DialogModel {
    int stageId = 0;
    std::vector<int> roles;
    FightTalkType fightTalkType = FightTalkType::START;
  };

  struct DialogCommand {
    std::shared_ptr<FightTalkModel> talkModel;
    std::string title;
    std::deque<std::string> text;
    std::deque<std::string> expression;
    engine::AudioClip* voice = nullptr;
    std::function<void()> callBack;
  };

  static constexpr const char* DialogVoicePath = "AudioClip/FightTalk/";
  static constexpr float kSlideTime = 0.3f;
  static constexpr float kMinWordsTime = 2.0f;

  bool isSelf = true;
  engine::Ref<engine::Text> txtName, txtDialog;
  engine::Ref<engine::RawImage> live2dImg;
  engine::Ref<engine::Image> img;
  float oriTimeScale = 0;
  float wordsWaitTime = kMinWordsTime;
  State state = State::Idle;
  std::deque<DialogCommand> commandQueue;
  // The render rig lent for the speaker's live head while its line plays.
  std::shared_ptr<BattleRT> UsingRT;

  // `talkType` picks how the content reads: one of its ";" alternatives for all kinds but START and DIE.
  void Popup(std::shared_ptr<FightTalkModel> line, FightTalkType talkType, std::function<void()> callBack);
  // Drops the lines not yet started, with their completions: the view goes on by itself.
  void Clear() { commandQueue.clear(); }
  void ReturnRT();

  // Where the bubble rests while shown, and where it waits off screen.
  float ShownX() const { return isSelf ? -25.0f : 30.0f; }
  float HiddenX() const { return isSelf ? -825.0f : 830.0f; }

  void OnCreated() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void RunCommand();
  void ShowText();
  void WaitText();
  void CloseDialog();
  void SetHeadImg(const FightTalkModel& line);
  void PlayExpression();
  void Slide(float x, std::function<void()> then);

  DialogCommand current_;
};

class BattleDialogView : public engine::Component {
  ENGINE_REFLECT(BattleDialogView)

 public:
  enum class State { Idle = 0, Running = 1 };

  engine::Ref<BattleDialog> selfDialog, enemyDialog;
  engine::Ref<engine::GameObject> bg;
  // Per unit id, the low-health lines it has said.
  std::map<int, std::vector<int>> talked;
  State normalState = State::Idle;
  std::deque<std::shared_ptr<FightTalkModel>> normalTalkQueue;

  bool IsRunning() const { return normalState == State::Running; }
  // Completion actions waiting for the queue to run dry, in the order they came.
  size_t WaitingActions() const { return callBacks_.size(); }

  void Popup(std::vector<std::shared_ptr<FightTalkModel>> lines, FightTalkType talkType,
             std::function<void()> callBack);
  void StartDoActionDialog(const std::shared_ptr<WaitRole>& action, const std::function<void()>& onEnd);
  void StartHpLowDialog(const std::vector<FightTalkUnit>& roles, std::function<void()> callBack);
  void StartBattleCompleteDialog();
  void InterveneDialog(std::shared_ptr<FightTalkModel> line, std::function<void()> callBack);
  void DieDialog(BattleDialog::DialogModel dialogModel);
  void Execute();

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void OnIntervene(std::shared_ptr<FightTalkModel> line, std::function<void()> callBack);

  std::vector<std::function<void()>> callBacks_;
  FightTalkType playingType_ = FightTalkType::START;
  std::deque<FightTalkType> typeQueue_;
  bool listening_ = false;
};

}  // namespace varel::game
