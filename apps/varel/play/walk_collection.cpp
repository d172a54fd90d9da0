// collection: the player's single-role suit claimed from its detail panel in the collection book (the reward
// shown, the box plain again), then the encyclopedia's character title opened and a new entry of it read.
#include "apps/varel/play/walks.h"
#include "config/tables/wiki_tables.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "frame/view/view_mgr.h"
#include "game/collection/collection_view.h"
#include "game/collection/encyclopedia_views.h"

namespace varel::client::play {

namespace {

constexpr int kSuit = 1;
constexpr int kTitle = 1;
constexpr int kEntry = 2;  // unlocked and not yet read
const std::string kChain = "MainView:Canvas/Panel/UI/TopLeftBtnList/";

game::ui::CollectionView* Book() {
  engine::GameObject* shown = game::ViewMgr::GetShownView("CollectionView");
  return shown ? shown->GetComponent<game::ui::CollectionView>() : nullptr;
}

// The info view's row of `entry`, once shown.
game::ui::EoInfoItem* EntryRow(int entry) {
  game::ui::EoInfoItem* found = nullptr;
  FindUnder("EncyclopediaInfoView:Top/View/Port/List/Infos", [&](engine::GameObject* object) -> engine::GameObject* {
    auto* row = object->GetComponent<game::ui::EoInfoItem>();
    if (row && row->model && row->model->Cfg && row->model->Cfg->Id == entry && object->activeInHierarchy()) found = row;
    return found ? object : nullptr;
  });
  return found;
}

bool Marked(const engine::Ref<engine::GameObject>& mark) { return mark && mark->activeInHierarchy(); }

// The chain of the home screen's top-left buttons, opened when its `button` is folded away.
Step TapOnTheChain(const std::string& button) {
  // The chain's button taps count too: done once the entry's own tap has ended.
  auto entryTaps = std::make_shared<int>(-1);
  return Play("tapping the chain's " + button, [button, entryTaps, seen = std::make_shared<bool>(false)](Hand& hand) {
    if (*entryTaps >= 0 && hand.Completed() > *entryTaps) return Outcome::Done();
    if (engine::GameObject* at = Shown(kChain + "mask/list/chain/" + button)) {
      if (!*seen) {
        *seen = true;  // wired once shown for a frame
        return Outcome::Pending();
      }
      const int before = hand.Completed();
      Outcome tap = hand.Tap(at);
      if (hand.Busy()) *entryTaps = before;
      return KeepGoing(tap);
    }
    // The chain unfolds from its button.
    if (engine::GameObject* chain = Shown(kChain + "chainBtn")) return KeepGoing(hand.Tap(chain));
    return Outcome::Pending("the chain's button is not shown");
  });
}

}  // namespace

Walk Collection() {
  Walk walk{"collection", {}};
  auto& s = walk.steps;
  s.push_back(TapOnTheChain("tujian"));
  s.push_back(Tap("CollectionView:Outter/Tabs/Single"));
  s.push_back(TapAt("the claimable suit", []() -> engine::GameObject* {
    return FindUnder("CollectionView:Outter/SingleSuitPanel", [](engine::GameObject* object) -> engine::GameObject* {
      auto* suit = object->GetComponent<game::ui::SingleSuitBtn>();
      return suit && suit->m_suitID == kSuit && Marked(suit->RedDot) ? object : nullptr;
    });
  }));
  s.push_back(WaitFor("the suit's detail with its box to claim", [] {
    auto* book = Book();
    return book && book->suitDetailPanelOBJECTS.my_suitID == kSuit && book->suitDetailPanelOBJECTS.ShowRedDot &&
           Shown("CollectionView:SuitDetailPanel/Reward/Box");
  }));
  s.push_back(Tap("CollectionView:SuitDetailPanel/Reward/Box"));
  s.push_back(WaitFor("nothing left to claim on the suit", [] {
    auto* book = Book();
    return book && !book->suitDetailPanelOBJECTS.ShowRedDot && Shown("CollectionView:RewardPanel");
  }));
  // The stand-in's reward of the suit's second node.
  Then(s, RewardsTaken("the suit's reward", "102002:1"));
  s.push_back(Tap("CollectionView:RewardPanel/BlackBg"));
  s.push_back(Tap("CollectionView:SuitDetailPanel/Back"));
  s.push_back(Tap("CollectionView:Outter/Back"));
  s.push_back(WaitFor("the home screen", [] { return !NotAtHome(); }));

  s.push_back(TapOnTheChain("baike"));
  s.push_back(TapAt("the character title's card", []() -> engine::GameObject* {
    return FindUnder("EncyclopediaView:UI/View/Port/Content", [](engine::GameObject* object) -> engine::GameObject* {
      auto* card = object->GetComponent<game::ui::EoRoleItem>();
      return card && card->model && card->model->Cfg && card->model->Cfg->Id == kTitle && card->button
                 ? card->button->gameObject()
                 : nullptr;
    });
  }));
  s.push_back(WaitFor("the title's three entries unlocked, entry 2 new", [] {
    int unlocked = 0;
    for (int entry : {1, 2, 3})
      if (auto* row = EntryRow(entry); row && row->model->Unlocked && !Marked(row->lockMark)) ++unlocked;
    auto* row = EntryRow(kEntry);
    return unlocked == 3 && row && Marked(row->newMark);
  }));
  s.push_back(TapAt("entry 2", []() -> engine::GameObject* {
    auto* row = EntryRow(kEntry);
    return row ? row->gameObject() : nullptr;
  }));
  s.push_back(WaitForShown("EncyclopediaDetailsView:Content"));
  s.push_back(Tap("EncyclopediaDetailsView:BgMask"));
  s.push_back(WaitFor("entry 2 read", [] {
    auto* row = EntryRow(kEntry);
    return !Shown("EncyclopediaDetailsView:") && row && !Marked(row->newMark);
  }));
  s.push_back(Tap("EncyclopediaInfoView:Top/BtnBack"));
  s.push_back(Tap("EncyclopediaView:TopUI/BtnBack"));
  return walk;
}

}  // namespace varel::client::play
