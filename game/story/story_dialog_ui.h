#pragma once
// The dialogue box: one line of a story node typed out character by character, paged when it outgrows its
// frame, the node's timed effects fired at their characters, and the advance in auto play.
#include <cstdint>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/effects.h"
#include "game/story/graph/dialog_markup.h"

namespace engine {
class AudioClip;
class Text;
}

namespace varel::game {

struct StoryActionData;

enum class StoryDialogState : int32_t { Process = 0, Pause = 1, End = 2 };

// The typing reveal: an alpha per quad of the label's mesh, applied without laying the text out again.
class DialogTypingAlpha : public engine::BaseMeshEffect {
 public:
  // Quads past the list keep their own alpha.
  std::vector<uint8_t> alphas;

  void ModifyMesh(engine::VertexHelper& vh) override;
  void Redraw() { Dirty(); }
};

class StoryDialogUI : public engine::Component {
  ENGINE_REFLECT(StoryDialogUI)

 public:
  static constexpr float kDefaultRate = 0.05f;
  static constexpr int kAlphaCap = 254;
  static constexpr float kPageHeight = 220;  // reference units of a 1080-wide screen
  static constexpr const char* strRegex = "<color=(.+?)><size=(.+?)>(.+?)</size></color>";

  engine::Ref<engine::Text> actorName;
  engine::Ref<engine::GameObject> nextbtnTip;
  engine::Ref<engine::GameObject> textMask;
  engine::Ref<engine::Text> dialog;
  engine::Ref<engine::GameObject> voiceTip;

  // The node shown; only its first dialogue is read.
  const StoryActionData* curData = nullptr;
  engine::Ref<engine::GameObject> curTalkModel;
  bool isSendGiftDiaog = false;
  float dialogTime = kDefaultRate;
  int dialogDelta = 200;
  std::vector<RegexInfo> regexInfos;
  float curTextTopY = 0;
  StoryDialogState state = StoryDialogState::End;
  bool endCurDialog = false;
  bool isStop = false;

  void StartSpeak(const StoryActionData& data, engine::GameObject* curTalkModel, bool isSendGiftDiaog);
  void EndSpeak();
  void EndSpeakNotNextAction();
  void StopDialog(bool isStop);
  void ShowEndTip(bool isShow);
  void HideDialog();
  void ClickNextBtn();

  // The line's recording on the voice channel; a missing clip leaves the line without voice.
  void VoiceSound();
  void StopVoiceSound();
  // The speaker's mouth: driven by the voice while one plays, by itself while the text types.
  void VoiceMouth(bool isOpen);
  // The icon beside the name that tells the line has a recording.
  void SetVoiceTip(bool isShow);

  // Whether character `i` (UTF-16 unit of the line) opens a new page; moves curTextTopY when it does.
  bool IsPauseCurDialog(int i);
  // Outside every marked segment while the line has some: shown without the per-character wait.
  bool IsRichTextSymbol(int i) const;
  // Characters to type: the line's UTF-16 units, tags included.
  int CharCount() const { return charCount_; }

 protected:
  void OnCreated() override;

 private:
  engine::Routine Show();
  engine::Routine ShowText();
  engine::Routine Delay();
  void StartDialog();
  void StartShowAplhaNotDelay(int i);
  void PostEffectEvent(int i);
  void SpeakIsEnd();
  bool AutoOn() const;
  // Seconds a page waits for a tap: three in auto play (not for a gift's answer), else for good.
  float PauseLimit() const;
  void AskNext();
  engine::Routine ValueAnimation(engine::Ref<engine::GameObject> root);
  engine::RoutineHandle tipRoutine_;

  DialogTypingAlpha* typing_ = nullptr;
  // For each UTF-16 unit of the line: its quad (-1: none) and its line of the layout (-1: before any).
  std::vector<int> quadOf_, lineOf_;
  std::vector<float> lineTop_, lineHeight_;  // per layout line, tops relative to the first line's
  int charCount_ = 0;
  engine::RoutineHandle routine_;
};

}  // namespace varel::game
