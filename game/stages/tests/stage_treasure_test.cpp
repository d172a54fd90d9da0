// The star treasure panel from its template: slots by stars and claims, the claim of all, and the way to
// the stage where stars are missing.
#include "game/stages/maps/stage_treasure.h"

#include <nlohmann/json.hpp>

#include "config/stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/stage_tables.h"
#include "engine/assets/resources.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stages_joins.h"
#include "game/stages/stage_map_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds the star treasure panel from its real prefab over small in-memory tables and checks what
// it shows and where it leads. Stars and Record write into the chapter service, SetData draws the
// panel from it, and Looks turns each slot into a word to compare. Opening a stage is replaced by
// joins that note the stage id in `entered`, so JumpTo can be followed without a battle or a story
// screen. Claims are read from the network manager's sent packets.
class StageTreasureTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    net = NetworkManager::Create(true);
    StageRewardDB::Create();
    // Three slots of one chapter at 6, 12 and 18 stars. Id and Num differ, which lets a test tell
    // which of the two a claim sends.
    StageRewardDB::gi()->Init(json{{"StageReward",
                                    {{{"Id", 11}, {"Chapter", 1}, {"Difficulty", 1}, {"Num", 1}, {"Reward", 1}, {"NeedStar", 6}},
                                     {{"Id", 12}, {"Chapter", 1}, {"Difficulty", 1}, {"Num", 2}, {"Reward", 2}, {"NeedStar", 12}},
                                     {{"Id", 13}, {"Chapter", 1}, {"Difficulty", 1}, {"Num", 3}, {"Reward", 1}, {"NeedStar", 18}}}}});
    RewardGroupDB::Create();
    // Group 1 holds two rewards and group 2 one, so the first and second slots show a different
    // number of cells.
    RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 1}, {"RewardId", "501|502"}}, {{"Id", 2}, {"RewardId", "501"}}}}});
    RewardDB::Create();
    RewardDB::gi()->Init(json{{"Reward", {{{"Id", 501}, {"Type", 1}, {"Num", 2}, {"ItemId", 7}},
                                          {{"Id", 502}, {"Type", 1}, {"Num", 1}, {"ItemId", 8}}}}});
    StageDataDB::Create();
    // Stages 101 to 105 share one difficulty and cover the kinds JumpTo tells apart: 101 is the
    // story, 102 and 104 are plain, 103 is mixed and 105 random. Stage 151 is the lone row of the
    // other difficulty.
    StageDataDB::gi()->Init(json{{"StageData",
        {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 1}, {"Type", 1}},
         {{"Id", 102}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 2}, {"Type", 0}, {"StarCondition", "1|2|3"}},
         {{"Id", 103}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 3}, {"Type", 3}},
         {{"Id", 104}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 4}, {"Type", 0}},
         {{"Id", 105}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 5}, {"Type", 2}},
         {{"Id", 151}, {"Chapter", 1}, {"Diffculty", 2}, {"Sorting", 1}, {"Type", 0}}}}});
    ChapterService::Create();
    chapters = ChapterService::gi();
    maps = StageMapManager::Create(true);
    // Battles and stories are noted in the same list; the ids are distinct, so the id alone shows
    // which stage was chosen.
    joins.Replace(StagesJoins::Get().openPreBattle,
                  [this](std::shared_ptr<StageData> s) { entered.push_back(s->StageID); });
    // No battle files to check: the tap goes straight on (the client's check needs the downloader).
    joins.Replace(StagesJoins::Get().battleResourceKey, nullptr);
    joins.Replace(StagesJoins::Get().enterMainMapStory,
                  [this](int id, Opening<engine::Component>) { entered.push_back(id); });
    canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // Loading by this path relies on the resource root and the manager set up above.
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/StageMap/StageTreasure");
    // A fatal failure in SetUp keeps the test body from running, so no test uses a null panel.
    ASSERT_NE(prefab, nullptr);
    panel = engine::Instantiate(prefab, canvas->transform())->GetComponent<StageTreasure>();
    ASSERT_NE(panel, nullptr);
  }
  void TearDown() override { GameTest::TearDown(); }
  // Changes the record behind the panel without redrawing it; SetData has to follow before the
  // slots show the new state.
  void Stars(int stars, std::vector<int> claimed) {
    auto record = chapters->GetChapterData(1, 1);
    record->currentStars = stars;
    record->collectedTreasures = std::move(claimed);
  }
  // Files a record as a server update would. Calling it again for the same id replaces what was
  // held, which the tests use to move a stage from one state to the next.
  void Record(int id, StageState state, std::vector<int> stars = {}) {
    l2c_story_upd msg;
    msg.set_stage_id(id);
    msg.set_state(static_cast<::StageState>(state));
    for (int s : stars) msg.mutable_combate_result()->add_stars(s);
    chapters->AddStageDataToDict(std::make_shared<StageData>(msg));
  }
  // Per slot: "go" (stars short), "claim" (clickable), "claimed".
  std::vector<std::string> Looks() const {
    std::vector<std::string> looks;
    // The go button is looked at first, because the flag tells claim from claimed only when the
    // stars are enough.
    for (const auto& slot : panel->items) {
      if (slot.go->activeSelf()) looks.push_back("go");
      else looks.push_back(slot.flag->interactable() ? "claim" : "claimed");
    }
    return looks;
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<ChapterService> chapters;
  engine::Ref<StageMapManager> maps;
  engine::GameObject* canvas = nullptr;
  StageTreasure* panel = nullptr;
  std::vector<int> entered;
};

TEST_F(StageTreasureTest, SlotsFollowTheStarsAndClaimsAndClaimAllSendsTheOpenOnes) {
  Stars(0, {});
  panel->SetData(1, 1);
  EXPECT_EQ(Looks(), (std::vector<std::string>{"go", "go", "go"}));
  EXPECT_FALSE(panel->collectAll->activeSelf());

  // Exactly 12 stars reach the second slot, so the limit is inclusive; the first is claimed
  // already and the third still lacks 6.
  Stars(12, {11});
  panel->SetData(1, 1);
  EXPECT_EQ(panel->currentStar->text(), "12");
  EXPECT_EQ(Looks(), (std::vector<std::string>{"claimed", "claim", "go"}));
  // A claimed slot is dimmed, while one that can be claimed keeps its full opacity.
  EXPECT_FLOAT_EQ(panel->items[0].canvasGroup->alpha(), 0.3f);
  EXPECT_FLOAT_EQ(panel->items[1].canvasGroup->alpha(), 1.0f);
  EXPECT_EQ(panel->items[1].star->text(), "12");
  EXPECT_TRUE(panel->collectAll->activeSelf());
  // A group of two rewards shows two cells.
  EXPECT_TRUE(panel->items[0].items[1]->gameObject()->activeSelf());
  // The first slot has reward group 1 with two rewards, so its third cell is hidden; the second
  // slot's group has one, so its second cell is.
  EXPECT_FALSE(panel->items[0].items[2]->gameObject()->activeSelf());
  EXPECT_FALSE(panel->items[1].items[1]->gameObject()->activeSelf());

  panel->CollectAll();
  panel->CollectAll();  // a double tap while the claim is awaited
  int claims = 0;
  // Adds 1 for every packet of the claim's type, so other traffic does not disturb the count.
  for (const auto& p : net->sentPackets) claims += p.proto == LOGIC_MSG_C2L_STORY_STAR_TREASURE;
  EXPECT_EQ(claims, 1);
  ASSERT_FALSE(net->sentPackets.empty());
  c2l_star_treasure sent;
  sent.ParseFromString(net->sentPackets.back().bytes);
  // The claim carries the slot's Num, 2, and not its row Id, 12. Slot 1 is left out as claimed and
  // slot 3 as short of stars.
  EXPECT_EQ(std::vector<int>(sent.treasure_num().begin(), sent.treasure_num().end()), std::vector<int>{2});
  Stars(18, {11, 12, 13});
  panel->SetData(1, 1);
  // All three slots are claimed by now, so comparing the packet count before and after shows that
  // nothing at all is sent.
  const size_t before = net->sentPackets.size();
  panel->CollectAll();
  EXPECT_EQ(net->sentPackets.size(), before) << "nothing left to claim";
}

TEST_F(StageTreasureTest, JumpToPrefersMissingStarsThenStoriesThenTheLockedStage) {
  panel->SetData(1, 1);
  Record(101, StageState::Open);
  // Two of the three star conditions are met, so this finished stage still lacks a star.
  Record(102, StageState::Finish, {1, 2});
  // Locked, so it is no target for stars; it matters at the end, as a candidate for scrolling.
  Record(104, StageState::Lock);
  Record(105, StageState::Open);  // a random stage never counts
  Record(151, StageState::Open);  // nor the other difficulty
  panel->JumpTo();
  // Stage 101 is open and sorts earlier, but a stage lacking stars wins over an unfinished story.
  EXPECT_EQ(entered, std::vector<int>{102}) << "missing stars before the story";
  // With its third star 102 is complete and drops out of the search.
  Record(102, StageState::Finish, {1, 2, 3});
  Record(103, StageState::Finish);  // a mixed stage with fewer than three star states lacks stars
  entered.clear();
  panel->JumpTo();
  EXPECT_EQ(entered, std::vector<int>{103});
  // Locking 103 takes away the last stage that lacks stars, which leaves the open story.
  Record(103, StageState::Lock);
  entered.clear();
  panel->JumpTo();
  EXPECT_EQ(entered, std::vector<int>{101}) << "the unfinished story";
  EXPECT_TRUE(panel->gameObject()->activeSelf()) << "entering keeps the panel";

  Record(101, StageState::Finish);
  int scrolled = 0;
  // Stands in for the map that owns the panel and notes the stage it is told to scroll to.
  panel->ScrollToLocked = [&](int id) { scrolled = id; };
  entered.clear();
  panel->JumpTo();
  EXPECT_TRUE(entered.empty());
  // Stages 103 and 104 are both locked and nothing else is left to do, so the lower id is taken.
  EXPECT_EQ(scrolled, 103) << "the lowest locked stage";
  // Scrolling closes the panel so the map can be seen, unlike entering a stage.
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

// A chapter of a difficulty the server has sent no stage of yet has nowhere to go: the panel closes.
TEST_F(StageTreasureTest, JumpToInAChapterWithNoStageYetClosesThePanel) {
  // The table does have stage 151 for this difficulty, but no record of it is filed, and the jump
  // goes by records.
  panel->SetData(1, 2);
  Record(101, StageState::Open);  // the normal difficulty's only
  panel->JumpTo();
  EXPECT_TRUE(entered.empty());
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

}  // namespace
}  // namespace varel::game
