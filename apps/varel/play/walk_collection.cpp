// collection: the player's single-role suit claimed from its detail panel in the collection book (the reward
// its node's table names shown, the box plain again), then the encyclopedia's character title opened and its
// entry 2 read. On an account that claimed the suit and read the entry before, the suit's detail shows every
// node taken and the entry shows no new mark, and reading it again is the player's way to it.
#include <memory>

#include "apps/varel/play/walks.h"
#include "config/tables/wiki_tables.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "frame/view/view_mgr.h"
#include "game/collection/collection_service.h"
#include "game/collection/collection_view.h"
#include "game/collection/encyclopedia_service.h"
#include "game/collection/encyclopedia_views.h"

namespace varel::client::play {

namespace {

constexpr int kSuit = 1;
constexpr int kTitle = 1;
constexpr int kEntry = 2;  // unlocked, not read on a new account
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

game::ui::SingleSuitBtn* SuitButton() {
  game::ui::SingleSuitBtn* found = nullptr;
  FindUnder("CollectionView:Outter/SingleSuitPanel", [&](engine::GameObject* object) -> engine::GameObject* {
    auto* suit = object->GetComponent<game::ui::SingleSuitBtn>();
    if (suit && suit->m_suitID == kSuit) found = suit;
    return found ? object : nullptr;
  });
  return found;
}

// Whether the account has taken every node of the suit whose condition is met, as the book holds it.
bool EveryNodeTaken() {
  auto book = game::CollectionService::gi();
  auto* suit = book ? book->My_SingleSuits.Find(kSuit) : nullptr;
  if (!suit || !*suit || (*suit)->Rewards.empty()) return false;
  for (const auto& [sort, node] : (*suit)->Rewards)
    if (node && node->Actived && !node->Received) return false;
  return true;
}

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
  auto claimable = std::make_shared<bool>(false);
  Walk walk{"collection", {}};
  auto& s = walk.steps;
  s.push_back(TapOnTheChain("tujian"));
  s.push_back(Tap("CollectionView:Outter/Tabs/Single"));
  s.push_back(WaitFor("the suit in the list, its dot as the account stands", [claimable] {
    auto* suit = SuitButton();
    if (!suit) return false;
    *claimable = Marked(suit->RedDot);
    return *claimable != EveryNodeTaken();
  }));
  s.push_back(TapAt("the suit", []() -> engine::GameObject* {
    auto* suit = SuitButton();
    return suit ? suit->gameObject() : nullptr;
  }));
  ThenIf(s, [claimable] { return *claimable; },
         {WaitFor("the suit's detail with its box to claim",
                  [] {
                    auto* book = Book();
                    return book && book->suitDetailPanelOBJECTS.my_suitID == kSuit &&
                           book->suitDetailPanelOBJECTS.ShowRedDot && Shown("CollectionView:SuitDetailPanel/Reward/Box");
                  }),
          Tap("CollectionView:SuitDetailPanel/Reward/Box"),
          WaitFor("nothing left to claim on the suit",
                  [] {
                    auto* book = Book();
                    return book && !book->suitDetailPanelOBJECTS.ShowRedDot && EveryNodeTaken() &&
                           Shown("CollectionView:RewardPanel");
                  })});
  // The reward group of the suit's second node: one of item 102002.
  ThenIf(s, [claimable] { return *claimable; }, RewardsTaken("the suit's reward", "102002:1"));
  ThenIf(s, [claimable] { return *claimable; }, {Tap("CollectionView:RewardPanel/BlackBg")});
  ThenIf(s, [claimable] { return !*claimable; },
         {WaitFor("the suit's detail with every node taken and no box to claim", [] {
           auto* book = Book();
           return book && book->suitDetailPanelOBJECTS.my_suitID == kSuit && !book->suitDetailPanelOBJECTS.ShowRedDot &&
                  EveryNodeTaken() && Shown("CollectionView:SuitDetailPanel");
         })});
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
  s.push_back(WaitFor("the title's three entries unlocked, entry 2 new unless the account read it", [] {
    int unlocked = 0;
    for (int entry : {1, 2, 3})
      if (auto* row = EntryRow(entry); row && row->model->Unlocked && !Marked(row->lockMark)) ++unlocked;
    auto* row = EntryRow(kEntry);
    auto book = game::EncyclopediaService::gi();
    if (unlocked != 3 || !row || !book) return false;
    return Marked(row->newMark) == !book->InfoIsSeen(kEntry);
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
