// Nothing acknowledged that was not kept: the fights', towers', offers', growth's, mini-games', collection's and
// login's writes made while another stand-in holds the accounts file. Each row is an account's request that
// changes it, made over a raw connection once a second store has taken the file's lock: it gets l2c_error
// alone, nothing of its success before or after, and the accounts file and the store's account stay as they
// were.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>

#include "proto/logic.pb.h"
#include "tools/standin/tests/account_on_file.h"

namespace varel::standin::unkept_fights {

using namespace std::chrono_literals;
using nlohmann::json;
using namespace loopback;

// The fixtures' pool offers fight 1 (stage 190, 6 vitality, 100 gold) created at kOffer.
constexpr int64_t kOffer = 1767225600;

// By the sample tables: stage 103 (3 a day, its stars 101 to 103) and 101 passed with three stars, enough for
// chapter 1's box 1, with purchases of attempts left; character 1 at level 10 caps character 2's; item 104001
// gives 100 experience, to a character or to card 1; the single tower's ladder of character 2 on level 2001
// with last week's reward open; the multi tower's run on stage 3 with character 2 and clothing skill 20101
// not used; encyclopedia entry 3 unlocked and not read; challenge 1 lends piece 31112; speech 1 has no steps.
constexpr const char* kPlayer = R"({
  "characters": [{"id": 1, "level": 10}, {"id": 2, "level": 1}],
  "initialize": {"vitality": 120, "money": "0", "freeDiamond": 100},
  "items": [{"id": 104001, "count": 20}],
  "equipments": [{"id": 31101, "count": 1}],
  "memory": {"cgInfos": [{"cgid": 1, "sumExp": 50}]},
  "encyclopedia": {"values": [3], "readValues": []},
  "stages": {
    "101": {"stageId": 101, "state": "STAGE_STATE_FINISH", "combateResult": {"stars": [1, 2, 3]}},
    "103": {"stageId": 103, "state": "STAGE_STATE_FINISH", "buyCnts": 3,
            "combateResult": {"stars": [101, 102, 103], "limit": 3}}},
  "singleTower": {"roleInfo": [{"roleId": 2, "stageInfo": {"role": 2, "stageIdx": 1, "stageId": 2001}}],
                  "lastReward": [{"roleId": 2, "isAward": true,
                                  "awards": [{"eType": "GAME_ELE_T_COIN", "nCount": 50}]}]},
  "multiTower": {"stageInfo": {"stageId": 3}, "roleInfo": [{"roleId": 2, "isAlive": true, "hp": 1}],
                 "clothInfo": [{"clothId": 20101, "clothUse": "CLOTH_STATE_NOT_USE"}]}})";

// Adds nothing to AccountOnFile; it exists to give these tests a suite name of their own, with all
// set-up taken from the base.
class UnkeptFights : public AccountOnFile {};

// One body runs the whole table. An EXPECT that fails lets the rows after it run, while an ASSERT
// that fails directly in the loop ends the test there.
TEST_F(UnkeptFights, AWriteAnotherStandInsFileRefusesIsAnsweredWithTheErrorAlone) {
  // The loop uses a row in a fixed order: vary, then prepare, both while the file is still free,
  // and body and request only after it has been taken.
  struct Row {
    const char* name;
    // Works on the JSON rather than on a loaded account, so a row can erase a whole key and stand
    // for an account that has never had that part.
    std::function<void(json&)> vary;  // the account's state before, kPlayer changed
    // Returns void because gtest's ASSERT macros, used in several of these, compile only in
    // functions that do.
    std::function<void()> prepare;    // what the account did before the file was taken, through the server
    // Used twice: as the id the request is sent under and as the id the error must carry back.
    int request;
    // Gives serialized bytes, not a message, so that rows of different protobuf types fit one
    // table.
    std::function<std::string()> body;
  };
  auto none = [](json&) {};
  auto nothing = [] {};
  // The closure copies the request id but keeps only a reference to the message, and it runs much
  // later, in the loop. Whatever is passed must therefore outlive the table: a temporary such as
  // StoryStart(103) written in a row would be gone by then.
  auto started = [&](int request, const google::protobuf::Message& start) {
    return [this, request, &start] { ASSERT_FALSE(Ask(request, start).empty()); };
  };
  // These starts are named locals, here and below, because started holds them by reference. Both
  // go out under the same story start id; the second differs in its stage, 190, and in carrying
  // the offer's creation time.
  const c2l_story_start story = StoryStart(103), offered = Offered(StoryStart(190), kOffer);
  const c2l_daily_start daily = DailyStart(101);
  const c2l_single_combat_start single = SingleStart(2001);
  const c2l_multi_tower_start multi = MultiStart(3);
  const c2l_random_stage_init listing;
  // Lists the offers while the file can still be written, so rows about one offer begin with the
  // list already dealt. The row for the first list leaves this out, since there the dealing itself
  // is the write under test.
  auto listed = [&] { ASSERT_FALSE(Ask(LOGIC_MSG_C2L_RANDOM_STAGE_INIT, listing).empty()); };
  const Row rows[] = {
      {"a story fight's start", none, nothing, LOGIC_MSG_C2L_STORY_START, [] { return StoryStart(103).SerializeAsString(); }},
      {"a story fight won", none, started(LOGIC_MSG_C2L_STORY_START, story), LOGIC_MSG_C2L_STORY_RESULT,
       [] { return StoryWon(103, {101, 102, 103}).SerializeAsString(); }},
      {"a story read to its end", none, nothing, LOGIC_MSG_C2L_STORY_RESULT,
       [] { return StoryRead(1, {1101}, 2).SerializeAsString(); }},
      {"a sweep", none, nothing, LOGIC_MSG_C2L_STORY_FAST,
       [] {
         c2l_story_fast m;
         m.set_stage_id(103);
         m.set_times(1);
         return m.SerializeAsString();
       }},
      {"a purchase of a stage's attempts", none, nothing, LOGIC_MSG_C2L_STORY_ADD_CNTS,
       [] {
         // The field is called story_id but takes a stage's number, the same 103 that the sweep
         // sends as stage_id.
         c2l_story_add_cnts m;
         m.set_story_id(103);
         return m.SerializeAsString();
       }},
      {"a chapter's star box", none, nothing, LOGIC_MSG_C2L_STORY_STAR_TREASURE,
       [] {
         c2l_star_treasure m;
         m.set_chapter(1);
         m.set_diffcultly(1);
         m.add_treasure_num(1);
         return m.SerializeAsString();
       }},
      {"the story's records listed on a new day", [](json& p) { p["stagesDay"] = 1; }, nothing,
       LOGIC_MSG_C2L_STORY_STAGE_INIT,
       [] {
         // Listing counts as a write here only because the row puts stagesDay back to 1, a day
         // long past.
         c2l_story_stage_init m;
         m.add_stage_ids(103);
         return m.SerializeAsString();
       }},
      {"the daily stages listed on a new day", [](json& p) { p["daily"] = {{"stages", json::object()}, {"day", 1}}; },
       nothing, LOGIC_MSG_C2L_DAILY_STAGE_INIT, [] { return c2l_daily_stage_init().SerializeAsString(); }},
      {"a daily fight's start", none, nothing, LOGIC_MSG_C2L_DAILY_START,
       [] { return DailyStart(101).SerializeAsString(); }},
      {"a daily fight won", none, started(LOGIC_MSG_C2L_DAILY_START, daily), LOGIC_MSG_C2L_DAILY_RESULT,
       [] { return DailyWon(101, {101}).SerializeAsString(); }},
      {"the first list of random offers", none, nothing, LOGIC_MSG_C2L_RANDOM_STAGE_INIT,
       [] { return c2l_random_stage_init().SerializeAsString(); }},
      {"an offer accepted", none, listed, LOGIC_MSG_C2L_RANDOM_STAGE_PROGRESS,
       [] {
         // An offer is accepted by its own number, 1, whereas its fight is started and won by the
         // stage's number, 190. The creation time goes along in both cases.
         c2l_random_stage_progress m;
         m.set_stage_id(1);
         m.set_create_time(kOffer);
         return m.SerializeAsString();
       }},
      {"an offered fight's start", none, listed, LOGIC_MSG_C2L_STORY_START,
       [] { return Offered(StoryStart(190), kOffer).SerializeAsString(); }},
      {"an offered fight won", none,
       [&] {
         // The offer has to be listed before its fight can be started. The second line builds the
         // closure and calls it at once.
         listed();
         started(LOGIC_MSG_C2L_STORY_START, offered)();
       },
       LOGIC_MSG_C2L_STORY_RESULT, [] { return Offered(StoryWon(190, {}), kOffer).SerializeAsString(); }},
      {"the offers dealt again at a new logon", none,
       [&] {
         // The offer is played to its end with the file free, so list, start and win are already
         // part of the account when the snapshots are taken.
         listed();
         started(LOGIC_MSG_C2L_STORY_START, offered)();
         ASSERT_FALSE(Ask(LOGIC_MSG_C2L_STORY_RESULT, Offered(StoryWon(190, {}), kOffer)).empty());
         // Reconnecting comes last, so the row's list request is the first one made after the new
         // logon.
         c = Connect();
       },
       LOGIC_MSG_C2L_RANDOM_STAGE_INIT, [] { return c2l_random_stage_init().SerializeAsString(); }},
      {"a new account's single tower listed", [](json& p) { p.erase("singleTower"); }, nothing,
       LOGIC_MSG_C2L_SINGLE_COMBAT_INIT, [] { return c2l_single_combat_init().SerializeAsString(); }},
      {"a single tower fight's start", none, nothing, LOGIC_MSG_C2L_SINGLE_COMBAT_START,
       [] { return SingleStart(2001).SerializeAsString(); }},
      {"a single tower fight won", none, started(LOGIC_MSG_C2L_SINGLE_COMBAT_START, single),
       LOGIC_MSG_C2L_SINGLE_COMBAT_RESULT,
       [] { return SingleWon(2001).SerializeAsString(); }},
      {"the single tower's weekly reward", none, nothing, LOGIC_MSG_C2L_SINGLE_REWARD,
       [] {
         c2l_single_reward m;
         m.add_role_id(2);
         return m.SerializeAsString();
       }},
      {"a multi tower fight's start", none, nothing, LOGIC_MSG_C2L_MULTI_TOWER_START,
       [] { return MultiStart(3).SerializeAsString(); }},
      {"a multi tower fight won", none, started(LOGIC_MSG_C2L_MULTI_TOWER_START, multi),
       LOGIC_MSG_C2L_MULTI_TOWER_RESULT,
       [] { return MultiWon(3, 2, 0.5f).SerializeAsString(); }},
      {"a multi tower clothing skill used", none, nothing, LOGIC_MSG_C2L_MULTI_TOWER_USE_CLOTHES,
       [] {
         c2l_multi_tower_use_clothes m;
         m.set_cloth_id(20101);
         return m.SerializeAsString();
       }},
      {"a character's level-up", none, nothing, LOGIC_MSG_C2L_CHARACTER_UPLEVEL,
       [] {
         // Two items at 100 each offer 200 experience out of the 20 items held. Character 2 is at
         // level 1 and character 1 at 10, so the cap leaves room to rise.
         c2l_character_uplevel m;
         m.set_character_id(2);
         auto* item = m.add_consumables();
         item->set_item_id(104001);
         item->set_item_count(2);
         return m.SerializeAsString();
       }},
      {"a memory card's level-up", none, nothing, LOGIC_MSG_C2L_UP_MEMORY_POWER_CG,
       [] {
         // The card has 50 experience and one item would bring it to 150; after the refusal the
         // account must still show 50, and all 20 items.
         c2l_up_memory_power_cg m;
         m.set_cgid(1);
         auto* item = m.add_consumables();
         item->set_item_id(104001);
         item->set_item_count(1);
         return m.SerializeAsString();
       }},
      {"a dress-up challenge handed in", none, nothing, LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR,
       [] { return HandIn(1, {31112}).SerializeAsString(); }},
      {"a speech finished", none, nothing, LOGIC_MSG_C2L_SPEECH_RESULT,
       [] {
         c2l_speech_result m;
         m.set_speech_id(1);
         return m.SerializeAsString();
       }},
      {"a new account's encyclopedia listed", [](json& p) { p.erase("encyclopedia"); }, nothing,
       LOGIC_MSG_C2L_ENCYCLOPEDIA_INIT, [] { return c2l_encyclopedia_init().SerializeAsString(); }},
      {"an encyclopedia entry read (a plain send)", none, nothing, LOGIC_MSG_C2L_ENCYCLOPEDIA_READ,
       [] {
         // Entry 3 is in values but not in readValues, so reading it is a real change. Though
         // marked a plain send, the row gets no exception in the loop: the error is expected here
         // too.
         c2l_encyclopedia_read m;
         m.add_read_node(3);
         return m.SerializeAsString();
       }},
      {"a team change", none, nothing, LOGIC_MSG_C2L_UPD_PHALANX,
       [] { return Joining(2).SerializeAsString(); }},
      {"an outfit worn", none, nothing, LOGIC_MSG_C2L_EQUIP_OUTFITS,
       [] { return Wearing(1, 31101).SerializeAsString(); }},
      {"a new account's login snapshot", [](json& p) { p.erase("initialize"); }, nothing, LOGIC_MSG_C2L_READY,
       [] { return c2l_ready().SerializeAsString(); }},
      {"a new account's roster", [](json& p) { p.erase("characters"); }, nothing, LOGIC_MSG_C2L_INITIALIZE_CHARACTER,
       [] { return c2l_initialize_character().SerializeAsString(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Parsed anew for each row, so a key erased by one is back for the next.
    json player = json::parse(kPlayer);
    row.vary(player);
    Open(player.dump());
    // Must come before the file is taken, or the preparation's own writes would be the ones
    // refused.
    row.prepare();
    TakeTheFile();
    // Taken after prepare, so that a started fight or a dealt list belongs to the expected state
    // and only the request's own effect could make a difference.
    const std::string before = File(), held = State();
    c->Send(row.request, row.body(), "unkept");
    game::Envelope answer;
    // An ASSERT, since the checks below would otherwise read an envelope that was never filled.
    ASSERT_NO_THROW(answer = c->Expect(LOGIC_MSG_L2C_ERROR)) << "the error first, nothing of the success before it";
    EXPECT_EQ(answer.opId, "unkept");
    l2c_error error;
    EXPECT_TRUE(error.ParseFromString(answer.msg) && error.id() == row.request);
    // A passing row has to wait this out, so the 32 rows spend about 4.8 seconds here; a longer
    // wait is paid for 32 times.
    EXPECT_FALSE(c->Read(150ms)) << "nothing of the success follows";
    // Keeps a row from passing for the wrong reason: a request turned down by a game rule could
    // also give an error and change nothing, without ever trying to write.
    EXPECT_TRUE(s->accounts.Lost()) << "the request wrote";
    EXPECT_EQ(File(), before) << "the accounts file";
    // Checked apart from the file, because a change left in memory would not show there and could
    // be saved with a later write.
    EXPECT_EQ(State(), held) << "the change undone";
  }
}

}  // namespace varel::standin::unkept_fights
