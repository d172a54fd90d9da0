/*
 * Drives an item cell through its chained setters and checks the icon, frame, texts, tags and taps
 * that result. The set-up fills small in-memory tables and builds a UI root, and each test then
 * makes cells and names the row to show. The cell reads these tables, so they must be filled
 * before it is given an id. A tap ends in one of two places: a request recorded through the
 * replaced item view hook, or the outfit tip, where a probe component keeps the id it is sent.
 * Expected sprites are compared by name.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "config/drop_db.h"
#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/resource_enum_db.h"
#include "config/reward_db.h"
#include "config/text_db.h"
#include "core/tests/audio_support.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "engine/reflect/register.h"
#include "resources/resource_manager.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game::ui {

// Stands where the outfit tip view opens: the cells reach it by its entry's message.
class ClothTipsProbe : public engine::Component {
 public:
  // No cloth has the id 0, so 0 means that the tip has received no message.
  int tipClothId = 0;
  void IsTip(int id) { tipClothId = id; }
};

namespace {

using nlohmann::json;

// Items: 101 a cloth of character 2 (icon 11, quality 3), 102 a material (icon 21, quality 1), 200+q
// patterns of quality q making cloth 101, 300 an item whose name text is missing.
class UIGameItemTest : public testing::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // The icons come from a small folder kept for these tests, not from the shared assets.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/ui/widgets/tests/fixtures/Resources");
    ResourceManager::Create(true);
    am = Manager();
    json items = json::array({{{"Id", 101}, {"Name", 1}, {"Icon", "11"}, {"Type", 1}, {"Quality", 3}},
                              {{"Id", 102}, {"Name", 2}, {"Icon", "21"}, {"Type", 2}, {"Quality", 1}},
                              {{"Id", 300}, {"Name", 99}, {"Icon", "21"}, {"Type", 2}, {"Quality", 2}}});
    // Runs one step past both ends of the qualities 1 to 4 that have a background, so the edge
    // cases have rows too. Parm1 leads from the pattern to the cloth it makes.
    for (int q = 0; q <= 5; ++q)
      items.push_back({{"Id", 200 + q}, {"Name", 3}, {"Icon", "31"}, {"Type", 6}, {"Quality", q}, {"Parm1", 101}});
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", items}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 1}, {"Text", "红色长裙"}},
                              {{"Id", 2}, {"Text", "丝线"}},
                              {{"Id", 3}, {"Text", "长裙图纸"}},
                              {{"Id", 4}, {"Text", "金币"}}}}});
    ResourceEnumDB::Create();
    // Kinds 4, 5, 6 and 7 carry icon ids that would leave the icon folder.
    json kinds = json::array({{{"Id", 3}, {"Name", 4}, {"Icon", "41"}, {"Quality", 2}, {"ResourceType", 3}}});
    // Braced lists are evaluated from left to right, so "Id" reads kind before the increment in
    // "ResourceType". Each row therefore has the same number in both fields, 4 to 7.
    int kind = 4;
    for (const char* bad : {"../41", "Sub/41", "/41", "C:41"})
      kinds.push_back({{"Id", kind}, {"Name", 4}, {"Icon", bad}, {"Quality", 2}, {"ResourceType", kind++}});
    ResourceEnumDB::gi()->Init(json{{"ResourceEnum", kinds}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 101}, {"RoleId", 2}}}}});
    DropDB::Create();
    // The two counts differ so that a test can tell which of them the cell shows.
    DropDB::gi()->Init(json{{"Drop", {{{"Id", 7}, {"Type", 1}, {"ItemId", 102}, {"MinNum", 3}, {"MaxNum", 9}}}}});
    RewardDB::Create();
    // Type 3 is the kind of the currency row above, so this reward is an amount of that currency
    // and needs no item id.
    RewardDB::gi()->Init(json{{"Reward", {{{"Id", 8}, {"Type", 3}, {"ItemId", 0}, {"Num", 500}}}}});
    auto* texture = engine::Object::New<engine::Texture2D>(8, 8);
    auto sprite = [&](const std::string& name) {
      engine::Sprite* s = engine::Sprite::Create(texture, engine::Rect(0, 0, 8, 8));
      s->name(name);
      return s;
    };
    // The place in the list matters: the tag is picked by the character's id, so character 2 gets
    // "tag2".
    for (int i = 0; i < 4; ++i) tags.push_back(sprite("tag" + std::to_string(i)));
    // Cell picks these by index: 0 to 2 are the pattern backgrounds, 3 the rounded rectangle mask
    // and 4 the round one. A new name belongs at the end.
    for (const char* s : {"R", "SR", "SSR", "rect", "round"}) shapes.push_back(sprite(s));
    for (int i = 0; i < 4; ++i) circles.push_back(sprite("circle" + std::to_string(i)));
    BuildRoot();
  }
  void TearDown() override {
    // The views are cleared before the base class takes down its own part, as ViewMgr still points
    // at the root built for this test.
    ViewMgr::AllClear();
    AudioTest::TearDown();
  }

  engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    auto* go = engine::GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  template <class C>
  C* Part(engine::GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<C>();
  }

  // A cell with every part, configured while inactive so that Init runs on activation.
  UIGameItem* Cell() {
    auto* go = engine::GameObject::Create("UIGameItem", true);
    go->SetActive(false);
    go->transform()->SetParent(canvas->transform(), false);
    auto* cell = go->AddComponent<UIGameItem>();
    auto* common = Child(go, "Common");
    cell->goCommonItem = common;
    auto* frames = Child(common, "Frames");
    // The order carries meaning: the cell shows child number quality - 1, so quality 3 shows "SR"
    // at index 2.
    for (const char* f : {"A", "R", "SR", "SSR"}) Part<engine::Image>(frames, f);
    cell->uIBackground = frames->transform();
    cell->icon = Part<engine::Image>(common, "Icon");
    cell->softmask = cell->icon->gameObject()->AddComponent<engine::SoftMask>();
    auto* blueprint = Child(go, "Blueprint");
    cell->goBlueprintItem = blueprint;
    cell->imgBlueprintBg = Part<engine::Image>(blueprint, "Bg");
    cell->imgBlueprintIcon = Part<engine::Image>(blueprint, "Icon");
    cell->RBlueprintBg = shapes[0];
    cell->SRBlueprintBg = shapes[1];
    cell->SSRBlueprintBg = shapes[2];
    cell->RoundRectMaskSP = shapes[3];
    cell->RoundMaskSP = shapes[4];
    cell->BelongingTagImage = Part<engine::Image>(go, "Tag");
    for (auto* s : tags) cell->BelongingTagSps.emplace_back(s);
    for (auto* s : circles) cell->circleBg.emplace_back(s);
    cell->goFirstPassTag = Child(go, "FirstPass");
    cell->goUpFlag = Child(go, "Up");
    cell->amount = Part<engine::Text>(go, "Amount");
    cell->itemName = Part<engine::Text>(go, "Name");
    go->SetActive(true);
    return cell;
  }

  void BuildRoot() {
    auto* root = engine::GameObject::Create("UIRoot", true);
    root->AddComponent<engine::Canvas>();
    canvas = root;
    auto* mid = Child(root, "Mid");
    ViewMgr::uiRoot = root->transform();
    ViewMgr::vMidHolder = mid->transform();
    // Named like the view and placed under the holder for it, so that opening the tip reaches this
    // object. It starts inactive, which lets a test see it being opened.
    auto* tipsGo = engine::GameObject::Create(ViewMap::ClothingTipsView, true);
    tipsGo->SetActive(false);
    tipsGo->transform()->SetParent(mid->transform(), false);
    tips = tipsGo->AddComponent<ClothTipsProbe>();
  }

  // The icon sprites carry the icon id as their name, so the id itself is the expected name.
  static std::string SpriteName(const std::string& icon) { return icon; }
  // An image without a sprite gives an empty string, so "nothing shown yet" can be compared like
  // any other name.
  static std::string IconOf(engine::Image* image) {
    engine::Sprite* s = image->sprite();
    return s ? s->name() : "";
  }
  // The index of the only frame shown, or -1 when none is.
  static int FrameShown(UIGameItem* cell) {
    // Returns -1 also when several frames are shown at once, so a frame left on by mistake fails
    // the check as well.
    int shown = -1, count = 0;
    for (int i = 0; i < cell->uIBackground->childCount(); ++i)
      if (cell->uIBackground->GetChild(i)->gameObject()->activeSelf()) shown = i, ++count;
    return count == 1 ? shown : -1;
  }
  static bool Shown(engine::Component* c) { return c->gameObject()->activeSelf(); }
  // Needs the button that the cell adds to itself when it is activated; Cell doesn't add one.
  void Tap(UIGameItem* cell) { cell->GetComponent<engine::Button>()->onClick.Invoke(); }
  std::vector<std::string> Sounds() { return PlayingEffects(am); }

  AudioManager* am = nullptr;
  engine::GameObject* canvas = nullptr;
  ClothTipsProbe* tips = nullptr;
  std::vector<engine::Sprite*> tags, shapes, circles;
  std::vector<UIGameItem::ItemViewRequest> requests;
  // Replaces the hook that would open the item view, so taps leave a record here instead. Declared
  // after requests and therefore destroyed before it, as members go in reverse order.
  engine::ScopedSeam<decltype(UIGameItem::ShowItemView)> showItemView{
      UIGameItem::ShowItemView, [this](const UIGameItem::ItemViewRequest& r) { requests.push_back(r); }};
};

TEST_F(UIGameItemTest, InitHidesTheNameRoutesTapsAndEnablesTheMask) {
  UIGameItem* cell = Cell();
  EXPECT_FALSE(Shown(cell->itemName.get()));
  EXPECT_TRUE(cell->softmask->enabled());
  ASSERT_NE(cell->GetComponent<engine::Button>(), nullptr);
  // Asked for twice in one chain: a second route would record two requests for the one tap below.
  cell->WithButtonToItemView()->WithButtonToItemView();
  Tap(cell);
  EXPECT_EQ(requests.size(), 1u) << "one route however often it is asked for";
}

TEST_F(UIGameItemTest, AnItemShowsItsIconFrameAndName) {
  UIGameItem* cell = Cell();
  cell->WithItemID(101, ResourceType::TOOL)->WithAmount(4);
  EXPECT_EQ(IconOf(cell->icon.get()), SpriteName("11"));
  // Quality 3 shows frame 2, and currentBg must point at the image of that same frame.
  EXPECT_EQ(FrameShown(cell), 2);
  EXPECT_EQ(cell->currentBg.get(), cell->uIBackground->GetChild(2)->gameObject()->GetComponent<engine::Image>());
  EXPECT_EQ(cell->itemName->text(), "红色长裙");
  EXPECT_EQ(cell->amount->text(), "4");
  EXPECT_EQ(cell->targetAmount(), 4);
  EXPECT_EQ(cell->ID(), 101);
  ASSERT_NE(cell->itemData(), nullptr);

  // An id of 0 changes only the kind, the id and the simple-view switch: the picture stays.
  cell->SetFromSimpleUIItemView();
  cell->WithItemID(0, ResourceType::TOOL);
  EXPECT_EQ(cell->ID(), 0);
  EXPECT_FALSE(cell->fromSimpleUIItemView());
  EXPECT_EQ(IconOf(cell->icon.get()), SpriteName("11"));
  EXPECT_EQ(FrameShown(cell), 2);
  EXPECT_EQ(cell->itemName->text(), "红色长裙");

  engine::LogCapture log;
  cell->WithItemID(999, ResourceType::TOOL);
  // An unknown id is logged and leaves the cell without a row, which the tag setter and others
  // depend on.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "物品ID不存在  错误的ID:999"));
  EXPECT_EQ(cell->itemData(), nullptr);
  // The row exists but its text 99 does not, so the name falls back to a message that carries the
  // item's id.
  cell->WithResourceType(ResourceType::TOOL, 300);
  EXPECT_EQ(cell->itemName->text(), "resID300文本缺失");
}

TEST_F(UIGameItemTest, PatternsShowTheClothIconOnTheBackgroundOfTheirQuality) {
  const struct {
    int quality;
    // Both qualities outside the range keep what was there. A fresh cell has no sprite, so the
    // expected name is empty.
    const char* bg;  // null: left as it was
  } cases[] = {{1, "R"}, {2, "R"}, {3, "SR"}, {4, "SSR"}, {0, nullptr}, {5, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quality);
    // A new cell for each case, or a background left by the case before could hide a missing
    // change.
    UIGameItem* cell = Cell();
    cell->WithItemID(200 + c.quality, ResourceType::TOOL);
    EXPECT_FALSE(cell->goCommonItem->activeSelf());
    EXPECT_TRUE(cell->goBlueprintItem->activeSelf());
    // Icon 11 belongs to cloth 101, reached through the pattern's Parm1; the pattern's own icon is
    // 31.
    EXPECT_EQ(IconOf(cell->imgBlueprintIcon.get()), SpriteName("11"));
    EXPECT_EQ(IconOf(cell->imgBlueprintBg.get()), c.bg ? c.bg : "");
  }
}

TEST_F(UIGameItemTest, CurrenciesShowTheirKindAndTheAmount) {
  UIGameItem* cell = Cell();
  // Starts as a tagged cloth with the amount hidden, so the change to a currency has something to
  // undo: the amount must come back and the tag must go.
  cell->WithItemID(101, ResourceType::TOOL)->WithBelongingTag()->WithoutAmount();
  cell->WithResourceType(ResourceType::GOLD, 0);
  EXPECT_EQ(IconOf(cell->icon.get()), SpriteName("41"));
  EXPECT_EQ(FrameShown(cell), 1);
  EXPECT_EQ(cell->itemName->text(), "金币");
  EXPECT_TRUE(Shown(cell->amount.get()));
  EXPECT_FALSE(Shown(cell->BelongingTagImage.get()));
  EXPECT_EQ(cell->Type(), ResourceType::GOLD);

  // The kind setter shows the gold icon with the top frame and, with showName, the kind's short name.
  UIGameItem* gold = Cell();
  gold->showName = true;
  // This setter doesn't use the currency row: it gives icon "0" and the top frame, where
  // WithResourceType gave icon 41 and the frame of quality 2.
  gold->Type(ResourceType::GOLD);
  EXPECT_EQ(IconOf(gold->icon.get()), SpriteName("0"));
  EXPECT_EQ(gold->Rarity(), Rarity::SSR);
  EXPECT_EQ(FrameShown(gold), 3);
  EXPECT_TRUE(Shown(gold->itemName.get()));
  EXPECT_EQ(gold->itemName->text(), "金币");

  UIGameItem* reward = Cell();
  reward->WithRewardId(8);
  EXPECT_EQ(reward->Type(), ResourceType::GOLD);
  EXPECT_EQ(reward->amount->text(), "500");
}

TEST_F(UIGameItemTest, IconIdsThatWouldLeaveTheIconFolderAreRefused) {
  UIGameItem* cell = Cell();
  for (ResourceType kind :
       {ResourceType::Diamond, ResourceType::PaidDiamond, ResourceType::FreeDiamond, ResourceType::SP}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Puts a known icon back before each kind, so "41" afterwards proves that the refused name
    // changed nothing.
    cell->WithResourceType(ResourceType::GOLD, 0);
    log.Clear();
    cell->WithResourceType(kind, 0);
    EXPECT_EQ(IconOf(cell->icon.get()), SpriteName("41")) << "the icon stays as it was";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused asset name"));
    // Just the picture is refused. The kind itself is taken over.
    EXPECT_EQ(cell->Type(), kind);
  }
}

TEST_F(UIGameItemTest, EntitiesShowTheirKindIdAndAmount) {
  UIGameItem* item = Cell();
  // The arguments are kind, amount and id. The amount was hidden first, to show that an entity
  // makes it visible again.
  item->WithoutAmount()->WithResource(Resource(ResourceType::TOOL, 4, 102));
  EXPECT_EQ(item->ID(), 102);
  EXPECT_EQ(item->Type(), ResourceType::TOOL);
  EXPECT_EQ(IconOf(item->icon.get()), SpriteName("21"));
  EXPECT_EQ(item->amount->text(), "4");
  EXPECT_TRUE(Shown(item->amount.get()));

  UIGameItem* gold = Cell();
  gold->WithResource(Resource(ResourceType::GOLD, 250, 0));
  EXPECT_EQ(gold->Type(), ResourceType::GOLD);
  EXPECT_EQ(IconOf(gold->icon.get()), SpriteName("41"));
  EXPECT_EQ(gold->targetAmount(), 250);

  // Assigned through the property: the setters write the entity's amount, frame and, on lists that ask,
  // its short name.
  UIGameItem* listed = Cell();
  listed->showName = true;
  listed->ItemInfo(std::make_shared<Resource>(ResourceType::TOOL, 6, 101));
  EXPECT_EQ(listed->ID(), 101);
  EXPECT_EQ(listed->Rarity(), Rarity::SR);
  EXPECT_EQ(listed->amount->text(), "6");
  EXPECT_EQ(listed->targetAmount(), 6);
  EXPECT_EQ(listed->itemName->text(), "红色长裙");

  UIGameItem* kind = Cell();
  kind->icon = nullptr;  // without an icon gold keeps the entity's frame
  kind->ItemInfo(std::make_shared<Resource>(ResourceType::GOLD, 90, 0));
  EXPECT_EQ(kind->Type(), ResourceType::GOLD);
  // Quality 2 from the currency row. With an icon the kind setter would have raised it to SSR.
  EXPECT_EQ(kind->Rarity(), Rarity::R);
  EXPECT_EQ(kind->amount->text(), "90");

  engine::LogCapture log;
  UIGameItem* missing = Cell();
  missing->ItemInfo(std::make_shared<Resource>(ResourceType::TOOL, 1, 999));
  EXPECT_TRUE(log.Contains("无此道具数据"));
  // The property hides a cell whose item isn't found, whereas WithItemID logs the id and clears
  // the row.
  EXPECT_FALSE(missing->gameObject()->activeSelf());
}

TEST_F(UIGameItemTest, DropsShowTheMinimumCountAndMissingRowsAreLogged) {
  UIGameItem* cell = Cell();
  cell->WithoutAmount()->WithDropId(7);
  EXPECT_EQ(cell->amount->text(), "3");
  EXPECT_EQ(cell->targetAmount(), 3);
  EXPECT_FALSE(Shown(cell->amount.get())) << "the drop writes the count, not its visibility";
  EXPECT_EQ(IconOf(cell->icon.get()), SpriteName("21"));

  engine::LogCapture log;
  // Both calls return the cell even when their row is missing, so the chain goes on, and the count
  // written by the good drop stays.
  cell->WithDropId(70)->WithRewardId(80);
  EXPECT_TRUE(log.Contains("尝试引用不存在的掉落数据(数据ID70),请检查配置"));
  EXPECT_TRUE(log.Contains("尝试引用不存在的奖励数据(数据ID80),请检查配置"));
  EXPECT_EQ(cell->amount->text(), "3");
}

TEST_F(UIGameItemTest, OwnerTagsComeFromTheOutfitRow) {
  UIGameItem* cell = Cell();
  engine::LogCapture log;
  // The owner is found through the item's row, so the tag has to come after WithItemID. Called
  // earlier, it logs and leaves the sprite alone.
  cell->WithBelongingTag();
  EXPECT_TRUE(log.Contains("取不到itemData，请确保在WithItemId后调用此方法"));
  EXPECT_EQ(IconOf(cell->BelongingTagImage.get()), "") << "nothing changes";

  cell->WithItemID(101, ResourceType::TOOL)->WithAmount(1)->WithBelongingTag();
  EXPECT_TRUE(Shown(cell->BelongingTagImage.get()));
  // Cloth 101 leads to its outfit row, whose RoleId 2 picks the sprite at index 2. The tag also
  // hides the amount set just before.
  EXPECT_EQ(IconOf(cell->BelongingTagImage.get()), "tag2");
  EXPECT_FALSE(Shown(cell->amount.get()));

  UIGameItem* pattern = Cell();
  pattern->WithItemID(203, ResourceType::TOOL)->WithBelongingTag();
  // One step more: pattern 203 leads to cloth 101, and that to character 2.
  EXPECT_EQ(IconOf(pattern->BelongingTagImage.get()), "tag2") << "a pattern tags the cloth it makes";

  cell->WithBelongingTag(9);  // outside the sprites: the sprite stays
  EXPECT_EQ(IconOf(cell->BelongingTagImage.get()), "tag2");
  cell->WithBelongingTagToRight();
  EXPECT_EQ(cell->BelongingTagImage->transform()->localScale(), (engine::Vector3{0.7f, 0.7f, 0.7f}));
}

TEST_F(UIGameItemTest, FramesMasksAndFlags) {
  UIGameItem* cell = Cell();
  cell->WithRarity(Rarity::R)->WithCircleBg();
  EXPECT_EQ(FrameShown(cell), 1);
  // The circle is picked like the frame, by rarity - 1, and replaces the sprite of the frame now
  // shown. It therefore has to follow WithRarity.
  EXPECT_EQ(IconOf(cell->currentBg.get()), "circle1");
  // Outside the range there is no current frame, so WithCircleBg must cope with a null background.
  cell->WithRarity(static_cast<Rarity>(7))->WithCircleBg();
  EXPECT_EQ(FrameShown(cell), -1) << "no frame for a rarity outside 1 to 4";
  EXPECT_EQ(cell->currentBg.get(), nullptr);
  cell->WithoutRarity();
  // Hides the parent of the frames, so none shows whatever the frames' own flags say.
  EXPECT_FALSE(cell->uIBackground->gameObject()->activeSelf());

  cell->WithOutRoundMask();
  EXPECT_FALSE(cell->softmask->enabled());
  cell->WithRoundMask();
  EXPECT_TRUE(cell->softmask->enabled());
  EXPECT_EQ(cell->softmask->sprite(), shapes[4]);
  cell->WithRoundRectMask();
  EXPECT_EQ(cell->softmask->sprite(), shapes[3]);

  cell->WithFirstPassTag(true)->SwitchUpFlag(false)->WithName("名字")->WithoutAmount();
  EXPECT_TRUE(cell->goFirstPassTag->activeSelf());
  EXPECT_FALSE(cell->goUpFlag->activeSelf());
  EXPECT_TRUE(Shown(cell->itemName.get()));
  EXPECT_EQ(cell->itemName->text(), "名字");
}

TEST_F(UIGameItemTest, TheIdSetterHidesACellWithoutItemAndShortensNames) {
  UIGameItem* cell = Cell();
  cell->showName = true;
  // Unlike WithItemID, this setter also shows or hides the whole cell and shortens the name.
  cell->ID(101);
  EXPECT_TRUE(cell->gameObject()->activeSelf());
  EXPECT_EQ(cell->Rarity(), Rarity::SR);
  EXPECT_EQ(cell->itemName->text(), "红色长裙");
  engine::LogCapture log;
  cell->ID(999);
  EXPECT_TRUE(log.Contains("无此道具数据"));
  EXPECT_FALSE(cell->gameObject()->activeSelf());

  // Names of up to five characters stay whole; the sixth brings a cut to five plus "...".
  // Characters count, not bytes: "红色长裙子" takes 15 bytes in UTF-8 and is still kept whole.
  const struct {
    const char* name;
    const char* shown;
  } names[] = {{"", ""}, {"abcde", "abcde"}, {"abcdef", "abcde..."}, {"红色长裙子", "红色长裙子"},
               {"红色的长裙子", "红色的长裙..."}};
  for (const auto& n : names) EXPECT_EQ(UIGameItem::SetItemName(n.name), n.shown) << n.name;
}

TEST_F(UIGameItemTest, TapsOpenTheItemViewOrTheClothTipAndAlwaysClick) {
  UIGameItem* cell = Cell();
  int callbacks = 0;
  cell->WithItemID(102, ResourceType::TOOL)->WithAmount(6)->WithOnClickCallback(CallBack<>([&] { ++callbacks; }));
  Tap(cell);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].id, 102);
  EXPECT_EQ(requests[0].type, ResourceType::TOOL);
  // The cell holds 6, but -1 is sent until WithClickShowAmount asks for the cell's own amount.
  EXPECT_EQ(requests[0].count, -1) << "the view shows the owned count";
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound_effect_ClickShort"}));

  cell->WithClickShowAmount();
  Tap(cell);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].count, 6);

  // A cloth opens the tip only with the tips switch on.
  cell->WithItemID(101, ResourceType::TOOL);
  Tap(cell);
  EXPECT_EQ(requests.size(), 3u);
  EXPECT_EQ(tips->tipClothId, 0);
  cell->WithClothinTipsView();
  Tap(cell);
  EXPECT_EQ(requests.size(), 3u);
  EXPECT_TRUE(tips->gameObject()->activeSelf());
  EXPECT_EQ(tips->tipClothId, 101);
  // One callback for each of the four taps so far, whether the item view or the tip opened.
  EXPECT_EQ(callbacks, 4);

  // A pattern opens the tip of its cloth from the simple item view only.
  tips->tipClothId = 0;
  cell->WithItemID(202, ResourceType::TOOL);
  Tap(cell);
  EXPECT_EQ(requests.size(), 4u);
  // Must come after WithItemID, which switches the simple view flag off again.
  cell->SetFromSimpleUIItemView();
  Tap(cell);
  EXPECT_EQ(requests.size(), 4u);
  EXPECT_EQ(tips->tipClothId, 101);

  // Switched off: nothing opens and no callback runs, but the click still sounds.
  am->StopAllSounds();
  cell->WithoutButtonToItemView();
  Tap(cell);
  EXPECT_EQ(requests.size(), 4u);
  EXPECT_EQ(callbacks, 6);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound_effect_ClickShort"}));
  // Taps are allowed again but the callback is gone, so the count stays at 6.
  cell->SetCanClick();
  cell->WithoutOnClickCallback();
  Tap(cell);
  EXPECT_EQ(callbacks, 6);

  // Favour for character 2 is no item: the view is asked for it by its kind, and no item row is looked for.
  engine::LogCapture log;
  cell->WithButtonToItemView();
  // The 2 is a character here, not an item. There is no item row with that id, so a lookup would
  // leave an error in the log.
  cell->WithItemID(2, ResourceType::GOODFEELING);
  Tap(cell);
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[4].type, ResourceType::GOODFEELING);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "没有找到Key")) << "no item row is looked for";
}

TEST_F(UIGameItemTest, TheSharedTemplateWiresEveryPart) {
  // Changes over to the shared assets for the template. The tables filled in SetUp stay, so cloth
  // 101 can still be shown.
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/Common/UIGameItem");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* go = engine::Instantiate(prefab, canvas->transform(), false);
  auto* cell = go->GetComponent<UIGameItem>();
  ASSERT_NE(cell, nullptr);
  // Checks each reference the template has to supply. The frames are checked by their number,
  // because the cell picks them by position.
  for (bool wired : {bool(cell->goCommonItem), bool(cell->goBlueprintItem), bool(cell->imgBlueprintBg),
                     bool(cell->imgBlueprintIcon), bool(cell->BelongingTagImage), bool(cell->softmask),
                     bool(cell->icon), bool(cell->goFirstPassTag), bool(cell->goUpFlag), bool(cell->amount),
                     bool(cell->itemName)})
    EXPECT_TRUE(wired);
  ASSERT_EQ(cell->uIBackground->childCount(), 4);
  EXPECT_FALSE(Shown(cell->itemName.get()));
  cell->WithItemID(101, ResourceType::TOOL)->WithAmount(2);
  EXPECT_EQ(cell->currentBg.get(), cell->uIBackground->GetChild(2)->gameObject()->GetComponent<engine::Image>());
  Tap(cell);
  EXPECT_EQ(requests.size(), 1u);
}

}  // namespace
}  // namespace varel::game::ui

// Registers the probe's method under its name, so that the message sent when the tip opens can
// find it. The string must match the name in that message.
ENGINE_REGISTER(varel::game::ui::ClothTipsProbe, engine::Component) {
  t.Method("IsTip", &varel::game::ui::ClothTipsProbe::IsTip);
}
