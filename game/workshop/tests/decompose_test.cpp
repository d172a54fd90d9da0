// Decomposition: the totals of a choice (spare copies, cost, yield), the quick choice by rarity, the count
// picker's limits, the request and what it may send, and the one refresh after a burst of pushes.
#include "game/workshop/decompose.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/items/equip_item.h"
#include "game/outfits/cloth_service.h"
#include "game/outfits/outfits_joins.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/sent_frames.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

// The names carry the rarity the panel counts by: Quality 2 is tallied as R and 3 as SR. Hat and
// scarf share Position 1 and coat and skirt Position 3, so the two R pieces sit in different
// parts, which the quick choice test relies on.
constexpr int kRHat = 801, kSRCoat = 802, kSSRScarf = 803, kRSkirt = 804;

// Builds a decompose screen over small hand-written tables. Tests change `owned` and `gold`, or
// write straight into the controller's choice map, then call the controller's methods and read its
// texts, its button and the requests held by the network manager.
class DecomposeTest : public varel::testing::UiScreen<varel::testing::PopupTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ClothService::Create();
    ItemEquipDB::Create();
    // The tables must be loaded before the screen is activated, since its first totals already
    // depend on rarity and on the owned pieces.
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", kRHat}, {"Position", 1}, {"Quality", 2}},
                                   {{"Id", kSRCoat}, {"Position", 3}, {"Quality", 3}},
                                   {{"Id", kSSRScarf}, {"Position", 1}, {"Quality", 4}},
                                   {{"Id", kRSkirt}, {"Position", 3}, {"Quality", 2}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item",
                             {{{"Id", kRHat}, {"DecomposeCost", "3_0_500"}, {"DecomposeReturn", "1_501_3|1_502_1"}},
                              {{"Id", kSRCoat}, {"DecomposeCost", "3_0"}, {"DecomposeReturn", "1_501_2"}},
                              {{"Id", kSSRScarf}},
                              {{"Id", kRSkirt}}}}});
    TextDB::gi()->Reset();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2417}, {"Text", "spare"}}}}});
    // Both replacements capture the fixture and read its members on each call, so a test that
    // assigns `owned` or `gold` later changes what the controller sees next without replacing the
    // join again.
    joins.Replace(OutfitsJoins::Get().ownedOutfits, [this] { return owned; });
    joins.Replace(FrameJoins::Get().gold, [this] { return gold; });
    // One copy of each piece is kept back, so the spare copies are 4 + 2 + 0 + 1 = 7. The scarf,
    // held once, can never add to a total.
    owned = {Piece(kRHat, 5), Piece(kSRCoat, 3), Piece(kSSRScarf, 1), Piece(kRSkirt, 2)};

    engine::GameObject* screen = Rect("Decompose", canvas);
    screen->SetActive(false);  // wired first, as a template is
    controller = screen->AddComponent<DecomposeController>();
    controller->selectedText = Rect("Selected", screen)->AddComponent<engine::Text>();
    controller->costText = Rect("Cost", screen)->AddComponent<engine::Text>();
    engine::GameObject* confirm = Rect("Confirm", screen);
    confirm->AddComponent<engine::CanvasGroup>();
    controller->ConfirmBtn = confirm->AddComponent<engine::Button>();
    controller->qualityPopUpPanel = Rect("Quality", screen);
    controller->SRCountText = Rect("SR", screen)->AddComponent<engine::Text>();
    controller->RCountText = Rect("R", screen)->AddComponent<engine::Text>();
    engine::GameObject* result = Rect("Result", screen);
    controller->DecomposeSuccess = result->AddComponent<engine::CanvasGroup>();
    controller->DecomposeSuccessWindow = Rect("Frame", result)->rectTransform();
    screen->SetActive(true);
    // Activation and this step bring the controller to its opening state. The first test reads
    // "0/7" and both rarity maximums without calling anything on the controller first.
    driver.Step();
  }
  // Only the id and the number of copies vary; the other constructor arguments stay fixed because
  // no test here depends on them.
  static std::shared_ptr<EquipItem> Piece(int id, int amount) { return std::make_shared<EquipItem>(id, 1, 0, amount, 0, 1); }
  bool CanDecompose() const { return controller->ConfirmBtn->interactable(); }
  // Reads the latest decomposition request as pairs of outfit id and count, in the order sent. An
  // unreadable frame gives an empty list, as an empty request would, so checks that nothing went
  // out use HeldCount instead.
  std::vector<std::pair<int, int>> Sent() const {
    c2l_sublime_equipment sent;
    std::vector<std::pair<int, int>> out;
    if (!sent.ParseFromString(varel::testing::LastHeld(LOGIC_MSG_C2L_SUBLIME_EQUIPMENT))) return out;
    for (const auto& e : sent.equipments()) out.emplace_back(e.equipment_id(), e.equipment_count());
    return out;
  }

  engine::Ref<NetworkManager> net;
  std::vector<std::shared_ptr<EquipItem>> owned;
  int64_t gold = 5000;
  DecomposeController* controller = nullptr;
};

TEST_F(DecomposeTest, AChoiceCountsSpareCopiesCostsGoldAndPreviewsItsYield) {
  EXPECT_EQ(controller->selectedText->text(), "0/7");
  EXPECT_FALSE(CanDecompose()) << "nothing chosen";
  // R spares are the hat's 4 plus the skirt's 1; SR spares are the coat's 2. The scarf's Quality 4
  // enters neither count.
  EXPECT_EQ(controller->maxRCount, 5);
  EXPECT_EQ(controller->maxSRCount, 2);
  controller->ItemSelectedToDecompose[kRHat] = 2;
  // An entry of zero must behave as no choice: the total stays at 2, the cost at 2 × 500 = 1000,
  // and item 501 at 2 × 3 = 6 with nothing from the coat.
  controller->ItemSelectedToDecompose[kSRCoat] = 0;
  controller->UpdateTotalSelected();
  EXPECT_EQ(controller->selectedText->text(), "2/7");
  EXPECT_EQ(controller->costText->text(), "1000");
  // The map is searched rather than indexed, and -1 stands for a missing key, so an absent yield
  // fails as a plain mismatch instead of dereferencing null.
  EXPECT_EQ(controller->DecomposeResult.Find(501) ? *controller->DecomposeResult.Find(501) : -1, 6);
  EXPECT_EQ(controller->DecomposeResult.Find(502) ? *controller->DecomposeResult.Find(502) : -1, 2);
  EXPECT_TRUE(CanDecompose());
  // One below the cost of 1000 pins the boundary: 5000 gold allowed the craft of this same choice,
  // 999 must not. The button is both disabled and dimmed to half alpha.
  gold = 999;
  controller->UpdateTotalSelected();
  EXPECT_FALSE(CanDecompose()) << "gold short of the cost";
  EXPECT_FLOAT_EQ(controller->ConfirmBtn->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 0.5f);
}

TEST_F(DecomposeTest, TheQuickChoiceReplacesTheChoiceByRarityAcrossParts) {
  // A coat chosen singly beforehand shows that closing the window rebuilds the whole choice. With
  // only R ticked, the hat gets 4 and the skirt 1, and the coat's entry is gone rather than set to
  // zero.
  controller->ItemSelectedToDecompose[kSRCoat] = 1;
  controller->ShowSelectQualityWindow();
  EXPECT_EQ(controller->RCountText->text(), "spare: 5");
  EXPECT_EQ(controller->SRCountText->text(), "spare: 2");
  controller->RselectClick();
  controller->SelectPanelClose();
  EXPECT_FALSE(controller->qualityPopUpPanel->activeSelf());
  EXPECT_EQ(controller->ItemSelectedToDecompose.Find(kRHat) ? *controller->ItemSelectedToDecompose.Find(kRHat) : -1, 4);
  EXPECT_EQ(controller->ItemSelectedToDecompose.Find(kRSkirt) ? *controller->ItemSelectedToDecompose.Find(kRSkirt) : -1, 1);
  EXPECT_EQ(controller->ItemSelectedToDecompose.Find(kSRCoat), nullptr) << "the one-by-one choice is replaced";
  // The earlier R tick must not survive reopening. If it did, closing without a new tick would
  // select 5 copies again instead of 0.
  controller->ShowSelectQualityWindow();
  controller->SelectPanelClose();
  EXPECT_EQ(controller->selected, 0) << "no tick clears the choice";
}

TEST_F(DecomposeTest, ThePickerHoldsItsCountBetweenNoneAndTheSpareCopies) {
  engine::GameObject* holder = Rect("Picker", canvas);
  holder->AddComponent<engine::CanvasGroup>();
  auto* picker = holder->AddComponent<DecomposePopUpWindowControl>();
  picker->ItemSelectedNum = Rect("Input", holder)->AddComponent<engine::InputField>();
  picker->SelectedSlider = Rect("Slider", holder)->AddComponent<engine::Slider>();
  picker->Open(owned[0], 1, nullptr);
  EXPECT_FLOAT_EQ(picker->SelectedSlider->maxValue(), 4);
  struct Case {
    std::string typed;
    int count;
  };
  // Typed text is clamped to 0 through 4 for five hats: 9 becomes 4, while -3 and text that is no
  // number become 0. The field is rewritten with the held count, so it never shows a value that
  // would not be confirmed.
  for (const Case& c : {Case{"9", 4}, Case{"x", 0}, Case{"-3", 0}, Case{"3", 3}}) {
    picker->OnInputFiledValueChanged(c.typed);
    EXPECT_EQ(picker->currentNum, c.count) << c.typed;
    EXPECT_EQ(picker->ItemSelectedNum->text(), std::to_string(c.count));
  }
  // From 3 the first press reaches the limit of 4 and the second must leave it there.
  picker->OnPlusBtnClicked();
  picker->OnPlusBtnClicked();
  EXPECT_EQ(picker->currentNum, 4);
  // A slider position between whole numbers is cut down, not rounded: 2.7 gives 2.
  picker->OnValueChanged(2.7f);
  EXPECT_EQ(picker->currentNum, 2);
  // Confirming writes the count into the controller's choice, refreshes its total and stops the
  // picker from taking touches.
  picker->OnConfirmBtnClicked();
  EXPECT_EQ(*controller->ItemSelectedToDecompose.Find(kRHat), 2);
  EXPECT_EQ(controller->selected, 2);
  EXPECT_FALSE(holder->GetComponent<engine::CanvasGroup>()->blocksRaycasts());
}

// The picker stays open over a decomposition: what it counts up to and confirms is what the account holds
// once the answer has replaced the outfit's record, never what it held when the picker opened.
TEST_F(DecomposeTest, ThePickerCountsTheCopiesHeldAfterADecompositionNotThoseItOpenedOn) {
  engine::GameObject* holder = Rect("Picker", canvas);
  holder->AddComponent<engine::CanvasGroup>();
  auto* picker = holder->AddComponent<DecomposePopUpWindowControl>();
  picker->PlusBtn = Rect("Plus", holder)->AddComponent<engine::Button>();
  struct Case {
    int copies, decomposed, typed;
    int afterPlus;  // the count once the answer has left copies − decomposed
  };
  // In the first case 2 − 1 leaves one copy and nothing spare, so plus stays at 0. In the second 5
  // − 2 leaves three copies and two spare, so the 3 typed while four were spare has to drop to 2.
  for (const Case& c : {Case{2, 1, 0, 0}, Case{5, 2, 3, 2}}) {
    SCOPED_TRACE(c.copies);
    log.Clear();
    owned[0] = Piece(kRHat, c.copies);
    picker->Open(owned[0], 0, nullptr);
    picker->OnInputFiledValueChanged(std::to_string(c.typed));
    controller->ItemSelectedToDecompose.Clear();
    controller->ItemSelectedToDecompose[kRHat] = c.decomposed;
    controller->OnDecomposeBtnClicked();
    ASSERT_EQ(Sent(), (std::vector<std::pair<int, int>>{{kRHat, c.decomposed}}));
    // Later counts are compared with this one, which keeps the check independent of requests sent
    // by an earlier case.
    const int sent = varel::testing::HeldCount(LOGIC_MSG_C2L_SUBLIME_EQUIPMENT);
    l2c_sublime_equipment done;
    done.set_result(l2c_sublime_equipment::SUBLIME_RESULT_SUCCEED);
    net->Receive(LOGIC_MSG_L2C_SUBLIME_EQUIPMENT, done.SerializeAsString());
    // The record is a new object, not a changed amount in the old one. A picker that kept using
    // the pointer it was opened with would go on counting the old copies.
    owned[0] = Piece(kRHat, c.copies - c.decomposed);  // the inventory's new record
    driver.Step();
    EXPECT_TRUE(controller->ItemSelectedToDecompose.empty());

    picker->OnPlusBtnClicked();
    EXPECT_EQ(picker->currentNum, c.afterPlus);
    EXPECT_FALSE(picker->PlusBtn->interactable()) << "nothing more is spare";
    picker->OnConfirmBtnClicked();
    EXPECT_EQ(*controller->ItemSelectedToDecompose.Find(kRHat), c.afterPlus);
    controller->OnDecomposeBtnClicked();
    // A confirmed count of 0 leaves an entry in the choice, yet no request may go out for it and
    // no error may be logged.
    const int more = c.afterPlus > 0 ? 1 : 0;
    EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SUBLIME_EQUIPMENT), sent + more);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    if (more) {
      EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{kRHat, c.afterPlus}}));
      net->Receive(LOGIC_MSG_L2C_SUBLIME_EQUIPMENT, done.SerializeAsString());
      driver.Step();
    }
  }
}

TEST_F(DecomposeTest, TheRequestSendsChosenCopiesNeverTheLastAndSaysWhenNothingIsChosen) {
  controller->OnDecomposeBtnClicked();
  EXPECT_EQ(Queued(), std::vector<std::string>{"尚未选择分解物品"});
  EXPECT_EQ(varel::testing::HeldCount(LOGIC_MSG_C2L_SUBLIME_EQUIPMENT), 0);
  controller->ItemSelectedToDecompose[kSRCoat] = 0;
  controller->ItemSelectedToDecompose[kRHat] = 4;
  controller->ItemSelectedToDecompose[kRSkirt] = 1;
  // With three hats left, the stored choice of 4 is cut to 2 as the request is built, so one copy
  // remains. The coat's zero entry is left out altogether.
  owned[0] = Piece(kRHat, 3);  // copies went elsewhere since the choice was made
  controller->OnDecomposeBtnClicked();
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{kRHat, 2}, {kRSkirt, 1}}));
  EXPECT_FALSE(CanDecompose());
  net->ReceiveError(LOGIC_MSG_C2L_SUBLIME_EQUIPMENT);
  driver.Step();
  EXPECT_EQ(Queued().back(), "分解出现了一些意外，返回值有问题");
  // A failed request keeps the choice as the player made it: still 4, not the 2 that were sent.
  EXPECT_EQ(*controller->ItemSelectedToDecompose.Find(kRHat), 4);
}

TEST_F(DecomposeTest, SuccessOpensTheResultWindowAndABurstOfPushesRefreshesOnce) {
  controller->ItemSelectedToDecompose[kRHat] = 4;
  controller->UpdateTotalSelected();
  controller->DecomposeSuccessResult();
  EXPECT_FLOAT_EQ(controller->DecomposeSuccess->alpha(), 1);
  // The window is visible at once but takes no input until it has finished opening, which the 0.4
  // seconds below cover.
  EXPECT_FALSE(controller->DecomposeSuccess->interactable());
  driver.StepSeconds(0.4f);
  EXPECT_TRUE(controller->DecomposeSuccess->blocksRaycasts());
  EXPECT_TRUE(controller->ItemSelectedToDecompose.empty());
  owned[0] = Piece(kRHat, 1);
  for (int i = 0; i < 3; ++i)
    Messenger::DispatchEvent<std::shared_ptr<EquipItem>, std::shared_ptr<EquipItem>>("EQUIPMENT_INFO_UPDATED", nullptr,
                                                                                      owned[0]);
  // The pushes only mark a refresh as due. The text still reads "4/7" although the choice is
  // already empty and the hats are down to one.
  EXPECT_TRUE(controller->updating);
  EXPECT_EQ(controller->selectedText->text(), "4/7");
  driver.StepSeconds(0.3f);
  EXPECT_FALSE(controller->updating);
  // The single refresh recounts from the current records: 0 hats, 2 coats, 0 scarves and 1 skirt
  // spare make 3.
  EXPECT_EQ(controller->selectedText->text(), "0/3");
  controller->CloseSuccessPanel();
  EXPECT_FALSE(controller->DecomposeSuccess->blocksRaycasts());
}

}  // namespace
}  // namespace varel::game
