// The star rewards window: a fixed date's lines locked by star, a scene date's lines unlocked by the
// server or by an owned outfit's stars, the conditions that never unlock, and outfits that leave the window.
#include "game/wardrobe/star_rewards.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/tables/character_tables.h"
#include "config/tables/engagement_tables.h"
#include "config/tables/outfit_tables.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "game/engagement/engagement_manager.h"
#include "game/outfits/outfits_joins.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

// kFixed and kFixed2 share date group 7 but carry different pictures. kScene belongs to group 8,
// kNone has group 0, and kUnknownGroup names group 99, for which the engagement table has no row.
constexpr int kFixed = 401, kScene = 402, kNone = 403, kUnknownGroup = 404, kFixed2 = 405;

// Fills the tables and builds the window by hand, so a test just passes a piece to InitJibanReward
// and reads back masks, texts and the picture path. Dates of group 7 are checked against star
// rows, those of group 8 against the conditions in their own rows.
class StarRewardsTest : public varel::testing::UiScreen<varel::testing::PopupTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    ItemEquipDB::Create();
    // A CGId comes in two shapes here: a picture path taken as it stands, or a list split by bars
    // whose numbers are looked up in CGList. In "x|31|32" the x is passed over and 31 gives cg31.
    ItemEquipDB::gi()->Init(json{{"ItemEquip",
                                  {{{"Id", kFixed}, {"EngagementId", 7}, {"CGId", "Atlas/UI/EngageBg/a"}},
                                   {{"Id", kFixed2}, {"EngagementId", 7}, {"CGId", "Atlas/UI/EngageBg/b"}},
                                   {{"Id", kScene}, {"EngagementId", 8}, {"CGId", "x|31|32"}},
                                   {{"Id", kNone}, {"EngagementId", 0}},
                                   {{"Id", kUnknownGroup}, {"EngagementId", 99}}}}});
    json stars = json::array();
    // A star row's id is the outfit id times 100 plus the star, so kFixed gets 40101 to 40104 with
    // texts 601 to 604. kFixed2 has no star rows.
    for (int k = 1; k <= 4; ++k) stars.push_back({{"Id", kFixed * 100 + k}, {"RewardDisplayText", 600 + k}});
    EquipExtraAttributeDB::Create();
    EquipExtraAttributeDB::gi()->Init(json{{"EquipExtraAttribute", stars}});
    EngagementDB::Create();
    // Row 81 carries the type and character of group 8, and rows 82 to 85 fill the window's four
    // lines in that order. A Limit holds conditions split by bars; the usable ones here read 3,
    // outfit id, star.
    EngagementDB::gi()->Init(json{{"Engagement",
                                   {{{"Id", 71}, {"GroupId", 7}, {"Type", 1}, {"RoleId", 2}},
                                    {{"Id", 81}, {"GroupId", 8}, {"Type", 2}, {"RoleId", 3}},
                                    {{"Id", 82}, {"GroupId", 8}, {"Title", 702}, {"Limit", "3_402_3"}},
                                    {{"Id", 83}, {"GroupId", 8}, {"Title", 703}, {"Limit", "1_402_0|3_402_2"}},
                                    {{"Id", 84}, {"GroupId", 8}, {"Title", 704}, {"Limit", "3_402|3_402_1_1|4_402_0"}},
                                    {{"Id", 85}, {"GroupId", 8}, {"Title", 705}, {"Limit", "3_999_0"}}}}});
    CGListDB::Create();
    CGListDB::gi()->Init(json{{"CGList", {{{"Id", 31}, {"Image", "cg31"}}}}});
    json texts = json::array({{{"Id", 2505}, {"Text", "open"}}, {{"Id", 2506}, {"Text", "shut"}}});
    for (int k = 1; k <= 4; ++k) texts.push_back({{"Id", 600 + k}, {"Text", "reward" + std::to_string(k)}});
    for (int k = 2; k <= 5; ++k) texts.push_back({{"Id", 700 + k}, {"Text", "date" + std::to_string(k)}});
    // The old text table is dropped before a new one is created. The call is unguarded, so it
    // relies on the base fixture having made a text table.
    TextDB::gi()->Reset();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", texts}});
    EngagementManager::Create(true);
    // The lambda reads the member when it is called, so a test can assign owned again and the next
    // lookup sees the new pieces.
    joins.Replace(OutfitsJoins::Get().ownedOutfits, [this] { return owned; });

    engine::GameObject* window = Rect("Window", canvas);
    rewards = window->AddComponent<UpgradeStarJibanReward>();
    rewards->CGImage = Rect("CG", window)->AddComponent<engine::Image>();
    // These arrays point at the window's own reference fields, so the loop below assigns the
    // fields themselves and not copies.
    engine::Ref<engine::Text>* texts_[] = {&rewards->Lock1Text, &rewards->Lock2Text, &rewards->Lock3Text,
                                           &rewards->Lock4Text};
    engine::Ref<engine::GameObject>* masks[] = {&rewards->Lock1Mask, &rewards->Lock2Mask, &rewards->Lock3Mask,
                                                &rewards->Lock4Mask};
    for (int k = 0; k < 4; ++k) {
      engine::GameObject* line = Rect("Line" + std::to_string(k + 1), window);
      *texts_[k] = line->AddComponent<engine::Text>();
      *masks[k] = Rect("Mask", line);
    }
  }
  // True means the mask is on, that is, the line is locked.
  std::vector<bool> Masks() const {
    return {rewards->Lock1Mask->activeSelf(), rewards->Lock2Mask->activeSelf(), rewards->Lock3Mask->activeSelf(),
            rewards->Lock4Mask->activeSelf()};
  }
  static std::shared_ptr<EquipItem> Piece(int id, int star) { return std::make_shared<EquipItem>(id, 1, star, 1, 0, 1); }

  std::vector<std::shared_ptr<EquipItem>> owned;
  UpgradeStarJibanReward* rewards = nullptr;
};

TEST_F(StarRewardsTest, AFixedDatesLinesLockAboveTheOutfitsStars) {
  struct Case {
    int star;
    std::vector<bool> masks;
  };
  for (const Case& c : {Case{2, {false, false, true, true}}, Case{4, {false, false, false, false}},
                        Case{5, {false, false, false, false}}, Case{0, {true, true, true, true}}}) {
    // One window serves every case, so going from star 5 to star 0 also proves that masks come
    // back on.
    rewards->InitJibanReward(Piece(kFixed, c.star));
    EXPECT_EQ(Masks(), c.masks) << c.star;
  }
  EXPECT_EQ(rewards->Lock3Text->text(), "<color=#fafafa>reward3</color>");
  EXPECT_EQ(rewards->lastCGPath, "Atlas/UI/EngageBg/a");
  // Same date group, another outfit: the picture follows the outfit's CGId, not the group.
  rewards->InitJibanReward(Piece(kFixed2, 0));
  EXPECT_EQ(rewards->lastCGPath, "Atlas/UI/EngageBg/b");
}

TEST_F(StarRewardsTest, ASceneDateLineUnlocksByAnOwnedOutfitsStarsAndOnlyByAWellFormedCondition) {
  owned = {Piece(kScene, 2)};
  rewards->InitJibanReward(Piece(kScene, 2));
  EXPECT_EQ(rewards->lastCGPath, "Atlas/UI/EngageBg/cg31.jpg") << "an entry that is not a number is skipped";
  // 82 wants three stars; 83 names this outfit at two after a condition of another kind; 84's entries are
  // malformed or of another kind; 85 names an outfit not owned.
  EXPECT_EQ(Masks(), (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(rewards->Lock2Text->text(), "open:  <color=#fafafa>date3</color>");
  EXPECT_EQ(rewards->Lock1Text->text(), "shut:  <color=#fafafa>date2</color>");
  // No new InitJibanReward is needed here: the check reads the owned outfits at the time of the
  // call, and three stars now meet 3_402_3.
  owned = {Piece(kScene, 3)};
  EXPECT_TRUE(rewards->checkClothingStarUnlock(82));
  // Three stars would satisfy the 1 in 3_402_1_1, so it is the extra field that disqualifies the
  // entry; 3_402 has a field too few.
  EXPECT_FALSE(rewards->checkClothingStarUnlock(84));
}

TEST_F(StarRewardsTest, OutfitsWithoutADateGroupOrItsRowLeaveTheWindow) {
  // Star 2 gives a mixed baseline, two lines open and two locked. The pieces below have star 5, so
  // a redraw by star would show up as a change.
  rewards->InitJibanReward(Piece(kFixed, 2));
  const auto before = Masks();
  for (int id : {kNone, kUnknownGroup}) {
    rewards->InitJibanReward(Piece(id, 5));
    EXPECT_EQ(Masks(), before) << id;
    EXPECT_EQ(rewards->lastCGPath, "Atlas/UI/EngageBg/a") << id;
  }
  rewards->InitJibanReward(nullptr);
  EXPECT_EQ(Masks(), before);
}

TEST_F(StarRewardsTest, TheJumpNamesTheGroupsCharacter) {
  rewards->OnGoToJibanBtnClick();  // nothing loaded: nothing happens
  EXPECT_EQ(EngagementManager::gi()->SelectRoleID, 0);
  // The star does not matter for the jump. The character, 3, comes from row 81, as the other rows
  // of group 8 name none.
  rewards->InitJibanReward(Piece(kScene, 0));
  rewards->OnGoToJibanBtnClick();
  EXPECT_EQ(EngagementManager::gi()->SelectRoleID, 3);
}

}  // namespace
}  // namespace varel::game
