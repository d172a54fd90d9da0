// The draw presentation's queue: what a draw builds, skips, skip-all, and every way out giving the held
// popups back once.
#include "game/gacha/gacha_progress.h"

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/tables/gacha_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/workshop_tables.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/items/materials.h"
#include "frame/items/resource.h"
#include "game/gacha/gacha_service.h"
#include "game/models/live2_d_capture.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Pieces: id, quality, position, suit, CG ids. 105 has no ItemEquip row, 106 no Item row.
struct Piece {
  int id, quality, position, suit;
  // CG names joined with "|": "c1|c2" counts as 2 pictures and an empty text as 0, while "Atlas/x"
  // also counts as 0.
  const char* cg;
};
constexpr Piece kPieces[] = {{101, 2, 1, 0, ""},      {102, 3, 3, 7, "c1|c2"}, {103, 4, 3, 8, "Atlas/x"},
                             {104, 2, 3, 0, "c3"},    {106, 2, 1, 0, ""},      {107, 1, 2, 0, ""},
                             {108, 2, 3, 0, ""},      {109, 2, 1, 0, ""},      {110, 2, 1, 0, "a|b|c"},
                             {111, 4, 1, 0, ""}};

// Runs the presentation without a panel and, in most tests, without the effect scene's template.
// The screen's hooks only record their calls, and the helpers below play the scene's part by
// calling its callbacks by hand.
class GachaProgressTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The popup switches are static, so a hold left by another test would otherwise show up in
    // this one.
    PopupMessageManager::ResetSwitch();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 70}, {"Text", "Named suit"}}}}});
    json equips = json::array(), items = json::array();
    for (const auto& p : kPieces) {
      if (p.id != 106) items.push_back({{"Id", p.id}, {"Quality", p.quality}, {"Name", 70}});
      equips.push_back({{"Id", p.id}, {"RoleId", 3}, {"Position", p.position}, {"Quality", p.quality},
                        {"SuitId", p.suit}, {"CGId", p.cg}});
    }
    items.push_back({{"Id", 950}});  // the coupon
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", items}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", equips}});
    EquipSuitDB::Create();
    // Suit 7 is of type 2 and has a name text. Suit 8 is of type 1, and its text 71 is not in the
    // table.
    EquipSuitDB::gi()->Init(json{{"EquipSuit", {{{"Id", 7}, {"Name", 70}, {"Type", 2}},
                                                {{"Id", 8}, {"Name", 71}, {"Type", 1}}}}});
    GachaService::Create();
    // The listener captures the fixture, so TearDown has to clear the Messenger before the fixture
    // is gone.
    Messenger::AddEventListener("MESSAGE_TRIGGER_GUIDE",
                                CallBack<std::string>([this](std::string t) { triggers.push_back(t); }));
    progress = std::make_unique<GachaProgress>();
    // The fade does not finish by itself. A test calls the stored callback when the screen should
    // count as dark.
    progress->screen.fadeOut = [this](CallBack<> done) { fadeOutDone = done; };
    progress->screen.fadeIn = [this] { ++fadeIns; };
    progress->screen.mainPage = [this] { ++mainPages; };
    progress->screen.gacha = [this](int n) { again.push_back(n); };
    progress->screen.showPieceDetail = [this](int id) { details.push_back(id); };
  }
  void TearDown() override {
    // Goes first, because destroying a running presentation gives its popups back and resets the
    // time scale; the resets after it then have the last word.
    progress.reset();
    Messenger::Clear();
    PopupMessageManager::ResetSwitch();
    // The time scale is global and a running draw raises it.
    engine::Time::timeScale(1);
    GameTest::TearDown();
  }
  // A draw of these pieces (new where `isNew`), the popups held as the screen holds them.
  bool Draw(std::vector<std::pair<int, bool>> cards) {
    // Writes straight into the service's model, which is where ShowProgress takes the draw from.
    auto& drawn = GachaService::gi()->viewModel->currentGacha;
    drawn.clear();
    for (auto [id, isNew] : cards) {
      GachaResult r;
      r.item.nID = id;
      r.isNew = isNew;
      drawn.push_back(r);
    }
    // The hold comes before ShowProgress, also for a draw with nothing to show. In that case
    // ShowProgress returns false and has to release the hold itself.
    GachaProgress::HoldPopups();
    return progress->ShowProgress();
  }
  // Kinds of the queued steps: 1 intro, 2 card, 3 showcase, 4 summary.
  std::vector<int> Steps() const {
    std::vector<int> kinds;
    for (const auto& s : progress->queue) {
      auto* p = s.get();
      // The last branch is a fallback: a step that is none of the first three types counts as the
      // summary.
      kinds.push_back(dynamic_cast<GachaStep_1*>(p) ? 1 : dynamic_cast<GachaStep_2*>(p) ? 2
                      : dynamic_cast<GachaStep_3*>(p) ? 3 : 4);
    }
    return kinds;
  }
  std::vector<int> CardIds() const {
    std::vector<int> ids;
    for (const auto& s : progress->queue)
      if (auto* c = dynamic_cast<GachaStep_2*>(s.get())) ids.push_back(c->equip->Id);
    return ids;
  }
  // The effect scene keeps its own queue beside the steps, one entry per card in the same order.
  // Whatever removes a card step must remove the matching entry, or the scene plays one card with
  // another's data.
  std::vector<std::pair<int, bool>> CardQueue() const {
    std::vector<std::pair<int, bool>> out;
    for (const auto& e : progress->effectController->cardQueue) out.emplace_back(e.cgCount, e.notNew);
    return out;
  }
  // A true switch means the popup kind is held back, so AllOpen needs false for each of the four
  // kinds.
  static bool Held() { return PopupMessageManager::GetSwitch(PanelType::GaChaCouponTips); }
  static bool AllOpen() {
    for (auto k : {PanelType::CommonTip, PanelType::INFO, PanelType::FastEquip, PanelType::GaChaCouponTips})
      if (PopupMessageManager::GetSwitch(k)) return false;
    return true;
  }
  // The dial turned: the intro's download check ends (no downloader here: at once).
  void TurnDial() {
    // Works on a copy, so the call stays valid even if it replaces or clears the member.
    auto start = progress->effectController->startCallBack;
    // A fatal assertion returns only from this helper, not from the test that called it.
    ASSERT_TRUE(start);
    start(CallBack<>([] {}));
    Frame();
  }
  // The scene finishes the running card; the last card's finish also fades the screen out.
  void FinishCard(bool last) {
    auto& c = *progress->effectController;
    if (last) {
      // The total finish comes before the card's own finish, so the fade-out has been asked for by
      // the time the last step is told it is done.
      c.totalFinishCallBack();
    }
    c.cardFinishCallBack();
    // The scene's entry leaves together with the card. The check allows for a queue that was
    // already emptied.
    if (!c.cardQueue.empty()) c.cardQueue.erase(c.cardQueue.begin());
    Frame();
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // The driver moves the clock first, so Tick sees the new frame's time. `progress` is a plain
      // object here and gets its Tick only from this line.
      driver.Step();
      progress->Tick();
    }
  }

  // Held by pointer so that a test can destroy it in the middle of a presentation.
  std::unique_ptr<GachaProgress> progress;
  std::vector<std::string> triggers;
  CallBack<> fadeOutDone;
  int fadeIns = 0, mainPages = 0;
  std::vector<int> again, details;
};

TEST_F(GachaProgressTest, ATenDrawQueuesCardsShowcasesAndSummaryAndLeavesOutPiecesWithoutRows) {
  ASSERT_TRUE(Draw({{101, false}, {102, true}, {103, true}, {104, true}, {105, true}, {106, false},
                    {107, true}, {108, false}, {109, false}, {110, false}, {111, false}}));
  // 105 (no ItemEquip row) and 106 (no Item row) are not shown.
  EXPECT_EQ(Steps(), (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 4}));
  // The order of the draw is kept, and the two dropped pieces leave no gap.
  EXPECT_EQ(CardIds(), (std::vector<int>{101, 102, 103, 104, 107, 108, 109, 110, 111}));
  // Skippable: not new and below quality 3. A new piece of quality 1 or 2 stays.
  std::vector<bool> skip;
  for (const auto& s : progress->queue)
    if (dynamic_cast<GachaStep_2*>(s.get())) skip.push_back(s->CanSkip());
  // Piece 111 is not new but has quality 4, so it stays. Piece 107 has only quality 1 but is new,
  // so it stays as well.
  EXPECT_EQ(skip, (std::vector<bool>{true, false, false, false, false, true, true, true, false}));
  // Each pair is the number of CG pictures and whether the piece was already owned. Piece 110 with
  // "a|b|c" gives 3 and true.
  EXPECT_EQ(CardQueue(), (std::vector<std::pair<int, bool>>{
                             {0, true}, {2, false}, {0, false}, {1, false}, {0, false}, {0, true}, {0, true},
                             {3, true}, {0, true}}));
  // Showcases for the new dresses only; the suit line only for a suit of type 2.
  std::vector<std::pair<int, int>> showcases;
  for (const auto& s : progress->queue)
    if (auto* c = dynamic_cast<GachaStep_3*>(s.get())) showcases.emplace_back(c->itemID, c->suitText);
  // Piece 102 shows text 70 through suit 7. Piece 103's suit is of type 1 and 104 has no suit, so
  // both carry -1.
  EXPECT_EQ(showcases, (std::vector<std::pair<int, int>>{{102, 70}, {103, -1}, {104, -1}}));
  // A showcase before the summary has already brought the screen back from dark.
  EXPECT_FALSE(dynamic_cast<GachaStep_4*>(progress->queue.back().get())->needFadein);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), GachaProgress::kDrawTimeScale);
  EXPECT_TRUE(progress->shown.intro);

  // No new dress: no showcase, the summary fades in itself.
  ASSERT_TRUE(Draw({{101, true}}));
  // The earlier presentation was still running. Its steps are replaced and not added to, which
  // leaves just three.
  EXPECT_EQ(Steps(), (std::vector<int>{1, 2, 4}));
  EXPECT_TRUE(dynamic_cast<GachaStep_4*>(progress->queue.back().get())->needFadein);
}

TEST_F(GachaProgressTest, ADrawOfNothingShowsNothingAndGivesThePopupsBack) {
  // An empty draw and a draw whose only piece has no row must end the same way.
  for (auto cards : {std::vector<std::pair<int, bool>>{}, std::vector<std::pair<int, bool>>{{105, true}}}) {
    EXPECT_FALSE(Draw(cards));
    EXPECT_TRUE(progress->queue.empty());
    EXPECT_FALSE(progress->shown.panel);
    EXPECT_TRUE(AllOpen());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  }
  EXPECT_TRUE(triggers.empty());
}

TEST_F(GachaProgressTest, SkipModeDropsTheSkippableCardsWithTheirOwnEntries) {
  ASSERT_TRUE(Draw({{101, false}, {109, false}, {102, false}, {108, false}, {104, true}}));
  progress->Skip();  // on the intro: nothing
  EXPECT_FALSE(progress->effectController->isSkipMode);
  // The intro, five cards, one showcase for the new dress 104 and the summary make eight steps.
  EXPECT_EQ(Steps().size(), 8u);
  TurnDial();
  ASSERT_EQ(CardIds().front(), 101);
  // The scene has taken the running card's entry already, a frame before its step leaves.
  auto& cards = progress->effectController->cardQueue;
  // From here the scene's queue is one entry shorter than the card steps, so removing entries by
  // the step's index would hit the wrong ones.
  cards.erase(cards.begin());
  progress->Skip();
  EXPECT_TRUE(progress->effectController->isSkipMode);
  // 109 and 108 go. 101 could be skipped too, but it is the running card and stays.
  EXPECT_EQ(CardIds(), (std::vector<int>{101, 102, 104}));
  EXPECT_EQ(CardQueue(), (std::vector<std::pair<int, bool>>{{2, true}, {1, false}}))
      << "the entries of 102 and 104 stay, not the two after the removed head";
  progress->Skip();  // again on a card: nothing
  EXPECT_EQ(CardIds().size(), 3u);
}

TEST_F(GachaProgressTest, APresentationRunsToItsSummaryAndGivesThePopupsBackOnce) {
  // Two of the ten are new dresses, 102 and 104, so two showcases follow. 103 is a dress as well
  // but is not new.
  ASSERT_TRUE(Draw({{101, false}, {102, true}, {109, false}, {104, true}, {108, false}, {110, false},
                    {111, false}, {107, false}, {103, false}, {101, true}}));
  EXPECT_TRUE(Held());
  TurnDial();
  EXPECT_FALSE(progress->shown.intro);
  EXPECT_TRUE(progress->shown.skipAll);
  for (int i = 0; i < 10; ++i) FinishCard(i == 9);
  // The last card waits for the screen to fade out behind its cover.
  EXPECT_EQ(Steps().front(), 2);
  // Only the finished fade lets the last card go. The frame after it moves the queue on to the
  // first showcase.
  fadeOutDone();
  Frame();
  ASSERT_EQ(Steps().front(), 3);
  EXPECT_EQ(fadeIns, 1);
  EXPECT_EQ(progress->shown.suitName, 70);
  // A tap in the first 2 scaled seconds does nothing; one after them ends the showcase.
  progress->Skip();
  Frame(13);  // 1.3 s at 0.1 s a frame, time scale 1.3
  EXPECT_EQ(Steps().front(), 3);
  // Sixteen frames in all: 16 x 0.1 x 1.3 = 2.08 scaled seconds, just past the two that a showcase
  // insists on.
  Frame(3);
  progress->Skip();
  Frame();
  ASSERT_EQ(Steps().front(), 3) << "the second showcase";
  // Piece 104 has no suit, so the name left by the first showcase must be cleared.
  EXPECT_EQ(progress->shown.suitName, -1);
  Frame(16);
  progress->Skip();
  Frame();
  ASSERT_EQ(Steps(), std::vector<int>{4});
  // Normal speed returns when the summary starts, so its frames count 0.1 s each from here on.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  // One fade-in per showcase.
  EXPECT_EQ(fadeIns, 2) << "with showcases the summary does not fade in";
  EXPECT_TRUE(progress->shown.tenGacha);
  EXPECT_FALSE(progress->shown.oneGacha);
  EXPECT_EQ(progress->shown.againText, 2023);
  EXPECT_TRUE(Held()) << "held until the summary ends";
  EXPECT_TRUE(triggers.empty());
  progress->Skip();  // on the summary: nothing
  // Eleven frames are 1.1 s at normal speed, enough for the summary to end on its own. That end
  // releases the popups and sends the guide trigger.
  Frame(11);
  EXPECT_TRUE(progress->queue.empty());
  EXPECT_TRUE(AllOpen());
  EXPECT_EQ(triggers, std::vector<std::string>{"GACHA_PROGRESS_FINISH"});

  // The summary stays: details of the reversed list, the same draw again, then Close gives nothing twice.
  progress->ShowItemDetail(0);
  // Index 0 is the card drawn last, which is 101. Index 10 lies past the ten entries and must open
  // nothing.
  progress->ShowItemDetail(10);
  EXPECT_EQ(details, std::vector<int>{101});
  progress->GachaAgain();
  EXPECT_EQ(again, std::vector<int>{10});
  progress->Close();
  EXPECT_EQ(mainPages, 1);
  EXPECT_EQ(triggers.size(), 1u);
}

TEST_F(GachaProgressTest, ADrawAgainFromTheSummaryKeepsThePopupsHeldForTheNewPresentation) {
  ASSERT_TRUE(Draw({{101, true}}));
  progress->SkipAll();
  // Two frames are too few for the summary to end, so the next draw starts on top of one that
  // still holds the popups.
  Frame(2);
  ASSERT_EQ(Steps(), std::vector<int>{4});
  // Draw takes a new hold before ShowProgress drops the old summary. Ending that summary must not
  // release the hold meant for the new presentation.
  ASSERT_TRUE(Draw({{109, false}}));
  EXPECT_TRUE(Held());
  EXPECT_EQ(triggers.size(), 1u) << "the first summary's trigger";
  EXPECT_EQ(Steps(), (std::vector<int>{1, 2, 4}));
  progress->SkipAll();
  Frame(11);
  EXPECT_TRUE(AllOpen());
  EXPECT_EQ(triggers.size(), 2u);
}

TEST_F(GachaProgressTest, SkipAllJumpsToTheSummaryAndLateSceneCallsDoNothing) {
  ASSERT_TRUE(Draw({{102, true}, {103, true}}));
  TurnDial();
  // Copied before the skip, because SkipAll clears the member. The copy plays a scene that still
  // reports a finished card afterwards.
  auto lateFinish = progress->effectController->cardFinishCallBack;
  progress->SkipAll();
  EXPECT_EQ(Steps(), std::vector<int>{4});
  EXPECT_FALSE(progress->effectController->gameObject()->activeSelf());
  EXPECT_TRUE(progress->effectController->cardQueue.empty());
  EXPECT_FALSE(progress->effectController->cardFinishCallBack);
  EXPECT_FALSE(progress->shown.skipAll);
  // Two cards are enough for the ten-card layout; the single layout is for a draw of one.
  EXPECT_TRUE(progress->shown.tenGacha);
  lateFinish();  // the removed card's step is gone
  Frame(11);
  EXPECT_TRUE(AllOpen());
  // The late call has not ended the summary a second time.
  EXPECT_EQ(triggers.size(), 1u);
}

TEST_F(GachaProgressTest, LeavingEarlyOrBeingDestroyedGivesThePopupsBackOnce) {
  struct Case {
    const char* name;
    int summaryFrames;  // -1: leave during the intro
    // Takes the owning pointer by reference, so that a case can destroy the object as its way out.
    std::function<void(std::unique_ptr<GachaProgress>&)> leave;
    // Guide triggers expected on leaving: none from the intro, one once the summary has been
    // reached.
    size_t triggers;
  };
  const Case cases[] = {
      {"close in the intro", -1, [](std::unique_ptr<GachaProgress>& p) { p->Close(); }, 0},
      {"wardrobe in the intro", -1, [](std::unique_ptr<GachaProgress>& p) { p->GoChangeCloth(); }, 0},
      {"destroyed in the intro", -1, [](std::unique_ptr<GachaProgress>& p) { p.reset(); }, 0},
      {"close in the summary", 3, [](std::unique_ptr<GachaProgress>& p) { p->Close(); }, 1},
      {"workshop in the summary", 3, [](std::unique_ptr<GachaProgress>& p) { p->GoUpgrade(); }, 1},
      {"destroyed in the summary", 3, [](std::unique_ptr<GachaProgress>& p) { p.reset(); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The destroy cases leave a null pointer behind. The object made here has none of the screen
    // hooks from SetUp, so the cases after it leave with those unset.
    if (!progress) progress = std::make_unique<GachaProgress>();
    triggers.clear();
    ASSERT_TRUE(Draw({{101, true}}));
    if (c.summaryFrames >= 0) {
      progress->SkipAll();
      // Three frames keep the summary running, so it is the way out and not the summary's own end
      // that releases the popups.
      Frame(c.summaryFrames);
      ASSERT_EQ(Steps(), std::vector<int>{4});
      EXPECT_EQ(progress->shown.againText, 2024);
      EXPECT_TRUE(progress->shown.oneGacha);
    }
    c.leave(progress);
    EXPECT_TRUE(AllOpen());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(triggers.size(), c.triggers);
    if (progress) {
      EXPECT_TRUE(progress->queue.empty());
      // A second exit must neither release nor trigger again.
      progress->Close();
      EXPECT_EQ(triggers.size(), c.triggers) << "once";
    }
  }
}

TEST_F(GachaProgressTest, TheSummaryCountersFollowTheirItemsWhileThePanelIsShown) {
  varel::testing::JoinReplacements replaced;
  GachaPoolInfoDB::Create();
  // The pool's row ties the two counters to items: 900 is the ticket, and the 950 inside ExtraGet
  // is the coupon.
  GachaPoolInfoDB::gi()->Init(json{{"GachaPoolInfo", {{{"Id", 2}, {"ItemId", 900}, {"ExtraGet", "1_950_1"}}}}});
  GaChaPool pool;
  pool.id = 2;
  pool.itemId = 900;
  GachaService::gi()->viewModel->pools[2] = pool;
  std::map<int, int64_t> owned{{900, 3}, {950, 40}};
  int diamonds = 1200;
  // The joins read the locals by reference, so assigning new amounts changes their answers at once
  // while the panel waits for an event.
  replaced.Replace(FrameJoins::Get().itemNum, [&](int id) -> int64_t { return owned[id]; });
  replaced.Replace(FrameJoins::Get().diamond, [&] { return diamonds; });
  std::optional<int> page = 2;
  GachaService::gi()->shownPool = [&] { return page; };

  ASSERT_TRUE(Draw({{101, true}}));
  progress->SkipAll();
  EXPECT_EQ(progress->shown.tickets, 3);
  EXPECT_EQ(progress->shown.couponCount, "40");
  ASSERT_TRUE(progress->shown.couponIcon);
  EXPECT_EQ(progress->shown.couponIcon->id, 950);
  EXPECT_EQ(progress->shown.diamonds, 1200);

  // Both amounts change before any event is sent. The ticket counter still reading 3 after the
  // event for 950 proves that only the coupon was refreshed.
  owned = {{900, 5}, {950, 41}};
  diamonds = 900;
  Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::make_shared<Materials>(950, 40), std::make_shared<Materials>(950, 41));
  EXPECT_EQ(progress->shown.couponCount, "41");
  EXPECT_EQ(progress->shown.tickets, 3) << "only the counter of that item";
  Messenger::DispatchEvent("ITEM_INFO_UPDATED", std::make_shared<Materials>(900, 3), std::make_shared<Materials>(900, 5));
  EXPECT_EQ(progress->shown.tickets, 5);
  Messenger::DispatchEvent("DIAMOND_UPDATE");
  EXPECT_EQ(progress->shown.diamonds, 900);

  // Hidden, the panel stops listening; no page on screen leaves the counters as they are.
  progress->Close();
  diamonds = 10;
  Messenger::DispatchEvent("DIAMOND_UPDATE");
  EXPECT_EQ(progress->shown.diamonds, 900);
  page.reset();
  // Called directly, as the listeners are gone by now. With no pool on screen there is no item to
  // count, so the old 5 stays.
  progress->UpdateMaterials(nullptr, nullptr);
  EXPECT_EQ(progress->shown.tickets, 5);
}

TEST(GachaGradientTest, TwoColourKeysFromHtmlTexts) {
  auto g = GachaProgress::BuildGradient("#FAFAFA", "#f0e8cb");
  ASSERT_EQ(g.colorKeys().size(), 2u);
  EXPECT_EQ(g.colorKeys()[0].time, 0);
  EXPECT_EQ(g.colorKeys()[1].time, 1);
  // FA is 250 in decimal, and F0, E8 and CB are 240, 232 and 203. Upper and lower case both parse,
  // and a text without alpha comes out opaque.
  EXPECT_EQ(engine::Color32(g.colorKeys()[0].color), engine::Color32(250, 250, 250, 255));
  EXPECT_EQ(engine::Color32(g.colorKeys()[1].color), engine::Color32(240, 232, 203, 255));
  auto bad = GachaProgress::BuildGradient("nope", "#000");
  EXPECT_EQ(bad.colorKeys()[0].color.a, 0) << "left clear";
}

// The whole road on the effect scene's own template: the dial, both timelines, every card and its CG
// pictures, the fade behind the last card, then the summary; skip mode on the way.
TEST_F(GachaProgressTest, TheEffectSceneFromItsTemplatePlaysEveryCardToTheSummary) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  // Set before the first draw, so the scene is built from the template and its own timelines drive
  // the callbacks that the other tests call by hand.
  progress->effectPrefab = engine::Ref<engine::GameObject>(
      engine::resources::Load<engine::GameObject>("Prefabs/UI/Gacha/GachaEffect"));
  ASSERT_TRUE(progress->effectPrefab);
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skip mode" : "in full");
    // None of the new pieces is a dress, so the summary follows straight after the cards and has
    // to fade in itself.
    ASSERT_TRUE(Draw({{101, false}, {110, true}, {109, false}, {111, false}}));
    auto* scene = progress->effectController->gameObject();
    ASSERT_TRUE(scene->activeSelf());
    progress->effectController->Finish();  // the dial turned
    int frames = 0;
    bool skipped = false;
    // The limit turns a presentation that got stuck into a failed check and not an endless loop.
    while (Steps().front() != 4 && frames < 1000) {
      if (skip && !skipped && Steps().front() == 2) {
        progress->Skip();
        skipped = true;
        EXPECT_EQ(CardIds(), (std::vector<int>{101, 110, 111})) << "109 is neither new nor of quality 3";
      }
      if (fadeOutDone) {
        auto done = fadeOutDone;
        // The member is cleared before the call, so a fade requested during the callback is kept
        // for the next round.
        fadeOutDone = {};
        done();
      }
      Frame();
      ++frames;
    }
    EXPECT_EQ(Steps().front(), 4) << "after " << frames << " frames";
    // Skip mode drops 109 and plays three cards where the full run plays four, hence the lower
    // bound.
    EXPECT_GT(frames, skip ? 60 : 100) << "each card plays its timeline";
    EXPECT_LT(frames, 400);
    EXPECT_FALSE(scene->activeSelf()) << "the scene hides after its last card";
    EXPECT_TRUE(progress->effectController->cardQueue.empty());
    Frame(11);
    EXPECT_TRUE(AllOpen());
  }
}

// The panel from its template: the showcase's suit line, the summary's slots in reversed order with their
// quality glows switched on as the ten-card row arrives.
class GachaProgressPanelTest : public GachaProgressTest {
 protected:
  void SetUp() override {
    GachaProgressTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    auto* prefab = engine::resources::Load<engine::GameObject>(GachaProgress::kPanelTemplate);
    ASSERT_NE(prefab, nullptr);
    // Works on an instance, so what the presentation switches on and off does not change the
    // loaded template.
    progress->panel = engine::Ref<engine::GameObject>(engine::Instantiate(prefab));
  }
  bool Shown(const std::string& path) const {
    auto* t = progress->panel->transform()->Find(path);
    // Asks for the whole chain of parents, so an element under a hidden block counts as hidden. A
    // path that is not found counts as not shown.
    return t && t->gameObject()->activeInHierarchy();
  }
  std::string TextAt(const std::string& path) const {
    return progress->panel->transform()->Find(path)->GetComponent<engine::Text>()->text();
  }
};

TEST_F(GachaProgressPanelTest, TheSuitLineShowsOnlyForANamedSuitAndThePictureIsTheModelStage) {
  auto stage = Live2DCapture::Create(true);
  stage->Live2DCameraWithRenderTexture = engine::GameObject::Create("RTCamera")->AddComponent<engine::Camera>();
  stage->highResRenderTexture = engine::Object::New<engine::RenderTexture>(64, 64);
  // The camera draws into this texture, and the showcase must display the very same object, not a
  // copy.
  stage->Live2DCameraWithRenderTexture->targetTexture(stage->highResRenderTexture.get());  // no model to place here
  ASSERT_TRUE(Draw({{102, true}, {103, true}}));
  EXPECT_TRUE(Shown("GachaAnimation"));
  TurnDial();
  EXPECT_FALSE(Shown("GachaAnimation"));
  FinishCard(false);
  FinishCard(true);
  fadeOutDone();
  Frame();
  ASSERT_EQ(Steps().front(), 3);
  EXPECT_TRUE(Shown("SuitInfo"));
  EXPECT_FALSE(Shown("GachaAnimation"));
  EXPECT_TRUE(Shown("SuitInfo/TitleBG/TopText/MidText"));
  // The suit's name comes from text 70, with an enlarged dot placed before it.
  EXPECT_EQ(TextAt("SuitInfo/TitleBG/TopText/MidText"), "<size=72>·</size>Named suit");
  EXPECT_TRUE(Shown("SuitInfo/ef_SR")) << "quality 3";
  auto* picture = progress->panel->transform()->Find("SuitInfo/RawImage")->GetComponent<engine::RawImage>();
  EXPECT_EQ(picture->renderTexture(), stage->highResRenderTexture.get()) << "the stage's camera picture";
  // This tap falls in the showcase's protected first seconds and is ignored. The 25 frames then
  // make 3.25 scaled seconds, and the second tap counts.
  progress->Skip();
  Frame(25);
  progress->Skip();
  Frame();
  ASSERT_EQ(Steps().front(), 3);
  EXPECT_FALSE(Shown("SuitInfo/TitleBG/TopText/MidText")) << "a suit of type 1 has no name line";
  // The glow follows the piece's quality: 103 has quality 4 where 102 had 3, so the two glows
  // change places.
  EXPECT_TRUE(Shown("SuitInfo/ef_SSR"));
  EXPECT_FALSE(Shown("SuitInfo/ef_SR"));
}

// A tap on the skip control that would do nothing finds it not interactable: on the intro (the dial is the
// way on), on a card once skip mode is on, in a showcase's first seconds and on the summary.
TEST_F(GachaProgressPanelTest, TheSkipControlTakesATapOnlyWhereItActs) {
  auto* skip = progress->panel->transform()->Find("Skip")->GetComponent<engine::Button>();
  ASSERT_NE(skip, nullptr);
  ASSERT_TRUE(Draw({{101, false}, {102, true}, {109, false}}));
  EXPECT_FALSE(skip->interactable()) << "the intro";
  TurnDial();
  EXPECT_TRUE(skip->interactable()) << "the first card";
  // Drops 109, which leaves the running 101 and the new 102. That is why two finished cards reach
  // the showcase below.
  progress->Skip();
  EXPECT_FALSE(skip->interactable()) << "skip mode on";
  EXPECT_TRUE(Shown("SkipAll")) << "the cards left still go with skip-all";
  FinishCard(false);
  FinishCard(true);
  fadeOutDone();
  Frame();
  ASSERT_EQ(Steps().front(), 3);
  Frame(15);  // 1.95 scaled seconds
  EXPECT_FALSE(skip->interactable()) << "the showcase's first seconds";
  // The sixteenth frame brings the time to 2.08 s, so the control opens without any input.
  Frame();
  ASSERT_TRUE(skip->interactable()) << "past them";
  progress->Skip();
  Frame();
  ASSERT_EQ(Steps(), std::vector<int>{4});
  EXPECT_FALSE(skip->interactable()) << "the summary";
  // The queue is empty after these frames, and a control with no step to act on stays off.
  Frame(11);
  EXPECT_FALSE(skip->interactable()) << "the summary after its end";
}

TEST_F(GachaProgressPanelTest, TheSummarySlotsShowTheCardsLastFirstAndTheirGlowsOnArrival) {
  ASSERT_TRUE(Draw({{101, true}, {102, false}, {103, false}, {104, false}, {107, false}, {108, false},
                    {109, false}, {110, false}, {111, false}, {101, false}}));
  TurnDial();
  progress->SkipAll();
  EXPECT_TRUE(Shown("GachaResult/TenGacha"));
  EXPECT_FALSE(Shown("GachaResult/OneGacha"));
  EXPECT_FALSE(Shown("SkipAll"));
  // Slot i shows card 9 - i of the draw, so slot 1 is 111 and slot 8 is 102.
  EXPECT_TRUE(Shown("GachaResult/TenGacha/9/new")) << "slot 9 is the first card, the only new one";
  EXPECT_FALSE(Shown("GachaResult/TenGacha/0/new"));
  EXPECT_EQ(TextAt("GachaResult/TenGacha/0/Name"), "Named suit");
  // The glows are checked only after these frames because they come on as the row arrives, not
  // when the summary opens.
  Frame(15);
  EXPECT_TRUE(Shown("GachaResult/TenGacha/1/card_Fx_Front/SSR")) << "111, quality 4";
  EXPECT_FALSE(Shown("GachaResult/TenGacha/1/card_Fx_Front/SR"));
  EXPECT_TRUE(Shown("GachaResult/TenGacha/8/card_Fx_Back/SR")) << "102, quality 3";
  EXPECT_FALSE(Shown("GachaResult/TenGacha/0/card_Fx_Front/SSR")) << "quality 2 has none";
  progress->Close();
  EXPECT_FALSE(progress->panel->activeSelf());
}

}  // namespace
}  // namespace varel::game
