// The won battle's log goes up page by page; the caller hears once whether every page was accepted.
#include <optional>

#include "game/battle/battle_service.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

// A record whose encoding takes exactly `bytes` (at least 140).
CombatRountInfo Record(size_t bytes, int idx = 0) {
  CombatRountInfo r;
  r.set_nidx(idx);
  // The filler makes up what the index leaves, so the index must be set first. If it takes 3
  // bytes, a 200-byte record gets 194 characters: 3 + 3 + 194. Two length bytes hold for 128 to
  // 16383 characters; outside that range the size would be off.
  r.set_parm(std::string(bytes - 3 - r.ByteSizeLong(), 'x'));  // key byte and two length bytes
  return r;
}

std::vector<int> PageSizes(const std::vector<c2l_combat_verify>& pages) {
  std::vector<int> counts;
  for (const auto& p : pages) counts.push_back(p.round_info_size());
  return counts;
}

// Plays the server by hand: Upload starts a request, LastPage reads the newest packet and Answer
// replies to it. The verdicts collect in a list, so a missing call and a doubled one both show.
class VerifyUploadTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    BattleService::Create();
    service = BattleService::gi();
  }
  void Upload(FightType type, const std::vector<CombatRountInfo>& log) {
    service->RequestVerify(static_cast<int>(type), 1001, log, CallBack<bool>([this](bool ok) { verdicts.push_back(ok); }));
    // One frame lets the request go out before the test looks at the packets.
    driver.Step();
  }
  c2l_combat_verify LastPage() {
    c2l_combat_verify page;
    // A packet must have been sent already, as back() needs a list that is not empty. The second
    // id is the reply the client waits for, the one Answer sends.
    EXPECT_EQ(net->sentPackets.back().proto, 53200);
    EXPECT_EQ(net->sentPackets.back().callbackProto, 53201);
    EXPECT_TRUE(page.ParseFromString(net->sentPackets.back().bytes));
    return page;
  }
  void Answer(bool result) {
    l2c_combat_verify reply;
    reply.set_result(result);
    net->Receive(53201, reply.SerializeAsString());
    // The reply takes effect in this frame: the next page goes out, or the caller gets the
    // verdict.
    driver.Step();
  }

  std::shared_ptr<BattleService> service;
  std::vector<bool> verdicts;
};

// Worked sizes: 500 and 3457 give 5 + 503 + 3460 = 3968 and share a page, while 3458 gives 3969
// and moves on. In the first case 5 + 2503 + 1503 = 4011 and 5 + 1503 + 2603 = 4111 are both too
// much.
TEST_F(VerifyUploadTest, PagesHoldWholeRecordsUpToTheBoundBeforeTheirCount) {
  struct Case {
    std::vector<size_t> records;
    std::vector<int> perPage;
    const char* why;
  };
  // A story page of stage 1001 spends 5 bytes before its records; each record adds 3 of its own.
  const Case cases[] = {
      {{2500, 1500, 2600}, {1, 1, 1}, "neither neighbour fits beside the other"},
      {{500, 3457}, {2}, "exactly 3968 stays"},
      {{500, 3458}, {1, 1}, "one byte more moves on"},
      {{200, 5000, 200}, {1, 1, 1}, "a record too big for any page gets one alone"},
      {{}, {0}, "an empty log still sends one page"},
  };
  for (const Case& c : cases) {
    std::vector<CombatRountInfo> log;
    // Indexes run from 200 across the log, so the order check below also catches a record lost or
    // repeated between pages.
    for (size_t i = 0; i < c.records.size(); ++i) log.push_back(Record(c.records[i], static_cast<int>(i + 200)));
    for (size_t i = 0; i < log.size(); ++i) ASSERT_EQ(log[i].ByteSizeLong(), c.records[i]);
    auto pages = service->BuildPages(c2l_combat_verify::COMBAT_TYPE_MAIN_STORY, 1001, log);
    EXPECT_EQ(PageSizes(pages), c.perPage) << c.why;
    int next = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].cur_idx(), static_cast<int>(i + 1)) << c.why;
      EXPECT_EQ(pages[i].total_page(), static_cast<int>(pages.size())) << c.why;
      EXPECT_EQ(pages[i].stage_id(), 1001);
      for (const auto& r : pages[i].round_info()) EXPECT_EQ(r.nidx(), 200 + next++) << "log order";
      // The page count is known only after the split, so the bound applies to a page without it
      // and the copy is measured the same way.
      c2l_combat_verify measured = pages[i];
      measured.clear_total_page();
      // A page with one record may exceed the bound, as the 5000-byte one does, so the limit is
      // checked from two records up.
      if (pages[i].round_info_size() > 1) {
        EXPECT_LE(measured.ByteSizeLong(), BattleService::kPageBound) << c.why;
      }
    }
    EXPECT_EQ(next, static_cast<int>(log.size()));
  }
}

TEST_F(VerifyUploadTest, CombatTypesByFightType) {
  const std::pair<FightType, int> cases[] = {
      {FightType::Story, 0}, {FightType::Cave, 0},          {FightType::Random, 0},       {FightType::Daily, 1},
      {FightType::Individual, 2}, {FightType::ActivityStory, 4}, {FightType::ActivityCave, 4}, {FightType::MultiTower, 3},
  };
  for (auto [type, combat] : cases) {
    Upload(type, {Record(200)});
    EXPECT_EQ(static_cast<int>(LastPage().combat_type()), combat) << static_cast<int>(type);
    // The answer closes this upload before the next type starts, which leaves one verdict for each
    // of the eight.
    Answer(true);
  }
  EXPECT_EQ(verdicts, std::vector<bool>(8, true));

  // The list is emptied so that finding it empty afterwards proves that nothing was sent for this
  // type.
  net->sentPackets.clear();
  Upload(FightType::NONE, {Record(200)});
  EXPECT_EQ(verdicts.back(), false) << "no combat type: not verified";
  EXPECT_TRUE(net->sentPackets.empty());
}

TEST_F(VerifyUploadTest, PagesGoOneAfterAnotherAndTheFirstRefusalEndsTheUpload) {
  // Two of these records need 5 + 2503 + 2503 = 5011 bytes, so each of the three gets its own
  // page.
  const std::vector<CombatRountInfo> log = {Record(2500), Record(2500), Record(2500)};
  Upload(FightType::Story, log);
  EXPECT_EQ(net->sentPackets.size(), 1u) << "the next page waits for the answer";
  EXPECT_EQ(LastPage().cur_idx(), 1);
  Answer(true);
  EXPECT_EQ(LastPage().cur_idx(), 2);
  EXPECT_EQ(LastPage().total_page(), 3);
  Answer(false);
  EXPECT_EQ(verdicts, std::vector<bool>{false});
  EXPECT_EQ(net->sentPackets.size(), 2u) << "page 3 is never sent";

  verdicts.clear();
  Upload(FightType::Daily, log);
  Answer(true);
  Answer(true);
  // Two accepted pages of three are not yet a verdict; true comes with the last acceptance.
  EXPECT_TRUE(verdicts.empty());
  Answer(true);
  EXPECT_EQ(verdicts, std::vector<bool>{true});
}

TEST_F(VerifyUploadTest, AnErrorOrAGarbledAnswerIsNotVerifiedOnce) {
  Upload(FightType::Story, {Record(200)});
  // The error is raised under the request's id, while a normal reply carries 53201.
  net->ReceiveError(53200);
  driver.Step();
  EXPECT_EQ(verdicts, std::vector<bool>{false});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RequestVeriify 错误"));

  verdicts.clear();
  Upload(FightType::Story, {Record(200)});
  // The bytes announce a field of 5 bytes but 2 follow, so parsing fails. The literal is split
  // because a and b are hex digits and would otherwise be read as part of the escape.
  net->Receive(53201, std::string("\x0a\x05" "ab", 4));
  driver.Step();
  Answer(true);  // a late copy finds no request
  EXPECT_EQ(verdicts, std::vector<bool>{false});
}

}  // namespace
}  // namespace varel::game
