// The sweep result view from its own template: the single and the list layouts, lines only for the results
// that came, totals, the owned gold, the fades, and the chapter service's sweep opening it.
#include "game/stages/sweep_view.h"

#include <nlohmann/json.hpp>

#include "config/stage_data_db.h"
#include "core/main_thread_dispatcher.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/items/inventory_service.h"
#include "game/stages/chapter_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/tests/popup_support.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::testing {
namespace {

namespace g = varel::game;
using nlohmann::json;

// Builds one sweep's rewards the way the server lists them: an experience element, a coin element,
// then one element per item. Experience and gold are added even when 0, and a repeated item id
// stays as its own element, so any merging is left to the code under test.
g::SweepResponseResult Result(int64_t exp, int64_t gold, std::vector<std::pair<int, int64_t>> items) {
  std::vector<PTGameElement> elements;
  auto add = [&](GameElementType type, int id, int64_t count) {
    PTGameElement& e = elements.emplace_back();
    e.set_etype(type);
    e.set_nid(id);
    e.set_ncount(count);
  };
  add(GAME_ELE_T_PROTAGONIST_EXP, 0, exp);
  add(GAME_ELE_T_COIN, 0, gold);
  for (auto [id, count] : items) add(GAME_ELE_T_ITEM, id, count);
  g::SweepResponseResult result;
  result.Init(elements);
  return result;
}

class SweepViewTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // The text table is dropped and made anew after the base set-up. Text 2125 carries the sweep
    // number in its <p1> slot, which is where "Sweep 2" comes from below.
    g::TextDB::gi()->Reset();
    g::TextDB::Create();
    g::TextDB::gi()->Init(json{{"Text", {{{"Id", 2125}, {"Text", "Sweep <p1>"}}}}});
    g::InventoryService::Create();
    g::InventoryService::Gold(1000);
    OpenView();
  }

  // Opens the view and steps one frame before looking it up, so the tests read it after its first
  // update. The answer is null when no view opened, hence the ASSERT_NE at the start of each
  // caller. `sweepSum` is the number asked for and may differ from the number of results.
  g::ui::SweepView* Show(int sweepSum, std::vector<g::SweepResponseResult> results) {
    g::SweepResponseData data;
    data.results = std::move(results);
    g::ui::ShowSweepView(sweepSum, data);
    driver.Step();
    return FindView();
  }
  static g::ui::SweepView* FindView() {
    auto* go = engine::GameObject::Find("SweepView");
    return go ? go->GetComponent<g::ui::SweepView>() : nullptr;
  }
  static std::string TextOf(engine::GameObject* root, const std::string& path) {
    auto* t = root ? root->transform()->Find(path) : nullptr;
    auto* label = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    return label ? label->text() : "<none>";
  }
  static std::vector<std::string> LineNames(g::ui::SweepView* view) {
    std::vector<std::string> names;
    // A line whose object is gone is listed as "<dead>", which keeps the list's length and shows
    // the position of the lost line.
    for (auto& line : view->showSweepItems) names.push_back(line ? line->gameObject()->name() : "<dead>");
    return names;
  }
};

// Worked totals: experience 20 + 20 + 25 = 65, gold 100 + 150 + 0 = 250, item 7 comes as 2 + 1 = 3
// and item 8 as 1. The third sweep has neither gold nor items and must still get its line.
TEST_F(SweepViewTest, SeveralSweepsListOneLineEachAndTotalsMergedAcrossThem) {
  auto* view = Show(3, {Result(20, 100, {{7, 2}}), Result(20, 150, {{8, 1}, {7, 1}}), Result(25, 0, {})});
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->sweepPanel_1->activeSelf());
  EXPECT_TRUE(view->sweepPanel_5->activeSelf());
  EXPECT_EQ(view->allResultPanel.get(), view->allResultPanel_5.get());
  // The template holds one line: the others are copies after it.
  EXPECT_EQ(LineNames(view), (std::vector<std::string>{"SweepItem (1)", "SweepItem (2)", "SweepItem (3)"}));
  // Three children for three lines: the template's own line is used as the first, not left over
  // beside the copies.
  EXPECT_EQ(view->sweep5Content->childCount(), 3);
  auto* second = view->showSweepItems[1].get();
  EXPECT_EQ(second->title->text(), "Sweep 2");
  EXPECT_EQ(second->gold->text(), "150");
  // Only the two items become icons; experience and gold do not add to the count.
  EXPECT_EQ(second->iconHolder->transform()->childCount(), 2);
  EXPECT_GE(dynamic_cast<engine::RectTransform*>(second->transform())->sizeDelta().y, g::SweepItem::kMinHeight);

  engine::GameObject* totals = view->allResultPanel.get();
  EXPECT_EQ(TextOf(totals, "Exp"), "65");
  EXPECT_EQ(TextOf(totals, "Gold"), "250");
  engine::Transform* icons = totals->transform()->Find("Scroll View/Viewport/Content");
  ASSERT_NE(icons, nullptr);
  ASSERT_EQ(icons->childCount(), 2) << "item 7 twice and item 8 make two totals";
  auto* first = icons->GetChild(0)->gameObject()->GetComponent<g::ui::UIGameItem>();
  EXPECT_EQ(first->ID(), 7);
  EXPECT_EQ(first->targetAmount(), 3);
  EXPECT_EQ(g::InventoryService::Gold(), 1000) << "the server's player push counts the gold, not the screen";
}

// Five are asked and two come, so neither the lines nor the totals may be derived from the number
// asked: gold is 10 + 10 = 20.
TEST_F(SweepViewTest, FewerResultsThanAskedShowOnlyTheLinesThatCame) {
  auto* view = Show(5, {Result(1, 10, {}), Result(1, 10, {})});
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(LineNames(view), (std::vector<std::string>{"SweepItem (1)", "SweepItem (2)"}));
  EXPECT_EQ(TextOf(view->allResultPanel.get(), "Gold"), "20");
}

TEST_F(SweepViewTest, ASingleSweepUsesTheCompactLayoutAndFadesInItsParts) {
  auto* view = Show(1, {Result(20, 100, {{7, 2}})});
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->sweepPanel_1->activeSelf());
  EXPECT_FALSE(view->sweepPanel_5->activeSelf());
  EXPECT_EQ(TextOf(view->sweepPanel_1.get(), "Title"), "Sweep 1");
  EXPECT_TRUE(view->showSweepItems.empty());
  EXPECT_EQ(TextOf(view->allResultPanel_1.get(), "Gold"), "100");

  auto alpha = [](const engine::Ref<engine::GameObject>& go) {
    return go->GetComponent<engine::CanvasGroup>()->alpha();
  };
  // Only one frame has passed since opening, so the last of the three groups must still be fully
  // transparent.
  ASSERT_EQ(view->sweep_1_shows.size(), 3u);
  EXPECT_FLOAT_EQ(alpha(view->sweep_1_shows[2]), 0.0f);
  driver.StepSeconds(0.4f);
  EXPECT_FLOAT_EQ(view->content->localScale().x, 1.0f) << "the window pops in whatever the fades do";
  EXPECT_FLOAT_EQ(alpha(view->sweep_1_shows[0]), 1.0f);
  EXPECT_FLOAT_EQ(alpha(view->sweep_1_shows[2]), 0.0f) << "the third starts after a second";
  // Hiding stops the fades where they stand.
  view->gameObject()->SetActive(false);
  // Hiding must drop the running tweens. The two seconds stepped afterwards go well past the third
  // group's start, so a tween left alive would raise its alpha above 0.
  EXPECT_TRUE(view->animTweens.empty());
  driver.StepSeconds(2.0f);
  EXPECT_FLOAT_EQ(alpha(view->sweep_1_shows[2]), 0.0f);
}

TEST_F(SweepViewTest, TheChaptersSweepOpensTheViewBeforeItsCallback) {
  auto net = g::NetworkManager::Create(true);
  g::MainThreadDispatcher::Create(true);
  g::StageDataDB::Create();
  g::StageDataDB::gi()->Init(json{{"StageData", {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}}}}});
  g::ChapterService::Create();
  bool viewFirst = false;
  // The callback notes whether the view can already be found at the moment it runs. A check after
  // the frame could not tell which of the two came first.
  g::ChapterService::gi()->SweepMainStage(
      101, 2, g::CallBack<std::shared_ptr<g::SweepResponseData>>([&](auto) { viewFirst = FindView() != nullptr; }),
      true);
  l2c_story_fast reply;
  // The outer elements are one list per sweep and the inner ones that sweep's rewards: the first
  // sweep gives a coin element, the second below gives nothing.
  reply.add_elements()->add_elements()->set_etype(GAME_ELE_T_COIN);
  reply.add_elements();
  net->Receive(LOGIC_MSG_L2C_STORY_FAST, reply.SerializeAsString());
  driver.Step();
  EXPECT_TRUE(viewFirst);
  ASSERT_NE(FindView(), nullptr);
  EXPECT_EQ(FindView()->Model()->sweepSum, 2);
}

}  // namespace
}  // namespace varel::testing
