// The home screen: showing and its signal, entrances and badges from service state and events, the chain
// list's drop and summary badge, and the hand-over lock.
#include <functional>
#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "app/home/widgets/chain_list_control.h"
#include "app/home/widgets/target_move.h"
#include "app/tests/main_view_support.h"
#include "app/tests/model_stage_support.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/wiki_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/notif.h"
#include "engine/anim/timeline.h"
#include "engine/input/input_driver.h"
#include "engine/loop/wall_clock.h"
#include "engine/platform/host.h"
#include "engine/platform/prefs.h"
#include "engine/ui/controls/button.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_map.h"
#include "game/characters/character_info.h"
#include "game/characters/character_service.h"
#include "game/characters/role_show_at_main.h"
#include "game/collection/collection_service.h"
#include "game/collection/encyclopedia_service.h"
#include "game/engagement/engagement_manager.h"
#include "game/explore/explore_service.h"
#include "game/guide/player_guide_manager.h"
#include "game/messenger/we_chat_manager.h"
#include "game/messenger/wechat_service.h"
#include "game/missions/achievement_service.h"
#include "game/missions/mission_service.h"
#include "game/models/live2_d_capture.h"
#include "game/notices/bulletin_sign_manager.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/daily_vitality_service.h"
#include "game/notices/mail_service.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/qiafan_service.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/stages/chapter_service.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/tests/stage_test_support.h"
#include "game/stages/zhixian_manager.h"
#include "net/auth_processor.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::testing {
namespace {

using game::Messenger;
using game::Notif;
using game::ViewMgr;
using game::ui::MainView;
using FT = game::FunctionService::FunctionType;

// How often the home screen put call `id` up for its check; these calls have no script, so none opens.
size_t HomeCallChecks(const engine::LogCapture& log, int id) {
  // The text after the number keeps ids apart: a search for call 1 does not match the line of call
  // 12.
  const std::string line = "voice call " + std::to_string(id) + " has no call row";
  size_t n = 0;
  for (const auto& entry : log.Entries()) n += entry.text.find(line) != std::string::npos;
  return n;
}

TEST_F(MainViewTest, EveryShowingSendsTheSignalBetweenItsListenersAndDropsThemWhenHidden) {
  // The listener reads the counts while the signal is being sent, which is the one moment that
  // shows which of the screen's own listeners were registered before it and which come after.
  size_t giftBagListeners = 0, activityListeners = 0;
  Messenger::AddEventListener(Notif::SHOW_MAIN_VIEW, game::CallBack<>([&] {
    giftBagListeners = Messenger::ListenerCount(Notif::SHOPPINGMALL_GIFTBAG_INIT);
    activityListeners = Messenger::ListenerCount(Notif::ACTIVITY_INFO_REFRESH);
  }));
  MainView* home = ShowHome();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->gameObject()->name(), "MainView");
  // The template carries every object the screen looks up by path.
  EXPECT_FALSE(log.Contains("no object at"));
  EXPECT_NE(home->Model(), nullptr);
  EXPECT_EQ(shownSignals, 1);
  // The 21st listener is there when the signal goes out, the 22nd only after it.
  EXPECT_EQ(giftBagListeners, 1u);
  EXPECT_EQ(activityListeners, 0u);
  EXPECT_EQ(Messenger::ListenerCount(Notif::ACTIVITY_INFO_REFRESH), 1u);

  // Closing has to drop the listeners, because the same screen object is shown again below and
  // would otherwise register a second set. The count of 1 after the second showing proves that
  // nothing doubled.
  ViewMgr::CloseView<MainView>();
  for (const char* event : {Notif::EO_REFRESH_NEW, Notif::MAIL_LIST_UPDATED, Notif::POOLUPD, Notif::ACTIVITY_INFO_REFRESH})
    EXPECT_EQ(Messenger::ListenerCount(event), 0u) << event;

  EXPECT_EQ(ShowHome(), home);
  EXPECT_EQ(shownSignals, 2);
  EXPECT_EQ(Messenger::ListenerCount(Notif::MAIL_LIST_UPDATED), 1u);
}

// With nothing stored for the role at home, the showing falls back to role 1. Both holders are
// hung on the stage so that the test can tell "role 1 shown" from "every role shown".
TEST_F(MainViewTest, NewStoreShowsCharacterOneAloneOnTheModelStage) {
  game::NativeDataManager::Create();
  game::NativeDataManager::gi()->InitializeData();
  game::Live2DCapture* capture = MakeModelStage();
  auto* one = engine::GameObject::Create("Holder1");
  auto* two = engine::GameObject::Create("Holder2");
  HangRole(capture, 1, one);
  HangRole(capture, 2, two);
  MainView* home = ShowHome();
  ASSERT_TRUE(home->roleShowAtMain);
  EXPECT_EQ(home->roleShowAtMain->roleAtMain, 1);
  EXPECT_TRUE(one->activeSelf());
  EXPECT_FALSE(two->activeSelf());
  EXPECT_TRUE(capture->BGSprite->gameObject()->activeSelf());
}

// A stored role that is no role (outside 1 to 8) puts role 1 on the stage, at its home placement.
TEST_F(MainViewTest, AStoredRoleOutsideTheRolesShowsRoleOne) {
  game::NativeDataManager::Create();
  game::NativeDataManager::gi()->InitializeData();
  // The stored role must be in place before the showing, which is when the home screen picks its
  // role. 12 is outside 1 to 8, so roleAtMain comes out as 1 and Holder1 gets the home position
  // and scale checked below.
  game::NativeDataManager::gi()->SetInt(game::NativeDataManager::RoleAtMain, 12);
  game::Live2DCapture* capture = MakeModelStage();
  auto* one = engine::GameObject::Create("Holder1");
  HangRole(capture, 1, one);
  MainView* home = ShowHome();
  ASSERT_TRUE(home->roleShowAtMain);
  EXPECT_EQ(home->roleShowAtMain->roleAtMain, 1);
  EXPECT_TRUE(one->activeSelf());
  EXPECT_FLOAT_EQ(one->transform()->localPosition().z, 5.28f);
  EXPECT_FLOAT_EQ(one->transform()->localScale().x, 1.02f);
}

// A badge is off at showing, and the owning service's event turns it on from the service state.
TEST_F(MainViewTest, BadgesFollowTheirServicesEvents) {
  // The services exist before the showing but hold nothing to report, so every badge in the table
  // starts off. Each case then changes one service and sends that service's event.
  game::MailService::Create();
  game::WechatService::Create();
  game::EncyclopediaService::Create();
  game::CollectionService::Create();
  game::MissionService::Create();
  game::QiafanService::Create();
  game::RandomStageManager::Create(true);
  game::EngagementManager::Create(true);
  if (!game::CharacterService::gi()) game::CharacterService::Create();
  game::ShoppingMallManager::Create(true);
  AllowOnServer({FT::TotalRecharge});
  MainView* home = ShowHome();

  // A case names its badge by pointer to member, so one loop can read any of them. An empty
  // `change` means that the event's own argument turns the badge on; otherwise the state decides.
  // The mission case shows this: its event carries false, yet the badge lights because weekRedDot
  // is set.
  struct Case {
    const char* name;
    engine::Ref<engine::GameObject> MainView::*badge;
    std::function<void()> change;
    std::function<void()> send;
  };
  const Case cases[] = {
      {"mail", &MainView::mailRedDot, [] { game::MailService::gi()->hasValidMail = true; },
       [] { Messenger::DispatchEvent(Notif::MAIL_REDDOT_STATE_CHANGE); }},
      {"messenger", &MainView::wechatRedDot, [] { game::WechatService::gi()->redDotState = 1; },
       [] { Messenger::DispatchEvent(Notif::WECHAT_REDDOT); }},
      {"encyclopedia", &MainView::wikiRedDot,
       [] {
         // Both tables must be filled before entry 7 is added: the entry's row points to title 1,
         // and title 1 gives the type. The event then carries the same id, 7.
         game::WikiTitleDB::Create();
         game::WikiTitleDB::gi()->Init(nlohmann::json{{"WikiTitle", {{{"Id", 1}, {"Type", 1}}}}});
         game::WikiInfoDB::Create();
         game::WikiInfoDB::gi()->Init(nlohmann::json{{"WikiInfo", {{{"Id", 7}, {"TitleId", 1}}}}});
         game::EncyclopediaService::gi()->AddToInfoListDict(7);
       },
       [] { Messenger::DispatchEvent(Notif::EO_REFRESH_NEW, 7); }},
      {"collection", &MainView::collectionRedDot, [] { game::CollectionService::gi()->RedDot.Set(1, true); },
       [] { Messenger::DispatchEvent(Notif::COLLECTION_RED_DOT); }},
      {"mission", &MainView::missionRedDot, [] { game::MissionService::gi()->weekRedDot = true; },
       [] { Messenger::DispatchEvent(Notif::MISSION_RED_DOT, false); }},
      {"achievement", &MainView::achievementRedDot, [] {},
       [] { Messenger::DispatchEvent(Notif::ACHIEVEMENT_RED_DOT, true); }},
      {"exploration", &MainView::expoloreRedDot, [] {},
       [] { Messenger::DispatchEvent(Notif::SWITCH_EXPLORE_RED_DOT, true); }},
      {"friends", &MainView::friendRedDot, [] {},
       [] { Messenger::DispatchEvent(Notif::FRIENDREDDOTUPDATE, 100); }},
      {"random stage", &MainView::randomStageRedDot,
       [] { game::RandomStageManager::gi()->chaptersWithRandomStage.insert(4); },
       [] { Messenger::DispatchEvent(Notif::RANDOMSTAGE_UPDATE); }},
      {"date", &MainView::dataRedDot, [] {
         // A new date of a character who dates.
         auto dating = std::make_shared<game::CharacterInfo>();
         // The date badge needs both sides: character 3 has to be in the Date relation, and the
         // engagement manager must hold a date with state 0 under the same key, 3.
         dating->Id(3);
         dating->Ralation(game::CharacterRelation::Date);
         game::CharacterService::gi()->characterDatas.Set(3, dating);
         auto date = std::make_shared<game::EngagementInfo>();
         date->SerData->state = 0;
         game::EngagementManager::gi()->sceneData[3].push_back(date);
       },
       [] { Messenger::DispatchEvent(Notif::ENGAGEMENT_UPDATE); }},
      {"shop gift bag", &MainView::liBaoRedDot, [] {
         // A player who tapped another bag: every untapped bag has a red dot.
         engine::Prefs::SetString(std::to_string(game::AuthProcessor::ID) + "_LiBaoTip", "999|");
         // Bag 5 is not in the stored list "999|", so it counts as untapped and lights the dot.
         game::ShoppingMallManager::gi()->giftBagDic[3].push_back(std::make_shared<game::GiftBagInfo>(5));
       },
       [] { Messenger::DispatchEvent(Notif::SHOPPINGMALL_GIFTBAG_INIT); }},
      {"first recharge", &MainView::firstRecharge, [] { game::QiafanService::gi()->firstCanCollect = true; },
       [] { Messenger::DispatchEvent(Notif::FIRSTRECHARGEUPDATE); }},
      {"accumulated recharge", &MainView::totalCredit, [] { game::QiafanService::gi()->curActivityId = 3; },
       [] { Messenger::DispatchEvent(Notif::TOTALCREDITSUPDATE); }},
  };
  // State is not reset between cases, so what earlier cases switched on stays on. The check before
  // `change` therefore also proves that no earlier event lit this case's badge.
  for (const Case& c : cases) {
    EXPECT_FALSE(Active(home->*c.badge)) << c.name;
    c.change();
    c.send();
    EXPECT_TRUE(Active(home->*c.badge)) << c.name;
  }
  // Several of the badges lit above belong to entries in the chain list, so its summary badge must
  // be on by now.
  EXPECT_TRUE(Active(home->ChainRedDot));
  EXPECT_FALSE(home->loginLock);
}

TEST_F(MainViewTest, ClosedFunctionsKeepTheirBadgesOffWhateverTheEventSays) {
  // Mission and MainTask are closed together because either one alone keeps the mission entrance
  // open. The day's red dot is set before the showing, so the mission badge is tested against the
  // service state, the other two against events that carry true.
  CloseFunctions({FT::Milestones, FT::Explore, FT::Mission, FT::MainTask});
  game::MissionService::Create();
  game::MissionService::gi()->dayRedDot = true;
  MainView* home = ShowHome();
  Messenger::DispatchEvent(Notif::ACHIEVEMENT_RED_DOT, true);
  Messenger::DispatchEvent(Notif::SWITCH_EXPLORE_RED_DOT, true);
  Messenger::DispatchEvent(Notif::ACHIEVEMENT_STAGE_RED_DOT, true);
  EXPECT_FALSE(Active(home->achievementRedDot));
  EXPECT_FALSE(Active(home->expoloreRedDot));
  EXPECT_FALSE(Active(home->missionRedDot));
  EXPECT_FALSE(Active(home->ChainRedDot));
}

TEST_F(MainViewTest, EntrancesShowByFunctionAndServiceState) {
  // `arrange` runs before the showing, since the entrances are decided when the screen is shown.
  // The entrance is a pointer to member, as with the badges.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    engine::Ref<engine::GameObject> MainView::*entrance;
    bool visible;
  };
  const Case cases[] = {
      {"shop closed", [] { CloseFunctions({FT::Mall}); }, &MainView::ShopEntrance, false},
      {"shop open", [] {}, &MainView::ShopEntrance, true},
      {"gacha closed", [] { CloseFunctions({FT::GASHAPON}); }, &MainView::GachaEntrance, false},
      {"missions by main tasks alone", [] { CloseFunctions({FT::Mission}); }, &MainView::missionEntrance, true},
      {"missions closed", [] { CloseFunctions({FT::Mission, FT::MainTask}); }, &MainView::missionEntrance, false},
      {"backpack closed", [] { CloseFunctions({FT::Backpack}); }, &MainView::backpackEntrance, false},
      {"extra on a domestic channel", [] { AllowOnServer({FT::Operation}); }, &MainView::ExtraEntrance, false},
      {"extra overseas",
       [] {
         // Operation is allowed by the server in both "extra" cases; the overseas SDK type is what
         // makes the entrance appear here.
         game::SDKManager::Create(true)->SDKParams.SDKType = game::SDKType::VarelOversea;
         AllowOnServer({FT::Operation});
       },
       &MainView::ExtraEntrance, true},
      {"gift bags without a countdown",
       [] {
         // One gift bag collection is there in both gift bag cases, so the countdown alone
         // decides: shortTime 0 hides the entrance, 30 shows it.
         auto bags = game::GiftBagCollectionManager::Create(true);
         bags->infos = std::make_shared<std::vector<game::GiftBagCollectionInfo>>(1);
         bags->shortTime = 0;
       },
       &MainView::ValuePackageEntrance, false},
      {"gift bags counting down",
       [] {
         auto bags = game::GiftBagCollectionManager::Create(true);
         bags->infos = std::make_shared<std::vector<game::GiftBagCollectionInfo>>(1);
         bags->shortTime = 30;
       },
       &MainView::ValuePackageEntrance, true},
      {"timed vitality over",
       [] {
         game::DailyVitalityService::Create();
         game::DailyVitalityService::gi()->m_timePeriodState = game::OntimeVitUpdateType::OntimeVitTypeEnd;
       },
       &MainView::DailyVitalityEntrance, false},
      {"timed vitality running",
       [] {
         // This case looks at a different object from the one before it: DailyVitalityHave, which
         // shows that there is vitality to collect, here 5.
         game::DailyVitalityService::Create();
         game::DailyVitalityService::gi()->NumOfVitalityCanReceive = 5;
       },
       &MainView::DailyVitalityHave, true},
  };
  // Each round starts with all functions open and ends by closing the view, so that the next
  // ShowHome decides the entrances anew. The managers are cleared because a case would otherwise
  // inherit the SDK type, countdown or vitality state of an earlier one. The server's switches are
  // not reset; Operation stays allowed after the extra cases.
  for (const Case& c : cases) {
    CloseFunctions({});
    c.arrange();
    MainView* home = ShowHome();
    EXPECT_EQ(Active(home->*c.entrance), c.visible) << c.name;
    ViewMgr::CloseView<MainView>();
    game::SDKManager::Clear();
    game::GiftBagCollectionManager::Clear();
    game::DailyVitalityService::Clear();
  }
}

TEST_F(MainViewTest, ChainDropsByTheOpenEntries) {
  // The length is 124 plus 155 for each open entry: eight entries give 124 + 8 * 155 = 1364, mail
  // alone gives 124 + 155 = 279, and none leaves 124. Mission and MainTask share one entry, so
  // both must be closed to remove it.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int length;
  };
  const Case cases[] = {
      {"all eight",
       [] {
         // The extra entry is the eighth and needs the overseas SDK type as well as the server's
         // permission for Operation.
         game::SDKManager::Create(true)->SDKParams.SDKType = game::SDKType::VarelOversea;
         AllowOnServer({FT::Operation});
       },
       1364},
      {"none",
       [] {
         // The extra entry is not closed in this list. It is out because the SDK manager of the
         // first case was cleared, although Operation is still allowed by the server.
         CloseFunctions({FT::Mails, FT::Milestones, FT::Mission, FT::MainTask, FT::Collection, FT::Encyclopedia,
                         FT::Friends, FT::Backpack});
       },
       124},
      {"mail only",
       [] { CloseFunctions({FT::Milestones, FT::Mission, FT::MainTask, FT::Collection, FT::Encyclopedia, FT::Friends, FT::Backpack}); },
       279},
  };
  for (const Case& c : cases) {
    CloseFunctions({});
    c.arrange();
    MainView* home = ShowHome();
    ASSERT_TRUE(home->m_chainListControl);
    EXPECT_EQ(home->m_chainListControl->moveLength, c.length) << c.name;
    ViewMgr::CloseView<MainView>();
    // Without this the overseas SDK type would stay for the next cases and the extra entry would
    // add its 155 to their lengths.
    game::SDKManager::Clear();
  }
}

TEST_F(MainViewTest, BadgeOfAHiddenChainEntryDoesNotLightTheSummary) {
  // The mail is there before the showing, so the mail badge is lit from the service state. The
  // summary must still stay off, because it would point the player to an entry that the chain list
  // does not show.
  game::MailService::Create();
  game::MailService::gi()->hasValidMail = true;
  CloseFunctions({FT::Mails});
  MainView* home = ShowHome();
  EXPECT_TRUE(Active(home->mailRedDot));
  EXPECT_FALSE(Active(home->ChainRedDot));
  ViewMgr::CloseView<MainView>();

  // The mail state is unchanged; opening the function and showing the screen again is all it takes
  // for the same badge to count in the summary. `home` remains valid because closing keeps the
  // screen.
  CloseFunctions({});
  ShowHome();
  EXPECT_TRUE(Active(home->ChainRedDot));
}

TEST_F(MainViewTest, HideViewHidesTheButtonGroupsAndBringsThemBack) {
  MainView* home = ShowHome();
  // The groups are looked up once from their common parent, which stays findable while its
  // children are inactive, so the same paths serve both checks.
  engine::Transform* ui = home->transform()->Find("Canvas/Panel/UI");
  Messenger::DispatchEvent(Notif::MAINVIEW_HIDE, true);
  for (const char* group : {"BottomRightBtns", "TopLeftBtnList", "TopStatsBar", "bottomLeftBtns", "TopRightBtns"})
    EXPECT_FALSE(ui->Find(group)->gameObject()->activeSelf()) << group;
  Messenger::DispatchEvent(Notif::MAINVIEW_HIDE, false);
  for (const char* group : {"BottomRightBtns", "TopLeftBtnList", "TopStatsBar", "bottomLeftBtns", "TopRightBtns"})
    EXPECT_TRUE(ui->Find(group)->gameObject()->activeSelf()) << group;
}

TEST_F(MainViewTest, LoginLockStopsButtonsAndTheFrameWork) {
  game::BulletinSignService::Create();
  // With the counter at 3 the notice data counts as in, so the frame work does not stop there and
  // can reach the voice calls.
  game::BulletinSignService::gi()->dataCounter = 3;
  game::WechatService::Create();
  game::WeChatVoiceDB::Create();
  // The call is known to the voice table but has no script. A check of it therefore leaves one log
  // line and opens no screen, which lets the test count checks.
  game::WeChatVoiceDB::gi()->Init(nlohmann::json{{"WeChatVoice", {{{"Id", 12}}}}});
  auto call = std::make_shared<game::WechatService::VoiceCallItemServerData>();
  call->id = 12;
  game::WechatService::gi()->unlockedMessageData->unlockedvoicecalls.push_back(call);
  game::WeChatManager::Create(true);

  MainView* home = ShowHome();
  // The lock and the buttons are set separately: loginLock stops the frame work, SetInteractable
  // the taps.
  home->loginLock = true;
  home->SetInteractable(false);
  for (const auto& button : home->btns) ASSERT_FALSE(button->interactable());
  // Two seconds, enough for a check if the lock were not held. The same two seconds after
  // unlocking bring exactly one check, which shows that the call was ready all along and that the
  // lock alone held it back.
  driver.Step(20);
  EXPECT_EQ(HomeCallChecks(log, 12), 0u);

  home->loginLock = false;
  home->SetInteractable(true);
  for (const auto& button : home->btns) EXPECT_TRUE(button->interactable());
  driver.Step(20);
  EXPECT_EQ(HomeCallChecks(log, 12), 1u);
}

// A waiting call comes up at the first check after the tips have gone, and only once per showing.
TEST_F(MainViewTest, VoiceCallWaitsForTipsAndComesOncePerShowing) {
  game::BulletinSignService::Create();
  game::BulletinSignService::gi()->dataCounter = 3;
  game::WechatService::Create();
  game::WeChatVoiceDB::Create();
  game::WeChatVoiceDB::gi()->Init(nlohmann::json{{"WeChatVoice", {{{"Id", 1}}, {{"Id", 2}}}}});
  for (int id : {1, 2}) {
    auto call = std::make_shared<game::WechatService::VoiceCallItemServerData>();
    call->id = id;
    // Call 1 gets timestamp 2 and call 2 gets timestamp 1. The list order would also put 1 first,
    // but the times agree with it, so call 1 is the one expected.
    call->timestamp = 3 - id;  // 1 is the newer
    game::WechatService::gi()->unlockedMessageData->unlockedvoicecalls.push_back(call);
  }
  game::WeChatManager::Create(true);
  // One tip is shown at once and one is delayed. They are removed one kind at a time below, to
  // show that either kind holds the call back.
  game::PopupMessageManager::ShowInfo("a tip");
  game::PopupMessageManager::ShowInfoDelay(game::PanelType::INFO, {std::string("a later tip")});
  ShowHome();
  driver.Step(5);  // 0.5 s: before the first check
  EXPECT_EQ(HomeCallChecks(log, 1) + HomeCallChecks(log, 2), 0u);
  driver.Step(10);
  EXPECT_EQ(HomeCallChecks(log, 1) + HomeCallChecks(log, 2), 0u);
  // Removes the immediate tip and leaves the delayed one in the queue.
  std::erase_if(game::PopupMessageManager::needShows, [](const auto& r) { return r->isShowImmediately; });
  driver.Step(12);  // a delayed tip is queued too
  EXPECT_EQ(HomeCallChecks(log, 1) + HomeCallChecks(log, 2), 0u);
  game::PopupMessageManager::needShows.clear();
  // 1.2 s is long enough for one more check now that the queue is empty.
  driver.Step(12);
  EXPECT_EQ(HomeCallChecks(log, 1), 1u);
  // Three more seconds would be time for several checks. The sum over both calls stays 1, so
  // neither does call 1 come back nor does call 2 follow in the same showing.
  driver.Step(30);
  EXPECT_EQ(HomeCallChecks(log, 1) + HomeCallChecks(log, 2), 1u);
}

TEST_F(MainViewTest, ClosedGateShowsItsTipAndTheEntranceStays) {
  // The handler is called directly, so the gate inside it is tested even though the entrance
  // itself is hidden while the function is closed.
  CloseFunctions({FT::Backpack});
  MainView* home = ShowHome();
  home->OnBackpackBtnClick();
  EXPECT_TRUE(home->gameObject()->activeSelf());
  EXPECT_EQ(game::PopupMessageManager::needShows.size(), 1u);

  // An empty table closes nothing, so the same handler on the same showing now passes the gate and
  // the home view closes for the backpack.
  CloseFunctions({});
  home->OnBackpackBtnClick();
  EXPECT_FALSE(home->gameObject()->activeSelf());
}

TEST_F(MainViewTest, MissionEntranceOpensOnMainTasksAlone) {
  CloseFunctions({FT::Mission});
  MainView* home = ShowHome();
  // Two conditions apply here: the level table leaves MainTask open, but the server has not
  // allowed it. Once it has, main tasks alone are enough although Mission stays closed.
  home->EnterMission();  // neither is allowed by the server yet: only the tip
  EXPECT_TRUE(home->gameObject()->activeSelf());
  EXPECT_EQ(game::PopupMessageManager::needShows.size(), 1u);
  AllowOnServer({FT::MainTask});
  home->EnterMission();
  EXPECT_FALSE(home->gameObject()->activeSelf());
}

TEST_F(MainViewTest, OpeningTimelineSignalsTheTutorialWhenItStops) {
  std::vector<int> signals;
  // The listener is added before the showing so that it cannot miss the signal. It collects the
  // arguments, which checks both the value 1 and that each showing sends it once.
  Messenger::AddEventListener(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, game::CallBack<int>([&](int i) { signals.push_back(i); }));
  MainView* home = ShowHome();
  ASSERT_TRUE(home->InitTimeline);
  driver.Step(8);
  EXPECT_EQ(signals, std::vector<int>{1});
  // The timeline has to start over on a screen that is shown again, not just on the first showing;
  // the second 1 in the list comes from that run.
  ViewMgr::CloseView<MainView>();
  ShowHome();
  driver.Step(8);
  EXPECT_EQ(signals, (std::vector<int>{1, 1}));
}

TEST_F(MainViewTest, DueBulletinIsMadeAheadThenShownOnceTheDataIsIn) {
  game::BulletinSignService::Create();
  auto bulletins = game::BulletinSignManager::Create(true);
  game::BulletinSignService::gi()->NewBulletin = true;
  // One notice together with NewBulletin makes a bulletin due. The function must also be allowed
  // by the server, which is set on the service created just above.
  game::BulletinSignService::gi()->Notices.push_back(std::make_shared<NoticeInfo>());
  game::FunctionService::Create();
  game::FunctionService::gi()->ServerFunctionStatus[FT::Bulletin] = true;
  ShowHome();
  driver.Step(3);
  // The bulletin is due from the start, but the home screen holds it back while dataCounter is
  // still below 3.
  EXPECT_TRUE(bulletins->IsNeedToShowBulletin());
  EXPECT_EQ(game::ViewMgr::GetView(std::string("BulletinSignView")), nullptr) << "the data is not in yet";
  game::BulletinSignService::gi()->dataCounter = 3;
  driver.Step(3);
  // Made ahead and shown: its notice page counts the new notices as seen, so it does not open again.
  engine::GameObject* screen = game::ViewMgr::GetView(std::string("BulletinSignView"));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->activeInHierarchy());
  EXPECT_FALSE(bulletins->IsNeedToShowBulletin());
}

TEST_F(MainViewTest, EngineLogIsSwitchedOffWhenTheScreenIsMadeWithoutTheMarkerFile) {
  // The folder "none" is not created, so no marker file can be found in it. The path must be
  // changed before ShowHome, because the file is looked for when the screen is made.
  game::ResourceManager::PERSISTENT_HEADER = (logFolder / "none").string() + "/";
  ASSERT_NE(ShowHome(), nullptr);
  EXPECT_FALSE(engine::console::Enabled());
  // The switch belongs to the whole process, not to this screen. Left off, it would silence the
  // engine log for later tests, many of which read it.
  engine::console::SetEnabled(true);
}

TEST_F(MainViewTest, EngineLogStaysOnWithTheMarkerFile) {
  ShowHome();
  EXPECT_TRUE(engine::console::Enabled());
  EXPECT_TRUE(log.Contains("Log is Opening..."));
}

// Full-screen features close the home view; overlays open over it. The feature screens themselves come
// with their features: opening one here only logs that its template is missing.
TEST_F(MainViewTest, EntrancesCloseTheHomeViewOrKeepItUnderneath) {
  // These two are also read after the loop, to see what the achievement and shop handlers left in
  // them.
  game::AchievementService::Create();
  game::ShoppingMallManager::Create(true);
  struct Case {
    const char* name;
    void (MainView::*handler)();
    bool staysOpen;
  };
  const Case cases[] = {
      {"character", &MainView::EnterCharacter, false},
      {"wardrobe", &MainView::EnterClothing, false},
      {"workshop", &MainView::EnterZhiyigongfang, false},
      {"friends", &MainView::OnFriendBtnClick, false},
      {"backpack", &MainView::OnBackpackBtnClick, false},
      {"accumulated recharge", &MainView::EnterTotalCredit, false},
      {"timed vitality", &MainView::EnterDailyVitalityView, false},
      {"achievements", &MainView::EnterAchievement, false},
      {"shop", &MainView::EnterShoppingMall, false},
      {"gacha", &MainView::OnGatchaBtnClick, false},
      {"date", &MainView::EnterDate, false},
      {"mail", &MainView::EnterMail, true},
      {"settings", &MainView::EnterSetting, true},
      {"first recharge", &MainView::EnterFirstRecharge, true},
      {"gift bags", &MainView::EnterValuePackage, true},
      {"achievement notice", &MainView::OnAchievementBtnClick, true},
  };
  // ShowHome runs in every round because a case that closes the home view leaves it inactive for
  // the next one. The state is read right after the handler, without a step, so a view that closes
  // must do so within the tap.
  for (const Case& c : cases) {
    MainView* home = ShowHome();
    (home->*c.handler)();
    EXPECT_EQ(home->gameObject()->activeSelf(), c.staysOpen) << c.name;
  }
  // No handler asked for the achievements again. The shop manager has the name of the screen from
  // which the shop was entered.
  EXPECT_EQ(game::AchievementService::gi()->fetchRequests, 0) << "no refetch inside the refresh period";
  EXPECT_EQ(game::ShoppingMallManager::gi()->advanceView, "MainView");
}

// A way out that leads home past a screen still open (the claw machine opened under the daily stages, a tower
// under an older workshop screen): home again, the player has nothing else open, and nothing stays in reach
// through the screens over it later.
TEST_F(MainViewTest, TheHomeScreenShownAgainClosesWhatIsLeftUnderIt) {
  MainView* home = ShowHome();
  home->EnterCharacter();  // the home screen goes, the character screen opens
  // Taken while the character screen is open. The checks below test the reference first, so a
  // screen that has been destroyed counts as gone, just like one that is hidden.
  engine::Ref<engine::GameObject> left(ViewMgr::GetView(game::ViewMap::CharacterView));
  ASSERT_TRUE(left && left->activeInHierarchy());
  home = ShowHome();
  // Nothing is closed during the showing itself: a screen that leads home needs the chance to
  // close on its own. What is still open is closed one frame later.
  EXPECT_TRUE(left && left->activeInHierarchy()) << "the screen that leads home closes itself first";
  driver.Step();
  EXPECT_FALSE(left && left->activeInHierarchy()) << "the character screen was left open under the home screen";
  EXPECT_TRUE(home->gameObject()->activeInHierarchy());
  // Mail opens over the home screen, not under it, so CloseViewsUnder must find nothing to close
  // and returns an empty list.
  home->EnterMail();  // a screen over the home screen stays
  engine::GameObject* mail = ViewMgr::GetView(game::ViewMap::MailView);
  ASSERT_TRUE(mail && mail->activeInHierarchy());
  EXPECT_TRUE(ViewMgr::CloseViewsUnder(home->gameObject()).empty());
}

// The home screen's entrances wait while another screen is on its way, wherever it was asked for.
TEST_F(MainViewTest, EntrancesWaitForAScreenClaimedElsewhere) {
  MainView* home = ShowHome();
  // The claim is made in the name of an unrelated screen and not by a home entrance, so what
  // blocks the tap is the view manager's claim, not a mark kept by the home screen.
  ASSERT_TRUE(ViewMgr::ClaimOpening("DailyMissionView"));
  home->EnterCharacter();
  EXPECT_TRUE(home->gameObject()->activeSelf()) << "the character screen did not open";
  // The claim is let go under the name it was made with; the next tap then goes through without
  // any wait.
  ViewMgr::ReleaseOpening("DailyMissionView");
  home->EnterCharacter();
  EXPECT_FALSE(home->gameObject()->activeSelf());
}

TEST_F(MainViewTest, DateEntranceAnnouncesItsScreen) {
  // The listener is in place before the home screen is shown, so the single expected entry also
  // proves that the showing itself announces nothing on this event.
  std::vector<std::string> shown;
  Messenger::AddEventListener(Notif::SHOW_VIEW, game::CallBack<std::string>([&](std::string v) { shown.push_back(v); }));
  ShowHome()->EnterDate();
  EXPECT_EQ(shown, std::vector<std::string>{"MainView_JiBan"});
}

TEST_F(MainViewTest, MessengerOverTheHomeViewHidesTheCharactersTouchLayerUntilItCloses) {
  std::vector<int> signals;
  Messenger::AddEventListener(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, game::CallBack<int>([&](int i) { signals.push_back(i); }));
  game::PlayerGuideManager::Create(true);
  MainView* home = ShowHome();
  driver.Step(8);  // past the opening timeline's own signal
  signals.clear();
  // The layer to be hidden is the parent of targetMove; the home screen offers no field for it
  // here, so the test goes through the child.
  engine::GameObject* touchLayer = home->targetMove->transform()->parent()->gameObject();

  // A bare view under the messenger's name, placed hidden on the middle layer, so the view manager
  // finds and shows it without the real template.
  auto* messenger = engine::GameObject::Create("WeChatView", true);
  messenger->SetActive(false);
  messenger->AddComponent<ProbeView>();
  messenger->transform()->SetParent(mid, false);
  signals.clear();
  home->EnterWeChat();
  EXPECT_TRUE(messenger->activeSelf());
  EXPECT_FALSE(touchLayer->activeSelf());
  EXPECT_TRUE(home->gameObject()->activeSelf());
  // The tutorial signal is sent in the next frame, not within the tap, and just once. The opening
  // timeline sends the same event with the same value, which is why the list was emptied after it
  // had finished.
  EXPECT_TRUE(signals.empty());
  driver.Step();
  EXPECT_EQ(signals, std::vector<int>{1});

  // Closing the messenger brings the touch layer back. The home view was open underneath the whole
  // time and is not shown again for it.
  messenger->GetComponent<ProbeView>()->Close();
  EXPECT_TRUE(touchLayer->activeSelf());
  EXPECT_TRUE(home->gameObject()->activeSelf());
}

TEST_F(MainViewTest, ExplorationOpensOnlyOnceItsCardIconsAreInAndClearsTheCharacterStage) {
  game::ExploreService::Create();
  auto net = game::NetworkManager::Create(true);
  game::MainThreadDispatcher::Create(true);
  // Brings in the exploration reply with that many mission slots. The step afterwards is needed
  // because the reply's work is run by the main thread's dispatcher, not inside Receive.
  auto answer = [&](int slots) {
    l2c_exploration_init reply;
    reply.set_result(1);
    for (int i = 0; i < slots; ++i) reply.add_missions()->set_index(i);
    net->Receive(LOGIC_MSG_L2C_EXPLORATION_INIT, reply.SerializeAsString());
    driver.Step();
  };
  game::Live2DCapture* capture = MakeModelStage();
  auto* holder = engine::GameObject::Create("Holder1");
  HangRole(capture, 1, holder);
  MainView* home = ShowHome();
  // Role 1 and its background are put on the stage first, so that the later checks see them really
  // being switched off.
  capture->OpenTheOnlyLive2D(1, game::Live2DCapture::BGType::Main, 1);
  // The downloader refuses checks until it is initialised.
  auto downloader = game::ResourceDownloaderManager::Create(true);
  // Two slots mean card icons to check, and the downloader refuses the check. The failure must
  // leave everything as it was: the home view open and the character on the stage.
  home->OnDiscoverBtnClick();
  answer(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ExploreService.gi.CheckRes Error!"));
  EXPECT_TRUE(home->gameObject()->activeSelf());
  EXPECT_TRUE(holder->activeSelf());

  downloader->Init();
  home->OnDiscoverBtnClick();
  // With no slots there are no icons to wait for. The screen opens within a few frames, and the
  // loop stops as soon as the home view has gone.
  answer(0);
  for (int i = 0; i < 3 && home->gameObject()->activeSelf(); ++i) driver.Step();
  EXPECT_FALSE(home->gameObject()->activeSelf());
  EXPECT_FALSE(holder->activeSelf());
  // Clearing the stage covers more than the character: the background and both cameras have to go
  // off too.
  EXPECT_FALSE(capture->BGSprite->gameObject()->activeSelf());
  EXPECT_FALSE(capture->Live2DCameraWithRenderTexture->enabled());
  EXPECT_FALSE(capture->Live2DCameraWithoutRenderTexture->enabled());
}

// The collection needs every resource: its screen opens behind the loading overlay once they are there,
// and only then does the home view go.
TEST_F(MainViewTest, CollectionOpensBehindTheOverlayOnceAllResourcesAreThere) {
  game::ResourceManager::Create(true);
  auto downloader = game::ResourceDownloaderManager::Create(true);
  downloader->Init();
  game::SceneTransition::Create(true);
  // A bare view under the collection's name takes the place of the real screen on the middle
  // layer, as the target the overlay will show.
  auto* collection = engine::GameObject::Create("CollectionView", true);
  collection->SetActive(false);
  collection->AddComponent<ProbeView>();
  collection->transform()->SetParent(mid, false);
  // Kept hidden from an earlier showing, so the overlay has no template to load.
  ViewMgr::ShowView(game::ViewMap::CollectionView);
  collection->SetActive(false);

  CloseFunctions({FT::Collection});
  MainView* home = ShowHome();
  home->OnCollectionBtnClick();
  // A closed function ends at its tip: no resource check is queued, so the player is not asked to
  // download for a screen that cannot open.
  EXPECT_TRUE(downloader->downloadQueue.empty());
  EXPECT_EQ(game::PopupMessageManager::needShows.size(), 1u);

  // Declined: nothing happens.
  CloseFunctions({});
  home->OnCollectionBtnClick();
  ASSERT_EQ(downloader->downloadQueue.size(), 1u);
  // The queued request is finished by hand as declined, with state 2 and a false result. Only a
  // completed check may set ALL_RES_LOADED, so the key must still be missing afterwards.
  auto declined = downloader->downloadQueue.front();
  declined->state = 2;
  declined->finishCallback(false);
  driver.Step(5);
  EXPECT_TRUE(home->gameObject()->activeSelf());
  EXPECT_FALSE(collection->activeSelf());
  EXPECT_FALSE(engine::Prefs::HasKey(game::ResourceDownloaderManager::ALL_RES_LOADED));

  // This time the request is left to the downloader, which finishes it within the steps below. The
  // home view is still open right after the tap and goes only when the collection is there.
  home->OnCollectionBtnClick();
  EXPECT_TRUE(home->gameObject()->activeSelf());
  driver.Step(5);
  EXPECT_TRUE(collection->activeSelf());
  EXPECT_FALSE(home->gameObject()->activeSelf());
  EXPECT_EQ(engine::Prefs::GetInt(game::ResourceDownloaderManager::ALL_RES_LOADED), 1);
}

TEST_F(MainViewTest, ExtraButtonOpensTheSdksCustomerServicePage) {
  auto host = engine::host::InstallTestHost();
  MainView* home = ShowHome();
  // Without an SDK manager the button does nothing; the test host records every platform call, so
  // a count of 0 proves it.
  home->OnExtraBtnClick();  // no SDK bridge yet
  EXPECT_EQ(host->CallCount("SdkCall"), 0u);

  game::SDKManager::Create(true)->SDKParams.SDKType = game::SDKType::VarelOversea;
  home->OnExtraBtnClick();
  auto calls = host->CallsNamed("SdkCall");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], "501");
  // The second argument is a JSON text whose values are all strings, so the flags are compared
  // with "3" and "1", not with numbers.
  auto param = nlohmann::json::parse(calls[0].args[1]);
  EXPECT_EQ(param["Type"], "3");
  EXPECT_EQ(param["PlayershowConversationFlag"], "1");
  EXPECT_EQ(param["formID"], "");
}

TEST_F(MainViewTest, StageMapEntranceRecordsTheFirstTapPosition) {
  // The store has to be there before the tap, as it receives the position.
  game::NativeDataManager::Create();
  game::NativeDataManager::gi()->InitializeData();
  game::StageMapManager::Create(true);
  game::ChapterService::Create();
  auto net = game::NetworkManager::Create(true);
  MainView* home = ShowHome();
  engine::InputDriver input(driver);
  // The press needs one step before the entrance runs, so that the input state holds the position
  // to be recorded.
  input.Press({300, 700}, 0);
  driver.Step();
  home->EnterLevelMap();
  EXPECT_EQ(game::ChapterLoads(net->sentPackets), std::vector<int>{1}) << "the furthest chapter's records";
  // The first tap fills slot 0: x 300 and y 700. The default of -1 lies outside any position on
  // the screen and shows that a key was not written, as with "ClickCheck" below.
  EXPECT_EQ(game::NativeDataManager::gi()->GetInt("ClickCheckX0", -1), 300);
  EXPECT_EQ(game::NativeDataManager::gi()->GetInt("ClickCheckY0", -1), 700);
  EXPECT_EQ(game::NativeDataManager::gi()->GetInt("ClickCheck", -1), -1);
}

// A quick second tap on another entrance while the stage map waits for its chapter would open a second
// screen under the map once both answers come.
TEST_F(MainViewTest, AnEntranceWaitingForItsScreenHoldsTheOthersUntilTheHomeScreenGoes) {
  // The map's claim of the opening is held on the wall clock.
  double wall = 0;
  // The clock reads the local `wall` by reference, so it must be put back before `wall` goes out
  // of scope. `restore` is declared later and therefore destroyed earlier, and it also runs when
  // an ASSERT leaves the test midway.
  engine::WallClockSource() = [&wall] { return wall; };
  struct Restore {
    ~Restore() { engine::WallClockSource() = nullptr; }
  } restore;
  game::StageMapManager::Create(true);
  game::ChapterService::Create();
  auto net = game::NetworkManager::Create(true);
  MainView* home = ShowHome();
  home->EnterLevelMap();
  ASSERT_EQ(game::ChapterLoads(net->sentPackets).size(), 1u);
  // Both taps come while the map waits for its chapter. Neither may act: the character screen
  // stays closed, and the second tap on the map sends no further request.
  home->EnterCharacter();
  home->EnterLevelMap();
  EXPECT_TRUE(home->gameObject()->activeSelf()) << "the character screen did not open";
  EXPECT_EQ(game::ChapterLoads(net->sentPackets).size(), 1u) << "the chapter is asked for once";

  // No answer: the home screen is the player's again.
  driver.StepSeconds(6);
  // Two clocks have to run out: the home screen's own mark follows the driver's time, stepped by 6
  // s above, and the view manager's claim follows the wall clock. With just one of them advanced,
  // the character entrance would still be held.
  wall += ViewMgr::kOpeningHold + 1;
  home->EnterCharacter();
  EXPECT_FALSE(home->gameObject()->activeSelf());
  home = ShowHome();
  // Plays the normal end of a wait without a reply: the home screen closes and the map's claim is
  // let go. Showing the home screen again must also clear its mark, since no time passes before
  // the next tap.
  home->EnterLevelMap();
  home->Close();  // the map opened over it, which lets its claim go
  ViewMgr::ReleaseOpening("StageMapView");
  home = ShowHome();
  home->EnterCharacter();
  EXPECT_FALSE(home->gameObject()->activeSelf()) << "back on the home screen, nothing waits any more";
}

// An entrance whose screen opens after an answer or a download answers the opening of the home screen that
// asked: once the player has left it (the home screen closed, or closed and shown again for something else),
// the late answer opens nothing, closes nothing, and the home screen shown next takes taps at once.
TEST_F(MainViewTest, ALateAnswerToAHomeEntranceChangesNothingOfAHomeScreenLeftOrShownAgain) {
  game::ExploreService::Create();
  auto net = game::NetworkManager::Create(true);
  game::MainThreadDispatcher::Create(true);
  game::ResourceManager::Create(true);
  game::ResourceDownloaderManager::Create(true)->Init();
  game::SceneTransition::Create(true);
  auto* collection = engine::GameObject::Create("CollectionView", true);
  collection->SetActive(false);
  collection->AddComponent<ProbeView>();
  collection->transform()->SetParent(mid, false);
  ViewMgr::ShowView(game::ViewMap::CollectionView);  // kept hidden: the overlay has no template to load
  collection->SetActive(false);
  // Asks by name and counts a screen as shown only if it exists and is active together with its
  // parents, so a screen that was never made gives false.
  auto shown = [](const std::string& name) {
    engine::GameObject* go = ViewMgr::GetView(name);
    return go && go->activeInHierarchy();
  };

  game::StageMapManager::Create(true);
  game::ChapterService::Create();
  game::ZhixianManager::Create(true);
  auto steps = [this] { driver.Step(3); };
  // `ask` taps and returns the answer as a function, so that the test can leave the home screen
  // between the two. The returned functions outlive the `home` parameter and therefore use the
  // test's own locals, not `home`.
  struct Case {
    const char* name;
    // Taps the entrance; returns what brings its answer in.
    std::function<std::function<void()>(MainView*)> ask;
    std::string screen;  // what the answer would open; empty: a screen its manager opens
    bool says = false;   // the log says that the screen was not opened
  };
  const Case cases[] = {
      {"exploration",
       [&](MainView* home) {
         home->OnDiscoverBtnClick();
         return std::function<void()>([&] {
           l2c_exploration_init reply;
           reply.set_result(1);
           net->Receive(LOGIC_MSG_L2C_EXPLORATION_INIT, reply.SerializeAsString());
           driver.Step(3);
         });
       },
       game::ViewMap::ExploreView, true},
      // Battle: the chapter's stage lists, then its records.
      {"stage map",
       [&](MainView* home) {
         // The chapter data of an earlier round would let the map skip its requests. After the
         // reset each round has to ask again, and the answers below fit what is waited for.
         game::ChapterService::gi()->ResetData();  // nothing of the chapter in yet
         home->EnterLevelMap();
         return std::function<void()>([&] {
           // The replies must come in this order: two stage lists, each worked off in its own
           // steps, and then the chapter's records.
           for (int list = 0; list < 2; ++list) {  // the chapter's and the next one's
             net->Receive(LOGIC_MSG_L2C_STORY_INIT, l2c_story_init().SerializeAsString());
             steps();
           }
           net->Receive(LOGIC_MSG_L2C_CHAPTER_INIT, l2c_chapter_init().SerializeAsString());
           steps();
         });
       },
       "StageMapView", true},
      {"side-stage hub",
       [&](MainView* home) {
         home->EnterBranch();
         return std::function<void()>([&] {
           net->Receive(LOGIC_MSG_L2C_STAGE_BRANCHMODEL, l2c_stage_branchmodel().SerializeAsString());
           steps();
         });
       },
       "ZhixianView", true},
      {"gacha, its pictures checked",
       [&](MainView* home) {
         // No network reply is needed here; the picture check finishes by itself during the five
         // steps of the answer.
         home->OnGatchaBtnClick();
         return std::function<void()>([&] { driver.Step(5); });
       },
       game::ViewMap::GachaView, true},
      {"collection",
       [&](MainView* home) {
         home->OnCollectionBtnClick();
         return std::function<void()>([&] { driver.Step(5); });
       },
       game::ViewMap::CollectionView},
      {"tower, encyclopedia, fishing (their managers open the screen, then the home screen goes)",
       [](MainView* home) { return std::function<void()>(home->CloseOnceOpened()); }, ""},
  };
  // The top-up, opened from the diamond bar over the home screen, which stays shown under it.
  auto* topUp = engine::GameObject::Create(game::ViewMap::PurchaseView, true);
  topUp->SetActive(false);
  topUp->AddComponent<ProbeView>();
  topUp->transform()->SetParent(mid, false);
  enum class Left { Closed, ShownAgain, TopUpOver };
  // Six cases in three situations, less the one skipped below, make 17 rounds. They share all
  // services and views, so each round must end with no claim or mark left over.
  for (const Case& c : cases)
    for (Left left : {Left::Closed, Left::ShownAgain, Left::TopUpOver}) {
      // A manager's own screen is not this test's to stand for once home is covered.
      if (left == Left::TopUpOver && c.screen.empty()) continue;
      SCOPED_TRACE(std::string(c.name) + (left == Left::Closed       ? ", home closed"
                                          : left == Left::ShownAgain ? ", home shown again"
                                                                     : ", the top-up opened over home"));
      // A new capture for each round, so that a "not opened" line from an earlier round cannot
      // satisfy the check of this one.
      engine::LogCapture said;
      MainView* home = ShowHome();
      driver.Step();
      auto answer = c.ask(home);
      if (left == Left::TopUpOver) {
        ASSERT_EQ(ViewMgr::ShowView(game::ViewMap::PurchaseView), topUp);
      } else {
        home->Close();
        // The same object comes back, so the screen's address cannot tell the two openings apart.
        // The late answer has to be matched to the opening that asked, or it would close this new
        // showing.
        if (left == Left::ShownAgain) ASSERT_EQ(ShowHome(), home);
      }
      answer();
      if (!c.screen.empty()) EXPECT_FALSE(shown(c.screen)) << "opened from a home screen the player had left";
      if (c.says)
        EXPECT_TRUE(said.Contains(left == Left::TopUpOver
                                      ? "not opened: the screen that asked for it is covered by PurchaseView"
                                      : "not opened: the screen that asked for it was left"));
      EXPECT_FALSE(ViewMgr::OpeningUnderWay()) << "no claim outlives the answer";
      // After "closed" the home screen must stay inactive, and in the other two situations it must
      // stay active: the answer neither reopens nor closes it.
      EXPECT_EQ(home->gameObject()->activeSelf(), left != Left::Closed) << "the late answer closed the home screen";
      if (left == Left::TopUpOver) {
        EXPECT_TRUE(topUp->activeSelf()) << "the top-up is left as the player has it";
        ViewMgr::CloseView(game::ViewMap::PurchaseView);
        // Home was not closed: its tap's mark holds the entrances off until its hold (5 s) ends.
        driver.StepSeconds(6);
      }
      // After the first two situations no time has passed, so the character entrance must work at
      // once. It also closes the home screen, which leaves a clean start for the next round.
      home = ShowHome();
      home->EnterCharacter();
      EXPECT_FALSE(home->gameObject()->activeSelf()) << "the next opening still waits for the old answer";
    }
}

// A mission's jump closes its screen and the home screen, then takes a home entrance: asked from no screen,
// its late screen opens on its own.
TEST_F(MainViewTest, AHomeEntranceTakenWithTheHomeScreenClosedOpensOnItsOwn) {
  game::ExploreService::Create();
  game::ZhixianManager::Create(true);
  auto net = game::NetworkManager::Create(true);
  game::MainThreadDispatcher::Create(true);
  game::ResourceDownloaderManager::Create(true)->Init();
  game::Live2DCapture* capture = MakeModelStage();
  auto* holder = engine::GameObject::Create("Holder1");
  HangRole(capture, 1, holder);
  MainView* home = ShowHome();
  // The role is put on the stage so that its disappearance can serve as the sign that the
  // exploration screen's opening ran; that screen's own template is not needed for the check.
  capture->OpenTheOnlyLive2D(1, game::Live2DCapture::BGType::Main, 1);
  // The home screen is closed before the entrance is taken, so the request belongs to no opening
  // of it. The late answer must then not be turned away as coming from a screen that was left.
  home->Close();
  home->OnDiscoverBtnClick();
  l2c_exploration_init tasks;
  tasks.set_result(1);
  net->Receive(LOGIC_MSG_L2C_EXPLORATION_INIT, tasks.SerializeAsString());
  driver.Step(5);
  EXPECT_FALSE(holder->activeSelf()) << "the exploration screen's opening cleared the character stage";

  home = ShowHome();
  // The same order for the side-stage hub: close first, then ask. Here the screen itself can be
  // checked, because its manager shows it under the name "ZhixianView".
  home->Close();
  home->EnterBranch();
  net->Receive(LOGIC_MSG_L2C_STAGE_BRANCHMODEL, l2c_stage_branchmodel().SerializeAsString());
  driver.Step(3);
  engine::GameObject* hub = ViewMgr::GetShownView("ZhixianView");
  EXPECT_TRUE(hub && hub->activeInHierarchy());
  // Covers both entrances, since the log has been collecting since the start of the test.
  EXPECT_FALSE(log.Contains("not opened: the screen that asked for it was left"));
}

}  // namespace
}  // namespace varel::testing
