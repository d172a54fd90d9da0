// The dress-up challenge and the claw machine against the stand-in logic server, on the shipped tables and
// templates: the story's challenge dressed in two pieces, submitted and scored, and back in the story; the
// chapter whose challenge comes before its speech, played through the story window to the main stage; the
// claw machine opened from the side hub, a ticket bought, a game played to its catch and report, and goods
// bought in the doll store.
#include <google/protobuf/unknown_field_set.h>

#include <optional>
#include <string>

#include "account/account_data_service.h"
#include "config/constant_db.h"
#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/tables/minigame_tables.h"
#include "config/tables/nation_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/store_tables.h"
#include "config/text_db.h"
#include "core/extend.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/base_view.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "game/items/inventory_service.h"
#include "game/minigames/claw_move.h"
#include "game/minigames/jia_wawa_game_controller.h"
#include "game/minigames/jia_wawa_service.h"
#include "game/minigames/jia_wawa_view.h"
#include "game/minigames/mini_game_cloth_change_manager.h"
#include "game/minigames/mini_game_cloth_change_service.h"
#include "game/minigames/mini_game_cloth_change_view.h"
#include "game/minigames/minigames_joins.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/mini_game_outfit.h"
#include "game/stages/stages_joins.h"
#include "config/story_db.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "core/notif.h"
#include "game/story/story_joins.h"
#include "net/logic_processor.h"
#include "net/net_joins.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "game/minigames/tests/standin_play.h"
#include "tools/replace_join.h"
#include "tests/support/standin_session.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/ui_root.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using standin_play::Shipped;

class MiniGamesStandInTest : public testing::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    AccountDataService::Create();
    InventoryService::Create();
    auto& hooks = NetJoins::Get();
    joins.Replace(hooks.startAccountServices, [](const void* parsed, CallBack<> afterInventory) {
      const auto& msg = *static_cast<const l2c_initialize*>(parsed);
      AccountDataService::gi()->InitializeData(msg);
      InventoryService::gi()->InitializeData(msg, afterInventory);
    });
    // The modules are not these tests': their count is reported so the start-up completes.
    joins.Replace(hooks.startModules, [](const void*) {
      for (int i = 0; i < LogicProcessor::kRequiredModules; ++i)
        Messenger::DispatchEvent(Notif::MODULE_INIT_FINISHED);
    });
    Messenger::AddEventListener(Notif::INHOUSE_LOGIN_INIT_DATA_COMPLETED, this, CallBack<int>([this](int) { loggedIn = true; }));
    ASSERT_TRUE(AddAccount("dora", R"({
      "initialize": {"name": "Dora", "money": "120"},
      "items": [{"id": 10001, "count": 1}, {"id": 108202, "count": 10}],
      "equipments": [{"id": 31101, "level": 1, "stage": 1, "count": 1},
                     {"id": 31102, "level": 1, "stage": 1, "count": 1}]})"));
    ASSERT_TRUE(LogIn("dora", [&] { return loggedIn; }));
    Shipped<TextDB>("Text");
    Shipped<ItemDB>("Item");
    Shipped<ItemEquipDB>("ItemEquip");
    Shipped<ConstantDB>("Constant");
    Shipped<EquipTagDB>("EquipTag");
    Shipped<DressStageDataDB>("DressStageData");
    Shipped<StoreGoodsDB>("StoreGoods");
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    ExtendManager::Create();
    Facade::Create();
    Facade::gi()->InitController();
    PopupMessageManager::needShows.clear();
    engine::GameObject* root = testing::MakeUiRoot();
    auto* setter = root->AddComponent<HolderSetter>();
    setter->uiRoot = root->transform();
    setter->vMidHolder = testing::AddLayer(root, "Mid");
    setter->vTopHolder = testing::AddLayer(root, "Top");
    setter->windowHolder = testing::AddLayer(root, "Window");
    setter->infoHolder = testing::AddLayer(root, "Info");
    root->SetActive(true);
  }
  void TearDown() override {
    Messenger::ClearListener(this);
    DumpLogIfFailed();
    PopupMessageManager::needShows.clear();
    StandInTest::TearDown();
  }

  template <class M>
  std::vector<M> ReceivedAs(int id) const {
    std::vector<M> out;
    for (const auto& frame : standIn->logic.Received())
      if (!frame.heartbeat && frame.envelope.id == id) {
        M msg;
        msg.ParseFromString(frame.envelope.msg);
        out.push_back(msg);
      }
    return out;
  }
  static void Press(engine::Transform* root, const char* path) {
    auto* at = root->Find(path);
    ASSERT_NE(at, nullptr) << path;
    auto* button = at->gameObject()->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(at->gameObject()->activeInHierarchy()) << path;
    ASSERT_TRUE(button->IsInteractable()) << path;
    button->Press();
  }
  static bool Tipped(PanelType type, const std::string& text = "") {
    for (const auto& tip : PopupMessageManager::needShows) {
      if (!tip || tip->type != type) continue;
      if (text.empty()) return true;
      for (const auto& p : tip->param)
        if (const auto* s = std::get_if<std::string>(&p); s && *s == text) return true;
    }
    return false;
  }

  // The story's hand-off as the top installs it: the screen from its template with the story's recap.
  void InstallChallengeHandOff() {
    joins.Replace(StoryJoins::Get().clothChange,
                  [](int miniGameID, const std::string& title,
                     const std::vector<StoryReviewLine>& recap,
                     StoryJoins::Opened opened) {
                    auto model = VModel::New<MiniGameClothChangeViewModel>();
                    model->miniGameID = miniGameID;
                    auto* view = ViewMgr::ShowView<MiniGameClothChangeView>(std::any(model));
                    if (view) {
                      std::vector<MiniGameClothChangeView::HintLine> lines;
                      for (const auto& line : recap) lines.push_back({line.actorName, line.dialog});
                      view->LoadHintText(title, lines);
                    }
                    opened(view);
                  });
    joins.Replace(MinigamesJoins::Get().clothChangeClosing, [](bool byBack) {
      if (auto story = GameStoryManager::gi()) story->isMiniGameClothClickClose(byBack);
    });
  }
  // The story window's lines clicked through until the challenge's screen opens.
  MiniGameClothChangeView* ReadToChallenge(GameStoryManager* runner) {
    GameStoryWindow* window = nullptr;
    EXPECT_TRUE(Pump([&] { return runner->storyWindow && (window = runner->storyWindow->GetComponent<GameStoryWindow>()); },
                     5000));
    if (!window) return nullptr;
    MiniGameClothChangeView* view = nullptr;
    for (int step = 0; step < 40 && !(view = ViewMgr::GetView<MiniGameClothChangeView>()); ++step) {
      Seconds(0.5f);
      window->ClickBackground();
    }
    return view;
  }
  // Stage 1 dressed in the owned 31101 and 31102, worn slot 2 first, then submitted: 57901 names them in
  // slot order, the server's score of the two (the screen's 80) and the challenge's rewards fill the result panel, whose button leaves it.
  void DressTwoAndConfirm(MiniGameClothChangeManager& game, MiniGameClothChangeView* view) {
    engine::Transform* screen = view->transform();
    const size_t sentBefore = ReceivedAs<c2l_minigame_cloth_star>(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR).size();
    // Slot 2's list, then slot 1's: the owned piece in each is worn, and the list's back button returns to
    // the parts (hidden while the list shows).
    for (int slot : {2, 1}) {
      Press(screen, ("ListBar/Overview/Part" + std::to_string(slot)).c_str());
      auto* content = screen->Find("ListBar/ItemBar/List/Port/Content");
      auto* list = content->gameObject()->GetComponent<MiniGameSpawnItemBtn>();
      ASSERT_FALSE(list->showingList.empty()) << slot;
      const int want = slot == 2 ? 31102 : 31101;
      int at = -1;
      for (size_t i = 0; i < list->showingList.size(); ++i)
        if (list->showingList[i]->id == want) at = static_cast<int>(i);
      ASSERT_GE(at, 0) << want;
      content->GetChild(at)->gameObject()->GetComponent<engine::Button>()->Press();
      EXPECT_EQ(game.MiniGameRoleEquipping[slot] ? game.MiniGameRoleEquipping[slot]->id : 0, want);
      Press(screen, "ListBar/ItemBar/BackBtn");
    }
    // 31101 gives tag 3 at 12, 31102 tag 3 at 8 and tag 5 at 4: 20 + 4 of 30.
    EXPECT_FLOAT_EQ(game.ResultRank(), 24.f * 100.f / 30.f);
    EXPECT_EQ(game.NeedToImproveTags, (std::vector<int>{5}));

    Press(screen, "BtnConfirm");
    ASSERT_TRUE(Pump([&] { return game.ServerRank() == 80; })) << "57901 answered by 57902 with the screen's score";
    auto sent = ReceivedAs<c2l_minigame_cloth_star>(LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR);
    ASSERT_EQ(sent.size(), sentBefore + 1);
    EXPECT_EQ(sent.back().id(), 1u);
    EXPECT_EQ(std::vector<int>(sent.back().cloth_id().begin(), sent.back().cloth_id().end()),
              (std::vector<int>{31101, 31102}))
        << "in slot order, whatever order they were worn in";
    EXPECT_EQ(game.RewardDic, (std::map<int, int>{{0, 80}, {10001, 2}}));
    auto* result = screen->Find("Result")->gameObject()->GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(result->alpha(), 1.f) << "the result panel is shown";
    EXPECT_EQ(view->RewardContentLocation->childCount(), 2);
    EXPECT_TRUE(view->ResultTags[4]->activeSelf()) << "tag 5 to improve";
    EXPECT_TRUE(view->NeedToImproveObj->activeSelf());

    Press(screen, "Result/Window/Confirm");
    driver.Step(2);
  }

  // The claw machine of the constants opened through the side hub's way in, as the top installs it.
  static ui::JiaWawaView* OpenTheClaw(varel::testing::JoinReplacements& replaced) {
    replaced.Replace(StagesJoins::Get().openClawMachine, [](int machineId) {
      if (auto* claw = ViewMgr::ShowView<ui::JiaWawaView>()) claw->SetMachineID(machineId);
    });
    auto row = ConstantDB::gi()->GetDataById("ClawMachineId");
    if (!row) return nullptr;
    StagesJoins::Get().openClawMachine(row->Value);
    return ViewMgr::GetView<ui::JiaWawaView>();
  }

  bool loggedIn = false;
};

TEST_F(MiniGamesStandInTest, TheStorysChallengeIsDressedSubmittedInSlotOrderScoredAndLeftBackToTheStory) {
  MiniGameClothChangeService::Create();
  ClothEquipping::Create();
  auto game = MiniGameClothChangeManager::Create(true);
  GameStoryManager::Create();
  auto runner = GameStoryManager::gi();
  InstallChallengeHandOff();
  int continued = 0;
  Messenger::AddEventListener(GameStoryManager::kContinue, this, CallBack<>([&] { ++continued; }));

  // Story 3201 as shipped: a line, then the challenge, then a branch on its grade.
  Shipped<StoryDB>("Story");
  runner->EnterStory(3201);
  MiniGameClothChangeView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(view = ReadToChallenge(runner.get()));
  ASSERT_NE(view, nullptr) << "the script's second node opens the challenge";
  driver.Step(2);
  EXPECT_EQ(game->miniGameID(), 1);
  EXPECT_EQ(view->TagLayoutTransform->childCount(), 2) << "best tags 3 and 5";
  EXPECT_EQ(view->WorstTagLayoutTransform->childCount(), 1) << "worst tag 7";
  EXPECT_EQ(view->TagLayoutTransform->GetChild(0)->Find("Name")->gameObject()->GetComponent<engine::Text>()->text(),
            "清新");
  EXPECT_TRUE(view->countDownBar->gameObject()->activeSelf()) << "a 90 s stage";
  // Owned 31101 (slot 1) and 31102 (slot 2), and the drawn extras: 3 of A's 5, 2 of B's 3, C's one.
  int extras = 0;
  for (int slot = 1; slot <= 6; ++slot)
    for (const auto& [id, record] : *game->itemEquipInv[slot]) extras += record->amount == 0;
  EXPECT_EQ(extras, 6);

  ASSERT_NO_FATAL_FAILURE(DressTwoAndConfirm(*game, view));
  EXPECT_EQ(continued, 1) << "back in the story";
  EXPECT_FALSE(runner->isMiniGameClothClickClose());
  EXPECT_FALSE(runner->isJumping);
  ASSERT_TRUE(Pump([&] { return runner->CurStoryActionData && runner->CurStoryActionData->actionID == 5; }))
      << "a rank of 80 is past the so-so bound: the praise line";
}

// The speech's screen on an input canvas over the same session: taps on it go through the input driver.
class ChapterStandInTest : public testing::UiScreen<MiniGamesStandInTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    if (HasFatalFailure()) return;
    Shipped<SpeechDB>("Speech");
    Shipped<SpeechStepDB>("SpeechStep");
    Shipped<SpeechComboRatioDB>("SpeechComboRatio");
    Shipped<StoryDB>("Story");
    MiniGameOutfit::worn = {};
    MiniGameClothChangeService::Create();
    ClothEquipping::Create();
    game = MiniGameClothChangeManager::Create(true);
    speech = MiniGameSpeechManager::Create(true);
    openScreen_.emplace(MiniGameSpeechManager::openScreen, [this]() -> BaseView* {
      auto* source = ResourceManager::gi()->LoadResources<engine::GameObject>("Prefabs/UI/MVCUI/MiniGameSpeechView.prefab");
      if (!source) return nullptr;
      view = engine::Instantiate(source, canvas->transform())->GetComponent<ui::MiniGameSpeechView>();
      return view.get();
    });
    GameStoryManager::Create();
    InstallChallengeHandOff();
    // The app's hand-off: the speech opens over the story, which goes on when its screen closes.
    joins.Replace(StoryJoins::Get().speech, [](int id, StoryJoins::Opened opened) {
      MiniGameSpeechManager::gi()->StartGameWithResCheck(id, CallBack<>([opened] {
        auto self = MiniGameSpeechManager::gi();
        opened(self ? self->view.get() : nullptr);
      }));
    });
  }
  // The screen the manager opens, set for the fixture's life.
  std::optional<engine::ScopedSeam<decltype(MiniGameSpeechManager::openScreen)>> openScreen_;
  void TearDown() override {
    openScreen_.reset();
    MiniGameOutfit::worn = {};
    UiScreen::TearDown();
  }

  engine::Ref<MiniGameClothChangeManager> game;
  engine::Ref<MiniGameSpeechManager> speech;
  engine::Ref<ui::MiniGameSpeechView> view;
  standin_play::SpeechPlayer play{driver, input, speech, view};
};

TEST_F(ChapterStandInTest, TheChaptersChallengeThenItsSpeechPlayThroughTheStoryWindowToTheMainStage) {
  auto runner = GameStoryManager::gi();
  std::vector<int> announced;
  Messenger::AddEventListener(GameStoryManager::kStartCurAction, this,
                              CallBack<StoryActionData*>([&](StoryActionData* node) {
                                announced.push_back(node ? node->actionID : -1);
                              }));
  int continued = 0;
  Messenger::AddEventListener(GameStoryManager::kContinue, this, CallBack<>([&] { ++continued; }));
  std::vector<std::string> scenes;
  Messenger::AddEventListener(Notif::SWITCH_SCENE, this, CallBack<std::string, std::string>([&](std::string, std::string to) {
                                scenes.push_back(to);
                              }));

  // Story 3102 as shipped: a line, the challenge, a line, speech 3, a branch on its grade, a closing line.
  runner->EnterStoryContainSpeechGame(3102, true);
  ASSERT_TRUE(runner->CurStoryModel);
  EXPECT_EQ(runner->CurStoryModel->Type, 5) << "a speech story";
  MiniGameClothChangeView* clothView = nullptr;
  ASSERT_NO_FATAL_FAILURE(clothView = ReadToChallenge(runner.get()));
  ASSERT_NE(clothView, nullptr) << "the second node opens the challenge";
  driver.Step(2);
  EXPECT_EQ(game->miniGameID(), 1);
  EXPECT_FALSE(view) << "the speech waits for its node";
  ASSERT_NO_FATAL_FAILURE(DressTwoAndConfirm(*game, clothView));
  EXPECT_EQ(continued, 1) << "back in the story";
  EXPECT_FALSE(runner->isMiniGameClothClickClose());

  // The line after the challenge read in the story window, then the speech opens over it.
  auto* window = runner->storyWindow ? runner->storyWindow->GetComponent<GameStoryWindow>() : nullptr;
  ASSERT_TRUE(window);
  ASSERT_TRUE(Pump([&] { return runner->CurStoryActionData && runner->CurStoryActionData->actionID == 3; }));
  for (int step = 0; step < 40 && !(view && view->gameObject()->activeInHierarchy()); ++step) {
    Seconds(0.5f);
    window->ClickBackground();
  }
  ASSERT_TRUE(view && view->gameObject()->activeInHierarchy()) << "the fourth node opens the speech";
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4}));
  // The challenge's score of 80 carries into the speech: 948 with the intercept's bonus alone, 1265 with it
  // (the factor's product in floats, 474.00003, rounded up).
  EXPECT_EQ(speech->standardScore, 1265);
  EXPECT_EQ(speech->currentScore, 633);
  ASSERT_NO_FATAL_FAILURE(
      play.PlaySample([this](const std::function<bool()>& done) { return Pump(done); }, "Dora", {759, 506}));
  auto reports = ReceivedAs<c2l_speech_result>(LOGIC_MSG_C2L_SPEECH_RESULT);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].speech_id(), 3);
  EXPECT_EQ(std::vector<int>(reports[0].cloth_ids().begin(), reports[0].cloth_ids().end()),
            (std::vector<int>{31101, 31102}))
      << "the clothes the challenge was dressed in";
  EXPECT_EQ(speech->GetResult(3).result, 1) << "the stand-in scores these steps 569, as the gauge ran";

  // From here the scene changes are asked for, as the client would, and not loaded.
  SceneTransition::Create(true);
  play.LeaveResult();
  ASSERT_TRUE(play.Until([&] { return announced.size() >= 6; })) << "the story went on";
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4, 5, 7})) << "the success grade's branch";
  ASSERT_TRUE(play.Until([&] {
    window->ClickBackground();
    return !scenes.empty();
  })) << "the last line read, the story left";
  EXPECT_EQ(scenes, std::vector<std::string>{"MainStage"});
  EXPECT_FALSE(speech->model) << "cleared as the scene change is asked for";
}

TEST_F(MiniGamesStandInTest, TheClawFromTheSideHubBuysATicketPlaysACatchReportsItAndBuysInTheStore) {
  varel::testing::JoinReplacements replaced;
  JiaWawaService::Create();
  // This test's doll store, a day and an hour from its refresh: a cloth, gold and a sold-out potion.
  standIn->logic.fixtures.Override(R"({"request": 57701, "when": {"storeIds": [2]},
    "replies": [{"message": "l2c_store_init", "json": {"infos": [{"storeId": 2, "remaintimes": 90000, "goods": [
      {"goodId": 201, "count": 1}, {"goodId": 202, "count": 3}, {"goodId": 203, "count": 0}]}]}}]})");
  auto* view = OpenTheClaw(replaced);
  ASSERT_NE(view, nullptr);
  engine::Transform* screen = view->transform();
  auto service = JiaWawaService::gi();
  ASSERT_TRUE(Pump([&] { return service->StoreItems.size() == 3; })) << "the doll store asked for at once";
  auto controller = view->m_JiaWawaGameController;

  // No ticket: the coin slot offers one for 50 gold of the 120.
  Press(screen, "Controls/Ending/ToubiControlPanel/Coin");
  EXPECT_TRUE(screen->Find("Confirm")->gameObject()->activeSelf());
  Press(screen, "Confirm/Window/BuyTicket/OK");
  ASSERT_TRUE(Pump([&] { return controller->InGame(); })) << "55305, its ticket push, then 55300 answered";
  EXPECT_EQ(InventoryService::MaterialInventory[108201], 0) << "bought, then spent by the start";
  EXPECT_EQ(InventoryService::Gold(), 70);
  // The coin and start timelines play out, then the controls come in.
  driver.StepSeconds(3);
  ASSERT_TRUE(controller->inGame);
  EXPECT_TRUE(screen->Find("Controls/Ending/GamingControlPanel")->gameObject()->activeSelf());
  EXPECT_FALSE(screen->Find("Controls/Ending/ToubiControlPanel")->gameObject()->activeSelf());

  // Drop the claw a second ahead of doll 11 reaching it (the claw stays at the middle): the scripted doll
  // with a field of a newer schema.
  auto catchable = [&](int i) {
    auto* slot = controller->DollPrefabList->GetChild(i);
    auto* doll = slot->gameObject()->GetComponent<GameDollPrefab>();
    const float x = slot->localPosition().x;
    const bool shown = slot->gameObject()->GetComponent<engine::CanvasGroup>()->alpha() > 0.5f;
    return shown && doll->GetBallID() == 11 && x > -360 && x < -300;
  };
  bool dropped = false;
  for (int frame = 0; frame < 3000 && !dropped; ++frame) {
    for (int i = 0; i < 6 && !dropped; ++i)
      if (catchable(i)) {
        Press(screen, "Controls/Ending/GamingControlPanel/Catch");
        dropped = true;
      }
    if (!dropped) driver.Step();
  }
  ASSERT_TRUE(dropped);
  driver.StepSeconds(2.5f);
  ASSERT_EQ(controller->CatchedIDList.size(), 1u) << "caught under the claw";
  const int caught = controller->CatchedIDList[0];
  EXPECT_FALSE(controller->CatchButtonLock) << "the claw came back up";

  // The game runs out: one report with the caught doll, then the reward panel.
  for (int i = 0; i < 70 && controller->InGame(); ++i) Seconds(1);
  ASSERT_FALSE(controller->InGame());
  ASSERT_TRUE(Pump([&] { return Tipped(PanelType::RewardPanel); })) << "55302 answered by 55304";
  auto reports = ReceivedAs<c2l_grab_doll_result>(LOGIC_MSG_C2L_GRAB_DOLL_RESULT);
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0].grabbed_doll_id_size(), 1);
  const Doll& reported = reports[0].grabbed_doll_id(0);
  EXPECT_EQ(reported.doll_id(), caught);
  EXPECT_EQ(reported.index(), 1);
  EXPECT_EQ(reported.id(), 31113);
  // Read past and sent back as received: the newer field too.
  const auto& unknown = reported.GetReflection()->GetUnknownFields(reported);
  ASSERT_EQ(unknown.field_count(), 1);
  EXPECT_EQ(unknown.field(0).number(), 6);
  EXPECT_EQ(unknown.field(0).varint(), 7u);
  EXPECT_EQ(reports[0].machine_id(), 1);
  driver.StepSeconds(2);
  EXPECT_TRUE(screen->Find("Controls/Ending/ToubiControlPanel")->gameObject()->activeSelf()) << "the coin slot is back";

  // The caught doll's prize, its outfit piece, comes as its push; doll 12's medals were not caught.
  ASSERT_TRUE(Pump([&] {
    const auto* piece = InventoryService::EquipItemInventory.Find(31113);
    return piece && *piece && (*piece)->amount == 1;
  })) << "the report's outfit push";
  EXPECT_EQ(InventoryService::MaterialInventory[108202], 10);
  // The store: gold for medals; the medals spent come as a push before the answer's tip.
  Press(screen, "StoreEntrance");
  driver.Step();
  auto* content = screen->Find("Store/Window/List/Content");
  ASSERT_EQ(content->childCount(), 3);
  EXPECT_EQ(view->StoreTimeLeftText->text(), "剩余时间1天") << "a day and an hour left";
  content->GetChild(1)->gameObject()->GetComponent<engine::Button>()->Press();  // goods 202, by sort weight
  Press(screen, "Confirm/Window/BuyItem/OK");
  ASSERT_TRUE(Pump([&] { return Tipped(PanelType::INFO, "购买成功"); })) << "57704 answered, tip 2112";
  EXPECT_EQ(InventoryService::MaterialInventory[108202], 0) << "the ten spent";
  EXPECT_EQ(view->ExchangeTkText->text(), "0") << "the pushed medal count";
  auto bought = ReceivedAs<c2l_store_buy>(LOGIC_MSG_C2L_STORE_BUY);
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0].store_id(), 2);
  EXPECT_EQ(bought[0].content_id(), 202);
  EXPECT_EQ(bought[0].num(), 1);
}

// Back in a game asks first. The quit window shows its own leave button and none of the buy windows'
// confirms: cancelled, the game goes on; left, the game is reported and the machine closes.
TEST_F(MiniGamesStandInTest, BackInAGameAsksAndTheQuitWindowsOwnButtonLeavesTheMachine) {
  varel::testing::JoinReplacements replaced;
  JiaWawaService::Create();
  auto* view = OpenTheClaw(replaced);
  ASSERT_NE(view, nullptr);
  engine::Ref<ui::JiaWawaView> alive(view);
  engine::Transform* screen = view->transform();
  auto controller = view->m_JiaWawaGameController;
  Press(screen, "Controls/Ending/ToubiControlPanel/Coin");
  Press(screen, "Confirm/Window/BuyTicket/OK");
  ASSERT_TRUE(Pump([&] { return controller->InGame(); })) << "a ticket bought and the game started";
  auto shown = [&](const char* path) { return screen->Find(path)->gameObject()->activeInHierarchy(); };

  Press(screen, "Back");
  ASSERT_TRUE(shown("Confirm/Window/Quit"));
  EXPECT_TRUE(shown("Confirm/Window/Quit/BtnQuit"));
  EXPECT_FALSE(shown("Confirm/Window/BuyTicket/OK"));
  EXPECT_FALSE(shown("Confirm/Window/BuyItem/OK"));
  Press(screen, "Confirm/Window/Cancel");
  EXPECT_TRUE(controller->InGame());
  EXPECT_TRUE(view->gameObject()->activeInHierarchy());

  Press(screen, "Back");
  Press(screen, "Confirm/Window/Quit/BtnQuit");
  EXPECT_TRUE(!alive || !alive->gameObject()->activeInHierarchy()) << "the machine closed";
  ASSERT_TRUE(Pump([&] { return ReceivedAs<c2l_grab_doll_result>(LOGIC_MSG_C2L_GRAB_DOLL_RESULT).size() == 1; }))
      << "the game left is reported";
}

}  // namespace
}  // namespace varel::game
