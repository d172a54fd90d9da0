// The tailoring recipe panel: the odds and their texts, what a recipe needs against what is held, the add-on
// choices, and a craft from the tap through the request to each outcome.
#include "account/account_joins.h"
#include "game/workshop/tailor_recipe.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/tables/item_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/items/equip_item.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/outfits_joins.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tools/replace_join.h"
#include "tests/support/sent_frames.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"

namespace varel::game {

// What the recipe panel asked of the stats preview and the result panel.
class RecordingTailorStats : public TailorItemStatsControlBase {
 public:
  // Tests compare these strings exactly, mostly the newest one through back(), so a changed format
  // breaks expectations such as "work 3".
  std::vector<std::string> calls;
  void InitItemStats(const EquipItem& item) override { calls.push_back("stats " + std::to_string(item.id)); }
  void ShowRoleSpineAnime(int roleid) override { calls.push_back("work " + std::to_string(roleid)); }
  void HideSpineAnime() override { calls.push_back("hide"); }
};
class RecordingTailorResult : public TailorSuccessPanelBase {
 public:
  std::vector<std::string> calls;
  void LoadItemAndShowPanel(int id, int kind) override {
    // The id is the outfit presented and kind tells the outcomes apart: the tests see kind 1 with
    // the perfect outfit 902 and kind 2 with the accident outfit 903.
    calls.push_back("made " + std::to_string(id) + " kind " + std::to_string(kind));
  }
  void HideTailorSuccessPanel() override { calls.push_back("hidden"); }
};

namespace {

using nlohmann::json;

// Recipes: a gown with perfect and accident outfits, a hat with a perfect outfit only.
constexpr int kGown = 901, kGownPerfect = 902, kGownAccident = 903, kHat = 911;
// The formula is counted through the same held map as silk and lace, though it comes from
// FormulaId and not from the Cost text.
constexpr int kFormula = 5001, kSilk = 5101, kLace = 5102;
constexpr int kLuck = 6001, kLuckBig = 6002, kGlitter = 6101, kGlitterBig = 6102;

class TailorRecipeTest : public varel::testing::UiScreen<varel::testing::PopupTest> {
 protected:
  // The tables and joins are in place before the recipe control exists, because the control's
  // add-on lists are already filled when setup ends and are built from the item rows.
  void SetUp() override {
    UiScreen::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ClothService::Create();
    EquipSyntheticDB::Create();
    // Cost and FailReturn are lists of kind_id_count entries split by "|". Kind 1 is a material
    // and kind 3 is gold, so the gown costs 3 silk, 1 lace and 2000 gold. The entries 2_7_7,
    // 1_5101, 4_1_1 and 1_x_2 are there to be ignored: another kind, a missing count or an id that
    // is no number must neither add a requirement nor change one.
    EquipSyntheticDB::gi()->Init(json{{"EquipSynthetic",
                                       {{{"Id", kGown}, {"BaseEquipId", kGown}, {"SuccessId", kGownPerfect},
                                         {"AccidentId", kGownAccident}, {"FormulaId", kFormula},
                                         {"Cost", "1_5101_3|3_0_2000|1_5102_1|2_7_7|1_5101"},
                                         {"FailReturn", "1_5101_1|3_0_500|4_1_1|1_x_2"}, {"BaseSuccessRate1", 7550},
                                         {"BaseSuccessRate2", 8300}, {"BaseSuccessRate3", 9500},
                                         {"BaseSuccessRate4", 6000}, {"BigSuccessRate", 1500}},
                                        {{"Id", kHat}, {"BaseEquipId", kHat}, {"SuccessId", 912}, {"FormulaId", kFormula},
                                         {"Cost", "1_5101_1"}, {"BaseSuccessRate1", 8000}, {"BigSuccessRate", 1700}}}}});
    // Type 9 rows are add-ons: Kind 1 raises the success rate and Kind 2 the perfect rate, by
    // Parm1 hundredths of a percent for each one used. The rows 106998, 106999, 6201 and silk must
    // stay out of both choice lists, the first two although their type and kind fit.
    json items = json::array({{{"Id", kLuck}, {"Type", 9}, {"Kind", 1}, {"Parm1", 500}, {"Quality", 2}},
                              {{"Id", kLuckBig}, {"Type", 9}, {"Kind", 1}, {"Parm1", 1000}, {"Quality", 3}},
                              {{"Id", kGlitter}, {"Type", 9}, {"Kind", 2}, {"Parm1", 1000}, {"Quality", 2}},
                              {{"Id", kGlitterBig}, {"Type", 9}, {"Kind", 2}, {"Parm1", 1500}, {"Quality", 3}},
                              {{"Id", 106998}, {"Type", 9}, {"Kind", 1}, {"Parm1", 9000}},
                              {{"Id", 106999}, {"Type", 9}, {"Kind", 2}, {"Parm1", 9000}},
                              {{"Id", 6201}, {"Type", 9}, {"Kind", 3}, {"Parm1", 100}},
                              {{"Id", kSilk}, {"Type", 4}}});
    // A table left loaded by an earlier test is dropped first, so that only the rows given here
    // are found.
    if (auto loaded = ItemDB::gi()) loaded->Reset();
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", items}});
    json texts = json::array();
    // Labels get the prefix "t" and tips the prefix "tip", so an expected string shows which text
    // id the panel picked. "t10652%" is text 106 followed by 52%.
    for (int id : {103, 172, 106, 107, 109}) texts.push_back({{"Id", id}, {"Text", "t" + std::to_string(id)}});
    for (int id : {123, 124, 126, 127, 128}) texts.push_back({{"Id", id}, {"Text", "tip" + std::to_string(id)}});
    if (auto loaded = TextDB::gi()) loaded->Reset();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", texts}});
    // Both joins read the fixture's members at the time of the call, so a test can change gold or
    // held in its body. The panel's checks follow at the next Open.
    joins.Replace(FrameJoins::Get().gold, [this] { return gold; });
    joins.Replace(OutfitsJoins::Get().materialCount, [this](int id) {
      const int* n = held.Find(id);
      return n ? *n : 0;
    });
    // The starting stock covers the gown exactly, with 3 silk, 1 lace and 2000 gold, so taking
    // away one piece or one coin is enough to block the craft. kLuckBig is left out on purpose to
    // serve as the add-on that is not held.
    held[kFormula] = 1;
    held[kSilk] = 3;
    held[kLace] = 1;
    held[kLuck] = 1;
    held[kGlitter] = 2;
    held[kGlitterBig] = 1;

    engine::GameObject* screen = Rect("Tailor", canvas);
    // The screen stays inactive while the controls are added and their fields filled, and is
    // activated only when everything the recipe control refers to is set.
    screen->SetActive(false);
    recipe = screen->AddComponent<TailorRecipeControl>();
    stats = Rect("Stats", screen)->AddComponent<RecordingTailorStats>();
    result = Rect("Result", screen)->AddComponent<RecordingTailorResult>();
    recipe->m_tailorItemStatsControl = stats;
    recipe->SuccessPanel = result;
    picker = Rect("Picker", screen)->AddComponent<TailorScrollRectSnap>();
    picker->AutoFresh = false;
    recipe->_tailorScrollRectSnap = picker;
    engine::GameObject* craft = Rect("Craft", screen);
    craft->AddComponent<engine::CanvasGroup>();
    recipe->craftBtn = craft->AddComponent<engine::Button>();
    for (auto* text : {&recipe->CoinText, &recipe->SuccessRateText, &recipe->PerfectRateText, &recipe->AddOnPanelSuccessRate,
                       &recipe->AddOnPanelPerfectRate, &recipe->previewSuccessText, &recipe->previewPerfectText,
                       &recipe->previewAccidentText})
      *text = Rect("Text", screen)->AddComponent<engine::Text>();
    recipe->AddOnItem1 = Rect("Slot1", screen);
    recipe->AddOnItem2 = Rect("Slot2", screen);
    recipe->SuccessAddItemImage = Rect("SlotIcon1", screen)->AddComponent<engine::Image>();
    recipe->PerfectAddItemImage = Rect("SlotIcon2", screen)->AddComponent<engine::Image>();
    recipe->SuccessAddItemPlusSignImage = Rect("Plus1", screen);
    recipe->PerfectAddItemPlusSignImage = Rect("Plus2", screen);
    engine::GameObject* returns = Rect("Returns", screen);
    recipe->FailReturnPanel = returns->AddComponent<engine::CanvasGroup>();
    Rect("bg", returns);
    recipe->StatsPanel = Rect("StatsGroup", screen)->AddComponent<engine::CanvasGroup>();
    screen->SetActive(true);
    driver.Step();
    // Runs after the wiring and one frame. No recipe is open yet at this point, so the craft
    // button must still be off.
    recipe->InitializeController();
  }
  // The tailor is put in focus before Init, since the odds depend on both. Tailor numbers start at
  // 1 and 0 stands for none in focus. While a craft is under way Init leaves the current recipe as
  // it is, so a call here does not guarantee that id is open afterwards.
  void Open(int id, int tailor = 1) {
    picker->FocusID = tailor;
    recipe->Init(std::make_shared<EquipItem>(id, 1, 0, 0, 0, 1));
  }
  bool CanCraft() const { return recipe->craftBtn->interactable(); }
  // The order is success rate, perfect rate, then the previews for normal, perfect and accident;
  // the expected lists in the odds test rely on it.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& text : {recipe->SuccessRateText, recipe->PerfectRateText, recipe->previewSuccessText,
                             recipe->previewPerfectText, recipe->previewAccidentText})
      out.push_back(text->text());
    return out;
  }
  // Reads only the newest request, so check HeldCount first or step past the two-second delay;
  // otherwise an earlier craft's request may be what is returned.
  c2l_synthesize_equipment Sent() const {
    c2l_synthesize_equipment sent;
    sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT));
    return sent;
  }
  void Answer(l2c_synthesize_equipment::Result outcome) {
    l2c_synthesize_equipment reply;
    reply.set_result(outcome);
    net->Receive(LOGIC_MSG_L2C_SYNTHESIZE_EQUIPMENT, reply.SerializeAsString());
    // One frame is stepped so that work handed to the main thread has run before the caller checks
    // the outcome.
    driver.Step();
  }

  engine::Ref<NetworkManager> net;
  // Equal to the gown's gold cost, which makes 2000 the lowest passing amount and 1999 the highest
  // failing one.
  int64_t gold = 2000;
  engine::OrderedMap<int, int> held;
  TailorRecipeControl* recipe = nullptr;
  RecordingTailorStats* stats = nullptr;
  RecordingTailorResult* result = nullptr;
  TailorScrollRectSnap* picker = nullptr;
};

// Success and perfect are each cut to a whole percent and capped at 100 before they are
// multiplied, which gives chances in hundredths of a percent. Normal is success times (100 -
// perfect), perfect is success times perfect, and accident is (100 - success) times perfect. What
// is left of 10000 is plain failure.
TEST(TailorOddsTest, RatesCapAndTheChancesUseTheWholePercentSuccess) {
  struct Case {
    int base, big;
    std::vector<std::pair<int, int>> success, perfect;  // (Parm1-bearing item, count)
    // The success rate keeps its hundredths and may pass 10000, while p is already a whole percent
    // with the cap applied.
    float s;
    int p;
    int64_t normal, perfectChance, accident;
  };
  EquipSyntheticModel recipe;
  recipe.BaseSuccessRate1 = 0;
  if (auto loaded = ItemDB::gi()) loaded->Reset();
  ItemDB::Create();
  ItemDB::gi()->Init(json{{"Item", {{{"Id", 1}, {"Parm1", 500}}, {{"Id", 2}, {"Parm1", 1000}}}}});
  // First row: 7550 + 500 = 8050 counts as 80, and (1500 + 2 * 1000) / 100 = 35, so 80 * 65 =
  // 5200, 80 * 35 = 2800 and 20 * 35 = 700. Third row: 10500 is reported uncapped but counts as
  // 100, leaving no accident, and 2599 is cut to 25, not rounded to 26. Fourth row: 11000 is
  // capped to a perfect rate of 100, so no normal outcome remains.
  const std::vector<Case> cases = {
      {7550, 1500, {{1, 1}}, {{2, 2}}, 8050, 35, 5200, 2800, 700},
      {8300, 1700, {}, {}, 8300, 17, 6889, 1411, 289},
      {9500, 2599, {{2, 1}}, {}, 10500, 25, 7500, 2500, 0},
      {6000, 9000, {}, {{2, 2}}, 6000, 100, 0, 6000, 4000},
      {6000, 100, {{3, 5}, {1, 0}}, {}, 6000, 1, 5940, 60, 40},  // a missing row and a count of 0 add nothing
  };
  for (const Case& c : cases) {
    recipe.BaseSuccessRate1 = c.base;
    recipe.BigSuccessRate = c.big;
    engine::OrderedMap<int, int> success, perfect;
    for (auto [id, n] : c.success) success[id] = n;
    for (auto [id, n] : c.perfect) perfect[id] = n;
    const TailorOdds odds = TailorRecipeControl::Odds(recipe, 1, success, perfect);
    EXPECT_FLOAT_EQ(odds.success, c.s) << c.base;
    EXPECT_EQ(odds.perfect, c.p) << c.base;
    EXPECT_EQ(odds.normalChance, c.normal) << c.base;
    EXPECT_EQ(odds.perfectChance, c.perfectChance) << c.base;
    EXPECT_EQ(odds.accidentChance, c.accident) << c.base;
  }
  EXPECT_EQ(TailorRecipeControl::Odds(recipe, 9, {}, {}).success, 0) << "no ninth tailor";
  // This test has no fixture to replace the rows, so it drops its own table for whatever runs
  // next.
  ItemDB::gi()->Reset();
}

TEST_F(TailorRecipeTest, TheOddsFollowTheTailorAndTheAddOnsInTheirTexts) {
  Open(kGown, 1);
  recipe->SuccessSelected(kLuck, 1);
  recipe->PerfectSelected(kGlitter, 2);
  // The rate line shows the exact 80.5%, while the previews start from the whole 80: 80 * 35 =
  // 2800 gives 28%, where 80.5 would give 28.2%.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"80.5%", "35%", "t10652%", "t10728%", "t1097%"}));
  EXPECT_EQ(recipe->AddOnPanelSuccessRate->text(), "t103：80.5%");
  EXPECT_EQ(recipe->AddOnPanelPerfectRate->text(), "t172：35%");
  // The two slots are cleared differently: the success slot by id 0, the perfect slot by a count
  // of 0 for the item to be removed.
  recipe->SuccessSelected(0, 0);
  recipe->PerfectSelected(kGlitter, 0);
  picker->FocusID = 2;
  // Writing FocusID alone does not redo the texts, so the refresh is asked for here. Tailor 2 has
  // 8300, giving 83 * 85 = 7055, 83 * 15 = 1245 and 17 * 15 = 255, shown to one decimal with
  // halves rounded up: 70.6%, 12.5% and 2.6%.
  recipe->RefreshItemSelect();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"83%", "15%", "t10670.6%", "t10712.5%", "t1092.6%"}));
}

TEST_F(TailorRecipeTest, ARecipeNeedsItsFormulaMaterialsAndGold) {
  EXPECT_FALSE(CanCraft()) << "no recipe open yet";
  Open(kGown);
  EXPECT_TRUE(CanCraft()) << "gold equal to the cost is enough";
  EXPECT_EQ(recipe->CoinText->text(), "2000");
  EXPECT_EQ(recipe->matRequireDic.size(), 2u) << "other kinds and short entries are no cost";
  EXPECT_EQ(recipe->returnDic.size(), 2u);
  // Returned gold is kept under key 0 beside the material ids, so the two entries are silk and
  // gold.
  EXPECT_EQ(*recipe->returnDic.Find(0), 500);
  EXPECT_TRUE(recipe->AddOnItem2->activeSelf()) << "the gown has an accident outfit";

  struct Case {
    const char* what;
    int64_t gold;
    int formula, lace;
    bool formulaOk, matsOk, goldOk;
    int tip;
  };
  // The last case lacks everything at once and still expects tip 126, which fixes that a missing
  // formula is reported ahead of materials and gold.
  for (const Case& c : {Case{"one gold short", 1999, 1, 1, true, true, false, 128},
                        Case{"lace missing", 2000, 1, 0, true, false, true, 127},
                        Case{"formula held at 0", 0, 0, 0, false, false, false, 126}}) {
    gold = c.gold;
    held[kFormula] = c.formula;
    held[kLace] = c.lace;
    // The three flags are worked out when a recipe opens, so the changed stock needs a new Open
    // before it is checked.
    Open(kGown);
    EXPECT_FALSE(CanCraft()) << c.what;
    EXPECT_EQ(recipe->hasFormula, c.formulaOk) << c.what;
    EXPECT_EQ(recipe->enoughMats, c.matsOk) << c.what;
    EXPECT_EQ(recipe->enoughGold, c.goldOk) << c.what;
    // The handler is called directly, past the disabled button, because it has to refuse by itself
    // and say why.
    recipe->OnCraftBtnClick();
    EXPECT_EQ(Queued().back(), "tip" + std::to_string(c.tip)) << c.what;
  }
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT), 0);

  // Gold and lace are still 0 from the last case. The hat asks for one silk and its formula only,
  // so restoring the formula is enough.
  held[kFormula] = 1;
  Open(kHat);
  EXPECT_EQ(recipe->CoinText->text(), "0") << "no gold entry costs nothing";
  EXPECT_TRUE(CanCraft());
  EXPECT_FALSE(recipe->AddOnItem2->activeSelf()) << "a perfect outfit alone gives no perfect slot";
}

TEST_F(TailorRecipeTest, TheSuccessSlotHoldsOneAddOnThePerfectSlotShowsTheStrongest) {
  // Both lists put the stronger add-on first.
  EXPECT_EQ(recipe->SuccessRateAdditionList, (std::vector<int>{kLuckBig, kLuck})) << "tutorial items never offered";
  EXPECT_EQ(recipe->PerfectRateAdditionList, (std::vector<int>{kGlitterBig, kGlitter}));
  Open(kGown);
  recipe->SuccessSelected(kLuck, 1);
  EXPECT_EQ(recipe->SelectedSuccessAddItem, kLuck);
  EXPECT_FALSE(recipe->SuccessAddItemPlusSignImage->activeSelf());
  recipe->SuccessSelected(0, 0);
  EXPECT_TRUE(recipe->SelectedSuccessAddItemDic.empty());
  EXPECT_TRUE(recipe->SuccessAddItemPlusSignImage->activeSelf());
  // The perfect slot keeps several add-ons together and shows the strongest single item, not the
  // largest sum: two kGlitter add 2000 and one kGlitterBig adds 1500, yet kGlitterBig is shown.
  // Taking it away falls back to kGlitter, which is still chosen.
  recipe->PerfectSelected(kGlitter, 2);
  recipe->PerfectSelected(kGlitterBig, 1);
  EXPECT_EQ(recipe->SelectedPerfectAddItem, kGlitterBig);
  recipe->PerfectSelected(kGlitterBig, 0);
  EXPECT_EQ(recipe->SelectedPerfectAddItem, kGlitter);
  recipe->PerfectSelected(kGlitter, 0);
  EXPECT_EQ(recipe->SelectedPerfectAddItem, 0);
  EXPECT_TRUE(recipe->PerfectAddItemPlusSignImage->activeSelf());
}

TEST_F(TailorRecipeTest, AddOnEntriesToggleCountUpToTheHeldAndStayOffWhenNotHeld) {
  // Both events write to one list, so the order across the two kinds of entry is checked as well.
  std::vector<std::pair<int, int>> raised;
  Messenger::AddEventListener(Notif::TAILOR_SELECT_SUCCESS_ADDON_ITEM, this,
                              CallBack<int, int>([&](int id, int n) { raised.emplace_back(id, n); }));
  Messenger::AddEventListener(Notif::TAILOR_SELECT_PERFECT_ADDON_ITEM, this,
                              CallBack<int, int>([&](int id, int n) { raised.emplace_back(id, n); }));
  engine::GameObject* list = Rect("List", canvas);
  auto entry = [&](int id, bool success) {
    auto* item = Rect("Entry", list)->AddComponent<TailorAddOnItem>();
    // The entry raises its event by this name, which must match the Notif constant listened to
    // above. The last argument selects the on/off behaviour of success entries over the counting
    // of perfect ones.
    item->Init(id, 0, success ? "TAILOR_SELECT_SUCCESS_ADDON_ITEM" : "TAILOR_SELECT_PERFECT_ADDON_ITEM", success);
    return item;
  };
  TailorAddOnItem* luck = entry(kLuck, true);
  TailorAddOnItem* luckBig = entry(kLuckBig, true);
  luck->OnThisBtnClicked();
  luckBig->OnThisBtnClicked();
  EXPECT_TRUE(luck->this_selected);
  EXPECT_FALSE(luckBig->can_select) << "not held";
  // The second tap switches the entry off and raises 0, 0, the same pair that empties the success
  // slot in SuccessSelected.
  luck->OnThisBtnClicked();
  EXPECT_FALSE(luck->this_selected);
  TailorAddOnItem* glitter = entry(kGlitter, false);
  // Nothing is raised by a minus at 0, by the third plus with two held, or by the tap at the held
  // count. The four calls that do change the count give 1, 2, 1 and 0.
  glitter->minusClick();
  glitter->plusClick();
  glitter->plusClick();
  glitter->plusClick();
  EXPECT_EQ(glitter->itemUsingCount, 2) << "stops at the held count";
  glitter->OnThisBtnClicked();
  glitter->minusClick();
  glitter->minusClick();
  EXPECT_FALSE(glitter->this_selected);
  EXPECT_EQ(raised, (std::vector<std::pair<int, int>>{{kLuck, 1}, {0, 0}, {kGlitter, 1}, {kGlitter, 2}, {kGlitter, 1},
                                                       {kGlitter, 0}}));
  // The listeners capture the local list by reference and must be gone before it goes out of
  // scope.
  Messenger::ClearListener(this);
}

TEST_F(TailorRecipeTest, ACraftLeavesTwoSecondsAfterTheTapAndPresentsTheTappedRecipe) {
  Open(kGown, 3);
  recipe->SuccessSelected(kLuck, 1);
  recipe->PerfectSelected(kGlitter, 2);
  recipe->OnCraftBtnClick();
  EXPECT_FALSE(CanCraft());
  EXPECT_EQ(stats->calls.back(), "work 3");
  // The tailor is changed after the tap as well, so the tailor_idx of 3 checked below shows that
  // the request carries the tailor of the tap and not the one in focus when it is sent.
  picker->FocusID = 1;
  Open(kHat);  // a tap elsewhere while the craft is under way
  EXPECT_EQ(recipe->_equipItem->id, kGown);
  // 1.9 seconds lie just before the delay's end and 0.2 more just past it, which pins the sending
  // to about two seconds after the tap.
  driver.StepSeconds(1.9f);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT), 0);
  driver.StepSeconds(0.2f);
  const c2l_synthesize_equipment sent = Sent();
  EXPECT_EQ(sent.equipment_id(), kGown);
  EXPECT_EQ(sent.tailor_idx(), 3);
  ASSERT_EQ(sent.consumables_size(), 2);
  // The success add-on goes first and the perfect one second, each with its count.
  EXPECT_EQ(sent.consumables(1).item_id(), kGlitter);
  EXPECT_EQ(sent.consumables(1).item_count(), 2);
  int finished = 0;
  Messenger::AddEventListener("TAILFINISH", this, CallBack<>([&] { ++finished; }));
  Answer(l2c_synthesize_equipment::SYNTHESIZE_RESULT_SURPRISE);
  // An accident presents the recipe's AccidentId, 903, even though the hat was tapped in the
  // meantime.
  EXPECT_EQ(result->calls.back(), "made 903 kind 2");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(recipe->_equipItem, nullptr);
  EXPECT_FLOAT_EQ(recipe->StatsPanel->alpha(), 0);
  EXPECT_FALSE(CanCraft()) << "the recipe is closed with the outcome";
  Messenger::ClearListener(this);

  Open(kHat);
  EXPECT_EQ(recipe->_equipItem->id, kHat) << "the outcome ends the craft";
}

TEST_F(TailorRecipeTest, AFailureTipsAtOnceAndPopsTheReturnsLaterAnErrorOnlyTips) {
  Open(kGown);
  recipe->OnCraftBtnClick();
  driver.StepSeconds(2.1f);
  Answer(l2c_synthesize_equipment::SYNTHESIZE_RESULT_NORMAL_FAILED);
  EXPECT_EQ(Queued().back(), "tip123");
  // The tip comes with the answer, but the returned materials show only after a delay that ends
  // within 0.8 seconds.
  EXPECT_FLOAT_EQ(recipe->FailReturnPanel->alpha(), 0);
  driver.StepSeconds(0.8f);
  EXPECT_FLOAT_EQ(recipe->FailReturnPanel->alpha(), 1);

  Open(kGown);
  EXPECT_FLOAT_EQ(recipe->FailReturnPanel->alpha(), 0) << "the next recipe hides the returns";
  recipe->OnCraftBtnClick();
  driver.StepSeconds(2.1f);
  // An error reply in place of a result must end the craft too, with tip 124 and no outfit
  // presented.
  net->ReceiveError(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT);
  driver.Step();
  EXPECT_EQ(Queued().back(), "tip124");
  EXPECT_EQ(result->calls.back(), "hidden") << "no result panel";
}

TEST_F(TailorRecipeTest, TheTutorialCraftsWithItsOwnAddOnsAndAnUnsentCraftReopensTheRecipe) {
  // With the guide in its tailoring section the request carries 106998 and 106999 whatever the
  // player chose. Neither is in the held map, and the kLuck selected below is not sent.
  varel::testing::ReplaceJoin tailoring{AccountJoins::Get().runningGuide, [] {
    return std::optional<int>(TailorRecipeControl::kTailorGuideSection);
  }};
  Open(kGown);
  recipe->SuccessSelected(kLuck, 1);
  recipe->OnCraftBtnClick();
  driver.StepSeconds(2.1f);
  c2l_synthesize_equipment sent = Sent();
  ASSERT_EQ(sent.consumables_size(), 2);
  EXPECT_EQ(sent.consumables(0).item_id(), 106998);
  EXPECT_EQ(sent.consumables(1).item_id(), 106999);
  Answer(l2c_synthesize_equipment::SYNTHESIZE_RESULT_BIG_SUCCEED);
  EXPECT_EQ(result->calls.back(), "made 902 kind 1");

  Open(kGown, 0);  // no tailor in focus
  recipe->OnCraftBtnClick();
  driver.StepSeconds(2.1f);
  // The count is still 1 from the tutorial craft, so no request went out without a tailor. The
  // recipe must be given back at the end of the delay, or the panel would stay locked waiting for
  // an answer that cannot come.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT), 1);
  EXPECT_EQ(recipe->_equipItem->id, kGown);
  EXPECT_TRUE(CanCraft()) << "the recipe is open again";
}

// The panel closed, or closed and opened again, before the outcome came: the outcome is the earlier opening's.
// It presents nothing (what was made is in the inventory), tells only what a tip tells whatever is shown, and
// gives the craft back, so the panel shown next takes a recipe and crafts.
TEST_F(TailorRecipeTest, AnOutcomeForAnEndedOpeningPresentsNothingAndGivesTheCraftBack) {
  struct Case {
    const char* name;
    l2c_synthesize_equipment::Result outcome;  // SYNTHESIZE_RESULT_NO_FORMULA: a refusal
    // An empty tip means that the outcome must add no tip at all.
    std::string tip;
    bool openedBeforeTheAnswer;
  };
  const Case cases[] = {
      {"normal", l2c_synthesize_equipment::SYNTHESIZE_RESULT_NORMAL_SUCCEED, "", false},
      {"perfect, opened again", l2c_synthesize_equipment::SYNTHESIZE_RESULT_BIG_SUCCEED, "", true},
      {"accident", l2c_synthesize_equipment::SYNTHESIZE_RESULT_SURPRISE, "", false},
      {"failed, opened again", l2c_synthesize_equipment::SYNTHESIZE_RESULT_NORMAL_FAILED, "tip123", true},
      {"refused", l2c_synthesize_equipment::SYNTHESIZE_RESULT_NO_FORMULA, "tip124", false},
  };
  engine::GameObject* screen = recipe->gameObject();
  int sent = 0;
  // All cases share one panel, so a craft not given back in one case would block the Open of the
  // next. Each case sends exactly one request, which the running count checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!screen->activeSelf()) screen->SetActive(true);
    Open(kGown, 2);
    recipe->OnCraftBtnClick();
    driver.StepSeconds(2.1f);
    ASSERT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT), ++sent);
    // Closed after the request has gone but before its answer, so the craft is still awaited when
    // the screen is hidden.
    screen->SetActive(false);
    if (c.openedBeforeTheAnswer) {
      screen->SetActive(true);
      EXPECT_EQ(recipe->_equipItem, nullptr) << "each opening starts with no recipe";
      Open(kHat);
      EXPECT_EQ(recipe->_equipItem, nullptr) << "no recipe while the earlier craft is awaited";
    }
    // Calls made by opening and closing are dropped, so only what the answer causes is judged.
    result->calls.clear();
    const size_t tips = Queued().size();
    Answer(c.outcome);
    // As long as the wait that shows the returns in the failure test, so returns popped late would
    // be caught here too.
    driver.StepSeconds(0.8f);
    // Only calls starting with "made" are forbidden; hiding the result panel is allowed.
    for (const auto& call : result->calls) EXPECT_NE(call.rfind("made", 0), 0u) << call;
    if (c.tip.empty()) EXPECT_EQ(Queued().size(), tips);
    else EXPECT_EQ(Queued().back(), c.tip);
    EXPECT_FLOAT_EQ(recipe->FailReturnPanel->alpha(), 0) << "no returns popped";

    screen->SetActive(true);
    // When the panel was opened again before the answer, this same Open was turned down; it must
    // succeed now that the outcome has ended the craft.
    Open(kHat);
    ASSERT_NE(recipe->_equipItem, nullptr);
    EXPECT_EQ(recipe->_equipItem->id, kHat);
    EXPECT_TRUE(CanCraft());
  }
  // A craft tapped but not yet sent when the panel closes holds nothing: nothing goes, the next opening crafts.
  Open(kGown);
  recipe->OnCraftBtnClick();
  // One second is inside the delay, and the two that pass while closed take the total to three,
  // well past the moment the request would have left.
  driver.StepSeconds(1);
  screen->SetActive(false);
  driver.StepSeconds(2);
  screen->SetActive(true);
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT), sent);
  Open(kHat);
  ASSERT_NE(recipe->_equipItem, nullptr);
  recipe->OnCraftBtnClick();
  driver.StepSeconds(2.1f);
  // Exactly one more request shows that the dropped craft neither blocks the new one nor goes out
  // late beside it.
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SYNTHESIZE_EQUIPMENT), sent + 1);
}

}  // namespace
}  // namespace varel::game

ENGINE_REGISTER(varel::game::RecordingTailorStats, varel::game::TailorItemStatsControlBase) {}
ENGINE_REGISTER(varel::game::RecordingTailorResult, varel::game::TailorSuccessPanelBase) {}
