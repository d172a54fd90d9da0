// public-opinion: the side-stage hub's reputation screen, last week's award closed (once a week), one of nation
// 1's goods bought in its shop with the stand-in's count of purchases left shown, then nation 1's speech tour chosen
// and started; the speech left from its back button, which returns to the stage map.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "apps/varel/play/walks.h"
#include "frame/view/base_view.h"
#include "game/activities/public_opinion_manager.h"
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
  // Last week's award comes up over the screen as it opens, the first time this week: a player back the same
  // week sees none.
  auto award = std::make_shared<bool>(false);
  s.push_back(WaitFor("the server's word on last week's award", [award] {
    auto manager = game::PublicOpinionManager::gi();
    if (!manager || manager->rewardRefreshTime() <= 0) return false;
    *award = manager->isPastReward;
    return true;
  }));
  ThenIf(s, [award] { return *award; }, RewardsTaken("last week's award", "108301:500"));
  ThenIf(s, [award] { return !*award; },
         {Check("no award over the screen, taken this week", []() -> std::optional<std::string> {
           const std::string shown = RewardsShown();
           if (!shown.empty()) return "the reward popup shows " + shown;
           return std::nullopt;
         })});
  s.push_back(WaitForShown(kTour));
  s.push_back(Tap("PublicOpinionView:Main/Top/EnterToShopping"));
  // The goods keep their purchases left on the account: a returning player has fewer.
  auto left = std::make_shared<int>(0);
  s.push_back(WaitFor("goods 421 with purchases left of five", [left] {
    const std::string shown = PurchasesLeft();
    if (shown.size() < 3 || shown.substr(shown.size() - 2) != "/5") return false;
    *left = std::atoi(shown.c_str());
    return *left > 0 && *left <= 5;
  }));
  s.push_back(Tap(kGoods));
  s.push_back(Tap("PopupView:Canvas/BuyTip/Holder/bg/ConfirmBtn"));
  s.push_back(WaitFor("goods 421 with one purchase fewer left", [left] { return PurchasesLeft() == std::to_string(*left - 1) + "/5"; }));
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
