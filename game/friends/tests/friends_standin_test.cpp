// Friends against the stand-in logic server, from one player's side: an application from another player
// listed at login with the titles and badges of the fixtures, found by a search and accepted, the new friend
// liked once, then removed, each step kept in both accounts; an application of one's own reaches the other player; the next login lists what
// the server kept; lists longer than a page come in pages.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "config/text_db.h"
#include "core/extend.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/text.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "game/friends/friend_list.h"
#include "game/friends/friend_profile.h"
#include "game/friends/friend_view.h"
#include "resources/resource_manager.h"
#include "tests/support/ui_root.h"
#include "frame/function/function_service.h"
#include "game/friends/friend_service.h"
#include "net/net_joins.h"
#include "proto/logic.pb.h"
#include "tests/support/standin_session.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

class FriendsStandInTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    FriendService::Create();
    joins.Replace(NetJoins::Get().startCharacters, [this](CallBack<>) { loggedIn = true; });
  }
  uint32_t IdOf(const std::string& name) { return standIn->accounts.Find(name)->id; }
  bool loggedIn = false;
};

TEST_F(FriendsStandInTest, AnApplicationIsAcceptedLikedAndTheFriendRemoved) {
  ASSERT_TRUE(AddAccount("ann"));
  ASSERT_TRUE(AddAccount("bob"));
  ASSERT_TRUE(AddAccount("cat"));
  const uint32_t ann = IdOf("ann"), bob = IdOf("bob"), cat = IdOf("cat");
  standIn->logic.ApplyForFriend(bob, ann);
  ASSERT_TRUE(LogIn("ann", [&] { return loggedIn; }));

  auto service = FriendService::gi();
  auto& model = service->model;
  service->Init();
  ASSERT_TRUE(Pump([&] { return model->selfData->data && model->friendApplyList.size() == 1; }));
  EXPECT_EQ(model->selfData->data->name(), "ann");
  EXPECT_EQ(model->friendApplyList[0]->data->name(), "bob");
  EXPECT_TRUE(model->friendList.empty());
  ASSERT_TRUE(Pump([&] { return !model->curBadges.empty(); }));
  EXPECT_EQ(model->ownedTitle, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(model->ownedBadges, (std::vector<int>{1, 2}));

  service->FindFriend(bob);
  ASSERT_TRUE(Pump([&] { return model->searchData != nullptr; }));
  EXPECT_EQ(model->searchData->account_id(), bob);

  std::vector<uint32_t> applyRemoved;
  Messenger::AddEventListener("APPLYREMOVE", CallBack<uint32_t>([&](uint32_t id) { applyRemoved.push_back(id); }));
  service->ReplyFriend(true, bob);
  ASSERT_TRUE(Pump([&] { return model->friendList.size() == 1 && model->friendApplyList.empty(); }))
      << "accepted: the application goes and the friendship is pushed";
  EXPECT_EQ(applyRemoved, std::vector<uint32_t>{bob});
  EXPECT_EQ(model->friendList[0]->data->account_id(), bob);

  std::vector<bool> likes;
  for (int i = 0; i < 2; ++i) {
    service->LikeFriend(bob, CallBack<bool>([&](bool ok) { likes.push_back(ok); }));
    ASSERT_TRUE(Pump([&] { return likes.size() == static_cast<size_t>(i + 1); }));
  }
  EXPECT_EQ(likes, (std::vector<bool>{true, false})) << "once a day";
  EXPECT_EQ(model->friendList[0]->data->thumb_num(), 1);
  {
    // Both sides are kept in the accounts, not only in the server's memory: a restart keeps them.
    const auto kept = [&](const std::string& name) {
      return nlohmann::json::parse(standIn->accounts.Find(name)->player).at("friends");
    };
    ASSERT_EQ(kept("ann")["friends"].size(), 1u);
    EXPECT_EQ(kept("ann")["friends"][0]["with"], bob);
    EXPECT_NE(kept("ann")["friends"][0]["likedOn"], 0) << "today's like";
    EXPECT_EQ(kept("bob")["friends"][0]["with"], ann);
    EXPECT_EQ(kept("bob")["thumbs"], 1);
    EXPECT_TRUE(kept("ann")["applies"].empty());
  }

  service->AddFriend(cat);
  service->AddFriend(bob);  // a friend already: refused, nothing sent on
  ASSERT_TRUE(Pump([&] { return standIn->logic.FriendApplicants(cat) == std::vector<uint32_t>{ann}; }));

  std::vector<uint32_t> removed;
  Messenger::AddEventListener("FRIENDREMOVE", CallBack<uint32_t>([&](uint32_t id) { removed.push_back(id); }));
  service->DeleteFriend(bob);
  ASSERT_TRUE(Pump([&] { return !removed.empty(); }));
  EXPECT_EQ(removed, std::vector<uint32_t>{bob});
  EXPECT_TRUE(model->friendList.empty());

  // The next login: the server kept the friendship's end and the signature change.
  bool changed = false;
  service->ChangePersonalData("hello", "1_1_-786.8", CallBack<bool>([&](bool ok) { changed = ok; }));
  ASSERT_TRUE(Pump([&] { return changed; }));
  standIn->logic.ApplyForFriend(cat, ann);
  service->Init();
  ASSERT_TRUE(Pump([&] { return model->selfData->data && model->friendApplyList.size() == 1; }));
  EXPECT_EQ(model->selfData->data->signature(), "hello");
  EXPECT_EQ(model->selfData->data->background(), "1_1_-786.8");
  EXPECT_TRUE(model->friendList.empty());
  EXPECT_EQ(model->friendApplyList[0]->data->account_id(), cat);
  const auto ann_kept = nlohmann::json::parse(standIn->accounts.Find("ann")->player).at("friends");
  EXPECT_TRUE(ann_kept["friends"].empty());
  EXPECT_EQ(ann_kept["signature"], "hello");
  EXPECT_EQ(ann_kept["applies"][0]["with"], cat);
}

// The stand-in's own player (Mira, 20001, from the fixtures) is an account like any other once named: found
// with her starting profile, taking an application at once, liked once a day; what changed is kept in her
// account, and she is never one to log on to.
TEST_F(FriendsStandInTest, TheStandInsOwnPlayerAcceptsAtOnceAndIsLikedOnceADay) {
  constexpr uint32_t mira = 20001;
  ASSERT_TRUE(AddAccount("ann"));
  ASSERT_TRUE(LogIn("ann", [&] { return loggedIn; }));
  auto service = FriendService::gi();
  auto& model = service->model;
  service->Init();
  ASSERT_TRUE(Pump([&] { return model->selfData->data != nullptr; }));

  service->FindFriend(mira);
  ASSERT_TRUE(Pump([&] { return model->searchData != nullptr; }));
  EXPECT_EQ(model->searchData->name(), "Mira");
  EXPECT_EQ(model->searchData->level(), 12);
  EXPECT_EQ(model->searchData->thumb_num(), 4);
  ASSERT_TRUE(standIn->accounts.FindById(mira).has_value());
  EXPECT_TRUE(standIn->accounts.FindById(mira)->resident);
  EXPECT_FALSE(standIn->accounts.Find("Mira").has_value()) << "no one logs on as her";

  service->AddFriend(mira);
  ASSERT_TRUE(Pump([&] { return model->GetDataFromFriendList(mira) != nullptr; })) << "accepted at once, pushed";
  EXPECT_TRUE(standIn->logic.FriendApplicants(mira).empty()) << "no application left waiting";

  std::vector<bool> likes;
  for (int i = 0; i < 2; ++i) {
    service->LikeFriend(mira, CallBack<bool>([&](bool ok) { likes.push_back(ok); }));
    ASSERT_TRUE(Pump([&] { return likes.size() == static_cast<size_t>(i + 1); }));
  }
  EXPECT_EQ(likes, (std::vector<bool>{true, false})) << "once a day";
  EXPECT_EQ(model->GetDataFromFriendList(mira)->data->thumb_num(), 5);
  const auto hers = nlohmann::json::parse(standIn->accounts.FindById(mira)->player).at("friends");
  EXPECT_EQ(hers["thumbs"], 5);
  ASSERT_EQ(hers["friends"].size(), 1u);
  EXPECT_EQ(hers["friends"][0]["with"], IdOf("ann"));

  // The next login lists her as a friend liked today, from what both accounts kept.
  service->Init();
  ASSERT_TRUE(Pump([&] {
    auto her = model->GetDataFromFriendList(mira);
    return her && her->todayLiked && her->data->thumb_num() == 5;
  }));
}

// More applications than a page holds come in pages, and every one is listed.
TEST_F(FriendsStandInTest, TheListsComeInPagesAndAllOfThemAreListed) {
  ASSERT_TRUE(AddAccount("ann"));
  const uint32_t ann = IdOf("ann");
  std::vector<uint32_t> applicants;
  for (const char* name : {"p1", "p2", "p3", "p4", "p5", "p6"}) {
    ASSERT_TRUE(AddAccount(name));
    applicants.push_back(IdOf(name));
    standIn->logic.ApplyForFriend(applicants.back(), ann);
  }
  ASSERT_TRUE(LogIn("ann", [&] { return loggedIn; }));
  auto service = FriendService::gi();
  auto& model = service->model;
  service->Init();
  ASSERT_TRUE(Pump([&] { return model->selfData->data && model->friendApplyList.size() == applicants.size(); }));
  std::vector<uint32_t> listed;
  for (const auto& apply : model->friendApplyList) listed.push_back(apply->data->account_id());
  std::sort(listed.begin(), listed.end());
  std::sort(applicants.begin(), applicants.end());
  EXPECT_EQ(listed, applicants);
}

// The same through the screen: the application accepted from its row, the friend liked and deleted from the
// card, a search that finds a player and applies to them.
TEST_F(FriendsStandInTest, TheScreenAcceptsLikesDeletesAndApplies) {

  ASSERT_TRUE(AddAccount("ann"));
  ASSERT_TRUE(AddAccount("bob"));
  ASSERT_TRUE(AddAccount("cat"));
  const uint32_t ann = IdOf("ann"), bob = IdOf("bob"), cat = IdOf("cat");
  standIn->logic.ApplyForFriend(bob, ann);
  ASSERT_TRUE(LogIn("ann", [&] { return loggedIn; }));
  auto service = FriendService::gi();
  auto& model = service->model;
  service->Init();
  ASSERT_TRUE(Pump([&] { return model->selfData->data && model->friendApplyList.size() == 1; }));

  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  ResourceManager::Create(true);
  ExtendManager::Create();
  Facade::Create();
  Facade::gi()->InitController();
  TextDB::Create();
  engine::GameObject::Create("PopupMessageManager")->AddComponent<PopupMessageManager>();
  engine::GameObject* root = testing::MakeUiRoot();
  auto* holders = root->AddComponent<HolderSetter>();
  holders->uiRoot = root->transform();
  holders->vMidHolder = testing::AddLayer(root, "Mid");
  holders->vTopHolder = testing::AddLayer(root, "Top");
  holders->infoHolder = testing::AddLayer(root, "Info");
  root->SetActive(true);
  auto* screen = ViewMgr::ShowView<ui::FriendView>();
  ASSERT_NE(screen, nullptr);
  auto* list = screen->friendList.get();
  const auto row = [list](size_t i) -> ui::FriendItem* {
    size_t seen = 0;
    for (engine::Transform* r : list->scroll->content()->children())
      if (r->gameObject()->activeSelf() && seen++ == i) return r->gameObject()->GetComponent<ui::FriendItem>();
    return nullptr;
  };
  screen->SetTap(2);
  ASSERT_TRUE(Pump([&] { return row(0) != nullptr; }));
  ASSERT_EQ(row(0)->uid, bob);
  row(0)->yes->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(Pump([&] { return model->friendList.size() == 1 && row(0) == nullptr; })) << "the row goes with the answer";

  screen->SetTap(1);
  ASSERT_TRUE(Pump([&] { return row(0) != nullptr; }));
  row(0)->goProfile->GetComponent<engine::Button>()->Press();
  auto* card = screen->profile.get();
  ASSERT_TRUE(Pump([&] { return card->gameObject()->activeSelf(); }));
  EXPECT_EQ(card->playerName->text(), "bob");
  card->likeBtn->Press();
  ASSERT_TRUE(Pump([&] { return card->like->text() == "1"; }));
  EXPECT_FALSE(card->likeBtn->interactable());
  card->deleteBtn->Press();
  EXPECT_EQ(screen->popup->deleteConfirm->transform()->Find("name")->gameObject()->GetComponent<engine::Text>()->text(), "bob");
  screen->popup->deleteConfirm->transform()->Find("Yes")->gameObject()->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(screen->currentView, ui::FriendView::FriendSubView::FRIENDLIST);
  ASSERT_TRUE(Pump([&] { return model->friendList.empty(); }));

  list->searchInput->text(std::to_string(cat));
  list->GoSearch();
  ASSERT_TRUE(Pump([&] { return row(0) != nullptr; }));
  EXPECT_EQ(row(0)->nameText->text(), "cat");
  row(0)->add->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(Pump([&] { return standIn->logic.FriendApplicants(cat) == std::vector<uint32_t>{ann}; }));
}

}  // namespace
}  // namespace varel::game
