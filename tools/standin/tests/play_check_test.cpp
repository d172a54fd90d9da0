/*
 * Tests how a play-through is judged from its journal, a list of JSON entries in the order they
 * happened. CheckPlay holds the journal and the names of the walks played against a table of
 * facts, and returns its failures as strings, so an empty list is a pass. Small builders make the
 * request, change and answer entries, and most tests start from one journal that bears out the
 * whole table, then alter a copy or the table. WalksPlayed, which takes the walk names from the
 * printed output, is tested last.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "tools/standin/play_check.h"

namespace varel::standin {
namespace {

using nlohmann::json;

// Two walks: the cave's win recorded with its stars and its vitality spent, and a mail taken once (the first
// of the mails claimed).
const json kTable = json::parse(R"({"walks": [
  {"walk": "cave-stage", "facts": [
    {"fact": "the cave won is passed with its stars and its vitality spent",
     "request": {"message": "c2l_story_result", "where": {"stageId": 103, "combateResult.win": true}},
     "changes": [{"path": "stages.{stageId}.state", "equals": "STAGE_STATE_FINISH"},
                 {"path": "stages.{stageId}.combateResult.stars", "size": 3},
                 {"path": "initialize.vitality", "decreased": true, "by": 6, "default": 120}]}]},
  {"walk": "mail", "facts": [
    {"fact": "the mail's attachment is taken",
     "request": {"message": "c2l_take_mail", "where": {"mailId": "7"}},
     "reply": {"message": "l2c_take_mail"},
     "changes": [{"path": "claimed.mails", "contains": "7"}, {"path": "claimed.mails", "from": null}]}]}
]})");

// The message's number goes under "request" and its name under "message"; the answer to it repeats
// the number under "answer".
json Request(int id, const char* message, json fields) {
  return {{"account", 1}, {"request", id}, {"message", message}, {"fields", std::move(fields)}};
}
json Answer(int id, const char* reply, bool refused = false) {
  return {{"account", 1}, {"answer", id}, {"refused", refused}, {"replies", {{{"message", reply}}}}};
}
// Both sides carry the same top-level keys; null in `before` stands for a key the account did not
// have yet.
json Change(json after, json before) { return {{"account", 1}, {"change", std::move(after)}, {"before", std::move(before)}}; }

// The tests edit this by position: 0 is the start, 1 to 3 the cave's request, change and answer, 4
// to 6 the mail's. An entry added or moved shifts them all. Vitality 114 meets the fact's "by" of
// 6 through its default of 120, as initialize was null before.
std::vector<json> FullJournal() {
  return {
      {{"started", 1}},
      Request(59709, "c2l_story_result", {{"stageId", 103}, {"settlement", 1}, {"combateResult", {{"win", true}}}}),
      Change({{"stages", {{"103", {{"state", "STAGE_STATE_FINISH"}, {"combateResult", {{"stars", {101, 102, 103}}}}}}}},
              {"initialize", {{"vitality", 114}}}},
             {{"stages", nullptr}, {"initialize", nullptr}}),
      Answer(59709, "l2c_story_reward"),
      Request(56304, "c2l_take_mail", {{"mailId", "7"}}),
      Change({{"claimed", {{"mails", {"7"}}}}}, {{"claimed", nullptr}}),
      Answer(56304, "l2c_take_mail"),
  };
}

const std::vector<std::string> kBoth = {"cave-stage", "mail"};

TEST(PlayCheck, EveryFactBorneOutPasses) { EXPECT_EQ(CheckPlay(kTable, FullJournal(), kBoth), std::vector<std::string>()); }

// Each journal lacks what one fact needs; the failure names the walk and the fact.
TEST(PlayCheck, AJournalLackingAFactFails) {
  // Vitality 115 fails because 120 - 115 is 5, not 6. In the row with the mails listed before, an
  // added change puts an empty list in place ahead of the request, so the list did not start from
  // nothing, though the later change still says null. A second "started" entry leaves the cave's
  // entries to an earlier run, which does not count, while the mail's come after it and still
  // pass.
  const struct {
    const char* what;
    std::function<void(std::vector<json>&)> spoil;
    const char* walk;
  } cases[] = {
      {"the request never came", [](auto& j) { j.erase(j.begin() + 1, j.begin() + 4); }, "cave-stage"},
      {"another stage's result", [](auto& j) { j[1]["fields"]["stageId"] = 104; }, "cave-stage"},
      {"a lost fight", [](auto& j) { j[1]["fields"]["combateResult"]["win"] = false; }, "cave-stage"},
      {"nothing recorded", [](auto& j) { j.erase(j.begin() + 2); }, "cave-stage"},
      {"two stars kept", [](auto& j) { j[2]["change"]["stages"]["103"]["combateResult"]["stars"] = {101, 102}; },
       "cave-stage"},
      {"no vitality spent", [](auto& j) { j[2]["change"]["initialize"]["vitality"] = 120; }, "cave-stage"},
      {"less vitality spent", [](auto& j) { j[2]["change"]["initialize"]["vitality"] = 115; }, "cave-stage"},
      {"the mail refused", [](auto& j) { j[6]["refused"] = true; }, "mail"},
      {"the mail unanswered", [](auto& j) { j.erase(j.begin() + 6); }, "mail"},
      {"another reply", [](auto& j) { j[6]["replies"][0]["message"] = "l2c_error"; }, "mail"},
      {"the mail not marked", [](auto& j) { j[5]["change"]["claimed"]["mails"] = json::array(); }, "mail"},
      {"the mails listed before", [](auto& j) { j.insert(j.begin() + 4, Change({{"claimed", {{"mails", json::array()}}}}, {{"claimed", nullptr}})); },
       "mail"},
      {"only an earlier run won it", [](auto& j) { j.insert(j.begin() + 4, json{{"started", 2}}); }, "cave-stage"},
  };
  for (const auto& c : cases) {
    std::vector<json> journal = FullJournal();
    c.spoil(journal);
    const auto failures = CheckPlay(kTable, journal, kBoth);
    // Exactly one failure: the walk left alone must still pass.
    ASSERT_EQ(failures.size(), 1u) << c.what;
    EXPECT_EQ(failures[0].rfind(std::string(c.walk) + ": \"", 0), 0u) << c.what << ": " << failures[0];
  }
}

// A walk that goes one of two ways holds when either way's fact does.
TEST(PlayCheck, OneOfSeveralWaysIsEnough) {
  json table = kTable;
  json& facts = table["walks"][1]["facts"];
  // `facts` refers into `table`, so the old facts[0] is copied into the new array before the
  // assignment replaces it.
  facts = json::array({{{"fact", "taken now or before"},
                        {"any", json::array({facts[0], {{"request", {{"message", "c2l_mail_list"}}}}})}}});
  EXPECT_TRUE(CheckPlay(table, FullJournal(), kBoth).empty());
  std::vector<json> journal = FullJournal();
  // Drops the mail's three entries and keeps the cave's, so the one failure is that neither way of
  // the mail walk holds.
  journal.erase(journal.begin() + 4, journal.end());
  EXPECT_EQ(CheckPlay(table, journal, kBoth).size(), 1u);
  journal.push_back(Request(56301, "c2l_mail_list", json::object()));
  journal.push_back(Answer(56301, "l2c_mail_list"));
  EXPECT_TRUE(CheckPlay(table, journal, kBoth).empty());
}

// The play-through's month-card fact over a purchase of the card: each way a player sees holds (a card
// extended from a running card's end, one started for an account without one, one started again from the
// purchase after the old ran out); a card that lost days or gained too many, or paid no diamonds, does not.
TEST(PlayCheck, TheMonthCardFactHoldsForEachWayAPlayerSees) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/apps/varel/play/server_facts.json");
  const json facts = json::parse(in);
  json card;
  // The fact is found by how its text begins; if that is reworded, `card` stays null and the
  // assertion below stops the test.
  for (const json& walk : facts["walks"])
    for (const json& fact : walk["facts"])
      if (fact.value("fact", "").rfind("the month card bought", 0) == 0) card = fact;
  ASSERT_TRUE(card.is_object());
  const json table = {{"walks", {{{"walk", "recharge"}, {"facts", {card}}}}}};

  constexpr int64_t kNow = 1'800'000'000, kMonth = 2'592'000;
  const json kNone = nullptr;
  // No entry carries the time of purchase, but the push gives it as `after` - `left`, which is
  // kNow in each row. A card with 100 seconds to run must end at kNow + 100 + kMonth; ending at
  // kNow + kMonth loses those 100 seconds and fails. The same end is right once the old card has
  // run out, even by a second.
  const struct {
    const char* what;
    json before;          // the card's end before the purchase, null: none
    int64_t after, left;  // its end after, and the seconds left the push shows
    int diamonds;
    bool holds;
  } cases[] = {
      {"extended from a running card's end", kNow + 100, kNow + 100 + kMonth, 100 + kMonth, 300, true},
      {"started for an account without one", kNone, kNow + kMonth, kMonth, 300, true},
      {"started again, the old one run out", kNow - 5 * 86400, kNow + kMonth, kMonth, 300, true},
      {"started again, the old one run out a second ago", kNow - 1, kNow + kMonth, kMonth, 300, true},
      {"started from now while the old one ran", kNow + 100, kNow + kMonth, kMonth, 300, false},
      {"a running card extended by a month and a day", kNow + 100, kNow + 100 + kMonth + 86400, 100 + kMonth + 86400, 300, false},
      {"started again with a day too many", kNow - 5 * 86400, kNow + kMonth + 86400, kMonth + 86400, 300, false},
      {"extended without its diamonds", kNow + 100, kNow + 100 + kMonth, 100 + kMonth, 0, false},
  };
  for (const auto& c : cases) {
    // Diamonds start at 0, so the row's `diamonds` is also the gain.
    json held = {{"initialize", {{"diamond", 0}}}};
    if (!c.before.is_null()) held["monthCard"] = {{"id", 1001}, {"endTime", c.before}};
    // Null when no card was held, the same mark for a missing key as in the other changes.
    const json was = held.value("monthCard", json());
    const std::vector<json> journal = {
        {{"started", 1}},
        {{"account", 1}, {"snapshot", held}},
        Request(58101, "c2l_generate_recharge_order", {{"commodityId", 1001}}),
        Change({{"monthCard", {{"id", 1001}, {"endTime", c.after}}}, {"initialize", {{"diamond", c.diamonds}}}},
               {{"monthCard", was}, {"initialize", {{"diamond", 0}}}}),
        {{"account", 1},
         {"answer", 58101},
         {"refused", false},
         {"replies",
          {{{"message", "l2c_generate_recharge_order"}},
           {{"message", "l2c_sign_in_upd"},
            {"fields", {{"monthCards", {{{"monthCardId", 1001}, {"monthCardEndTime", c.after}, {"monthCardEndSecs", c.left}}}}}}}}}},
    };
    EXPECT_EQ(CheckPlay(table, journal, {"recharge"}).empty(), c.holds) << c.what;
  }
}

// In turn: a walk missing, the order changed, a walk played twice, and a name the table does not
// have.
TEST(PlayCheck, TheWalksPlayedMustBeThePinnedList) {
  for (const std::vector<std::string>& played : std::vector<std::vector<std::string>>{
           {"cave-stage"}, {"mail", "cave-stage"}, {"cave-stage", "mail", "mail"}, {"cave-stage", "mails"}}) {
    const auto failures = CheckPlay(kTable, FullJournal(), played);
    ASSERT_FALSE(failures.empty());
    EXPECT_NE(failures.back().find("not the pinned list"), std::string::npos) << failures.back();
  }
}

TEST(PlayCheck, WalkNamesComeFromTheirResultLinesOnly) {
  const std::string output =
      "first run: the account is registered\n"
      "play: cave-stage ok\n"
      "play: no way home a finger can reach: every screen closed for the next walk\n"
      "play: mail failed: the mail did not open\n"
      "play: 1 of 2 features ok\n";
  // A failed walk was still played, so mail counts. The "no way home" line has the prefix but
  // names no walk, and the last line is a tally, though it ends in "ok".
  EXPECT_EQ(WalksPlayed(output), kBoth);
}

}  // namespace
}  // namespace varel::standin
