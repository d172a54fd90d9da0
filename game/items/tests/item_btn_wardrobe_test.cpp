// Wardrobe and dress-up challenge cells on the real cell template: dressing and undressing by tap, the
// battle wardrobe's details panel, the two looks of a top-stage suit or hair piece.
#include <nlohmann/json.hpp>

#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "core/messenger.h"
#include "core/text_localization.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/templates/template.h"
#include "engine/ui/canvas.h"
#include "engine/base/text.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/items/item_btn.h"
#include "game/items/tmp_static_data_save.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_drawable_renderer.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/cloth_special_effect_manager.h"
#include "game/outfits/mini_game_outfit.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/stats_bar.h"
#include "game/outfits/wardrobe_panels.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Part = ClothChanging;

// Taps wardrobe cells made from the real prefab, then checks the clothing slots, the model's
// drawable groups and the panels around the list. Records reach the cells by index through the
// list component, so the list is filled before its cells. The same tap dresses at once in the
// story wardrobe but opens a details panel in the battle wardrobe; a static flag decides which,
// and SetUp resets it. Every drawable group of the model starts hidden, so one that shows was
// dressed by the test itself.
constexpr int kRole = 2;
constexpr int kHair = 2011, kFace = 2021, kSuit = 2031, kSuit4 = 2032, kSpecial = 2061;

// The scene a cell reaches into when tapped: the list, the details panel, the change bars, the
// skill rows and a model on the stage. SetUp builds it anew for each test, and tests adjust slots
// and flags before filling cells.
class WardrobeCellTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    json items = json::array(), equips = json::array();
    // The order of these entries matters, because the suit's extra fields are set further down by
    // index.
    for (auto [id, position, quality] : std::vector<std::array<int, 3>>{
             {kHair, Part::HAIR, 2}, {kFace, Part::FACE, 3}, {kSuit, Part::SUIT, 4}, {kSuit4, Part::SUIT, 3},
             {kSpecial, Part::SPEACIAL, 2}}) {
      items.push_back({{"Id", id}, {"Type", 8}, {"Quality", quality}});
      equips.push_back({{"Id", id}, {"RoleId", kRole}, {"Position", position}, {"Quality", quality}, {"MaxSkillLevel", 5}});
    }
    // Index 2 is kSuit, the third entry above; an outfit inserted before it would receive these
    // fields instead. The name matches no reaction, which one of the tests relies on.
    equips[2]["DressReaction"] = "no such reaction";
    // The suit's shared layer shows which look it is dressed in.
    equips[2]["OriginExtraAtlas"] = 1000001;
    equips[2]["MaxStarExtraAtlas"] = 2000001;
    ItemDB::Create();
    ItemDB::gi()->Init(json{{"Item", items}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", equips}});
    NativeDataManager::Create();
    // An empty object means that no look choice is stored when a test begins.
    NativeDataManager::gi()->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    ClothEquipping::Create();
    ClothSpecialEffectManager::Create(true);
    HangModel();
    // The flag is static and the battle test leaves it true, so without this line later story
    // tests could run in battle mode.
    TmpStaticDataSave::isBattleClothingView = false;
    cellTemplate = engine::templates::LoadFile(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Prefabs/UI/Common/ItemBtn.prefab",
                                               nullptr);
    ASSERT_NE(cellTemplate, nullptr);
    list = engine::GameObject::Create("List", true);
    list->AddComponent<engine::RectTransform>();
    spawn = list->AddComponent<SpawnItemBtn>();
    // The panel sits under a holder of its own, and it is this holder that a battle tap switches
    // on.
    auto* stats = engine::GameObject::Create("StatsHolder", true);
    panel = engine::GameObject::Create("Stats", true);
    panel->transform()->SetParent(stats->transform(), false);
    panel->AddComponent<engine::RectTransform>();
    auto* attributes = engine::GameObject::Create("Attributes", true);
    attributes->transform()->SetParent(panel->transform(), false);
    attributes->AddComponent<SpawnItemStats>();
    panel->AddComponent<SpawnItemStatsPanelSkills>();
    panel->AddComponent<ItemStatsAndSkillAndTwoBtns>();
    auto* wear = engine::GameObject::Create("WearBtn", true);
    wear->transform()->SetParent(panel->transform(), false);
    auto* label = engine::GameObject::Create("Text", true);
    label->transform()->SetParent(wear->transform(), false);
    wearLabel = label->AddComponent<TextLocalization>();
    // Hidden from the start, so the battle test can see that the tap opened it.
    stats->SetActive(false);
    changing = engine::GameObject::Create("Changing", true);
    auto* mainList = engine::GameObject::Create("Main", true);
    mainList->transform()->SetParent(changing->transform(), false);
    // The row that the bar list repeats stays outside the list, so it is not among the children
    // counted after a swap. The detailed list below is set up the same way.
    auto* mainRow = engine::GameObject::Create("MainRow", false);
    mainRow->AddComponent<StatsChangingBar>();
    mainList->AddComponent<SpawnAttrChangeBar>()->changeBarPrefab = mainRow;
    auto* detailedList = engine::GameObject::Create("Detailed", true);
    detailedList->transform()->SetParent(changing->transform(), false);
    auto* detailedRow = engine::GameObject::Create("DetailedRow", false);
    detailedRow->AddComponent<DetailedStatsChangingBar>();
    detailedList->AddComponent<SpawnDetailedStatsChanging>()->changeBarPrefab = detailedRow;
    skills = engine::GameObject::Create("Skills", true)->AddComponent<ClothSkillBtn>();
    // Shares the skill row's object; its inited flag is how a test learns that the row was
    // refreshed.
    skills->statsTrianglePointControl = skills->gameObject()->AddComponent<StatsTrianglePointControl>();
    passives = engine::GameObject::Create("Passives", true)->AddComponent<SpawnPassiveSkill>();
    // The cells are given no panels of their own; these are hung on the list component.
    spawn->ItemStats = panel;
    spawn->StatsChanging = changing;
    spawn->ClothSkillBtnList = skills->gameObject();
    spawn->spawnPassiveSkill = passives->gameObject();
  }

  // One cell per record, filled through the list's index routine.
  std::vector<ItemBtn*> Fill(std::vector<std::shared_ptr<EquipItem>> records) {
    // Every record must be in place before the first cell is filled, as a cell gets only an index.
    // Calling Fill again replaces the records but leaves earlier cells under the list.
    spawn->showingList = std::move(records);
    std::vector<ItemBtn*> cells;
    for (size_t i = 0; i < spawn->showingList.size(); ++i) {
      auto* cell = engine::Instantiate(cellTemplate, list->transform())->GetComponent<ItemBtn>();
      cell->loopInitAtClothChanging(static_cast<int>(i));
      cells.push_back(cell);
    }
    return cells;
  }
  // Level 3, one star, one copy; the last argument is the skill stage, which decides whether a
  // piece can have two looks.
  static std::shared_ptr<EquipItem> Piece(int id, int skill = 1) { return std::make_shared<EquipItem>(id, 3, 1, 1, 0, skill); }
  // A reference that is not set counts as hidden.
  static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
  // The character's model on the stage, every drawable group hidden until dressed.
  void HangModel() {
    auto stage = Live2DCapture::Create(true);
    model = engine::GameObject::Create("Role" + std::to_string(kRole));
    for (const char* path : {"Drawables/1/1_0/1_0_0", "Drawables/2/2_0", "Drawables/3/3_0/3_0_0", "Drawables/7/7_3/7_3_1",
                             "Drawables/7/7_3/7_3_2", "Drawables/6/6_0", "Effect"}) {
      engine::Transform* at = model->transform();
      // Walks the path and creates only the levels that are missing: 7/7_3/7_3_2 finds 7 and 7_3
      // from the path before it and adds just its last part.
      for (const std::string& name : engine::Split(path, '/')) {
        engine::Transform* next = at->Find(name);
        if (!next) {
          next = engine::GameObject::Create(name)->transform();
          next->SetParent(at, false);
        }
        at = next;
      }
      // Effect is a plain node, so it gets no renderer and is not hidden.
      if (std::string(path) != "Effect") {
        at->gameObject()->AddComponent<ModelDrawableRenderer>();
        at->gameObject()->SetActive(false);
      }
    }
    auto* record = stage->gameObject()->AddComponent<Live2DCaptureHolder>();
    record->live2D = model;
    // The stage finds a character's model by its id in this map, so the entry must exist before a
    // cell dresses anything.
    stage->avatarHolderMap[kRole] = record;
  }
  // Reads the flag of the last node on the path. Find is not checked, so the group must be one
  // that HangModel created.
  bool ModelShows(const std::string& group) const {
    return model->transform()->Find("Drawables/" + group)->gameObject()->activeSelf();
  }
  // Indexed by character, then by position. Story and battle clothing are separate grids, so
  // dressing in one is checked without the other.
  ClothEquipping::Grid& Story() { return ClothEquipping::gi()->AVGRoleEquipping; }
  ClothEquipping::Grid& Battle() { return ClothEquipping::gi()->roleEquipping; }

  engine::GameObject* cellTemplate = nullptr;
  engine::GameObject* list = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* changing = nullptr;
  SpawnItemBtn* spawn = nullptr;
  TextLocalization* wearLabel = nullptr;
  ClothSkillBtn* skills = nullptr;
  SpawnPassiveSkill* passives = nullptr;
  engine::GameObject* model = nullptr;
};

TEST_F(WardrobeCellTest, StoryTapTakesTheWornHairOffButDressesTheWornSuitAgain) {
  auto hair = Piece(kHair), suit = Piece(kSuit, 3);
  // The slots are filled before the cells, because a cell decides about its frame while it is
  // being filled.
  Story()[kRole][Part::HAIR] = hair;
  Story()[kRole][Part::SUIT] = suit;
  auto cells = Fill({hair, suit});
  // The worn pieces show their frame; level and stars hide in the story wardrobe.
  EXPECT_TRUE(Shown(cells[0]->_itemSelected));
  EXPECT_FALSE(Shown(cells[0]->LevelAndStar));
  int changed = 0;
  // Registered after the filling, so only changes made by taps are counted.
  Messenger::AddEventListener("SPECIAL_CLOTH_CHANGED", CallBack<>([&] { ++changed; }));

  cells[0]->ChangeCloth();
  EXPECT_EQ(Story()[kRole][Part::HAIR], nullptr);
  // Hair never comes off the model: without a default hair it keeps what it shows.
  EXPECT_FALSE(ModelShows("1/1_0/1_0_0"));
  EXPECT_FALSE(Shown(cells[0]->_itemSelected));
  EXPECT_TRUE(skills->statsTrianglePointControl->inited) << "the skill row refreshed";

  cells[1]->ChangeCloth();
  EXPECT_TRUE(ModelShows("3/3_0/3_0_0"));
  // The slot held the list's record, not the cell's copy: that counts as a change, once.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Story()[kRole][Part::SUIT], cells[1]->_equipItem);
  // The slot now holds this very record, so another tap is no change: the count stays at 1 and the
  // suit stays on.
  cells[1]->ChangeCloth();
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(Shown(cells[1]->_itemSelected));
}

TEST_F(WardrobeCellTest, OnlyAWornTopStageSuitOrHairCarriesTheLookSwitch) {
  struct Case {
    int id, skill;
    bool twoLooks;
  };
  // Every row has a top stage of 5. The suit and the hair at 5 pass; kSuit4 is a suit but stands
  // at stage 4, and kFace is at stage 5 but is neither suit nor hair.
  for (const Case& c : {Case{kSuit, 5, true}, Case{kHair, 5, true}, Case{kSuit4, 4, false}, Case{kFace, 5, false}}) {
    SCOPED_TRACE(c.id);
    auto record = Piece(c.id, c.skill);
    auto* row = ItemEquipDB::gi()->GetDataById(c.id).get();
    Story()[kRole][row->Position] = record;
    auto cells = Fill({record});
    EXPECT_EQ(Shown(cells[0]->MaxLookChangeObj), c.twoLooks);
    EXPECT_EQ(Shown(cells[0]->MaxRankMark), c.twoLooks);
    // The frame shows in all four cases, so a missing switch cannot be put down to the piece not
    // being worn.
    EXPECT_TRUE(Shown(cells[0]->_itemSelected));
  }
}

TEST_F(WardrobeCellTest, TheBaseLookDressesStageOneAndTheSwitchFlipsTheStoredChoice) {
  // The choice is stored per outfit id, and false selects the base look. It is set before the tap
  // so that the first dressing already follows it.
  NativeDataManager::gi()->SetBool(Part::LookKey(kSuit), false);
  auto cells = Fill({Piece(kSuit, 5)});
  cells[0]->ChangeCloth();
  EXPECT_TRUE(ModelShows("7/7_3/7_3_1"));
  EXPECT_FALSE(ModelShows("7/7_3/7_3_2"));
  // Dressing in the base look must not write the lower stage into the record; the piece is still
  // at stage 5.
  EXPECT_EQ(cells[0]->_equipItem->skilllevel, 5);

  // Read before the switch, since the flip is checked as a change of sign and not against a fixed
  // scale.
  const float arrow = cells[0]->MaxLookArrow->localScale().x;
  cells[0]->ChangeMaxLook();
  // The switch turns the stored false into true, and the model follows at once without another tap
  // on the cell.
  EXPECT_TRUE(NativeDataManager::gi()->GetBool(Part::LookKey(kSuit), false));
  EXPECT_FALSE(ModelShows("7/7_3/7_3_1"));
  EXPECT_TRUE(ModelShows("7/7_3/7_3_2"));
  EXPECT_FLOAT_EQ(cells[0]->MaxLookArrow->localScale().x, -arrow);
}

TEST_F(WardrobeCellTest, TheLookSwitchFadesAndSlidesInOverHalfASecond) {
  auto cells = Fill({Piece(kSuit, 5)});
  // The suit is not worn when the cell is filled; this tap puts it on and so brings the switch in,
  // starting from fully transparent.
  cells[0]->ChangeCloth();
  auto* group = cells[0]->MaxLookChangeObjCanvasGroup.get();
  auto* rect = cells[0]->MaxLookChangeObj->rectTransform();
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  // Two steps land inside the half second, where the fade is part way; after four more it is over,
  // with full opacity and the slide at its end position.
  driver.Step(2);
  EXPECT_GT(group->alpha(), 0.1f);
  EXPECT_LT(group->alpha(), 0.9f);
  driver.Step(4);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_FLOAT_EQ(rect->localPosition().x, -154);
}

TEST_F(WardrobeCellTest, BattleTapOpensThePanelKeptOnScreenAndOnlyItsWearButtonDresses) {
  TmpStaticDataSave::isBattleClothingView = true;
  struct Case {
    float height, cellY, endY;
  };
  // The panel is lifted 100 above the cell, then kept within -930 (its bottom edge) and 950.
  for (const Case& c : {Case{600, -600, -330}, Case{600, 900, 950}, Case{600, 200, 300}}) {
    SCOPED_TRACE(c.cellY);
    // Set before the tap, because the lower limit depends on the panel's height.
    panel->rectTransform()->sizeDelta({400, c.height});
    auto cells = Fill({Piece(kHair)});
    cells[0]->transform()->position({0, c.cellY, 0});
    cells[0]->ChangeCloth();
    EXPECT_TRUE(panel->transform()->parent()->gameObject()->activeSelf());
    // The position stands for the panel's top edge. From -600 the lift gives -500, whose bottom
    // would be at -1100, so the panel moves up to -930 + 600 = -330. From 900 it gives 1000, cut
    // to 950. From 200 it gives 300, with the bottom at -300, and nothing is cut.
    EXPECT_FLOAT_EQ(panel->transform()->localPosition().y, c.endY);
    // In battle mode the tap leaves the model alone.
    EXPECT_FALSE(ModelShows("1/1_0/1_0_0"));
    EXPECT_EQ(wearLabel->id, 280);
  }
  auto* buttons = panel->GetComponent<ItemStatsAndSkillAndTwoBtns>();
  // The panel remembers the cell that opened it, here the one from the last case; its object
  // outlives the loop.
  auto* tapped = buttons->itemBtn->GetComponent<ItemBtn>();
  EXPECT_EQ(TmpStaticDataSave::TargetEquipItem(), tapped->_equipItem);

  buttons->OnWearBtnClick();
  EXPECT_EQ(Battle()[kRole][Part::HAIR], tapped->_equipItem);
  EXPECT_TRUE(ModelShows("1/1_0/1_0_0"));
  EXPECT_TRUE(Shown(tapped->_wearingTag));
  // The button's label follows the slot: text 280 while the piece is off, 2035 while it is worn,
  // and 280 again once it is taken off.
  EXPECT_EQ(wearLabel->id, 2035);
  // The change lists rebuilt for the swap: five main rows, eleven detailed ones.
  EXPECT_EQ(changing->transform()->Find("Main")->childCount(), 5);
  EXPECT_EQ(changing->transform()->Find("Detailed")->childCount(), 11);

  // Worn: the same button takes it off, with the change bars of an empty piece.
  buttons->OnWearBtnClick();
  EXPECT_EQ(Battle()[kRole][Part::HAIR], nullptr);
  EXPECT_FALSE(Shown(tapped->_wearingTag));
  EXPECT_EQ(wearLabel->id, 280);
  // Five rows again, not ten: the list is rebuilt and not added to.
  EXPECT_EQ(changing->transform()->Find("Main")->childCount(), 5);
}

TEST_F(WardrobeCellTest, TakingOffTheSpecialPieceAloneHidesTheEffect) {
  auto special = Piece(kSpecial), face = Piece(kFace);
  Story()[kRole][Part::SPEACIAL] = special;
  Story()[kRole][Part::FACE] = face;
  auto cells = Fill({special, face});
  ViewMgr::vTopHolder = engine::GameObject::Create("Top")->transform();
  auto* holder = ClothSpecialEffectManager::gi()->getEffectHolder();
  // A child under the effect holder stands for a running effect, so counting children tells
  // whether it was cleared.
  engine::GameObject::Create("Glow")->transform()->SetParent(holder->transform(), false);
  // The face goes first, while the effect is still there to lose; in the other order its tap would
  // prove nothing.
  cells[1]->ChangeCloth();
  EXPECT_EQ(holder->transform()->childCount(), 1);
  cells[0]->ChangeCloth();
  EXPECT_EQ(holder->transform()->childCount(), 0);
  // The holder is static, so it is let go here to keep the next test from finding an object of
  // this one.
  ViewMgr::vTopHolder.reset();
}

TEST_F(WardrobeCellTest, AReactionThatDoesNotLoadLeavesThePlayerWithNone) {
  auto capture = Live2DCapture::Create(true);
  auto* model = engine::GameObject::Create("Model", true);
  auto* player = model->AddComponent<CustomAnimationPlayer>();
  // The player starts with a reaction set, so finding null afterwards shows that it was cleared
  // and not just never filled.
  player->m_CAT2SO = std::make_shared<CAT2SO>();
  player->roleID = -7;  // what a played animation would overwrite
  auto* record = capture->gameObject()->AddComponent<Live2DCaptureHolder>();
  record->holder = record->live2D = model;
  // Takes the place of the entry HangModel made for this character, so the dressing reaches this
  // bare model and its player.
  capture->avatarHolderMap[kRole] = record;
  auto cells = Fill({Piece(kSuit, 3)});
  cells[0]->ChangeCloth();
  EXPECT_EQ(player->m_CAT2SO, nullptr);
  EXPECT_EQ(player->roleID, -7);
}

TEST_F(WardrobeCellTest, ChallengeCellsMarkPiecesNotOwnedAndFillTheChallengesSlots) {
  varel::testing::JoinReplacements replaced;
  // The challenge's slots are static, so they are emptied before the first tap.
  MiniGameOutfit::worn = {};
  int rescored = 0;
  replaced.Replace(OutfitsJoins::Get().miniGameOutfitChanged, [&rescored] { ++rescored; });
  auto* challenge = list->AddComponent<MiniGameSpawnItemBtn>();
  // The face has no copies, which makes it a piece the player does not own; the suit has one. Only
  // the first gets the mark.
  challenge->showingList = {std::make_shared<EquipItem>(kFace, 1, 0, 0, 0, 1), Piece(kSuit, 3)};
  std::vector<ItemBtn*> cells;
  for (int i = 0; i < 2; ++i) {
    cells.push_back(engine::Instantiate(cellTemplate, list->transform())->GetComponent<ItemBtn>());
    cells.back()->LoopInitAtMiniGameClothChange(i);
  }
  EXPECT_TRUE(Shown(cells[0]->TmpItemMark));
  EXPECT_FALSE(Shown(cells[1]->TmpItemMark));

  cells[0]->SelectAtMiniGameClothChange();
  EXPECT_EQ(MiniGameOutfit::worn[Part::FACE], cells[0]->_equipItem);
  EXPECT_TRUE(Shown(cells[0]->_itemSelected));
  cells[0]->SelectAtMiniGameClothChange();
  EXPECT_EQ(MiniGameOutfit::worn[Part::FACE], nullptr);
  EXPECT_FALSE(Shown(cells[0]->_itemSelected));
  // Putting the face on and taking it off each report a change.
  EXPECT_EQ(rescored, 2);

  // The suit is never taken off: a second tap keeps it on.
  cells[1]->SelectAtMiniGameClothChange();
  cells[1]->SelectAtMiniGameClothChange();
  EXPECT_EQ(MiniGameOutfit::worn[Part::SUIT], cells[1]->_equipItem);
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

TEST_F(WardrobeCellTest, TheDressingRefusesAPieceOfAnotherCharacterOrWithoutARow) {
  // The hair's row belongs to character 2, so character 3 is refused. The next call uses an id
  // without a row in either table. The hair group starts hidden and would show if the refusal came
  // too late.
  ClothChanging::changePart(kRole + 1, *Piece(kHair));
  ClothChanging::changePart(kRole, *Piece(777));
  EXPECT_FALSE(ModelShows("1/1_0/1_0_0"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "服装与角色不匹配！！！角色ID:3服装id2011"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "_itemModel为空,ID:777"));
}

}  // namespace
}  // namespace varel::game
