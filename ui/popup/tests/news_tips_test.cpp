/*
 * Checks the queued tips for messenger news, unlocked story pictures, quick equipping and gift bag
 * offers. A test queues a record with its parameters, steps the driver until the record reaches
 * its panel, then taps, swipes or waits. The links to other features are hooks in PopupJoins,
 * which the tests replace with lambdas that record calls or hold back an answer. Many tests then
 * look at the shared queue, because a tip has to give up its turn exactly once: too few blocks the
 * next message, too many swallows it.
 */
#include "config/role_db.h"
#include "config/tables/character_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/outfit_tables.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/image.h"
#include "frame/items/equip_item.h"
#include "frame/view/view.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/popup/wechat_popup_helper.h"

namespace varel::testing {
namespace {

using game::CallBack;
using game::PopupJoins;

// Lists: 1 a single chat with character 3, 2 a group of two, 5 a group of five, 9 an official account.
class NewsTipsTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    game::TextDB::gi()->Reset();
    game::TextDB::Create();
    game::TextDB::gi()->Init(nlohmann::json{{"Text",
                                             {{{"Id", 30}, {"Text", "小三"}},
                                              {{"Id", 40}, {"Text", "群聊"}},
                                              {{"Id", 50}, {"Text", "公众号"}},
                                              {{"Id", 61}, {"Text", "初见"}},
                                              {{"Id", 62}, {"Text", "再会"}},
                                              {{"Id", 63}, {"Text", "告别"}},
                                              {{"Id", 2684}, {"Text", "是否穿上？"}},
                                              {{"Id", 2685}, {"Text", "穿上"}}}}});
    game::WeChatListDB::Create();
    game::WeChatListDB::gi()->Init(nlohmann::json{{"WeChatList",
                                                   {{{"Id", 1}, {"LabelType", 1}, {"Title", 40}, {"Role", "3"}},
                                                    {{"Id", 2}, {"LabelType", 2}, {"Title", 40}, {"Role", "3|4"}},
                                                    {{"Id", 5}, {"LabelType", 2}, {"Title", 40}, {"Role", "1|2|3|4|5"}},
                                                    {{"Id", 9}, {"LabelType", 3}, {"Title", 50}, {"Role", ""}}}}});
    game::RoleDB::Create();
    game::RoleDB::gi()->Init(nlohmann::json{{"Role", {{{"Id", 3}, {"Type", 1}, {"ShortName", 30}}}}});
    game::CGListDB::Create();
    game::CGListDB::gi()->Init(nlohmann::json{
        {"CGList", {{{"Id", 1}, {"Title", 61}, {"Image", "a"}}, {{"Id", 2}, {"Title", 62}, {"Image", "b"}},
                    {{"Id", 3}, {"Title", 63}, {"Image", "c"}}}}});
    game::ItemEquipDB::Create();
    game::ItemEquipDB::gi()->Init(
        nlohmann::json{{"ItemEquip", {{{"Id", 500}, {"RoleId", 3}, {"Position", 2}}}}});
    OpenView();
  }
  void TearDown() override {
    // Each lambda has a type of its own, so the unary plus turns them into plain function
    // pointers; without it the braced list would have no common type for the loop to deduce.
    for (auto reset : {+[] { game::WeChatListDB::gi()->Reset(); }, +[] { game::RoleDB::gi()->Reset(); },
                       +[] { game::CGListDB::gi()->Reset(); }, +[] { game::ItemEquipDB::gi()->Reset(); }})
      reset();
    PopupTest::TearDown();
  }

  // Queues a record as the features do and lets it reach its panel.
  void Queue(PanelType type, std::vector<game::PopupParam> para) {
    PopupMessageManager::ShowInfo(type, std::move(para));
    driver.Step(2);
  }
  void Release(float dy) {
    auto* helper = view->unlockWeChatBanner->gameObject()->GetComponent<game::ui::WechatPopupHelper>();
    // ASSERT_NE returns from this helper only, so after a failure here the calling test still goes
    // on. A positive dy moves the pointer up; 30 still counts as a tap, and 31 is a swipe.
    ASSERT_NE(helper, nullptr);
    engine::PointerEventData data;
    data.position = {0, 500};
    helper->OnPointerDown(data);
    data.position = {0, 500 + dy};
    helper->OnPointerUp(data);
  }
  int ShownSlots() const {
    int n = 0;
    for (const auto& slot : view->unlockWeChatSlots) n += Active(slot->gameObject());
    return n;
  }

  // The hook below appends to this vector. Members are built in order and destroyed in reverse, so
  // the vector has to be declared first to exist for as long as the hook does.
  std::vector<std::pair<int, int>> opened;
  ReplaceJoin<decltype(PopupJoins::openMessenger)> openMessenger{
      PopupJoins::Get().openMessenger, [this](int type, int id) { opened.emplace_back(type, id); }};
};

TEST_F(NewsTipsTest, MessengerBannerShowsItsKindAndOpensWhatItAnnounces) {
  struct Case {
    std::vector<game::PopupParam> para;
    std::string name;
    bool avatar;
    int slots;
    std::pair<int, int> opens;
  };
  // All three chat lists have title 40, yet list 1 is expected to show the short name of role 3,
  // so a single chat is named after its character. Opening passes 2 with the list id for a chat,
  // and 1 with the article id, or 0, for an official account.
  const Case cases[] = {
      {{1}, "小三", true, 0, {2, 1}},       // a chat with one character opens the chat list
      {{2}, "群聊", false, 2, {2, 2}},      // a group of two shows two of its four slots
      {{5}, "群聊", false, 4, {2, 5}},      // only the first four of five members
      {{9, 77}, "公众号", true, 0, {1, 77}},  // a new article opens that article
      {{9}, "公众号", true, 0, {1, 0}},     // without an article id, none is named
  };
  for (const Case& c : cases) {
    opened.clear();
    Queue(PanelType::UnlockWeChat, c.para);
    ASSERT_TRUE(Active(view->unlockWeChatTrans.get()));
    EXPECT_EQ(view->unlockWeChatName->text(), c.name);
    EXPECT_EQ(Active(view->unlockWeChatAvatar->gameObject()), c.avatar);
    EXPECT_EQ(ShownSlots(), c.slots);
    Release(30);  // up by 30 still counts as a tap
    Release(0);   // the banner is leaving: a second tap opens nothing more
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{c.opens}));
    driver.StepSeconds(0.5f);
    EXPECT_FALSE(Active(view->unlockWeChatTrans.get()));
    EXPECT_TRUE(PopupMessageManager::needShows.empty());
  }
}

TEST_F(NewsTipsTest, MessengerBannerLeftAloneLeavesAfterFourSecondsAndASwipeOpensNothing) {
  Queue(PanelType::UnlockWeChat, {1});
  // Counted from here, the banner is in place at 0.45 seconds, still waiting at 3.85, sliding out
  // at 4.15 and gone at 4.45. Its record stays in the queue during the slide out and leaves only
  // when the banner is gone.
  driver.StepSeconds(0.45f);
  EXPECT_FLOAT_EQ(view->unlockWeChatBanner->anchoredPosition().y, 0);
  driver.StepSeconds(3.4f);
  EXPECT_FALSE(view->isCancelled);
  driver.StepSeconds(0.3f);
  EXPECT_TRUE(view->isCancelled);  // sliding out
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);
  driver.StepSeconds(0.3f);
  EXPECT_FALSE(Active(view->unlockWeChatTrans.get()));
  EXPECT_TRUE(PopupMessageManager::needShows.empty());

  // A swipe up of 31 dismisses without opening; the next banner gets its own four seconds.
  Queue(PanelType::UnlockWeChat, {1});
  Release(31);
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
  // The swiped banner would reach 0.5 + 3.7 = 4.2 seconds below, past its four, while this one is
  // only at 3.7. A wait left over from the first would therefore cancel the second too early.
  Queue(PanelType::UnlockWeChat, {2});
  driver.StepSeconds(3.7f);  // the first banner's wait would have ended by now
  EXPECT_FALSE(view->isCancelled);
  EXPECT_TRUE(Active(view->unlockWeChatTrans.get()));
}

TEST_F(NewsTipsTest, StoryPicturesShowOneAfterAnotherAndAShareMovesOn) {
  int shares = 0;
  const ReplaceJoin share(PopupJoins::Get().sharePicture, [&] { ++shares; });
  // The whole list is one parameter of one record, so the queue still holds a single entry while
  // the third picture shows. Sharing hides the card behind the full picture until ENDSHARE
  // arrives, which moves on to the next picture just as closing does.
  Queue(PanelType::CGUnlock, {std::vector<int>{1, 2, 3}});
  ASSERT_TRUE(Active(view->cgUnlockTrans.get()));
  EXPECT_EQ(view->cgTitle->text(), "初见");
  driver.StepSeconds(1);  // the card has grown: its controls show
  ASSERT_TRUE(Active(view->cgShareBtn.get()));
  Click(view->cgShareBtn->gameObject()->GetComponentInChildren<engine::Button>(true));
  EXPECT_EQ(shares, 1);
  EXPECT_TRUE(Active(view->cgFullPicture->gameObject()));
  EXPECT_FALSE(Active(view->cgCard.get()));
  game::Messenger::DispatchEvent("ENDSHARE");
  EXPECT_EQ(view->cgTitle->text(), "再会");
  EXPECT_TRUE(Active(view->cgCard.get()));
  Click(view->cgCloseBtn->gameObject()->GetComponent<engine::Button>());
  EXPECT_EQ(view->cgTitle->text(), "告别");
  EXPECT_EQ(PopupMessageManager::needShows.size(), 1u);
  Click(view->cgCloseBtn->gameObject()->GetComponent<engine::Button>());
  EXPECT_FALSE(Active(view->cgUnlockTrans.get()));
  EXPECT_TRUE(PopupMessageManager::needShows.empty());

  // A list with nothing new ends at once; a late share end ends nothing else.
  Queue(PanelType::CGUnlock, {std::vector<int>{}});
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
  PopupMessageManager::ShowInfo("next");
  game::Messenger::DispatchEvent("ENDSHARE");
  EXPECT_EQ(Queued(), std::vector<std::string>{"next"});
}

TEST_F(NewsTipsTest, QuickEquipIsOfferedOnlyForAnEmptySlotAwayFromBusyScreens) {
  struct Case {
    const char* what;
    int piece;
    const char* busyView;
    bool filled;
  };
  const Case refused[] = {
      {"no ItemEquip row", 999, nullptr, false},
      {"battle on screen", 500, "BattleView", false},
      {"upgrade on screen", 500, "UpgradeView", false},
      {"slot already worn", 500, nullptr, true},
  };
  for (const Case& c : refused) {
    // Adds the case's label to any failure below, since the four rows run the same checks.
    SCOPED_TRACE(c.what);
    engine::GameObject* busy = nullptr;
    if (c.busyView) {
      busy = engine::GameObject::Create(c.busyView, true);
      busy->AddComponent<game::View>();
    }
    // The slot counts as worn only for role 3 and position 2, the values in the row of piece 500,
    // so the last case also proves that the offer looks up that row.
    const ReplaceJoin slotFilled(PopupJoins::Get().outfitSlotFilled, [&c](int role, int position) {
      return c.filled && role == 3 && position == 2;
    });
    PopupMessageManager::ShowInfoImmediately(PanelType::FastEquip, {std::make_shared<game::EquipItem>(c.piece, 1, 1, 1, 0, 1)});
    driver.Step();
    EXPECT_FALSE(Active(view->fastEquipTrans.get()));
    // The screen is hidden again before the next case, which would otherwise be refused because of
    // it and not for its own reason.
    if (busy) busy->SetActive(false);
  }
}

TEST_F(NewsTipsTest, QuickEquipPutsThePieceOnOnceAndEndsItsTurn) {
  std::vector<int> requests;
  CallBack<> answer;
  // The hook notes the piece and keeps the success callback instead of running it, so the test
  // decides when the answer comes. Both taps happen before that, and only the first may send a
  // request.
  const ReplaceJoin equip(PopupJoins::Get().equipOutfit,
                          [&](std::shared_ptr<game::EquipItem> piece, CallBack<> ok, CallBack<>) {
                            requests.push_back(piece->id);
                            answer = ok;
                          });
  Queue(PanelType::FastEquip, {std::make_shared<game::EquipItem>(500, 1, 1, 1, 0, 1)});
  ASSERT_TRUE(Active(view->fastEquipTrans.get()));
  EXPECT_EQ(view->fastEquipText->text(), "是否穿上？");
  Click(view->fastEquipMiddle.get());
  Click(view->fastEquipMiddle.get());
  EXPECT_EQ(requests, std::vector<int>{500});
  // Queued before the answer, so an offer that ended its turn twice would remove this message as
  // well.
  PopupMessageManager::ShowInfo("next");
  answer();
  EXPECT_FALSE(Active(view->fastEquipTrans.get()));
  EXPECT_EQ(Queued(), std::vector<std::string>{"next"});
  answer();  // a second answer ends nothing more
  EXPECT_EQ(Queued(), std::vector<std::string>{"next"});

  // Without the outfits' request the offer only closes.
  PopupMessageManager::needShows.clear();
  PopupMessageManager::isShowing = false;
  const ReplaceJoin noEquip(PopupJoins::Get().equipOutfit, nullptr);
  Queue(PanelType::FastEquip, {std::make_shared<game::EquipItem>(500, 1, 1, 1, 0, 1)});
  Click(view->fastEquipMiddle.get());
  EXPECT_FALSE(Active(view->fastEquipTrans.get()));
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
}

TEST_F(NewsTipsTest, GiftBagOfferEndsOnceByPurchaseOrClose) {
  {
    // Nothing to fill the tip: the offer's turn ends at once.
    const ReplaceJoin noFiller(PopupJoins::Get().fillGiftBag, nullptr);
    Queue(PanelType::GiftBag, {std::any(42), CallBack<>()});
    EXPECT_TRUE(PopupMessageManager::needShows.empty());
  }

  auto* scroll = view->giftBagTip->transform()->Find("Content/Scroll View")->gameObject()->GetComponent<engine::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  CallBack<> buyThenClick;
  const ReplaceJoin filler(PopupJoins::Get().fillGiftBag,
                           [&](engine::GameObject*, const std::any& offer, CallBack<> buy, CallBack<> click) {
                             EXPECT_EQ(std::any_cast<int>(offer), 42);
                             // Keeps both callbacks so that the test can play a purchase later:
                             // first the buyer's callback, if there is one, then the click that
                             // closes the offer.
                             buyThenClick = [buy, click] {
                               if (buy) buy();
                               click();
                             };
                             return scroll;
                           });
  int bought = 0;
  Queue(PanelType::GiftBag, {std::any(42), CallBack<>([&] { ++bought; })});
  ASSERT_TRUE(Active(view->giftBagTrans.get()));
  // The filler returned this scroll view, and the popup locks its vertical scrolling while the tip
  // grows. After 0.3 seconds it must be unlocked again.
  EXPECT_FALSE(scroll->vertical);  // until the pop-in is over
  driver.StepSeconds(0.3f);
  EXPECT_TRUE(scroll->vertical);
  PopupMessageManager::ShowInfo("next");
  buyThenClick();
  view->ClickCloseGiftBag();  // late: the offer is gone already
  EXPECT_EQ(bought, 1);
  EXPECT_FALSE(Active(view->giftBagTrans.get()));
  EXPECT_EQ(Queued(), std::vector<std::string>{"next"});
}

}  // namespace
}  // namespace varel::testing
