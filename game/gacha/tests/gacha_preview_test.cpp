// The pool preview on a built panel with the shipped cell templates: piece order, group order, the featured
// block, the heads, name cuts and the pool's change moment.
#include "game/gacha/gacha_preview.h"

#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/tables/gacha_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/workshop_tables.h"
#include "config/text_db.h"
#include "core/time_service.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::game::ui {
namespace {

using nlohmann::json;

// Shipped cell templates in a panel built by hand. Pool 1 covers grouping and the featured block,
// pool 2 the change moment.
class GachaPreviewTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 2531}, {"Text", "Q4"}},
                              {{"Id", 2530}, {"Text", "Q3"}},
                              {{"Id", 2529}, {"Text", "Q2"}},
                              {{"Id", 70}, {"Text", "Suit A"}},
                              {{"Id", 71}, {"Text", "Suit B"}},
                              {{"Id", 80}, {"Text", "一二三四五六七八九十"}}}}});
    // id, role, slot, quality, suit
    const int pieces[][5] = {{101, 1, 1, 4, 0}, {102, 1, 3, 4, 0}, {103, 1, 3, 4, 0},
                             {104, 1, 2, 3, 0}, {105, 1, 6, 2, 0}, {106, 1, 1, 3, 7},
                             {107, 1, 2, 4, 8}, {201, 2, 1, 4, 0}, {301, 3, 1, 2, 0}};
    json equips = json::array(), items = json::array();
    for (const auto& p : pieces) {
      equips.push_back(
          {{"Id", p[0]}, {"RoleId", p[1]}, {"Position", p[2]}, {"Quality", p[3]}, {"SuitId", p[4]}});
      // Each item takes name 80, ten characters long, so the cut in the name can be checked on
      // whichever cell comes first.
      items.push_back({{"Id", p[0]}, {"Name", 80}});
    }
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", equips}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", items}});
    EquipSuitDB::Create();
    EquipSuitDB::gi()->Init(json{{"EquipSuit", {{{"Id", 7}, {"Name", 70}}, {{"Id", 8}, {"Name", 71}}}}});
    GachaPoolInfoDB::Create();
    // Pool 2 changes its lists at 5000, while SetUp leaves the server time at 1000, before that
    // moment.
    GachaPoolInfoDB::gi()->Init(json{{"GachaPoolInfo", {{{"Id", 1}}, {{"Id", 2}, {"ChangeTime", 5000}}}}});
    GachaPreviewDB::Create();
    // Piece ids are joined with "|". Role 3 owns only piece 301, which stands in pool 2's new list
    // alone, so role 3 appears only once that list is in use.
    GachaPreviewDB::gi()->Init(
        json{{"GachaPreview",
              {{{"Id", 1},
                {"PoolId", 1},
                {"EquipId", "101|102|103|104|105|106|107|201"},
                {"UpEquipId", "101|102|103|104|105"}},
               {{"Id", 2}, {"PoolId", 2}, {"EquipId", "201"}, {"NewEquipId", "301"}}}}});
    TimeService::Create();
    TimeService::gi()->SetServerTime(1000);

    auto* root = Rect("Preview", canvas);
    // Inactive while it is put together, so that activation finds the scrolls, heads and featured
    // block already assigned.
    root->SetActive(false);
    preview = root->AddComponent<GachaPreview>();
    preview->headScroll = Scroll("Heads", root);
    for (int role : {1, 2, 3}) {
      // Heads are found by name, and the name is the role's number.
      auto* head = Rect(std::to_string(role), preview->headScroll->content()->gameObject());
      head->AddComponent<engine::Image>();
      head->AddComponent<engine::Button>();
      for (const char* part : {"Head", "Frame", "Gray"}) Rect(part, head);
    }
    preview->mainScroll = Scroll("Main", root);
    auto* up = Rect("Up", preview->mainScroll->content()->gameObject());
    Rect("items", up);
    preview->upFrame = up->transform();
    root->SetActive(true);
  }
  engine::ScrollRect* Scroll(const char* name, engine::GameObject* parent) {
    auto* go = Rect(name, parent);
    auto* scroll = go->AddComponent<engine::ScrollRect>();
    // Called with an argument, `content` sets the scrolled object; called without one, it returns
    // it.
    scroll->content(Rect("Content", Rect("Viewport", go))->rectTransform());
    return scroll;
  }
  bool HeadShown(int role) const {
    return preview->headScroll->content()->Find(std::to_string(role))->gameObject()->activeSelf();
  }

  GachaPreview* preview = nullptr;
};

TEST_F(GachaPreviewTest, PiecesFollowQualityThenSlotOrderAndGroupsSuitsFirst) {
  using Page = GachaPreview::PreviewPage;
  auto equip = [](int id) { return ItemEquipDB::gi()->GetDataById(id); };
  // Starts out of order on purpose, with a quality-3 piece first. 102 stands before 103, so a
  // stable sort alone would not put 103 ahead.
  std::vector<GachaPreview::Equip> list{equip(104), equip(101), equip(102), equip(103), equip(105)};
  std::stable_sort(list.begin(), list.end(), Page::PageCompare());
  std::vector<int> ids;
  for (auto& e : list) ids.push_back(e->Id);
  EXPECT_EQ(ids, (std::vector<int>{103, 102, 101, 104, 105}))
      << "slot 3 before slot 1; same slot: higher id first";

  Page page;
  // Positive numbers are suit ids, and pieces without a suit fall under -1, -2 and -3 for quality
  // 4, 3 and 2. Piece 107 puts suit 8 at quality 4, piece 106 puts suit 7 at quality 3.
  for (int id : {101, 104, 105, 106, 107}) page.AddItem(equip(id));
  EXPECT_EQ(page.GroupOrder(), (std::vector<int>{8, 7, -1, -2, -3}))
      << "the quality-4 suit before the quality-3 one";
}

TEST_F(GachaPreviewTest, PagesPerCharacterWithTheFeaturedBlock) {
  preview->SetData(1);
  EXPECT_TRUE(HeadShown(1));
  EXPECT_TRUE(HeadShown(2));
  EXPECT_FALSE(HeadShown(3)) << "the pool gives role 3 nothing";
  EXPECT_EQ(preview->currentPageRole, 1);
  EXPECT_TRUE(preview->upFrame->gameObject()->activeSelf());
  EXPECT_EQ(preview->upFrame->gameObject()->rectTransform()->sizeDelta(), engine::Vector2(860, 530));
  // The name is taken as the cell's fourth child, by position, so the order of children in the
  // cell template matters here.
  auto* name = preview->upFrame->Find("items")->GetChild(0)->GetChild(3)->GetComponent<engine::Text>();
  // Ten characters are cut to the first eight plus three dots.
  EXPECT_EQ(name->text(), "一二三四五六七八...");
  // One child is the featured block, then two for each group. Role 1 has five groups: suits 8 and
  // 7, then loose pieces of quality 4, 3 and 2.
  EXPECT_EQ(preview->mainScroll->content()->childCount(), 1 + 2 * 5);

  preview->HeadOnClick(2);
  EXPECT_EQ(preview->currentPageRole, 2);
  EXPECT_FALSE(preview->upFrame->gameObject()->activeSelf()) << "no featured piece, no block";
  auto* content = preview->mainScroll->content();
  // Role 2 owns only piece 201, so one group is in use. Its heading is child 1, and child 3 is the
  // heading of the next group, left over from role 1.
  EXPECT_TRUE(content->GetChild(1)->gameObject()->activeSelf());
  EXPECT_FALSE(content->GetChild(3)->gameObject()->activeSelf()) << "the longer page's extra groups hide";
  EXPECT_EQ(content->GetChild(1)->Find("Text")->GetComponent<engine::Text>()->text(), "Q4");
  // Gray covers the heads that are not chosen, so it moves from head 2 to head 1 with the click.
  EXPECT_TRUE(preview->headScroll->content()->Find("1")->Find("Gray")->gameObject()->activeSelf());
  EXPECT_FALSE(preview->headScroll->content()->Find("2")->Find("Gray")->gameObject()->activeSelf());
}

TEST_F(GachaPreviewTest, TheChangeMomentSwitchesToTheNewLists) {
  preview->SetData(2);
  EXPECT_EQ(preview->currentPageRole, 2) << "before the moment: the first lists";
  TimeService::gi()->SetServerTime(6000);
  // The same pool id is passed again, so the lists built at 1000 have to be dropped because of the
  // time alone.
  preview->SetData(2);
  EXPECT_EQ(preview->currentPageRole, 3) << "after it: rebuilt from the new lists";
  EXPECT_EQ(preview->decodeTime, 6000);
}

}  // namespace
}  // namespace varel::game::ui
