// The home screen's panels: the vitality figure, the level and experience panel with its bar, and the
// player stats with their pictures and buttons.
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "account/account_data_service.h"
#include "account/setting_service.h"
#include "app/home/panels/main_level_exp_init.h"
#include "app/home/panels/main_panel_init.h"
#include "app/home/panels/main_player_stats_init.h"
#include "app/home/panels/main_vitality_view.h"
#include "config/head_frame_pic_db.h"
#include "config/head_image_pic_db.h"
#include "config/level_info_db.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/tests/view_support.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "game/shop/resource_purchase_service.h"
#include "core/main_thread_dispatcher.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tools/waits.h"

namespace varel::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace game;

// Creates the services and the level table the panels read, then puts character 1, the player, at
// level 1 with no experience. Panels come later, in the tests or the derived fixtures, so they
// find their data ready.
class MainPanelsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    AccountDataService::Create();
    CharacterService::Create();
    InventoryService::Create();
    SettingService::Create();
    ResourcePurchaseService::Create();
    LevelInfoDB::Create();
    // Level 4 is the last: it needs nothing more.
    LevelInfoDB::gi()->Init(json{{"LevelInfo",
                                  {{{"Id", 1}, {"AccountExp", 100}, {"RoleExp", 1000}, {"MaxVitality", 100}},
                                   {{"Id", 2}, {"AccountExp", 200}, {"RoleExp", 2000}, {"MaxVitality", 110}},
                                   {{"Id", 3}, {"AccountExp", 300}, {"RoleExp", 3000}, {"MaxVitality", 120}},
                                   {{"Id", 4}, {"AccountExp", 0}, {"RoleExp", 4000}, {"MaxVitality", 130}}}}});
    // The maximum here differs from the 100 in the table's row for level 1, so a figure ending in
    // 120 can only have come from the account service.
    account().vitality = 0;
    AccountDataService::gi()->MaxVitality = 120;
    SetPlayer(1, 0);
  }

  static AccountData& account() { return AccountDataService::gi()->getAccountData(); }
  // Replaces character 1 with a fresh record and tells no panel: a test must send LEVEL_UPDATE or
  // call the panel's init itself. The experience is the total since level 1, not the part earned
  // inside the level.
  static void SetPlayer(int level, int64_t exp) {
    auto info = std::make_shared<CharacterInfo>();
    info->Id(1);
    info->Level(level);
    info->LevelExp(exp);
    CharacterService::gi()->characterDatas.Set(1, info);
  }

  // The vitality figure's own template, in the scene.
  static engine::GameObject* LoadVitalityView() {
    return engine::templates::LoadFile(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Prefabs/UI/MVCUI/MainVitalityView.prefab",
                                       engine::scenes::GetActiveScene());
  }

  static engine::Text* TextUnder(engine::GameObject* parent, const std::string& name) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    return go->AddComponent<engine::Text>();
  }
};

// ---- The vitality figure

TEST_F(MainPanelsTest, VitalityShowsAtTheFirstFrameEvenWhenZero) {
  engine::GameObject* go = LoadVitalityView();
  auto* view = go->GetComponent<MainVitalityView>();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->Model(), nullptr);
  // The model starts at a value no account holds here. Setting an equal value doesn't notify, so a
  // model starting at 0 would leave the text empty for a player with no vitality.
  EXPECT_EQ(view->Model()->vitality.Value(), -100);
  EXPECT_TRUE(ViewMgr::haveView("MainVitalityView"));
  EXPECT_EQ(view->VitalityText->text(), "");
  // The text is written by the view's start, which runs on the first frame and not when the
  // template is loaded.
  driver.Step();
  EXPECT_TRUE(log.Contains("---start"));
  EXPECT_EQ(view->VitalityText->text(), "0/ 120");
  // The view manager's sweep leaves it alone.
  ViewMgr::CloseAll(false);
  EXPECT_TRUE(go->activeSelf());
}

TEST_F(MainPanelsTest, VitalityFollowsItsEvents) {
  auto* view = LoadVitalityView()->GetComponent<MainVitalityView>();
  driver.Step();
  struct Case {
    const char* what;
    int vitality, max;
    std::function<void()> dispatch;
    const char* text;
  };
  // The cases run in order and share one view. The month card event takes the new maximum but
  // leaves the model at 45 although the account already says 60; only the vitality event and the
  // player's own level update bring in the account's vitality.
  const std::vector<Case> cases = {
      {"vitality changed", 45, 120, [] { Messenger::DispatchEvent(Notif::VITALITY_CHANGED); }, "45/ 120"},
      {"month card: the new maximum, the model's vitality", 60, 150, [] { Messenger::DispatchEvent(Notif::MONTHCARDUPD); },
       "45/ 150"},
      {"another character's level", 70, 160, [] { Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 2, 9); }, "45/ 150"},
      {"the player's level: the account's figures", 70, 160, [] { Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 1, 9); },
       "70/ 160"},
      {"vitality changed again", 80, 160, [] { Messenger::DispatchEvent(Notif::VITALITY_CHANGED); }, "80/ 160"},
  };
  for (const Case& c : cases) {
    // The account is changed before the event goes out, because the events carry no vitality or
    // maximum: the handlers read both when they run.
    account().vitality = c.vitality;
    AccountDataService::gi()->MaxVitality = c.max;
    c.dispatch();
    EXPECT_EQ(view->VitalityText->text(), c.text) << c.what;
  }
  // An unchanged value doesn't notify: the text keeps what the level update wrote.
  view->VitalityText->text("x");
  Messenger::DispatchEvent(Notif::VITALITY_CHANGED);
  // The marker makes a rewrite visible. A handler that wrote the same 80/ 160 again could not be
  // told from one that wrote nothing.
  EXPECT_EQ(view->VitalityText->text(), "x");
  // Without its text the figure does nothing.
  view->VitalityText = nullptr;
  account().vitality = 5;
  Messenger::DispatchEvent(Notif::VITALITY_CHANGED);
  // Only the display depends on the text: the model still takes the new value when there is
  // nowhere to show it.
  EXPECT_EQ(view->Model()->vitality.Value(), 5);
}

TEST_F(MainPanelsTest, VitalityGivenAModelFollowsItsCopyAndLeavesNoListenerWhenDestroyed) {
  engine::GameObject* go = LoadVitalityView();
  auto* view = go->GetComponent<MainVitalityView>();
  driver.Step();
  auto given = VModel::New<MainVitalityViewModel>();
  view->SetData(given);
  ASSERT_NE(view->Model(), nullptr);
  EXPECT_NE(view->Model(), given);
  // The value is set through view->Model() and not through `given`, since the view holds an object
  // of its own. The text following it shows that the view listens to the model it holds now, not
  // to the one it started with.
  view->Model()->setValue(33);
  EXPECT_EQ(view->VitalityText->text(), "33/ 120");

  // Destroyed at once and not at the end of a frame, so the listener counts below are read after
  // the view has let go of its events.
  engine::Object::DestroyImmediate(go);
  for (const char* event : {"VITALITY_CHANGED", "MONTHCARDUPD", "LEVEL_UPDATE"})
    EXPECT_EQ(Messenger::ListenerCount(event), 0u) << event;
  Messenger::DispatchEvent(Notif::MONTHCARDUPD);
  // Sent for character 1, the player, because a handler left behind would ignore another
  // character's level and the call would prove nothing.
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 1, 2);
}

// ---- Level and experience

class MainLevelPanelTest : public MainPanelsTest {
 protected:
  // Builds the level panel by hand, filling the fields a template would fill. The vitality figure
  // is left out, so tests that need its button texts load it themselves.
  void SetUp() override {
    MainPanelsTest::SetUp();
    panel = engine::GameObject::Create("LevelPanel", true);
    level = panel->AddComponent<MainLevelEXPInit>();
    level->LevelText = TextUnder(panel, "Level");
    level->EXPText = TextUnder(panel, "EXP");
    auto* barObject = engine::GameObject::Create("Bar", true);
    barObject->transform()->SetParent(panel->transform(), false);
    fill = barObject->AddComponent<engine::Image>();
    auto* bar = barObject->AddComponent<MainEXPBar>();
    // The bar is pointed at the very object that carries the Image, so the fill it sets can be
    // read back through `fill`.
    bar->bar = barObject;
    level->mainEXPBar = bar;
  }

  engine::GameObject* panel = nullptr;
  MainLevelEXPInit* level = nullptr;
  engine::Image* fill = nullptr;
};

TEST_F(MainLevelPanelTest, ShowsTheExperienceEarnedInsideTheLevel) {
  struct Case {
    int level;
    int64_t exp;
    const char* text;
    float fill;
  };
  // The experience is a running total, and the needs of the lower levels come off first. At level
  // 3 with 350, levels 1 and 2 take 100 + 200, which leaves 50 of 300. At level 4 with 700, 600
  // come off and 100 remain over a need of 0, where the bar is full instead of divided by zero.
  const std::vector<Case> cases = {
      {1, 40, "40/100", 0.4f},
      {1, 0, "0/100", 0.0f},
      {2, 250, "150/200", 0.75f},
      {3, 350, "50/300", 50.0f / 300.0f},
      {4, 700, "100/0", 1.0f},  // the last level needs nothing: a full bar
      {9, 5, "", 0.0f},         // no row: no figures
  };
  for (const Case& c : cases) {
    SetPlayer(c.level, c.exp);
    // No case expects a half-full bar, so each one has to write its fill, including the zeros for
    // no experience and for a level without a row.
    fill->fillAmount(0.5f);
    level->InitLevelEXP();
    EXPECT_EQ(level->LevelText->text(), std::to_string(c.level));
    EXPECT_EQ(level->EXPText->text(), c.text) << "level " << c.level;
    EXPECT_FLOAT_EQ(fill->fillAmount(), c.fill) << "level " << c.level;
  }
  EXPECT_EQ(level->getCurrentLevelEXP(3, 350), 50);
  // Level 1 has nothing below it to take off, so the total comes back whole even though it exceeds
  // the 100 the level needs.
  EXPECT_EQ(level->getCurrentLevelEXP(1, 350), 350);

  // A level from the server is one pass over the table whatever its size; the difference is held to an int.
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Levels past the table take off every row, 100 + 200 + 300 + 0, so 700 leaves 100; at levels of
  // 1 or less no row lies below and the total stays as it is. Taking 600 from the smallest int
  // would overflow, so the result stays at that smallest value.
  struct Extreme {
    int level, exp, within;
  } extremes[] = {{kMax, 700, 100}, {kMin, 50, 50}, {-1, 50, 50},   {0, 50, 50},
                  {4, 700, 100},    {5, 700, 100},  {kMax, kMin, kMin}, {1, kMax, kMax}};
  for (const Extreme& c : extremes) {
    // A capture for each case ties logged errors to one call: levels missing from the table must
    // be passed over without a complaint.
    engine::LogCapture capture;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(level->getCurrentLevelEXP(c.level, c.exp), c.within) << "level " << c.level;
    // Counting up to the largest int one level at a time would take about two billion turns, which
    // this time limit is there to catch.
    EXPECT_LT(std::chrono::steady_clock::now() - started, varel::testing::kMustCome)
        << "a pass for each level";
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0u);
  }
  SetPlayer(kMax, 700);
  level->InitLevelEXP();
  EXPECT_EQ(level->EXPText->text(), "");  // no row at that level: no figures
}

TEST_F(MainLevelPanelTest, FollowsThePlayersLevelWhileActiveAndFixesTheButtonTextsAtShowing) {
  engine::GameObject* vitality = LoadVitalityView();
  // The panel reaches the button texts by path from its own transform, so the figure must hang
  // directly under it and keep the name MainVitalityView.
  vitality->transform()->SetParent(panel->transform(), false);
  auto size = [&](const char* path) { return dynamic_cast<engine::RectTransform*>(panel->transform()->Find(path))->sizeDelta(); };
  // A size of 1 by 1 is one the panel never sets, so any later difference shows that the panel
  // wrote to the text.
  auto setSize = [&](const char* path) { dynamic_cast<engine::RectTransform*>(panel->transform()->Find(path))->sizeDelta({1, 1}); };
  setSize("MainVitalityView/moreGold/Text");
  setSize("MainVitalityView/morecrystal/Text");
  level->InitLevelEXP();
  EXPECT_EQ(size("MainVitalityView/moreGold/Text"), engine::Vector2(140, 60));
  EXPECT_EQ(size("MainVitalityView/morecrystal/Text"), engine::Vector2(120, 55));
  EXPECT_EQ(level->EXPText->text(), "0/100");

  setSize("MainVitalityView/moreGold/Text");
  // Of the 130 in total, level 1 takes 100, leaving 30 of 200. The data is already in place for
  // both events below, so only the character id in the event decides whether the panel redraws.
  SetPlayer(2, 130);
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 2, 2);
  EXPECT_EQ(level->EXPText->text(), "0/100") << "another character";
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 1, 2);
  EXPECT_EQ(level->LevelText->text(), "2");
  EXPECT_EQ(level->EXPText->text(), "30/200");
  EXPECT_EQ(size("MainVitalityView/moreGold/Text"), engine::Vector2(1, 1)) << "no size fixes on a level change";

  panel->SetActive(false);
  SetPlayer(3, 400);
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 1, 3);
  // Showing the panel again starts it listening but doesn't redraw it. The text stays at level 2's
  // figures until the next event, which gives 400 - 300 = 100 of 300.
  panel->SetActive(true);
  EXPECT_EQ(level->EXPText->text(), "30/200") << "inactive: not listening";
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 1, 3);
  EXPECT_EQ(level->EXPText->text(), "100/300");
}

// ---- Player stats

class MainPlayerStatsTest : public MainPanelsTest {
 protected:
  void SetUp() override {
    MainPanelsTest::SetUp();
    // Pictures in a resources folder of the test's own.
    root = DataPath() + "/res";
    const fs::path png = fs::path(VAREL_SOURCE_DIR) / "engine/tests/fixtures/assets/Resources/Images/quad.png";
    // All four files are copies of one image. The tests tell them apart by the sprite object
    // loaded for each path, never by what the picture looks like.
    for (const char* picture : {"Icons/Avatar/207.png", "Icons/Avatar/208.png", "Icons/HeadFrames/301.png", "Icons/HeadFrames/303.png"}) {
      fs::create_directories((fs::path(root) / picture).parent_path());
      fs::copy_file(png, fs::path(root) / picture);
    }
    fs::create_directories(root + "/Prefabs/UI/MVCUI");
    // The resources root is about to move to this folder, which has no other prefab, so the top-up
    // button needs a template here to open.
    std::ofstream(root + "/Prefabs/UI/MVCUI/PurchaseView.prefab")
        << R"({"name": "PurchaseView", "rect": {}, "components": [{"type": "ProbeView"}]})";
    // From here on loads look in the test's folder. The tables below then map ids to its files:
    // avatar 7 to 207, avatar 8 to 208, frame 1 to 301 and frame 3 to 303.
    engine::resources::SetRoot(root);
    HeadImagePicDB::Create();
    HeadImagePicDB::gi()->Init(json{{"HeadImagePic", {{{"Id", 7}, {"Pic", 207}}, {{"Id", 8}, {"Pic", 208}}}}});
    HeadFramePicDB::Create();
    HeadFramePicDB::gi()->Init(json{{"HeadFramePic", {{{"Id", 1}, {"Pic", 301}}, {{"Id", 3}, {"Pic", 303}}}}});

    panel = engine::GameObject::Create("Stats", true);
    stats = panel->AddComponent<MainPlayerStatsInit>();
    stats->LevelText = TextUnder(panel, "Level");
    stats->EXPText = TextUnder(panel, "EXP");
    stats->goldText = TextUnder(panel, "Gold");
    stats->crystalText = TextUnder(panel, "Crystal");
    stats->NameText = TextUnder(panel, "Name");
    // Each pair holds the address of an Image field of the panel, so one loop can make the object
    // and store its Image in the right field.
    for (auto [field, name] : {std::pair{&stats->Avatar, "Avatar"}, std::pair{&stats->HeadFrame, "Frame"}}) {
      auto* go = engine::GameObject::Create(name, true);
      go->transform()->SetParent(panel->transform(), false);
      *field = go->AddComponent<engine::Image>();
    }
  }

  // Comparing the panel's sprite with this one relies on two loads of the same path giving the
  // same sprite object.
  static engine::Sprite* Picture(const std::string& path) { return ResourceManager::gi()->LoadResources<engine::Sprite>(path); }
  engine::Sprite* avatar() const { return stats->Avatar->sprite(); }
  engine::Sprite* frame() const { return stats->HeadFrame->sprite(); }

  std::string root;
  engine::GameObject* panel = nullptr;
  MainPlayerStatsInit* stats = nullptr;
};

TEST_F(MainPlayerStatsTest, InitPlayerInfoFillsTheStatusBar) {
  SetPlayer(2, 1234);
  // Five billion doesn't fit in 32 bits, so the gold must stay 64-bit all the way to the text.
  InventoryService::gi()->Gold(5'000'000'000);
  InventoryService::gi()->Diamond(321);
  account().name = "小明";
  SettingService::gi()->curHeadImageID = 7;
  SettingService::gi()->curHeadFrameID = 0;  // frame 0 is frame 1
  stats->InitPlayerInfo();
  EXPECT_EQ(stats->LevelText->text(), "2");
  // Unlike the level panel, this one shows the total experience as it is, with nothing taken off
  // for level 1, against the row's RoleExp of 2000 and not its AccountExp of 200.
  EXPECT_EQ(stats->EXPText->text(), "1234/2000");
  EXPECT_EQ(stats->goldText->text(), "5000000000");
  EXPECT_EQ(stats->crystalText->text(), "321");
  EXPECT_EQ(stats->NameText->text(), "小明");
  ASSERT_NE(avatar(), nullptr);
  EXPECT_EQ(avatar(), Picture("Icons/Avatar/207.png"));
  ASSERT_NE(frame(), nullptr);
  EXPECT_EQ(frame(), Picture("Icons/HeadFrames/301.png"));

  // The player's own picture for avatars 0 and 9999; nothing for an id without a row.
  SettingService::gi()->CustomAvatar = Picture("Icons/Avatar/208.png");
  for (int own : {0, 9999}) {
    SettingService::gi()->curHeadImageID = own;
    stats->InitPlayerInfo();
    EXPECT_EQ(avatar(), Picture("Icons/Avatar/208.png")) << own;
  }
  // Neither avatar 55 nor level 9 has a row. The picture set by the loop above must be cleared,
  // not left showing, the missing id must reach the log, and the experience text must go empty.
  SettingService::gi()->curHeadImageID = 55;
  SetPlayer(9, 1);
  stats->InitPlayerInfo();
  EXPECT_EQ(avatar(), nullptr);
  EXPECT_TRUE(log.Contains("55"));
  EXPECT_EQ(stats->EXPText->text(), "");
}

TEST_F(MainPlayerStatsTest, NameAndAvatarFollowAtOnceTheFrameOnlyOnceStored) {
  SettingService::gi()->curHeadFrameID = 1;
  stats->InitPlayerInfo();
  account().name = "new name";
  Messenger::DispatchEvent(Notif::NAME_CHANGED);
  EXPECT_EQ(stats->NameText->text(), "new name");
  // The avatar comes from the id in the event: the setting service is not given 8 here, yet the
  // picture changes.
  Messenger::DispatchEvent<int>(Notif::SETTING_AVATAR_SELECT, 8);
  EXPECT_EQ(avatar(), Picture("Icons/Avatar/208.png"));

  // Picked in the frame picker, not yet stored.
  Messenger::DispatchEvent<int>(Notif::SETTING_AVATAR_FRAME_SELECT, 3);
  // The frame handler goes by the id the setting service holds, still 1, and not by the 3 in the
  // event. The same event sent again after the id is stored does change the picture.
  EXPECT_EQ(frame(), Picture("Icons/HeadFrames/301.png"));
  SettingService::gi()->curHeadFrameID = 3;
  Messenger::DispatchEvent<int>(Notif::SETTING_AVATAR_FRAME_SELECT, 3);
  EXPECT_EQ(frame(), Picture("Icons/HeadFrames/303.png"));

  panel->SetActive(false);
  account().name = "while hidden";
  Messenger::DispatchEvent(Notif::NAME_CHANGED);
  EXPECT_EQ(stats->NameText->text(), "new name");
}

// The home screen stays enabled under the mailbox: what a mail pays shows when the player is back on it.
TEST_F(MainPlayerStatsTest, GoldAndDiamondsFollowTheInventoryWhileShown) {
  InventoryService::gi()->Gold(10);
  InventoryService::gi()->Diamond(20);
  stats->InitPlayerInfo();
  // No event is sent by hand here: setting a count on the inventory is enough to update the text,
  // and each of the two is followed on its own.
  InventoryService::gi()->Diamond(120);
  InventoryService::gi()->Gold(1010);
  EXPECT_EQ(stats->crystalText->text(), "120");
  EXPECT_EQ(stats->goldText->text(), "1010");

  panel->SetActive(false);
  InventoryService::gi()->Diamond(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(stats->crystalText->text(), "120") << "hidden: not listening";
  // Unlike the level panel, this one redraws when it is shown again, so a change made while it was
  // hidden is not lost. The largest 32-bit count also shows that the number is written without
  // wrapping.
  panel->SetActive(true);
  EXPECT_EQ(stats->crystalText->text(), "2147483647") << "shown again: the count as it is now";
}

TEST_F(MainPlayerStatsTest, ButtonsOfferGoldVitalityAndTheTopUpScreen) {
  MainThreadDispatcher::Create(true);
  // The network manager keeps what it was asked to send in sentPackets, so the requests can be
  // read back without a server.
  auto network = NetworkManager::Create(true);
  stats->GetMoreGold();
  stats->GetMoreVitality();
  stats->GetMoreVitality();
  // Each asks the server for the current price of its kind first, once while it is awaited.
  std::vector<int> kinds;
  for (const auto& sent : network->sentPackets) {
    c2l_resource_purchase_init request;
    ASSERT_EQ(sent.proto, LOGIC_MSG_C2L_RESOURCE_PURCHASE_INIT);
    ASSERT_TRUE(request.ParseFromString(sent.bytes));
    kinds.push_back(request.type_id());
  }
  // Three taps leave two packets, in the order of the taps: 3 for gold, then 7 for vitality. The
  // wait is kept by kind, as the pending gold price doesn't hold back the vitality request.
  EXPECT_EQ(kinds, (std::vector<int>{3, 7})) << "a second tap while the price is awaited asks nothing more";
  // Diamonds go straight to a screen, loaded from the PurchaseView template that SetUp wrote.
  stats->GetMoreDiamond();
  EXPECT_EQ(opened, std::vector<std::string>{"PurchaseView"});
  // The panel hook is there for the home view to call.
  panel->AddComponent<MainPanelInit>()->InilMainPanel();
}

}  // namespace
}  // namespace varel::testing
