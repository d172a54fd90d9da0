// What an account keeps is read as the server holds it before it is shown, paid or changed: each entry of a
// list once, an id no table holds and an entry of the wrong kind passed over; a list, a record, a period's
// marker or a mark of what was given that cannot be read never pays a second time (the period taken as paid,
// the list as no new account's); and a sum on file at the int's top stays there. The accounts file is read
// after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "proto/logic.pb.h"
#include "tools/standin/player_state.h"
#include "tools/standin/purse.h"
#include "tools/standin/sample_tables.h"
#include "tools/standin/tests/account_on_file.h"

namespace varel::standin::lists_on_file {

using nlohmann::json;
using namespace loopback;

// The int32 top, 2147483647: the ceiling the last test's clamped sums must stop at, and the daily
// attempts left in the sweep test, so large that attempts cannot be what refuses a sweep.
constexpr int kMax = std::numeric_limits<int32_t>::max();
// The int64 top, 9223372036854775807. On file it stands for a day or a time that can't have come
// yet, for the end of an offer that is still running, and for an amount that overflows as soon as
// anything is added or it is doubled.
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

// The message `id` among what answered, parsed; nullopt when none came (or l2c_error alone).
template <class M>
std::optional<M> Got(const std::vector<game::Envelope>& frames, int id) {
  // Returns the first frame that has the id and also parses; one with the id that fails to parse
  // is passed over without a word. Later frames of the same id are not looked at, so a check on an
  // answer that may come in several pages has to walk the frames itself.
  for (const auto& frame : frames) {
    M message;
    if (frame.id == id && message.ParseFromString(frame.msg)) return message;
  }
  return std::nullopt;
}

// True only for a lone l2c_error. An error sent beside another message does not count, nor does an
// empty answer, so a check that expects false relies on Play having already failed the row when
// nothing came.
bool Refused(const std::vector<game::Envelope>& frames) {
  return frames.size() == 1 && frames.front().id == LOGIC_MSG_L2C_ERROR;
}

// The ids a repeated field holds, by `id` of each entry.
template <class List, class Id>
std::vector<int> IdsOf(const List& list, Id id) {
  // Order and repeats are kept, so comparing the result with a literal vector checks at once which
  // entries came, that each came once, and in what order. The callable may pick any int of an
  // entry, not just its id: some checks pass the count or the experience to see which of two
  // entries with one id was kept.
  std::vector<int> ids;
  for (const auto& entry : list) ids.push_back(id(entry));
  return ids;
}

// Chapter `chapter` of `difficulty` in the chapters' list that answered; nullopt when it is not listed.
std::optional<l2c_chapter_upd> ChapterOf(const std::vector<game::Envelope>& frames, int chapter,
                                         int difficulty) {
  // Chapter and difficulty name a chapter together: chapter 1 exists in more than one difficulty,
  // so matching on the number alone could return the wrong one. A missing list and a list without
  // the chapter both give nullopt, which the callers stop at with ASSERT_TRUE.
  const auto chapters = Got<l2c_chapter_init>(frames, LOGIC_MSG_L2C_CHAPTER_INIT);
  if (chapters)
    for (const auto& c : chapters->chapter_info())
      if (c.chapter() == chapter && c.diffcultly() == difficulty) return c;
  return std::nullopt;
}

// The gold the player pushes say the account ends with; -1 when none says.
int64_t GoldPushed(const std::vector<game::Envelope>& frames) {
  // Each player push overwrites the one before, so the result is the balance after the last push
  // and not a sum of them. Starting at -1 keeps "no push came" apart from a push that says 0.
  int64_t gold = -1;
  for (const auto& frame : frames) {
    l2c_upd_player player;
    if (frame.id == LOGIC_MSG_L2C_UPD_PLAYER && player.ParseFromString(frame.msg)) gold = player.money();
  }
  return gold;
}

// Runs the table-driven tests below: a row's state is put on file as kim's, one request is sent,
// and the row's check gets both the answer and the file as it stands afterwards. Checking the two
// together shows an answer that looks right while the wrong thing was kept, such as a period's
// marker left unreadable.
class ListsOnFile : public AccountOnFile {
 protected:
  // The player's state of kim on file.
  json OnFile() const {
    // The file is parsed anew on each call, so the result is what was kept after the latest
    // request. An account without a player state gives an empty object, while null means that kim
    // is not on file; a check that then uses at() throws, which GoogleTest reports as a failure.
    const json doc = json::parse(File());
    for (const json& account : doc.at("accounts"))
      if (account.at("name") == "kim") return account.value("player", json::object());
    return nullptr;
  }

  // Each row: kim's state, one request and what its answer and the file then hold.
  struct Row {
    // Names the row in the trace of a failure; with many rows in one test body it is what tells
    // them apart.
    std::string what;
    // The whole player state the row starts from. Fields left out are part of the case too:
    // several rows use an empty object to stand for a new account.
    json player;
    int request;
    std::string body;
    // Gets the answer's frames and kim's state after it. An ASSERT inside returns from the check
    // alone, not from Play; the loop then stops at the next row's HasFatalFailure, while a failed
    // EXPECT lets the remaining rows run.
    std::function<void(const std::vector<game::Envelope>& got, const json& kept)> check;
  };
  void Play(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      // Every row opens its own state, so nothing one row spent, claimed or marked reaches the
      // next, and rows can be added or moved freely.
      Open(row.player.dump());
      // A fatal failure inside a helper only leaves that helper, so it has to be asked for here.
      // It covers the whole test so far: a failed ASSERT in an earlier row's check also ends the
      // run at this line.
      if (HasFatalFailure()) return;
      const auto got = Ask(row.request, row.body);
      // Stops before the check runs: a check that only expects "not refused" would pass on an
      // empty answer.
      ASSERT_FALSE(got.empty()) << "no answer";
      // The file is read here, after Ask has returned, so the check sees what the request left
      // behind and not the state the row began with.
      row.check(got, OnFile());
    }
  }
};

// The message type must be named by the caller, as in Body<c2l_store_buy>(...), because it can't
// be deduced from a lambda. Fields the lambda doesn't set keep their defaults.
template <class M>
std::string Body(const std::function<void(M&)>& fill) {
  M m;
  fill(m);
  return m.SerializeAsString();
}

// Each row: a list on file that names an entry twice, ids no table holds or entries of the wrong kind, and
// the answer that shows it or pays from it: each entry once, the first of an id, of its table.
TEST_F(ListsOnFile, AListOnFileIsShownAndPaidEachEntryOnceOfItsTable) {
  // One item the tables hold, then the ids 200000 to 209999, which they don't: 10,001 entries of
  // which one may be shown.
  json manyUnknown = json::array({{{"id", 10001}, {"count", 2}}});
  for (int i = 0; i < 10000; ++i) manyUnknown.push_back({{"id", 200000 + i}, {"count", 1}});
  // A passed stage without a combat result. It is enough for the row on opened boxes, which looks
  // at no stars.
  const json finished = {{"state", "STAGE_STATE_FINISH"}};
  // In these nested braces the JSON library turns a list into an object when each of its elements
  // is a pair that starts with a string, and into an array otherwise. Keep this in mind when
  // editing a row, since dropping one brace level can change the kind of value on file; empty ones
  // are spelled json::array() or json::object() to fix their kind.
  const std::vector<Row> rows = {
      {"items named twice, of no table, of no id, of no object",
       {{"items",
         {{{"id", 10001}, {"count", 5}},
          {{"id", 10001}, {"count", 9}},
          {{"id", 999999}, {"count", 1}},
          {{"id", "10002"}, {"count", 1}},
          "10003",
          {{"id", 10002}, {"count", "x"}},
          {{"id", 10003}}}}},
       LOGIC_MSG_C2L_INITIALIZE_ITEM,
       "",
       [](const auto& got, const json&) {
         const auto page = Got<l2c_initialize_item>(got, LOGIC_MSG_L2C_INITIALIZE_ITEM);
         ASSERT_TRUE(page);
         std::vector<std::string> shown;
         for (const auto& item : page->items())
           shown.push_back(std::to_string(item.id()) + ":" + std::to_string(item.count()));
         // Of the seven entries three are shown. 10001 keeps the first count, 5, and not 9;
         // 999999, the id written as a string and the bare string are passed over. An entry with a
         // good id but a count that is no number, or with no count, stays and shows 0.
         EXPECT_EQ(shown, (std::vector<std::string>{"10001:5", "10002:0", "10003:0"}));
       }},
      {"one item beside 10,000 ids no table holds",
       {{"items", manyUnknown}},
       LOGIC_MSG_C2L_INITIALIZE_ITEM,
       "",
       [](const auto& got, const json&) {
         // The items are added up over every page of the answer, as Got would read just the first
         // and could miss unknown ids on a later one. With no page at all the sum stays 0 and the
         // check fails as well.
         int items = 0;
         for (const auto& frame : got) {
           l2c_initialize_item page;
           if (frame.id == LOGIC_MSG_L2C_INITIALIZE_ITEM && page.ParseFromString(frame.msg))
             items += page.items_size();
         }
         EXPECT_EQ(items, 1);
       }},
      {"outfits named twice and of no table",
       {{"equipments",
         {{{"id", 31101}, {"count", 1}},
          {{"id", 31101}, {"count", 7}},
          {{"id", 30201}, {"count", 1}},
          {{"id", 999999}, {"count", 1}},
          {{"id", 31102}, {"level", 3}, {"count", 1}}}}},
       LOGIC_MSG_C2L_INITIALIZE_EQUIP,
       "",
       [](const auto& got, const json&) {
         const auto page = Got<l2c_initialize_equip>(got, LOGIC_MSG_L2C_INITIALIZE_EQUIP);
         ASSERT_TRUE(page);
         // 30201 and 999999 are left out and the second 31101 is dropped, which leaves two entries
         // in the file's order; the indexes used below depend on that order. A count of 1 and not
         // 7 shows that the first 31101 was the one kept.
         EXPECT_EQ(IdsOf(page->equipments(), [](const auto& e) { return e.id(); }),
                   (std::vector<int>{31101, 31102}));
         EXPECT_EQ(page->equipments(0).count(), 1);
         EXPECT_EQ(page->equipments(1).level(), 3);
       }},
      {"characters named twice, of no table, and one that fits no record",
       {{"characters",
         {{{"id", 2}, {"level", 4}}, {{"id", 2}, {"level", 9}}, {{"id", 99}}, {{"id", 1}, {"level", "x"}}}}},
       LOGIC_MSG_C2L_INITIALIZE_CHARACTER,
       "",
       [](const auto& got, const json&) {
         const auto roster = Got<l2c_initialize_character>(got, LOGIC_MSG_L2C_INITIALIZE_CHARACTER);
         ASSERT_TRUE(roster);
         // Character 1 stays listed although its level is no number: a field that can't be read
         // doesn't cost the player the character. Character 99 goes, and level 4 rather than 9
         // shows that the first record of 2 is the one used.
         EXPECT_EQ(IdsOf(roster->characters(), [](const auto& c) { return c.id(); }),
                   (std::vector<int>{2, 1}));
         EXPECT_EQ(roster->characters(0).level(), 4);
       }},
      {"a tower's character and its reward of last week named twice, and a character of no table",
       {{"singleTower",
         {{"roleInfo", {{{"roleId", 2}}, {{"roleId", 2}}, {{"roleId", 99}}}},
          {"lastReward", {{{"roleId", 3}, {"isAward", true}}, {{"roleId", 3}, {"isAward", true}}}}}}},
       LOGIC_MSG_C2L_SINGLE_COMBAT_INIT,
       "",
       [](const auto& got, const json&) {
         const auto ladders = Got<l2c_single_combat_init>(got, LOGIC_MSG_L2C_SINGLE_COMBAT_INIT);
         ASSERT_TRUE(ladders);
         EXPECT_EQ(IdsOf(ladders->role_info(), [](const auto& r) { return r.role_id(); }),
                   std::vector<int>{2});
         // The reward is listed once although the file names it twice; two entries here would
         // offer the same week's reward two times.
         EXPECT_EQ(ladders->last_reward_size(), 1);
       }},
      {"memory cards and slots named twice",
       {{"memory",
         {{"cgInfos", {{{"cgid", 1}, {"sumExp", 5}}, {{"cgid", 1}, {"sumExp", 9}}}},
          {"posInfos", {{{"positionId", 101}, {"unlock", true}}, {{"positionId", 101}}}}}}},
       LOGIC_MSG_C2L_MEMORY_POWER_INIT,
       "",
       [](const auto& got, const json&) {
         const auto memory = Got<l2c_memory_power_rep>(got, LOGIC_MSG_L2C_MEMORY_POWER_REP);
         ASSERT_TRUE(memory);
         // Compares the experience instead of the card's id, so a single value settles both
         // points: {5} means one card, and the first of the two records, while {9} would mean that
         // the later one had replaced it.
         EXPECT_EQ(IdsOf(memory->cg_infos(), [](const auto& c) { return c.sum_exp(); }), std::vector<int>{5});
         EXPECT_EQ(IdsOf(memory->pos_infos(), [](const auto& p) { return p.position_id(); }),
                   std::vector<int>{101});
       }},
      {"a suit named twice, with a node claimed twice",
       {{"suits",
         {{{"suitId", 1}, {"nodes", {1, 1}}, {"actives", {1, 2, 2}}},
          {{"suitId", 1}, {"nodes", json::array()}},
          {{"suitId", 9}}}}},
       LOGIC_MSG_C2L_SUIT_INIT,
       "",
       [](const auto& got, const json&) {
         const auto suits = Got<l2c_suit_init>(got, LOGIC_MSG_L2C_SUIT_INIT);
         ASSERT_TRUE(suits);
         // Suit 9 and the second record of suit 1 are both gone. That second record has no nodes,
         // so had it won, the claimed node would be lost and the check on nodes below would find
         // an empty list. Within the record kept, {1, 1} is read as {1} and {1, 2, 2} as {1, 2}.
         ASSERT_EQ(suits->suits_size(), 1);
         EXPECT_EQ(std::vector<int>(suits->suits(0).nodes().begin(), suits->suits(0).nodes().end()),
                   std::vector<int>{1});
         EXPECT_EQ(std::vector<int>(suits->suits(0).actives().begin(), suits->suits(0).actives().end()),
                   (std::vector<int>{1, 2}));
       }},
      {"encyclopedia entries named twice and of no table, one read that was never unlocked",
       {{"encyclopedia", {{"values", {1, 1, 99, 2}}, {"readValues", {2, 3, 2}}}}},
       LOGIC_MSG_C2L_ENCYCLOPEDIA_INIT,
       c2l_encyclopedia_init().SerializeAsString(),
       [](const auto& got, const json&) {
         const auto page = Got<l2c_encyclopedia_init>(got, LOGIC_MSG_L2C_ENCYCLOPEDIA_INIT);
         ASSERT_TRUE(page);
         EXPECT_EQ(std::vector<int>(page->values().begin(), page->values().end()), (std::vector<int>{1, 2}));
         // The read list is held against the unlocked one: 2 is unlocked and stays, once, while 3
         // is dropped because it isn't among the values, even though it is marked as read.
         EXPECT_EQ(std::vector<int>(page->read_values().begin(), page->read_values().end()),
                   std::vector<int>{2});
       }},
      {"a stage's stars named again and again, and a stage's key spelled with a zero",
       {{"stages",
         {{"101",
           {{"state", "STAGE_STATE_FINISH"}, {"combateResult", {{"stars", {101, 101, 101, 101, 101}}}}}},
          {"0103", {{"state", "STAGE_STATE_FINISH"}, {"combateResult", {{"stars", {101, 102, 103}}}}}}}}},
       LOGIC_MSG_C2L_CHAPTER_INIT,
       "",
       [](const auto& got, const json&) {
         const auto chapter = ChapterOf(got, 1, 1);
         ASSERT_TRUE(chapter);
         // Star 101 named five times counts as one. The key "0103" is not taken for stage 103; if
         // it were, its three stars would make the sum 4.
         EXPECT_EQ(chapter->cur_stage_stars(), 1);
       }},
      {"a chapter's box opened twice and one of no chapter's",
       {{"stages", {{"101", finished}}}, {"starTreasures", {{"1_1", {1, 1, 99, 2}}}}},
       LOGIC_MSG_C2L_CHAPTER_INIT,
       "",
       [](const auto& got, const json&) {
         const auto chapter = ChapterOf(got, 1, 1);
         ASSERT_TRUE(chapter);
         EXPECT_EQ(
             std::vector<int>(chapter->cur_stage_treasures().begin(), chapter->cur_stage_treasures().end()),
             std::vector<int>{1})
             << "box 2 is the hard chapter's";
       }},
      {"a fate claimed twice and one of no table",
       {{"engagement", {{"fates", {1, 1, "1", 99}}}}},
       LOGIC_MSG_C2L_DESTINY_REWARD_STATUS,
       "",
       [](const auto& got, const json&) {
         const auto status = Got<l2c_destiny_reward_status>(got, LOGIC_MSG_L2C_DESTINY_REWARD_STATUS);
         ASSERT_TRUE(status);
         // The file's {1, 1, "1", 99} comes down to one claim. The string "1" is an entry of the
         // wrong kind and is not converted to a number.
         EXPECT_EQ(std::vector<int>(status->id().begin(), status->id().end()), std::vector<int>{1});
       }},
      {"a date's key spelled with a zero, and a record naming another date",
       {{"characters", {{{"id", 2}}}},
        {"engagement",
         {{"dates",
           {{"020101", {{"id", 20101}, {"state", "ENGA_ACCESSED"}}},
            {"20102", {{"id", 20101}, {"state", "ENGA_ACCESSED"}}}}}}}},
       LOGIC_MSG_C2L_ENGAGEMENT_INIT,
       Body<c2l_engagement_init>([](auto& m) { m.set_role(2); }),
       [](const auto& got, const json&) {
         // The dates may come over several pages and the order is not part of the case, so they
         // are gathered as "id:state" and sorted before comparing.
         std::vector<std::string> shown;
         for (const auto& frame : got) {
           l2c_engagement_init page;
           if (frame.id == LOGIC_MSG_L2C_ENGAGEMENT_INIT && page.ParseFromString(frame.msg))
             for (const auto& date : page.engagement())
               shown.push_back(std::to_string(date.id()) + ":" + std::to_string(date.state()));
         }
         std::sort(shown.begin(), shown.end());
         // A plain key outranks the id inside its record: the record under "20102" names 20101 but
         // is shown as 20102. The key "020101" is no plain number, so there the record's own id is
         // used. 20201 is on no record and is still listed, with state 0.
         EXPECT_EQ(shown, (std::vector<std::string>{"20101:1", "20102:1", "20201:0"}))
             << "20101 found by the record that names it, its key naming none plainly; 20102 by its key";
       }},
      {"a store's goods named twice and of no table",
       {{"stores",
         {{{"storeId", 1},
           {"goods", {{{"goodId", 101}, {"count", 5}}, {{"goodId", 101}, {"count", 9}}, {{"goodId", 9}}}}},
          {{"storeId", 1}},
          {{"storeId", 999}}}}},
       LOGIC_MSG_C2L_STORE_INIT,
       Body<c2l_store_init>([](auto& m) {
         // Both stores are asked for by name, so the missing 999 in the answer comes from the
         // store being passed over and not from a request that left it out.
         m.add_store_ids(1);
         m.add_store_ids(999);
       }),
       [](const auto& got, const json&) {
         const auto stores = Got<l2c_store_init>(got, LOGIC_MSG_L2C_STORE_INIT);
         ASSERT_TRUE(stores);
         ASSERT_EQ(stores->infos_size(), 1);
         // Good 9 and the second 101 are dropped. The second record of store 1 has no goods, so
         // finding one good with count 5 also shows that it did not replace the first record.
         ASSERT_EQ(stores->infos(0).goods_size(), 1);
         EXPECT_EQ(stores->infos(0).goods(0).count(), 5);
       }},
      {"an exploration slot named twice",
       {{"exploration",
         {{"missions",
           {{{"index", 0}, {"missionId", 1}},
            {{"index", 0}, {"missionId", 2}},
            {{"index", 1}, {"missionId", 9}}}},
          {"ownSkillCards", {1, 1, 9}}}}},
       LOGIC_MSG_C2L_EXPLORATION_INIT,
       "",
       [](const auto& got, const json&) {
         const auto tasks = Got<l2c_exploration_init>(got, LOGIC_MSG_L2C_EXPLORATION_INIT);
         ASSERT_TRUE(tasks);
         // Here the slot's index is what may not repeat, not the mission: the two entries at index
         // 0 name missions 1 and 2, and the first keeps the slot. Slot 1 is left out because of
         // its mission, 9.
         EXPECT_EQ(IdsOf(tasks->missions(), [](const auto& t) { return t.mission_id(); }),
                   std::vector<int>{1});
         EXPECT_EQ(std::vector<int>(tasks->own_skill_cards().begin(), tasks->own_skill_cards().end()),
                   std::vector<int>{1});
       }},
      {"pictures owned twice and of no table",
       {{"options", {{"ownHeadImage", {1, 1, 3}}, {"ownHeadFrame", {2, 2}}, {"ownBackground", {9}}}}},
       LOGIC_MSG_C2L_OPTIONS_INIT,
       "",
       [](const auto& got, const json&) {
         const auto options = Got<l2c_options_init>(got, LOGIC_MSG_L2C_OPTIONS_INIT);
         ASSERT_TRUE(options);
         const auto& o = options->infos();
         EXPECT_EQ(std::vector<int>(o.own_head_image().begin(), o.own_head_image().end()),
                   std::vector<int>{1});
         EXPECT_EQ(std::vector<int>(o.own_head_frame().begin(), o.own_head_frame().end()),
                   std::vector<int>{2});
         // Background 9 was the only one on file, so the list comes back empty; nothing is put in
         // its place.
         EXPECT_TRUE(o.own_background().empty());
       }},
      {"a package on offer twice",
       {{"recharge",
         {{"offered", true}, {"offers", {{{"id", 2}, {"end", kMax64}}, {{"id", 2}, {"end", kMax64}}}}}}},
       LOGIC_MSG_C2L_CHAPTER_PACKAGE_INIT,
       "",
       [](const auto& got, const json&) {
         const auto offers = Got<l2c_chapter_package_init>(got, LOGIC_MSG_L2C_CHAPTER_PACKAGE_INIT);
         ASSERT_TRUE(offers);
         // Both copies end at the int64 top, so neither can have run out. A count of 1 is then due
         // to the repeated id and not to an offer that lapsed.
         EXPECT_EQ(offers->infos_size(), 1);
       }},
      {"a product doubled twice and one of no table",
       {{"recharge", {{"doubled", {1, 1, 99}}}}},
       LOGIC_MSG_C2L_RECHARGE_GOODS_INIT,
       "",
       [](const auto& got, const json&) {
         const auto goods = Got<l2c_recharge_goods_init>(got, LOGIC_MSG_L2C_RECHARGE_GOODS_INIT);
         ASSERT_TRUE(goods);
         EXPECT_EQ(
             std::vector<int>(goods->goods().double_goods().begin(), goods->goods().double_goods().end()),
             std::vector<int>{1});
       }},
      {"a random fight offered twice and one of no table",
       {{"randomStages", {{{"id", 1}, {"createTime", "5"}}, {{"id", 1}, {"createTime", "6"}}, {{"id", 9}}}}},
       LOGIC_MSG_C2L_RANDOM_STAGE_INIT,
       "",
       [](const auto& got, const json&) {
         const auto offers = Got<l2c_random_stage_init>(got, LOGIC_MSG_L2C_RANDOM_STAGE_INIT);
         ASSERT_TRUE(offers);
         // Only offers with id 1 are compared, so the answer may carry other random fights beside
         // those on file. The time tells the two copies apart: 5 is the first's, 6 the second's.
         std::vector<int> ones;
         for (const auto& offer : offers->infos())
           if (offer.id() == 1) ones.push_back(static_cast<int>(offer.create_time()));
         EXPECT_EQ(ones, std::vector<int>{5});
         for (const auto& offer : offers->infos()) EXPECT_NE(offer.id(), 9);
       }},
  };
  Play(rows);
}

// Each row: a value on file that cannot be read (no number, no list, no record where one is kept, or a day
// past today) where the account keeps what it was given, and the request that would give it again: refused
// or paid as once, and a marker written as today's so that the next day gives again. Beside each, as a
// control, the same state read as it should be pays.
TEST_F(ListsOnFile, AValueOnFileThatCannotBeReadNeverPaysASecondTime) {
  // Read once and used both in the states put on file and in the expected markers, so the two
  // sides of a row mean the same day.
  const int64_t today = state::Today();
  const json yesterday = today - 1;
  // Stage 103 is passed with no attempts left, so it can start only when a new day gives its
  // attempts back; this is what lets the rows see whether a reset happened. The three stars on
  // both stages also serve the rows that open the chapter's first box.
  const json stagesPassed = {
      {"101", {{"state", "STAGE_STATE_FINISH"}, {"combateResult", {{"stars", {101, 102, 103}}}}}},
      {"103",
       {{"state", "STAGE_STATE_FINISH"}, {"combateResult", {{"stars", {101, 102, 103}}, {"limit", 0}}}}}};
  // Works on a copy, so no row changes the passed stages of another. With yesterday and 0 left the
  // new day refills and 103 starts; with "x" or a day past today the marker is taken as today's,
  // the 0 stands and the start fails.
  const auto stageWith = [&](const json& day, const json& limit) {
    json stages = stagesPassed;
    stages["103"]["combateResult"]["limit"] = limit;
    return json{{"stages", stages}, {"stagesDay", day}};
  };
  // Builds a row's check; `ok` is captured by value because the check runs long after this call
  // has returned. A start that isn't allowed is answered with a result in l2c_story_start and not
  // with l2c_error, so Refused would not see it.
  const auto started = [](bool ok) {
    return [ok](const auto& got, const json&) {
      const auto start = Got<l2c_story_start>(got, LOGIC_MSG_L2C_STORY_START);
      ASSERT_TRUE(start);
      EXPECT_EQ(start->result() == STAGE_START_OK, ok) << StageStartResult_Name(start->result());
    };
  };
  const auto dailyStarted = [](bool ok) {
    return [ok](const auto& got, const json&) {
      const auto start = Got<l2c_daily_start>(got, LOGIC_MSG_L2C_DAILY_START);
      ASSERT_TRUE(start);
      EXPECT_EQ(start->result(), ok);
    };
  };
  const std::string story103 = StoryStart(103).SerializeAsString(),
                    daily1 = DailyStart(1).SerializeAsString();
  // The state the speech rows share; only the speeches record differs. The outfits must be the
  // ones the request below wears, so that a changed result can come only from that record. `kept`
  // may be any JSON value, as one row passes a string in place of the whole record.
  const auto speech = [](const json& kept) {
    return json{{"initialize", {{"money", "0"}}},
                {"equipments", {{{"id", 31101}, {"count", 1}}, {{"id", 31102}, {"count", 1}}}},
                {"dressUp", {{"id", 1}, {"star", 80}}},
                {"speeches", kept}};
  };
  const std::string spoken = Body<c2l_speech_result>([](auto& m) {
    m.set_speech_id(3);
    for (int step : {1, 201, 1}) m.add_options(step);
    for (int piece : {31101, 31102}) m.add_cloth_ids(piece);
  });
  // Compares the award counts in order. A first pass pays {200, 100}, the first drop and then the
  // ordinary one; a speech passed before pays {100}. A pass flag of "no" is no flag, so it must
  // give {100} too.
  const auto spokenPays = [](std::vector<int> gold) {
    return [gold](const auto& got, const json&) {
      const auto reply = Got<l2c_speech_result>(got, LOGIC_MSG_L2C_SPEECH_RESULT);
      ASSERT_TRUE(reply);
      EXPECT_EQ(IdsOf(reply->awards(), [](const auto& e) { return e.ncount(); }), gold);
    };
  };
  // Refused, the day read anew kept by the refusal (so the next day gives again), today's plays taken.
  const auto spokenRefused = [today](const auto& got, const json& kept) {
    EXPECT_TRUE(Refused(got));
    const json& record = kept.at("speeches").at("3");
    EXPECT_EQ(record.value("day", int64_t{0}), today) << kept;
    // The record on file held 0 plays, or was no record at all; 3 means that the whole day's plays
    // were marked as used. The fallbacks of 0 make a field that was never written fail here.
    EXPECT_EQ(record.value("playsToday", 0), 3) << kept;
  };
  const std::string fate = Body<c2l_destiny_reward>([](auto& m) { m.set_id(1); });
  // Both dates are finished, so the fate's condition is met and the row with an unreadable list of
  // claims can be refused for that list alone. When the dates themselves can't be read the
  // condition counts as not met, and the fate isn't paid either.
  const json datesDone = {{"20101", {{"id", 20101}, {"state", "ENGA_FINISHED"}}},
                          {"20201", {{"id", 20201}, {"state", "ENGA_FINISHED"}}}};
  const auto fatePaid = [](bool paid) {
    return [paid](const auto& got, const json&) {
      EXPECT_EQ(Refused(got), !paid);
      if (paid) {
        EXPECT_EQ(GoldPushed(got), 500);
      }
    };
  };
  const std::string order = Body<c2l_generate_recharge_order>([](auto& m) { m.set_commodity_id(1); });
  // 60 is the product's plain amount and 120 its first, doubled purchase. An unreadable list of
  // doubled products costs the player the bonus but not the purchase: the order is still
  // delivered, with 60.
  const auto diamondsPaid = [](int diamonds) {
    return [diamonds](const auto& got, const json&) {
      const auto delivered = Got<l2c_recharge_order_upd>(got, LOGIC_MSG_L2C_RECHARGE_ORDER_UPD);
      ASSERT_TRUE(delivered);
      ASSERT_EQ(delivered->eles_size(), 1);
      EXPECT_EQ(delivered->eles(0).ncount(), diamonds);
    };
  };
  const std::string firstAward = Body<c2l_recharge_get_sum_award>([](auto& m) { m.set_active_id(-1); });
  // Chapter 1 of difficulty 1 is the record "1_1" in the rows below, so the request and the key on
  // file have to be changed together.
  const std::string box1 = Body<c2l_star_treasure>([](auto& m) {
    m.set_chapter(1);
    m.set_diffcultly(1);
    m.add_treasure_num(1);
  });
  const auto boxOpened = [](bool opened) {
    return [opened](const auto& got, const json&) { EXPECT_EQ(Refused(got), !opened); };
  };
  // Collects slot 2. The row of a new account, which has nothing on file, is answered, so the
  // refusal when the record is "x" shows that an unreadable record isn't dealt the first tasks
  // again.
  const std::string collect = Body<c2l_exploration_award>([](auto& m) {
    m.set_index(2);
    m.set_oper_type(2);
  });
  const std::string buy = Body<c2l_store_buy>([](auto& m) {
    m.set_store_id(1);
    m.set_content_id(101);
    m.set_num(1);
  });
  const std::string draw = Body<c2l_lottery_cost>([](auto& m) {
    m.set_pool_id(2);
    m.set_cost_cnts(1);
  });
  // Enough for the one draw asked for. All three lottery rows hold it, so in the refused ones it
  // is the draws on file that stop the request and not a missing ticket.
  const json ticket = {{{"id", 10003}, {"count", 1}}};
  const std::string reward = Body<c2l_single_reward>([](auto& m) { m.add_role_id(3); });
  const auto refused = [](const auto& got, const json&) { EXPECT_TRUE(Refused(got)); };
  // Says only that the answer was not a lone error; what was paid is not looked at. It marks the
  // controls, which show that the same request goes through when the state can be read.
  const auto answered = [](const auto& got, const json&) { EXPECT_FALSE(Refused(got)); };
  const std::vector<Row> rows = {
      {"the story's day read", stageWith(yesterday, 0), LOGIC_MSG_C2L_STORY_START, story103, started(true)},
      {"the story's day no number: today's attempts taken as used", stageWith("x", 0),
       LOGIC_MSG_C2L_STORY_START, story103, started(false)},
      {"the story's day past today", stageWith(kMax64, 0), LOGIC_MSG_C2L_STORY_START, story103,
       started(false)},
      {"the story's day no number, listed", stageWith("x", 0), LOGIC_MSG_C2L_STORY_INIT,
       Body<c2l_story_init>([](auto& m) { m.set_chapter_id(1); }),
       [&](const auto&, const json& kept) {
         // Asking for the list is enough to replace the unreadable day with today's on file.
         // Without that the marker would stay unreadable and the attempts would never come back.
         // The limit must still be 0; the fallback of -1 keeps a missing limit from passing as 0.
         EXPECT_EQ(kept.value("stagesDay", int64_t{0}), today) << "today's from now on: " << kept;
         EXPECT_EQ(kept.at("stages").at("103").at("combateResult").value("limit", -1), 0) << kept;
       }},
      {"a stage's attempts left no number: none left", stageWith(today, "x"), LOGIC_MSG_C2L_STORY_START,
       story103, started(false)},
      {"the daily stages' day read",
       {{"daily", {{"day", yesterday}, {"left", {{"1", 0}}}, {"stages", json::object()}}}},
       LOGIC_MSG_C2L_DAILY_START,
       daily1,
       dailyStarted(true)},
      {"the daily stages' day no number",
       {{"daily", {{"day", "x"}, {"left", {{"1", 0}}}, {"stages", json::object()}}}},
       LOGIC_MSG_C2L_DAILY_START,
       daily1,
       dailyStarted(false)},
      {"the daily stages' day no number, listed",
       {{"daily", {{"day", "x"}, {"left", {{"1", 0}}}, {"stages", json::object()}}}},
       LOGIC_MSG_C2L_DAILY_STAGE_INIT,
       "",
       [&](const auto&, const json& kept) {
         // The same rule for the daily stages, whose marker lies inside the "daily" record: the
         // listing writes today's day and leaves kind 1 with 0 attempts, so tomorrow is the first
         // day that gives them again.
         EXPECT_EQ(kept.at("daily").value("day", int64_t{0}), today) << "today's from now on: " << kept;
         EXPECT_EQ(kept.at("daily").at("left").value("1", -1), 0) << "no attempt given again today: " << kept;
       }},
      {"a daily kind's attempts no number",
       {{"daily", {{"day", today}, {"left", {{"1", "x"}}}, {"stages", json::object()}}}},
       LOGIC_MSG_C2L_DAILY_START,
       daily1,
       dailyStarted(false)},
      {"the daily stages no record",
       {{"daily", "x"}},
       LOGIC_MSG_C2L_DAILY_START,
       daily1,
       dailyStarted(false)},
      {"the daily stages of a new account", json::object(), LOGIC_MSG_C2L_DAILY_START, daily1,
       dailyStarted(true)},
      {"a speech passed before", speech({{"3", {{"passed", true}}}}), LOGIC_MSG_C2L_SPEECH_RESULT, spoken,
       spokenPays({100})},
      {"a speech never passed", speech(json::object()), LOGIC_MSG_C2L_SPEECH_RESULT, spoken,
       spokenPays({200, 100})},
      {"a speech's pass no flag: the first drop taken as paid", speech({{"3", {{"passed", "no"}}}}),
       LOGIC_MSG_C2L_SPEECH_RESULT, spoken, spokenPays({100})},
      {"a speech's day no number: today's plays taken as played",
       speech({{"3", {{"day", "x"}, {"playsToday", 0}}}}), LOGIC_MSG_C2L_SPEECH_RESULT, spoken,
       spokenRefused},
      {"a speech's record no record", speech({{"3", "x"}}), LOGIC_MSG_C2L_SPEECH_RESULT, spoken,
       [&](const auto& got, const json& kept) {
         // A record that is no record loses its pass flag as well as its day, so both are filled
         // in the careful way: the plays as used and the speech as passed. Without the flag the
         // next day's first pass would pay the 200 again.
         spokenRefused(got, kept);
         EXPECT_EQ(kept.at("speeches").at("3").value("passed", false), true) << kept;
       }},
      {"the speeches no record", speech("x"), LOGIC_MSG_C2L_SPEECH_RESULT, spoken, refused},
      {"a fate not claimed",
       {{"engagement", {{"dates", datesDone}, {"fates", json::array()}}}},
       LOGIC_MSG_C2L_DESTINY_REWARD,
       fate,
       fatePaid(true)},
      {"the fates claimed no list",
       {{"engagement", {{"dates", datesDone}, {"fates", "x"}}}},
       LOGIC_MSG_C2L_DESTINY_REWARD,
       fate,
       fatePaid(false)},
      {"the dates no record",
       {{"engagement", {{"dates", "x"}, {"fates", json::array()}}}},
       LOGIC_MSG_C2L_DESTINY_REWARD,
       fate,
       fatePaid(false)},
      {"a product never doubled",
       {{"recharge", {{"doubled", json::array()}}}},
       LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER,
       order,
       diamondsPaid(120)},
      {"the products doubled no list",
       {{"recharge", {{"doubled", "x"}}}},
       LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER,
       order,
       diamondsPaid(60)},
      {"the recharge no record",
       {{"recharge", "x"}},
       LOGIC_MSG_C2L_GENERATE_RECHARGE_ORDER,
       order,
       diamondsPaid(60)},
      {"the recharge no record: no package dealt again",
       {{"recharge", "x"}},
       LOGIC_MSG_C2L_CHAPTER_PACKAGE_INIT,
       "",
       [](const auto& got, const json&) {
         // The list is still answered, but empty. Taking the unreadable record for a new account's
         // would deal packages anew each time the file could not be read.
         const auto offers = Got<l2c_chapter_package_init>(got, LOGIC_MSG_L2C_CHAPTER_PACKAGE_INIT);
         ASSERT_TRUE(offers);
         EXPECT_EQ(offers->infos_size(), 0);
       }},
      {"the first recharge's award not taken",
       {{"recharge", {{"points", 60}, {"firstAwardTaken", false}}}},
       LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD,
       firstAward,
       answered},
      {"the first recharge's award taken no flag",
       {{"recharge", {{"points", 60}, {"firstAwardTaken", 0}}}},
       LOGIC_MSG_C2L_RECHARGE_GET_SUM_AWARD,
       firstAward,
       refused},
      {"a chapter's boxes opened none",
       {{"stages", stagesPassed}, {"starTreasures", {{"1_1", json::array()}}}},
       LOGIC_MSG_C2L_STORY_STAR_TREASURE,
       box1,
       boxOpened(true)},
      {"a chapter's boxes opened no list",
       {{"stages", stagesPassed}, {"starTreasures", {{"1_1", "x"}}}},
       LOGIC_MSG_C2L_STORY_STAR_TREASURE,
       box1,
       boxOpened(false)},
      {"the boxes opened no record",
       {{"stages", stagesPassed}, {"starTreasures", "x"}},
       LOGIC_MSG_C2L_STORY_STAR_TREASURE,
       box1,
       boxOpened(false)},
      {"a new account's first exploration tasks", json::object(), LOGIC_MSG_C2L_EXPLORATION_AWARD, collect,
       answered},
      {"the exploration tasks no record",
       {{"exploration", "x"}},
       LOGIC_MSG_C2L_EXPLORATION_AWARD,
       collect,
       refused},
      {"a new account's stores", {{"initialize", {{"money", "0"}}}}, LOGIC_MSG_C2L_STORE_BUY, buy, answered},
      {"the stores no record: sold out until their reset",
       {{"initialize", {{"money", "0"}}}, {"stores", "x"}},
       LOGIC_MSG_C2L_STORE_BUY,
       buy,
       refused},
      {"a limited pool's draws read",
       {{"items", ticket}, {"lotteryPools", {{"2", 0}}}},
       LOGIC_MSG_C2L_LOTTERY_COST,
       draw,
       answered},
      {"a limited pool's draws no number: its limit reached",
       {{"items", ticket}, {"lotteryPools", {{"2", "x"}}}},
       LOGIC_MSG_C2L_LOTTERY_COST,
       draw,
       refused},
      {"the draws no record",
       {{"items", ticket}, {"lotteryPools", "x"}},
       LOGIC_MSG_C2L_LOTTERY_COST,
       draw,
       refused},
      {"a new account's tower reward",
       {{"initialize", {{"money", "0"}}}},
       LOGIC_MSG_C2L_SINGLE_REWARD,
       reward,
       answered},
      {"the tower no record",
       {{"initialize", {{"money", "0"}}}, {"singleTower", "x"}},
       LOGIC_MSG_C2L_SINGLE_REWARD,
       reward,
       refused},
      {"the tower no record: listed blank",
       {{"singleTower", "x"}},
       LOGIC_MSG_C2L_SINGLE_COMBAT_INIT,
       "",
       [](const auto& got, const json&) {
         const auto ladders = Got<l2c_single_combat_init>(got, LOGIC_MSG_L2C_SINGLE_COMBAT_INIT);
         ASSERT_TRUE(ladders);
         // A new account has a tower reward to claim, as the row two above shows. The unreadable
         // record is shown without one, which agrees with the claim being refused.
         EXPECT_EQ(ladders->last_reward_size(), 0) << "no new account's reward to claim";
       }},
  };
  development = true;  // the recharge's test mode
  Play(rows);
}

// Each row: a sweep of stage 101 (6 vitality a run, no daily limit, passed with three stars) or of daily stage 1
// whose answer, a run each, would be over a frame: refused, nothing spent or paid; a sweep that fits is paid.
TEST_F(ListsOnFile, ASweepWhoseAnswerIsOverAFrameIsRefusedAndSpendsNothing) {
  const json passed = {{"101", {{"state", "STAGE_STATE_FINISH"}, {"combateResult", {{"stars", {101, 102, 103}}}}}}};
  // Vitality is ample on purpose: 3,000 runs at 6 each cost 18000 of the 20000, so the long story
  // sweep can't be refused for want of it and the size of the answer is what is left to stop it.
  const json story = {{"initialize", {{"vitality", 20000}}}, {"stages", passed}};
  // The day is today's, so no reset replaces the attempts, and the attempts left are at the int
  // top, so the count of runs is not what refuses the long sweep.
  const json daily = {{"initialize", {{"vitality", 20000}}},
                      {"daily",
                       {{"day", state::Today()},
                        {"left", {{"1", kMax}}},
                        {"stages", {{"1", {{"state", 1}, {"starnum", {1, 2, 3}}}}}}}}};
  const auto storySweep = [](int times) {
    return Body<c2l_story_fast>([times](auto& m) {
      m.set_stage_id(101);
      m.set_times(times);
    });
  };
  const auto dailySweep = [](int times) {
    return Body<c2l_daily_fast>([times](auto& m) {
      m.set_daily_id(1);
      m.set_times(times);
    });
  };
  // Checks the answer and the vitality on file together. Ten story runs leave 20000 - 60 = 19940;
  // a refused sweep must leave the full 20000, which shows that the size was settled before
  // anything was spent.
  const auto vitalityLeft = [](bool refused, int vitality) {
    return [=](const auto& got, const json& kept) {
      EXPECT_EQ(Refused(got), refused);
      EXPECT_EQ(state::Field(kept.at("initialize"), "vitality"), vitality) << kept;
    };
  };
  // Taken from the table instead of written as a number, so the expected vitality follows when the
  // daily stage's cost changes.
  const int dailyCost = static_cast<int>(tables::Number(tables::Row("DailyStage", 1), "Cost"));
  const std::vector<Row> rows = {
      {"10 runs", story, LOGIC_MSG_C2L_STORY_FAST, storySweep(10), vitalityLeft(false, 20000 - 60)},
      {"3,000 runs", story, LOGIC_MSG_C2L_STORY_FAST, storySweep(3000), vitalityLeft(true, 20000)},
      {"10 daily runs", daily, LOGIC_MSG_C2L_DAILY_FAST, dailySweep(10), vitalityLeft(false, 20000 - 10 * dailyCost)},
      {"3,000 daily runs", daily, LOGIC_MSG_C2L_DAILY_FAST, dailySweep(3000), vitalityLeft(true, 20000)},
  };
  Play(rows);
}

// The timed vitality collected in a period that cannot be read counts as this period's (and is written so, so
// that the next period gives again); one read as an earlier period's gives this one's. Outside the day's
// periods neither gives.
TEST_F(ListsOnFile, TheTimedVitalityOfAPeriodThatCannotBeReadIsNotCollectedAgain) {
  // This test keeps its own loop because a case needs two requests, the offer and then the claim,
  // and because the expected result depends on the time of day at which it runs.
  struct Case {
    std::string what;
    json kept;
    // Whether the record still leaves this period's vitality to collect. It is one half of the
    // condition; a period must also be open.
    bool gives;
  };
  const Case cases[] = {
      {"collected in an earlier period", {{"collected", 0}}, true},
      {"collected in no number", {{"collected", "x"}}, false},
      {"collected past now", {{"collected", kMax64}}, false},
      {"no record", "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting at 0 makes the vitality on file afterwards exactly what the claim gave, 30 or
    // nothing.
    Open(json{{"initialize", {{"vitality", 0}}}, {"timedVitality", c.kept}}.dump());
    if (HasFatalFailure()) return;
    const auto offer = Got<l2c_ontime_vit_init>(Ask(LOGIC_MSG_C2L_ONTIME_VIT_INIT, c2l_ontime_vit_init()),
                                                LOGIC_MSG_L2C_ONTIME_VIT_INIT);
    ASSERT_TRUE(offer);
    // The server's own offer says whether a period is open, so the test holds at any hour: with
    // none open it checks that even the case that would give pays nothing.
    const bool open = offer->type() != ONTIME_VIT_TYPE_END;
    const auto claim = Got<l2c_ontime_vit_recv>(Ask(LOGIC_MSG_C2L_ONTIME_VIT_RECV, c2l_ontime_vit_recv()),
                                                LOGIC_MSG_L2C_ONTIME_VIT_RECV);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->success_flag() == 1, open && c.gives);
    const json kept = OnFile();
    EXPECT_EQ(state::Field(kept.at("initialize"), "vitality"), open && c.gives ? 30 : 0) << kept;
    if (open) {
      // Holds for all the cases, paid or not: a record of "x" or 0 must have become a positive
      // number. The fallback of -1 makes a marker that was never written fail. Outside a period
      // this is not checked.
      EXPECT_GT(state::Field64(kept.at("timedVitality"), "collected", -1), 0) << "this period's: " << kept;
    }
  }
}

// Each row: a value on file at the top of its field that an answer adds to or multiplies: held there, never
// wrapped (the sanitizer build stops at a signed overflow).
TEST_F(ListsOnFile, ASumOnFileAtTheTopOfItsFieldIsHeldThere) {
  const std::vector<Row> rows = {
      {"a vitality item giving int64's top, two used",
       {{"initialize", {{"vitality", 0}}},
        {"items", {{{"id", 10001}, {"count", 2}}}},
        {"vitalityItems", {{"10001", kMax64}}}},
       LOGIC_MSG_C2L_USE_VIT_PROP,
       Body<c2l_use_vit_prop>([](auto& m) {
         m.set_cost_type(GAME_ELE_T_ITEM);
         m.set_cost_id(10001);
         m.set_cost_num(2);
       }),
       [](const auto& got, const json& kept) {
         const auto player = Got<l2c_upd_player>(got, LOGIC_MSG_L2C_UPD_PLAYER);
         ASSERT_TRUE(player);
         // Two items at 9223372036854775807 each would pass the int64 top when multiplied, and the
         // product must also fit an int field. The result stays at 2147483647, and both the push
         // and the file are checked so that the two can't disagree.
         EXPECT_EQ(player->vitality(), kMax);
         EXPECT_EQ(state::Field(kept.at("initialize"), "vitality"), kMax) << kept;
       }},
      {"a random fight offered at int64's top, started",
       {{"randomStages", {{{"id", 1}, {"createTime", std::to_string(kMax64)}}}}},
       LOGIC_MSG_C2L_STORY_START,
       Offered(StoryStart(101), kMax64).SerializeAsString(),
       [](const auto& got, const json&) {
         const auto start = Got<l2c_story_start>(got, LOGIC_MSG_L2C_STORY_START);
         ASSERT_TRUE(start);
         // The request names the same time as the offer on file. Anything added to that time would
         // pass the int64 top; wrapped to a negative number it would make the offer look long
         // gone, while held at the top it still lets the stage start.
         EXPECT_EQ(start->result(), STAGE_START_OK);
       }},
      {"an exploration's drop and its extra at INT_MAX, collected",
       json::parse(
           R"({"exploration": {"missions": [{"index": 0, "missionId": 1, "status": 2, "children": [{"missionId": 11, "items":
           [{"eType": "GAME_ELE_T_ITEM", "nID": 10001, "nCount": 2147483647, "nExtraCount": 2147483647}]}]}]}})"),
       LOGIC_MSG_C2L_EXPLORATION_AWARD, Body<c2l_exploration_award>([](auto& m) {
         m.set_index(0);
         m.set_oper_type(2);
       }),
       [](const auto& got, const json& kept) {
         const auto award = Got<l2c_exploration_award>(got, LOGIC_MSG_L2C_EXPLORATION_AWARD);
         ASSERT_TRUE(award);
         ASSERT_EQ(award->items_size(), 1);
         // The drop and its extra come as one item: 2147483647 + 2147483647 is held at 2147483647
         // instead of wrapping to -2. The account had no item 10001 on file before, so the count
         // kept afterwards must be the same number.
         EXPECT_EQ(award->items(0).ncount(), kMax);
         EXPECT_EQ(state::CountOf(kept, 10001), kMax) << kept;
       }},
  };
  Play(rows);
}

}  // namespace varel::standin::lists_on_file
