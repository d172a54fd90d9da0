// Friends against the stand-in logic server, from one player's side: an application from another player
// listed at login with the titles and badges of the fixtures, found by a search and accepted, the new friend
// liked once, then removed; an application of one's own reaches the other player; the next login lists what
// the server kept.
#include <algorithm>

#include "core/messenger.h"
#include "frame/function/function_service.h"
#include "game/friends/friend_service.h"
#include "net/net_hooks.h"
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
    NetHooks::Get().startCharacters = [this](CallBack<>) { loggedIn = true; };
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
}

}  // namespace
}  // namespace varel::game
