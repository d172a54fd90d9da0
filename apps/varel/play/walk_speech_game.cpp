// speech-game: the chapter's speech from the stage map, dressed for in its story's challenge, then played as the
// stand-in grades it perfect (every tap of the first sequence, the answer left to its time, two of the second
// sequence's three), its result and rewards shown, and the story's praise for it read back to the map.
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"
#include "game/minigames/speech_qte.h"

namespace varel::client::play {

namespace {

constexpr int kSpeech = 4;  // the chapter's speech, dressed for first
// The stand-in's awards of the perfect speech: 200 and 100 gold, shown together.
constexpr const char* kRewards = "0:300";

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

// The node `i` of the sequence on screen pressed `taps` times as its window opens.
Step Hit(int i, int taps) {
  return Poll("hitting node " + std::to_string(i) + " of the sequence", [i, taps] {
    game::SpeechQTENode* node = Node(i);
    if (!node || node->state != game::SpeechQTENode::NodeState::waiting) return Outcome::Pending();
    for (int t = 0; t < taps; ++t) PointerTap(node->gameObject());
    return node->isWin ? Outcome::Done() : Outcome::Failed("the node was missed");
  });
}

}  // namespace

Walk SpeechGame() {
  Walk walk{"speech-game", {}};
  auto& s = walk.steps;
  Then(s, DressedForTheSpeech(kSpeech));
  ReadLine(s, "各位晚上好，感谢大家今天到场。");
  ReadLine(s, "台下的记者们纷纷举起了话筒。");
  for (int i = 0; i < 3; ++i) s.push_back(Hit(i, 1));
  ReadLine(s, "全场响起了热烈的掌声！");  // the branch of a sequence hit throughout
  // The answers are left alone: the failing one is taken when the time runs out.
  s.push_back(WaitForShown("MiniGameSpeechView:Choice"));
  ReadLine(s, "无可奉告。");
  // The second sequence: the tap and the double tap hit, the hold never pressed.
  s.push_back(Hit(0, 1));
  s.push_back(Hit(1, 2));
  ReadLine(s, "谢谢大家。");
  s.push_back(WaitFor(std::string("the perfect speech's rewards ") + kRewards, [] {
    return Shown("MiniGameSpeechView:Result/WinFlag") && ItemsShown("MiniGameSpeechView:Result/Rewards/Content") == kRewards;
  }, 60));
  s.push_back(Tap("MiniGameSpeechView:Result/Confirm"));
  s.push_back(WaitFor("the praise of a perfect speech", [] {
    engine::GameObject* text = StoryWindowPart("SceneWindow/DialogAside/DialogCotent/Mask/Dialog");
    auto* label = text ? text->GetComponent<engine::Text>() : nullptr;
    return label && label->text() == "满堂喝彩，这场发布会大获成功。";
  }, 60));
  s.push_back(ReadTheStoryUntil("the story to its end, back on the map", [] { return Shown("StageMapView:") != nullptr; }, 60));
  s.push_back(Tap("StageMapView:Top/BtnBack"));
  return walk;
}

}  // namespace varel::client::play
