// share: the wardrobe's cut-in picture of a character who has one, shared from its share button marked with
// the reward the stand-in still offers: the share panel's first network tapped, the screen captured into the
// share file and handed to the bridge, which a development build (no native SDK) leaves unanswered, so the
// panel's back button ends the share; the reward stays to earn.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/platform/app.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "frame/view/view_mgr.h"
#include "game/notices/share_panel.h"
#include "game/notices/share_service.h"

namespace varel::client::play {

namespace {

namespace fs = std::filesystem;

const std::string kCutInBack = "ClothingView:CutInPanel/notchFitter/BackBtn";
const std::string kShare = kCutInBack + "/Share";
constexpr int kCutInRole = 2, kFirstRole = 1;  // only the former has a cut-in

Step ChooseRole(int role) { return Tap("ClothingView:RoleSelectPanel/Window/Roles/" + std::to_string(role)); }

// The share button's marker of a reward still to earn, with its amount.
bool RewardMarked() { return Shown(kShare + "/BG") && TextAt(kShare + "/BG/rewardAmount") == "20"; }

fs::path ShareFile() { return fs::path(engine::app::TemporaryCachePath()) / game::ShareService::kShareFile; }

}  // namespace

Walk Share() {
  Walk walk{"share", {}};
  auto& s = walk.steps;
  auto tapped = std::make_shared<fs::file_time_type>();
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/clothing"));
  s.push_back(Tap("ClothingView:RoleSelectBtn"));
  s.push_back(ChooseRole(kCutInRole));
  s.push_back(Tap("ClothingView:ShowCutInBtn"));
  s.push_back(WaitFor("the cut-in's share button marked with its reward of 20", [] { return RewardMarked(); }));
  s.push_back(Tap(kShare));
  s.push_back(WaitFor("the share panel with the player's card, its QR code and its networks", [] {
    auto* panel = game::ViewMgr::GetView<game::SharePanel>();
    return panel && Shown("SharePanel:NativeShareBtns/Share_0") && !TextAt("SharePanel:Card/UserName").empty() &&
           panel->QRCode && panel->QRCode->sprite();
  }));
  s.push_back(Poll("the time before the share", [tapped] {
    *tapped = fs::file_time_type::clock::now() - std::chrono::seconds(1);
    return Outcome::Done();
  }));
  s.push_back(Tap("SharePanel:NativeShareBtns/Share_0"));
  s.push_back(WaitFor("the screen captured into the share file, the panel's back button back", [tapped] {
    std::error_code error;
    const fs::path file = ShareFile();
    return Shown("SharePanel:Back") && fs::file_size(file, error) > 0 && !error &&
           fs::last_write_time(file, error) >= *tapped && !error;
  }));
  s.push_back(Tap("SharePanel:Back"));
  s.push_back(WaitFor("the share ended: the panel closed, the cut-in's controls back, the reward still to earn", [] {
    auto share = game::ShareService::gi();
    return share && !share->Sharing() && !Shown("SharePanel:") && Shown(kShare) && RewardMarked();
  }));
  s.push_back(Tap(kCutInBack));
  s.push_back(Tap("ClothingView:RoleSelectBtn"));
  s.push_back(ChooseRole(kFirstRole));
  s.push_back(Tap("ClothingView:BackBtn"));
  // The wardrobe goes back to the character screen, on the character's page or on the choice of characters.
  s.push_back(TapAt("the character screen's way back", []() -> engine::GameObject* {
    for (const char* path : {"CharacterView:FemalePanel/BackToSelect", "CharacterView:MalePanel/Org/BackToSelect"})
      if (engine::GameObject* back = Shown(path)) return back;
    return Shown("CharacterView:SelectPanel/Back");
  }));
  s.push_back(Play("the character screen left for home",
                   [seen = std::make_shared<engine::Ref<engine::GameObject>>()](Hand& hand) {
    if (!Shown("CharacterView:")) return Outcome::Done();
    engine::GameObject* back = Shown("CharacterView:SelectPanel/Back");
    const bool shownBefore = back && seen->get() == back;
    *seen = engine::Ref<engine::GameObject>(back);
    return shownBefore ? KeepGoing(hand.Tap(back)) : Outcome::Pending("the way back is not shown");
  }));
  return walk;
}

}  // namespace varel::client::play
