// speech-game: the chapter's speech from the stage map, dressed for in its story's challenge, then played
// (every tap of the first sequence, the answer left to its time, two of the second sequence's three), which
// the server scores a success: the failing answer costs the perfect grade. Its result and drops are shown (the
// first pass's and the every-pass drop, or a returning player's every-pass drop alone) and the story's line
// for a successful speech read back to the map.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"
#include "game/minigames/speech_qte.h"

namespace varel::client::play {

namespace {

constexpr int kSpeech = 4;  // the chapter's speech, dressed for first
// The speech's drops, shown together: 200 gold on its first pass and 100 on every pass.
constexpr const char* kFirstPass = "0:300";
constexpr const char* kPassAgain = "0:100";

game::SpeechQTENode* Node(int i) {
  engine::GameObject* sequence = Shown("MiniGameSpeechView:QTE");
  if (!sequence || i >= sequence->transform()->childCount()) return nullptr;
  return sequence->transform()->GetChild(i)->gameObject()->GetComponent<game::SpeechQTENode>();
}

// The line typed out in the speech's dialog box, then the box tapped to go on.
void ReadLine(std::vector<Step>& s, const std::string& line) {
  s.push_back(WaitFor("the line \"" + line + "\"", [line] {
    engine::GameObject* text = Shown("MiniGameSpeechView:Main/Dialog/Text");
    auto* label = text ? text->GetComponent<engine::Text>() : nullptr;
    return label && label->text() == line;
  }));
  s.push_back(Tap("MiniGameSpeechView:Main/Dialog"));
}

// The sequence's nodes hit in turn as each window opens, node i tapped taps[i] times; watched every frame.
// One finger: the screen takes one touch at a time.
Step HitSequence(std::vector<int> taps) {
  auto started = std::make_shared<std::vector<int>>(taps.size(), 0);
  return Play(fmt::format("hitting the sequence's {} nodes", taps.size()), [taps, started](Hand& hand) {
    for (size_t i = 0; i < taps.size(); ++i) {
      game::SpeechQTENode* node = Node(static_cast<int>(i));
      if (!node) return Outcome::Pending(fmt::format("node {} is not shown", i));
      if (node->isWin) continue;
      const bool open = node->state == game::SpeechQTENode::NodeState::waiting;
      if ((*started)[i] >= taps[i])
        return open ? Outcome::Pending(fmt::format("node {}'s tap is landing", i))
                    : Outcome::Failed(fmt::format("node {} was missed", i));
      if (!open) return Outcome::Pending(fmt::format("node {} is not open yet", i));
      Outcome tap = hand.Tap(node->gameObject());
      if (hand.Busy()) ++(*started)[i];
      return KeepGoing(tap);
    }
    return Outcome::Done();
  });
}

}  // namespace

Walk SpeechGame() {
  Walk walk{"speech-game", {}};
  auto& s = walk.steps;
  Then(s, DressedForTheSpeech(kSpeech));
  ReadLine(s, "各位晚上好，感谢大家今天到场。");
  ReadLine(s, "台下的记者们纷纷举起了话筒。");
  s.push_back(HitSequence({1, 1, 1}));
  ReadLine(s, "全场响起了热烈的掌声！");  // the branch of a sequence hit throughout
  // The answers are left alone: the failing one is taken when the time runs out.
  s.push_back(WaitForShown("MiniGameSpeechView:Choice"));
  ReadLine(s, "无可奉告。");
  // The second sequence: the tap and the double tap hit, the hold never pressed.
  s.push_back(HitSequence({1, 2}));
  ReadLine(s, "谢谢大家。");
  s.push_back(WaitFor(std::string("the passed speech's drops, ") + kFirstPass + " or " + kPassAgain, [] {
    if (!Shown("MiniGameSpeechView:Result/WinFlag")) return false;
    const std::string shown = ItemsShown("MiniGameSpeechView:Result/Rewards/Content");
    return shown == kFirstPass || shown == kPassAgain;
  }, 60));
  s.push_back(Tap("MiniGameSpeechView:Result/Confirm"));
  s.push_back(WaitFor("the story's line for a successful speech", [] {
    engine::GameObject* text = StoryWindowPart("SceneWindow/DialogAside/DialogCotent/Mask/Dialog");
    auto* label = text ? text->GetComponent<engine::Text>() : nullptr;
    return label && label->text() == "发布会还算顺利。";
  }, 60));
  s.push_back(ReadTheStoryUntil("the story to its end, back on the map", [] { return Shown("StageMapView:") != nullptr; }, 60));
  s.push_back(Tap("StageMapView:Top/BtnBack"));
  return walk;
}

}  // namespace varel::client::play
