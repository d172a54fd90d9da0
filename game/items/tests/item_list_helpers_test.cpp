// The list culler (both visibility tests, the three update routines) and the round-mask and collection-book
// cells.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn_round_mask.h"
#include "game/items/item_btn_scroll_optimize.h"
#include "game/items/single_item_btn.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Builds the scroll list and the two item cells in code and checks them through their public
// fields. The first fixture lays rows under a viewport; its tests move the content, call an update
// routine and read which row visuals are active. After resetParam the first update only primes the
// culler, so the window tests make one such call before those they measure. The second fixture
// fills small config tables and wires cells by hand; its tests fill a cell, tap it, then read its
// parts, the log and the events heard.
class ScrollOptimizeTest : public testing::GameTest {
 protected:
  // A 1000-high viewport centred on the origin; row i is 90 high, centred at 450 - 100 i, so rows 0..9 are in
  // view while the content sits at 0.
  void Build(int rows) {
    // Calling Build again overwrites view, content and opt, so a test that loops works on the
    // newest list each time.
    view = engine::GameObject::Create("Viewport", true)->rectTransform();
    view->sizeDelta({1000, 1000});
    content = engine::GameObject::Create("Content", true)->rectTransform();
    content->SetParent(view, false);
    content->sizeDelta({1000, 1000});
    for (int i = 0; i < rows; ++i) {
      auto* row = engine::GameObject::Create("Row" + std::to_string(i), true)->rectTransform();
      row->SetParent(content, false);
      row->sizeDelta({1000, 90});
      // Row 0 spans 405 to 495 and row 9 spans -495 to -405, inside the view's 500 to -500; row 10
      // begins at -505 and is outside. With content at 0 or 300 no row touches an edge, so the box
      // results never hang on a tie.
      row->anchoredPosition({0, 450.0f - 100.0f * i});
      // The culler switches this child and not the row, so rows keep their place in the content.
      // It has to be the row's first child, because Shown reads child 0.
      auto* visual = engine::GameObject::Create("Visual", true);
      visual->transform()->SetParent(row, false);
    }
    auto* go = engine::GameObject::Create("List");
    // The object stays inactive while its fields are assigned, so by the time it is activated all
    // three rectangles are set.
    go->SetActive(false);
    opt = go->AddComponent<ItemBtnScrollOptimize>();
    opt->ViewRect = view;
    opt->Content = content;
    opt->ContentRect = content;
    go->SetActive(true);
  }
  // Moves the content only. The scroll value handed to the update routines is separate, so a test
  // has to choose both; a larger contentY lifts the rows, and 300 brings row 3 to where row 0 was.
  void Scroll(float contentY) { content->anchoredPosition({0, contentY}); }
  bool Shown(int i) const { return content->GetChild(i)->GetChild(0)->gameObject()->activeSelf(); }
  std::vector<int> ShownRows() const {
    std::vector<int> out;
    for (int i = 0; i < content->childCount(); ++i)
      if (Shown(i)) out.push_back(i);
    return out;
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
  }

  engine::RectTransform* view = nullptr;
  engine::RectTransform* content = nullptr;
  ItemBtnScrollOptimize* opt = nullptr;
};

// The window starts at nine rows at most: last is min(rows, 9) - 1, so 5 rows give 4, 30 rows give
// 8, and an empty list gives -1.
TEST_F(ScrollOptimizeTest, ResetSizesTheWindowAndScrollsToTheTop) {
  const struct {
    int rows, last;
  } cases[] = {{0, -1}, {5, 4}, {8, 7}, {9, 8}, {30, 8}};
  for (const auto& c : cases) {
    Build(c.rows);
    auto* scroll = engine::GameObject::Create("Scroll", true)->AddComponent<engine::ScrollRect>();
    auto* bar = engine::GameObject::Create("Bar", true)->AddComponent<engine::Scrollbar>();
    scroll->verticalScrollbar(bar);
    bar->value(0.2f);
    opt->ScrollRect = scroll;
    // These start away from their reset values, so each check below proves a write and not a
    // default.
    opt->firstActiveIndex = 3;
    opt->lastScrollY = 0.4f;
    opt->listLoopFinished = true;
    opt->resetParam();
    EXPECT_EQ(opt->lastActiveIndex, c.last) << c.rows;
    EXPECT_EQ(opt->firstActiveIndex, 0);
    EXPECT_EQ(opt->lastScrollY, 1);
    EXPECT_FALSE(opt->listLoopFinished);
    EXPECT_FLOAT_EQ(bar->value(), 1);
  }
}

// All three routines treat the first call after resetParam alike: rows from index 10 are hidden,
// listLoopFinished is set, and the scroll value passed in is not stored, so lastScrollY stays 1
// despite the 0.2.
TEST_F(ScrollOptimizeTest, FirstUpdateOnlyHidesRowsFromTenOn) {
  for (int variant = 0; variant < 3; ++variant) {
    Build(25);
    opt->resetParam();
    // Row 7 is hidden beforehand to show that the first call switches nothing on: it is still
    // missing from the expected 0..9.
    content->GetChild(7)->GetChild(0)->gameObject()->SetActive(false);
    if (variant == 0) opt->Optimizing({0, 0.2f});
    if (variant == 1) opt->Optimizing2({0, 0.2f});
    if (variant == 2) opt->Optimizing3({0, 0.2f});
    std::vector<int> expected = Range(0, 9);
    expected.erase(expected.begin() + 7);
    EXPECT_EQ(ShownRows(), expected);
    EXPECT_TRUE(opt->listLoopFinished);
    EXPECT_EQ(opt->lastScrollY, 1);
    EXPECT_EQ(opt->lastActiveIndex, 8);
  }
}

// Optimizing3 works from row index, ItemHeight and content position, not from the rows' real
// rectangles. That is why row 9 is out here at content 0 although the box test counts it in, and
// why the test scrolls in multiples of ItemHeight.
TEST_F(ScrollOptimizeTest, ArithmeticTestMovesTheWindowBothWays) {
  Build(20);
  opt->resetParam();
  opt->Optimizing3({0, 1});
  const float h = opt->ItemHeight;

  // At content 0 rows 0..8 are in view and row 9 (top 2403.32 above 2353.32) is out.
  opt->Optimizing3({0, 0.9f});
  EXPECT_EQ(ShownRows(), Range(0, 8));
  // On the way down lastActiveIndex rests on the first row past the window, one beyond the last
  // row shown.
  EXPECT_EQ(opt->lastActiveIndex, 9);
  EXPECT_EQ(opt->firstActiveIndex, 0);

  // Three rows on: rows 0 and 1 end above the content's top, row 12 starts past the window.
  Scroll(3 * h);
  opt->Optimizing3({0, 0.6f});
  EXPECT_EQ(ShownRows(), Range(2, 11));
  EXPECT_EQ(opt->firstActiveIndex, 2);
  EXPECT_EQ(opt->lastActiveIndex, 12);
  EXPECT_FLOAT_EQ(opt->lastScrollY, 0.6f);

  // The value rises from 0.6 to 0.9, so this is the way back up. The window again shows 0..8, but
  // lastActiveIndex now rests on the last shown row, 8 and not 9; the index depends on the
  // direction travelled.
  Scroll(0);
  opt->Optimizing3({0, 0.9f});
  EXPECT_EQ(ShownRows(), Range(0, 8));
  EXPECT_EQ(opt->lastActiveIndex, 8);
}

// Optimizing compares real rectangles, so the expected rows follow from the layout in Build. With
// the content at 300, row 3 spans 405 to 495 and row 12 spans -495 to -405, while rows 2 and 13
// lie just outside. As in the arithmetic test going down, lastActiveIndex is one past the last
// shown row.
TEST_F(ScrollOptimizeTest, BoxTestFollowsTheContent) {
  Build(16);
  opt->resetParam();
  opt->Optimizing({0, 1});
  opt->Optimizing({0, 0.9f});
  EXPECT_EQ(ShownRows(), Range(0, 9));
  EXPECT_EQ(opt->lastActiveIndex, 10);

  // Content up by three rows: rows 3..12 are in view.
  Scroll(300);
  opt->Optimizing({0, 0.5f});
  EXPECT_EQ(ShownRows(), Range(3, 12));
  EXPECT_EQ(opt->firstActiveIndex, 3);
  EXPECT_EQ(opt->lastActiveIndex, 13);
}

TEST_F(ScrollOptimizeTest, FullPassShowsTheViewAndHidesTheRest) {
  Build(8);
  opt->resetParam();
  // The priming call; with 8 rows there is nothing from index 10 on to hide, so all eight are
  // still shown after it.
  opt->Optimizing2({0, 1});
  // The last row is in view: rows before the view are hidden, none in it.
  Scroll(300);
  opt->Optimizing2({0, 0.7f});
  EXPECT_EQ(ShownRows(), Range(3, 7));

  // From the end, row 0 is left as it is.
  Scroll(0);
  // Rows 1 and 2 come back. Row 0 was hidden by the previous pass and this one does not touch it,
  // so the result begins at 1.
  opt->Optimizing2({0, 0.3f});
  EXPECT_EQ(ShownRows(), Range(1, 7));
}

// A null rectangle gives default bounds. For row 0 the box is its centre 450 plus and minus half
// its height of 90, so 405 to 495; the tolerance allows for float rounding.
TEST_F(ScrollOptimizeTest, BoundsOfNoRectangleIsTheEmptyBox) {
  Build(1);
  EXPECT_EQ(opt->GetBounds(nullptr), engine::Bounds());
  const engine::Bounds b = opt->GetBounds(dynamic_cast<engine::RectTransform*>(content->GetChild(0)));
  EXPECT_NEAR(b.min().y, 405, 1e-3);
  EXPECT_NEAR(b.max().y, 495, 1e-3);
}

// Both cell types share these tables: items 104001 and 104002 serve the round cell, 31 and 32 the
// book cell, which takes its rarity from ItemEquipDB. One id of each pair has a quality beyond the
// four frames.
class ItemCellsTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The inventory is static and outlives a test, so it is emptied here and again in TearDown; a
    // leftover entry would make a piece look owned.
    InventoryService::EquipItemInventory.Clear();
    TextDB::Create();
    // The first name has eight characters so that the two cells differ on it: the round cell shows
    // it whole, the book cell shortens it.
    TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 1}, {"Text", "一二三四五六七八"}}, {{"Id", 2}, {"Text", "Ribbon"}}}}});
    ItemDB::Create();
    ItemDB::gi()->Init(nlohmann::json{{"Item",
                                       {{{"Id", 104001}, {"Name", 1}, {"Quality", 2}},
                                        {{"Id", 104002}, {"Name", 2}, {"Quality", 9}},
                                        {{"Id", 31}, {"Name", 1}},
                                        {{"Id", 32}, {"Name", 2}}}}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(
        nlohmann::json{{"ItemEquip", {{{"Id", 31}, {"Quality", 2}}, {{"Id", 32}, {"Quality", 7}}}}});
    auto* texture = engine::Object::New<engine::Texture2D>(4, 4);
    // Four separate sprites on one texture; the tests tell frames apart by pointer, not by
    // picture.
    for (int i = 0; i < 4; ++i) sprites.push_back(engine::Sprite::Create(texture, {0, 0, 4, 4}));
  }
  void TearDown() override {
    InventoryService::EquipItemInventory.Clear();
    GameTest::TearDown();
  }
  // Makes a child object under owner and returns the component added to it. Each part has its own
  // object, so a cell can switch one part off without hiding the others.
  template <class T>
  static T* Part(engine::GameObject* owner, const char* name) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(owner->transform(), false);
    return go->AddComponent<T>();
  }
  // The caller supplies the parent, so a test can put several cells side by side in one list and
  // watch how selecting one affects another.
  ItemBtn_RoundMask* RoundCell(engine::GameObject* parent) {
    auto* go = engine::GameObject::Create("Round", true);
    go->transform()->SetParent(parent->transform(), false);
    auto* cell = go->AddComponent<ItemBtn_RoundMask>();
    cell->QualityImage = Part<engine::Image>(go, "Quality");
    cell->MatCount = Part<engine::Text>(go, "Count");
    cell->SelectedImage = Part<engine::Image>(go, "Selected");
    cell->ItemNameText = Part<engine::Text>(go, "Name");
    for (auto* s : sprites) cell->ObtainMatQualitySP.push_back(s);
    return cell;
  }
  ui::SingleItemBtn* BookCell() {
    auto* go = engine::GameObject::Create("Piece", true);
    auto* cell = go->AddComponent<ui::SingleItemBtn>();
    cell->NameText = Part<engine::Text>(go, "Name");
    cell->RarityImage = Part<engine::Image>(go, "Rarity");
    cell->UncollectText = Part<engine::Text>(go, "Uncollected");
    // The fade group sits on the cell's own object and not on a child, so its alpha and input
    // flags cover the whole piece.
    cell->fadeGroup = go->AddComponent<engine::CanvasGroup>();
    for (auto* s : sprites) cell->RaritySP.push_back(s);
    return cell;
  }

  std::vector<engine::Sprite*> sprites;
};

// Counts of zero or less leave the text empty, while 1 is still written out and 1234 is not
// abbreviated. The same cell is filled repeatedly, so an earlier count must not linger.
TEST_F(ItemCellsTest, RoundMaskShowsCountQualityAndWholeName) {
  auto* list = engine::GameObject::Create("List");
  auto* cell = RoundCell(list);
  const struct {
    int count;
    const char* text;
  } counts[] = {{0, ""}, {-3, ""}, {1, "1"}, {1234, "1234"}};
  for (const auto& c : counts) {
    cell->Init(104001, c.count, false, false);
    EXPECT_EQ(cell->MatCount->text(), c.text) << c.count;
  }
  // Quality counts from 1 here, so quality 2 takes the frame at index 1. The book cell uses its
  // rarity directly as the index.
  EXPECT_EQ(cell->QualityImage->sprite(), sprites[1]);
  EXPECT_EQ(cell->ItemNameText->text(), "一二三四五六七八");

  // A quality past the frames is logged and leaves the frame alone.
  cell->Init(104002, 2, false, false);
  EXPECT_EQ(cell->QualityImage->sprite(), sprites[1]);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "quality 9"));
  EXPECT_EQ(cell->ItemNameText->text(), "Ribbon");
}

// The third Init argument turns on the message and the fourth the selection. With both false a tap
// does nothing visible: nothing is heard and b keeps its mark.
TEST_F(ItemCellsTest, RoundMaskTapAnnouncesAndSelectsAsConfigured) {
  auto* list = engine::GameObject::Create("List");
  auto* a = RoundCell(list);
  auto* b = RoundCell(list);
  std::vector<int> heard;
  Messenger::AddEventListener("MAT_PICKED", CallBack<int>([&](int id) { heard.push_back(id); }));
  b->SelectThis();

  a->Init(104001, 0, false, false);
  a->SetMessenger("MAT_PICKED");
  a->OnClickThisBtn();
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(b->SelectedImage->gameObject()->activeSelf());

  // SetMessenger is not called again, so this also shows that a second Init keeps the event name.
  // Selecting a takes the mark off b, its neighbour under the same parent.
  a->Init(104001, 0, true, true);
  a->OnClickThisBtn();
  EXPECT_EQ(heard, std::vector<int>{104001});
  EXPECT_TRUE(a->SelectedImage->gameObject()->activeSelf());
  EXPECT_FALSE(b->SelectedImage->gameObject()->activeSelf());

  // Sending without a chosen event name is logged, not dispatched to "".
  b->Init(104002, 0, true, false);
  // b never received an event name, so heard still holds just the one entry from a.
  b->OnClickThisBtn();
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no event name"));
}

// Owned means a record whose fourth constructor argument is above zero. Piece 31 has 1; piece 32
// has a record with 0 and counts as not owned, just like 33, which has no record and no table row.
TEST_F(ItemCellsTest, BookCellFadesPiecesNotOwned) {
  InventoryService::EquipItemInventory[31] = std::make_shared<EquipItem>(31, 1, 0, 1, 0, 1);
  InventoryService::EquipItemInventory[32] = std::make_shared<EquipItem>(32, 1, 0, 0, 0, 1);
  std::vector<int> taps;
  Messenger::AddEventListener("COLLECTION_SINGLE_ITEM_BTN_CLICK", CallBack<int>([&](int id) { taps.push_back(id); }));
  const struct {
    int id;
    bool owned;
  } cases[] = {{31, true}, {32, false}, {33, false}};
  for (const auto& c : cases) {
    auto* cell = BookCell();
    cell->InitBtn(c.id);
    EXPECT_FLOAT_EQ(cell->fadeGroup->alpha(), c.owned ? 1.0f : 0.3f) << c.id;
    EXPECT_EQ(cell->fadeGroup->interactable(), c.owned) << c.id;
    EXPECT_EQ(cell->fadeGroup->blocksRaycasts(), c.owned) << c.id;
    EXPECT_EQ(cell->UncollectText->gameObject()->activeSelf(), !c.owned) << c.id;
    // Called directly, so the CanvasGroup's input flags cannot stop it. That 32 and 33 send
    // nothing is therefore decided in the cell's own code.
    cell->OnSingleItemBtnClick();
  }
  EXPECT_EQ(taps, std::vector<int>{31});
}

TEST_F(ItemCellsTest, BookCellRefillWithTheSameIdOnlyRefreshes) {
  auto* cell = BookCell();
  cell->InitBtn(31);
  // Eight characters are cut to the first five plus dots, while the six letters of "Ribbon"
  // further down stay whole. Rarity 2 is used directly as the frame index.
  EXPECT_EQ(cell->NameText->text(), "一二三四五...");
  EXPECT_EQ(cell->RarityImage->sprite(), sprites[2]);
  EXPECT_FALSE(cell->fadeGroup->interactable());

  // A marker text: if the second InitBtn with id 31 rewrote the name, "kept" would be gone. The
  // ownership state is still read again, so the piece becomes interactable.
  cell->NameText->text("kept");
  InventoryService::EquipItemInventory[31] = std::make_shared<EquipItem>(31, 1, 0, 2, 0, 1);
  cell->InitBtn(31);
  EXPECT_EQ(cell->NameText->text(), "kept");
  EXPECT_TRUE(cell->fadeGroup->interactable());

  // A rarity past the frames is logged and leaves the frame alone.
  cell->InitBtn(32);
  // A different id does rewrite the name, even though the frame for rarity 7 cannot be set.
  EXPECT_EQ(cell->NameText->text(), "Ribbon");
  EXPECT_EQ(cell->RarityImage->sprite(), sprites[2]);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "rarity 7"));
}

}  // namespace
}  // namespace varel::game
