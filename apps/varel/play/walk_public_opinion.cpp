// public-opinion: the side-stage hub's reputation screen, last week's award closed, one of nation 1's goods
// bought in its shop with the stand-in's count of purchases left shown, then nation 1's speech tour chosen
// and started; the speech left from its back button, which returns to the stage map.
#include <string>

#include "apps/varel/play/walks.h"
#include "frame/view/base_view.h"
#include "game/minigames/mini_game_speech_manager.h"

namespace varel::client::play {

namespace {

constexpr const char* kGoods = "PublicOpinionView:Shopping/Shopping/Scroll View/Viewport/Content/421";
constexpr const char* kTour = "PublicOpinionView:Main/Bottom/Bottom/Activities/Viewport/Content/3";
constexpr int kSpeech = 3;  // the sample speech tour 3's story plays

std::string PurchasesLeft() { return TextAt(std::string(kGoods) + "/BuyTimes"); }

}  // namespace

Walk PublicOpinion() {
  Walk walk{"public-opinion", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/branch"));
  s.push_back(Tap("ZhixianView:Entries/YuLun"));
  // Last week's award comes up over the screen as it opens.
  Then(s, RewardsTaken("last week's award", "108301:500"));
  s.push_back(WaitForShown(kTour));
  s.push_back(Tap("PublicOpinionView:Main/Top/EnterToShopping"));
  s.push_back(WaitFor("goods 421 with five purchases left", [] { return PurchasesLeft() == "5/5"; }));
  s.push_back(Tap(kGoods));
  s.push_back(Tap("PopupView:Canvas/BuyTip/Holder/bg/ConfirmBtn"));
  s.push_back(WaitFor("goods 421 with four purchases left", [] { return PurchasesLeft() == "4/5"; }));
  Then(s, RewardsTaken("the goods bought", "10001:1"));
  s.push_back(Tap("PublicOpinionView:Shopping/Shopping/Back"));
  s.push_back(Tap(kTour));
  s.push_back(Tap("PublicOpinionView:Main/Bottom/Bottom/ActivityTip/Reward/Start"));
  s.push_back(WaitFor(
      "the tour's speech game", [] {
        auto speech = game::MiniGameSpeechManager::gi();
        return Shown("MiniGameSpeechView:Main/Back_Btn") && speech && speech->model && speech->model->miniGameID == kSpeech;
      },
      90));
  s.push_back(Tap("MiniGameSpeechView:Main/Back_Btn"));
  s.push_back(Tap("PopupView:Canvas/SmallTips/Holder/BtnRight"));
  s.push_back(Tap("StageMapView:Top/BtnBack", 60));
  return walk;
}

}  // namespace varel::client::play
