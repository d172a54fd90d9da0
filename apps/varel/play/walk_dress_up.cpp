// dress-up: the chapter's speech from the stage map, whose story first opens the dress-up challenge: a piece
// worn, the outfit handed in, the stand-in's score and rewards on the result; then the speech that follows is
// left from its back button, back to the map.
#include "apps/varel/play/walks.h"

namespace varel::client::play {

namespace {

constexpr int kSpeech = 4;  // the chapter's speech, dressed for first

}  // namespace

Walk DressUp() {
  Walk walk{"dress-up", {}};
  auto& s = walk.steps;
  Then(s, DressedForTheSpeech(kSpeech));
  s.push_back(Tap("MiniGameSpeechView:Main/Back_Btn"));
  s.push_back(Tap("PopupView:Canvas/SmallTips/Holder/BtnRight"));
  s.push_back(WaitForShown("StageMapView:", 60));
  s.push_back(Tap("StageMapView:Top/BtnBack"));
  return walk;
}

}  // namespace varel::client::play
