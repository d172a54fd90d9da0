// What the stages answer the layers below them: a stage's record as the server last told it, and the load of
// the records not held yet, which ends also when it cannot go out or the server refuses it.
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/stage_data_db.h"
#include "core/main_thread_dispatcher.h"
#include "frame/frame_joins.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stages_joins.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Checks the two functions that WireStagesJoins puts into FrameJoins: stagePassed, which answers
// true, false or unknown, and loadStages, which fetches missing records and then runs a callback.
// Records made here are filed with the chapter service or sent as a server reply, and the joins
// are asked before and after. The network and the chapter service are left to each test, since the
// first one needs them absent.
l2c_story_upd Record(int id, StageState state) {
  l2c_story_upd msg;
  msg.set_stage_id(id);
  msg.set_state(static_cast<::StageState>(state));
  return msg;
}

class StagesJoinsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    WireStagesJoins();
    StageDataDB::Create();
    // Chapter 1 has three stages and chapter 2 one, so a stage without a record can be tried both
    // beside a held one and in a chapter with none.
    StageDataDB::gi()->Init(json{{"StageData",
                                  {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}},
                                   {{"Id", 102}, {"Chapter", 1}, {"Diffculty", 1}},
                                   {{"Id", 103}, {"Chapter", 1}, {"Diffculty", 1}},
                                   {{"Id", 201}, {"Chapter", 2}, {"Diffculty", 1}}}}});
  }
  void Receive(int id, const google::protobuf::Message& msg) {
    // Needs `net`, which stays null until a test creates the manager.
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  FrameJoins& frame = FrameJoins::Get();
  engine::Ref<NetworkManager> net;
};

TEST_F(StagesJoinsTest, WithoutTheChapterServiceNoStageIsKnownAndALoadEndsAtOnce) {
  // An empty function would throw when called, so the test stops here if the wiring left one out.
  ASSERT_TRUE(frame.stagePassed);
  ASSERT_TRUE(frame.loadStages);
  EXPECT_EQ(frame.stagePassed(101), std::nullopt);
  int done = 0;
  frame.loadStages({101}, [&] { ++done; });
  // Nothing can be loaded, yet the callback runs within the call, so a waiting caller is not
  // stuck.
  EXPECT_EQ(done, 1) << "the workshop's sweep waits on it";
}

TEST_F(StagesJoinsTest, AStageIsPassedByItsRecordAndOneItsChapterLacksIsNot) {
  net = NetworkManager::Create(true);
  MainThreadDispatcher::Create(true);
  ChapterService::Create();
  auto chapters = ChapterService::gi();
  chapters->AddStageDataToDict(std::make_shared<StageData>(Record(101, StageState::Finish)));
  EXPECT_EQ(frame.stagePassed(101), true);
  EXPECT_EQ(frame.stagePassed(102), false) << "its chapter's records are held, not its own";
  // An empty answer means not known yet; a caller must not read it as not passed.
  EXPECT_EQ(frame.stagePassed(201), std::nullopt) << "nothing held of its chapter";

  int done = 0;
  frame.loadStages({101, 102, 103, 201}, [&] { ++done; });
  EXPECT_EQ(done, 0) << "102, 103 and 201 are asked for";
  l2c_story_stage_init reply;
  *reply.add_stage_info() = Record(102, StageState::Finish);
  // One reply settles the whole load, although it names just one of the three stages asked for.
  Receive(LOGIC_MSG_L2C_STORY_STAGE_INIT, reply);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(frame.stagePassed(102), true);
  EXPECT_EQ(frame.stagePassed(103), false) << "left out of the reply: held as not passed";
  // This was unknown before the load; being asked for and left out of the reply turned it into a
  // plain no.
  EXPECT_EQ(frame.stagePassed(201), false);

  frame.loadStages({101, 102}, [&] { ++done; });
  // The count goes from 1 to 2 with no frame stepped.
  EXPECT_EQ(done, 2) << "all held: at once";
}

TEST_F(StagesJoinsTest, ARefusedLoadStillEndsAndLeavesTheStagesUnknown) {
  net = NetworkManager::Create(true);
  MainThreadDispatcher::Create(true);
  ChapterService::Create();
  int done = 0;
  frame.loadStages({201}, [&] { ++done; });
  net->ReceiveError(LOGIC_MSG_C2L_STORY_STAGE_INIT);
  driver.Step();
  EXPECT_EQ(done, 1);
  // A refusal says nothing about the stage, so it stays unknown, unlike a stage that a good reply
  // leaves out.
  EXPECT_EQ(frame.stagePassed(201), std::nullopt);
}

}  // namespace
}  // namespace varel::game
