/*
 * Checks a table of canned server answers written as JSON, and checks the shipped answers against
 * the sample configuration tables. Lookups go one way throughout: text, a file or a folder is
 * loaded into a FixtureTable, Request wraps a protobuf message, Find picks the entry, and the
 * reply bodies are parsed back into messages. Bad input is checked through the wording of the
 * FixtureError thrown. The later tests read the shipped fixtures together with the configuration
 * or story files, so a change on either side can fail them. Each test makes its own table, so no
 * override passes from one test to another.
 */
#include "tools/standin/fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <google/protobuf/unknown_field_set.h>
#include <nlohmann/json.hpp>

#include "proto/logic.pb.h"

namespace varel::standin {
namespace {

// The message goes in as serialized bytes, so only the id can tell the table which type to read
// them as. The id and the message given here must therefore belong together.
game::Envelope Request(int id, const google::protobuf::Message& message) {
  return {id, "op", 0, message.SerializeAsString()};
}

// A FixtureError from LoadDirectory is not caught here: GoogleTest reports it as a failure, and
// its text names the file and entry.
TEST(StandInFixtures, TheTreesTablesLoad) {
  FixtureTable table;
  table.LoadDirectory(DefaultFixturesDirectory());
  EXPECT_GT(table.Size(), 0u);
  // The sets of answers that show the client's faults load too, each as a test would use it.
  for (const auto& file : std::filesystem::directory_iterator(DefaultFixturesDirectory() + "/faults")) {
    // A new table for each file, so that the size checked below counts this file's entries alone.
    FixtureTable faults;
    // Catching the throw per file lets the loop go on, so one run reports each fault file that
    // does not load.
    EXPECT_NO_THROW(faults.OverrideFile(file.path().string())) << file.path();
    EXPECT_GT(faults.Size(), 0u) << file.path();
  }
}

// An element naming an item the sample tables lack shows the player an empty cell and logs a missing row.
TEST(StandInFixtures, TheItemsTheAnswersGiveAreItemsOfTheSampleTables) {
  std::ifstream table(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/Item.json");
  // Without this stop a missing table would show up as a JSON parse error on an empty stream.
  ASSERT_TRUE(table);
  std::set<int64_t> items;
  const nlohmann::json rows = nlohmann::json::parse(table);
  for (const auto& row : rows["Item"]) items.insert(row["Id"].get<int64_t>());
  // A std::function and not `auto`, because the lambda calls itself by name through the reference
  // capture.
  std::function<void(const nlohmann::json&, const std::string&)> visit = [&](const nlohmann::json& node,
                                                                            const std::string& file) {
    // is_object comes first because value() throws on anything but an object. An item element
    // without an nID is passed over, and a matching node is still searched for elements nested in
    // it.
    if (node.is_object() && node.value("eType", "") == "GAME_ELE_T_ITEM" && node.contains("nID")) {
      EXPECT_TRUE(items.count(node["nID"].get<int64_t>())) << file << " gives item " << node["nID"];
    }
    // Needed to end the recursion: iterating over a plain JSON number or string yields that same
    // value once, so without this check the visit would call itself for ever.
    if (node.is_structured())
      for (const auto& child : node) visit(child, file);
  };
  for (const auto& file : std::filesystem::directory_iterator(DefaultFixturesDirectory())) {
    // The iterator lists the faults subfolder but does not go into it, so the items named there
    // are not checked by this test.
    if (file.path().extension() != ".json") continue;
    std::ifstream in(file.path());
    visit(nlohmann::json::parse(in), file.path().filename().string());
  }
}

// Each case is one entry that breaks one rule, with a piece of the message it must give. Only that
// piece is looked for, so the wording around it may change without failing the test.
TEST(StandInFixtures, ABadEntryFailsTheLoadNamingFileAndEntry) {
  const struct {
    const char* entry;
    const char* says;
  } cases[] = {
      {R"({"request": 59709, "replies": [{"message": "l2c_no_such"}]})", R"(no message "l2c_no_such")"},
      {R"({"request": 12345, "silence": true})", "no message id 12345"},
      {R"({"request": 59709, "replies": [{"id": 12345, "message": "l2c_story_reward"}]})", "no message id 12345"},
      {R"({"request": 59709, "replies": [{"message": "l2c_story_reward", "json": {"nope": 1}}]})", "does not fit"},
      {R"({"request": 59709, "replies": [{"message": "l2c_story_reward", "json": {"elements": 3}}]})",
       "does not fit"},
      {R"({"request": 59709, "when": {"stageId": "x"}, "silence": true})", R"("when" does not fit)"},
      {R"({"request": 59709, "error": true, "silence": true})", "more than one answer"},
      {R"({"request": 59709, "reply": []})", R"(unknown key "reply")"},
      {R"({"request": 59715, "replies": [{"message": "l2c_star_treasure"}]})", R"(give its "id")"},
      {R"({"request": 59704, "keep": {"list": "stage_info", "key": "nope", "in": "stage_ids"},
           "replies": [{"message": "l2c_story_stage_init"}]})",
       R"(has no field "nope")"},
      {R"({"request": 58501, "pages": {"message": "l2c_encyclopedia_init", "json": []}})", "no list of pages"},
      {R"({"request": 56001, "replies": [{"message": "l2c_achievement_upd", "push": 1}]})", R"("push" is no true)"},
      {R"({"request": 56001, "pushes": [{"message": "l2c_achievement_upd", "push": true}]})", R"(unknown key "push")"},
      {R"({"request": 55300, "replies": [{"message": "l2c_grab_doll_start",
           "unknown": [{"record": "success_doll_id", "field": 6, "varint": 1}]}]})",
       R"("success_doll_id" has no entry 0)"},
      {R"({"request": 55300, "replies": [{"message": "l2c_grab_doll_start", "json": {"successDollId": [{}]},
           "unknown": [{"record": "success_doll_id", "field": 5, "varint": 1}]}]})",
       "Doll has a field 5 of its own"},
      {R"({"request": 55300, "replies": [{"message": "l2c_grab_doll_start",
           "unknown": [{"record": "remain_time", "field": 6, "varint": 1}]}]})",
       R"("remain_time" is no record)"},
      {R"({"request": 55300, "replies": [{"message": "l2c_grab_doll_start", "unknown": [{"field": 0, "varint": 1}]}]})",
       "no field number 0"},
      {R"({"request": 55300, "replies": [{"message": "l2c_grab_doll_start", "unknown": [{"field": 9}]}]})",
       R"(needs a "field" and a "varint")"},
      {R"({"request": 55300, "replies": [{"message": "l2c_grab_doll_start",
           "unknown": [{"field": 9, "varint": 1, "wire": 0}]}]})",
       R"(unknown key "wire")"},
  };
  for (const auto& k : cases) {
    FixtureTable table;
    // The sound entry in front does two jobs. It makes the bad one entry 2, which shows that
    // entries are counted from 1, and it gives the table something it could wrongly keep: the size
    // must still be 0 after the refusal.
    const std::string text = std::string(R"({"answers": [{"request": 59701, "silence": true}, )") + k.entry + "]}";
    try {
      table.LoadText(text, "slice.json");
      // This records a failure without throwing or returning, so the size check after the catch
      // still runs for the case.
      ADD_FAILURE() << "loaded: " << k.entry;
    } catch (const FixtureError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("slice.json, entry 2"), std::string::npos) << what;
      EXPECT_NE(what.find(k.says), std::string::npos) << what;
    }
    EXPECT_EQ(table.Size(), 0u) << "nothing of a refused file is kept";
  }
  FixtureTable table;
  // Text that is not JSON at all must come out as a FixtureError too, not as the JSON library's
  // own exception, so that callers have one type to catch.
  EXPECT_THROW(table.LoadText("{\"answers\": [", "broken.json"), FixtureError);
  // Override takes a bare entry without the "answers" list around it, and holds it to the same
  // rule on message names.
  EXPECT_THROW(table.Override(R"({"request": 59709, "replies": [{"message": "nope"}]})"), FixtureError);
}

TEST(StandInFixtures, ABadFileInTheFolderIsNamed) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::string dir = ::testing::TempDir() + "standin_fixtures_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before LoadDirectory reads it.
  std::ofstream(dir + "/a_good.json") << R"({"answers": [{"request": 59701, "error": true}]})";
  std::ofstream(dir + "/b_bad.json") << R"({"answers": [{"request": 59701, "replies": [{"message": "x"}]}]})";
  FixtureTable table;
  try {
    table.LoadDirectory(dir);
    ADD_FAILURE() << "loaded";
  } catch (const FixtureError& e) {
    // Entries are counted per file: the bad one is entry 1 although a_good.json holds an entry as
    // well.
    EXPECT_NE(std::string(e.what()).find("b_bad.json, entry 1 (request 59701)"), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}

// Each row: what stands in the folder's place, or beside a sound fixture under a fixture's name: no folder, or
// no plain file, is refused naming it and why, never passed over or waited on. Nothing there at all holds
// nothing.
TEST(StandInFixtures, WhatIsNoFolderOrNoPlainFileIsRefusedNamingIt) {
  namespace fs = std::filesystem;
  const fs::path dir = ::testing::TempDir() + "standin_fixtures_kinds_" + std::to_string(getpid());
  fs::remove_all(dir);
  struct Row {
    std::string what;
    std::function<void(const fs::path& at)> make;  // what stands at `at`
    bool asFolder;                                 // in the folder's place, or as b.json in it
    std::string says;                              // "" : loaded
  };
  // Used by two rows with opposite outcomes: an empty folder in the folder's place loads, while a
  // folder called b.json inside it is refused.
  const auto folder = [](const fs::path& at) { fs::create_directory(at); };
  // A link to itself never resolves and ends in the system's "too many levels" error, while a link
  // to the absent ".gone" path is simply not found, so the two give different texts. An ASSERT
  // inside one of these lambdas returns from the lambda only, not from the test.
  const Row rows[] = {
      {"a folder", folder, true, ""},
      {"nothing", [](const fs::path&) {}, true, ""},
      {"a loop of links", [](const fs::path& at) { fs::create_symlink(at, at); }, true,
       ": Too many levels of symbolic links"},
      {"a link to nothing", [](const fs::path& at) { fs::create_symlink(at.string() + ".gone", at); }, true,
       ": it is a link to nothing"},
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, true, ": it is a FIFO, not a folder"},
      {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/null", at); }, true,
       ": it is a character device, not a folder"},
      {"a file", [](const fs::path& at) { std::ofstream(at) << "{}"; }, true, ": it is a file, not a folder"},
      {"a fixture that is a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, false,
       "b.json: cannot be read: it is a FIFO, not a regular file"},
      {"a fixture linked to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, false,
       "b.json: cannot be read: it is a character device, not a regular file"},
      {"a fixture linked to nothing", [](const fs::path& at) { fs::create_symlink(at.string() + ".gone", at); }, false,
       "b.json: cannot be read: No such file or directory"},
      {"a fixture in a loop of links", [](const fs::path& at) { fs::create_symlink(at, at); }, false,
       "b.json: cannot be read: Too many levels of symbolic links"},
      {"a folder named as a fixture", folder, false, "b.json: cannot be read: Is a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // create_symlink and mkfifo fail on a path that exists, so what the last row made has to go
    // first. remove_all deletes a link itself and not its target, which leaves /dev/null and
    // /dev/zero alone.
    fs::remove_all(dir);
    fs::path at = dir;
    if (!row.asFolder) {
      fs::create_directory(dir);
      // The sound neighbour shows that one bad file refuses the whole folder, even when another
      // file in it could be loaded.
      std::ofstream(dir / "a.json") << R"({"answers": [{"request": 59701, "error": true}]})";
      at = dir / "b.json";
    }
    row.make(at);
    FixtureTable table;
    try {
      // Nothing ever writes to the FIFOs, and a plain open for reading would wait for a writer.
      // Reading /dev/zero would never reach an end. A loader that opened first and looked at the
      // kind of file later would hang here rather than fail.
      table.LoadDirectory(dir.string());
      EXPECT_EQ(row.says, "") << "loaded";
    } catch (const FixtureError& e) {
      const std::string what = e.what();
      // The check that follows cannot catch this case: searching for an empty string succeeds at
      // position 0, so a row meant to load would pass there with any error.
      EXPECT_NE(row.says, "") << what;
      EXPECT_NE(what.find(row.says), std::string::npos) << what;
      if (row.asFolder) {
        // rfind with position 0 can only match at the start, so this asks whether the message
        // begins with the text.
        EXPECT_EQ(what.rfind("cannot read the fixtures folder " + dir.string(), 0), 0u) << what;
      }
    }
  }
  fs::remove_all(dir);
}

// Two entries answer request 59709, and the one with a matching `when` must win although the one
// without stands before it. The element counts 1 and 2 tell which of them was taken.
TEST(StandInFixtures, EntriesByRequestAndFieldValueOverridesFirst) {
  FixtureTable table;
  table.LoadText(R"({"answers": [
    {"request": 59709, "replies": [{"message": "l2c_story_reward", "json": {"elements": [{"nCount": 1}]}}]},
    {"request": 59709, "when": {"stageId": 101, "settlement": 1},
     "pushes": [{"message": "l2c_upd_item", "json": {"id": 7, "count": 2}}],
     "replies": [{"message": "l2c_story_reward", "json": {"elements": [{"nCount": 2}]}}]},
    {"request": 59701, "silence": true}
  ]})",
                 "stages.json");
  c2l_story_result result;
  // Both fields of the `when` have to match: stage 101 with settlement 1 gives entry 2, and the
  // same stage with settlement 2 falls back to entry 1.
  result.set_stage_id(101);
  result.set_settlement(1);
  auto hit = table.Find(Request(59709, result));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->origin, "stages.json, entry 2");
  ASSERT_EQ(hit->pushes.size(), 1u);
  // The JSON gives only the message name, so the table has worked out the id from it. Where a name
  // does not settle the id, the entry must write one, as the l2c_star_treasure case above shows.
  EXPECT_EQ(hit->pushes[0].id, LOGIC_MSG_L2C_UPD_ITEM);
  ASSERT_EQ(hit->replies.size(), 1u);
  EXPECT_EQ(hit->replies[0].id, LOGIC_MSG_L2C_STORY_REWARD);
  l2c_story_reward reward;
  // The body holds wire bytes ready to send, so parsing it back is how the test sees what the JSON
  // became.
  ASSERT_TRUE(reward.ParseFromString(hit->replies[0].body));
  EXPECT_EQ(reward.elements(0).ncount(), 2);

  result.set_settlement(2);  // one of the fields differs: the entry without `when`
  EXPECT_EQ(table.Find(Request(59709, result))->origin, "stages.json, entry 1");
  EXPECT_TRUE(table.Find(Request(59701, c2l_story_init()))->silence);
  // A request with no entry gives an empty result, not an error.
  EXPECT_FALSE(table.Find(Request(59707, c2l_story_start())));

  // The override has no `when` and still comes before both loaded entries for the request.
  table.Override(R"({"request": 59709, "error": true})");
  EXPECT_TRUE(table.Find(Request(59709, result))->error);
  table.ClearOverrides();
  // Clearing drops the override alone: the loaded entry 1 is found again, and it carries no error.
  EXPECT_FALSE(table.Find(Request(59709, result))->error);
}

TEST(StandInFixtures, PagesAreNumberedWhereTheyLeaveItOut) {
  FixtureTable table;
  // The second page writes its own number and the third its own total, one in the JSON spelling
  // pageNum and the other in the schema's total_page. Both spellings must be recognised as given.
  table.Override(R"({"request": 58501, "pages": {"message": "l2c_encyclopedia_init", "json": [
    {"values": [1]}, {"values": [2], "pageNum": 7}, {"values": [3], "total_page": 0}]}})");
  auto pages = table.Find(Request(58501, c2l_encyclopedia_init()));
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->replies.size(), 3u);
  // Each pair is the total, then the page number. Page one leaves out both and gets 3 and 1. Page
  // two keeps its 7 and gets the total 3. Page three keeps its 0, since a written zero counts as
  // given, and gets number 3 from its place.
  const int expected[3][2] = {{3, 1}, {3, 7}, {0, 3}};
  for (int i = 0; i < 3; ++i) {
    l2c_encyclopedia_init page;
    ASSERT_TRUE(page.ParseFromString(pages->replies[static_cast<size_t>(i)].body));
    EXPECT_EQ(page.total_page(), expected[i][0]) << i;
    EXPECT_EQ(page.page_num(), expected[i][1]) << i;
    // The values run 1, 2, 3 as written, so the pages stay in the fixture's order whatever numbers
    // they carry.
    EXPECT_EQ(page.values(0), i + 1);
  }
}

TEST(StandInFixtures, KeepCutsTheRecordsToThoseAsked) {
  FixtureTable table;
  // `keep` reads: of the records in the reply's stage_info, leave those whose stage_id is among
  // the request's stage_ids.
  table.Override(R"({"request": 59704, "keep": {"list": "stage_info", "key": "stage_id", "in": "stage_ids"},
    "replies": [{"message": "l2c_story_stage_init", "json": {"stageInfo": [
      {"stageId": 101}, {"stageId": 102, "buyCnts": 2}, {"stageId": 103}]}}]})");
  c2l_story_stage_init ask;
  // The ids are asked for out of order and with one unknown, to show that the answer follows the
  // order of the fixture's records: 103, 999, 101 gives 101, then 103.
  ask.add_stage_ids(103);
  ask.add_stage_ids(999);
  ask.add_stage_ids(101);
  const auto request = Request(59704, ask);
  // RepliesFor takes the request a second time because the ids to keep are in its body, not in the
  // entry.
  auto replies = FixtureTable::RepliesFor(*table.Find(request), request);
  ASSERT_EQ(replies.size(), 1u);
  l2c_story_stage_init records;
  ASSERT_TRUE(records.ParseFromString(replies[0].body));
  ASSERT_EQ(records.stage_info_size(), 2) << "999 has no record";
  EXPECT_EQ(records.stage_info(0).stage_id(), 101);
  EXPECT_EQ(records.stage_info(1).stage_id(), 103);
}

// The claw machine's scripted game: its first catchable doll carries a field of a newer schema, which the
// client must read past and send back; the other records stay as the schema has them.
TEST(StandInFixtures, AFieldOfANewerSchemaIsAddedToTheRecordNamed) {
  FixtureTable table;
  // This reads the shipped folder, so the doll ids and counts below are those of its claw machine
  // fixture and have to change with it.
  table.LoadDirectory(DefaultFixturesDirectory());
  c2l_grab_doll_start start;
  start.set_machine_id(1);
  auto entry = table.Find(Request(LOGIC_MSG_C2L_GRAB_DOLL_START, start));
  ASSERT_TRUE(entry);
  ASSERT_EQ(entry->replies.size(), 1u);
  EXPECT_EQ(entry->replies[0].id, LOGIC_MSG_L2C_GRAB_DOLL_START);
  l2c_grab_doll_start game;
  ASSERT_TRUE(game.ParseFromString(entry->replies[0].body));
  ASSERT_EQ(game.success_doll_id_size(), 2);
  ASSERT_EQ(game.show_doll_id_size(), 2);
  const Doll& newer = game.success_doll_id(0);
  EXPECT_EQ(newer.doll_id(), 11);
  EXPECT_EQ(newer.id(), 31113);
  // Protobuf keeps fields its schema lacks as unknown fields when it parses, and writes them out
  // again when it serializes. Reflection is the way to see them, as there is no generated
  // accessor.
  const auto& unknown = newer.GetReflection()->GetUnknownFields(newer);
  ASSERT_EQ(unknown.field_count(), 1);
  EXPECT_EQ(unknown.field(0).number(), 6);
  // The number is checked first because a field's value has meaning only together with its number
  // and wire type. Here field 6 carries the varint 7.
  EXPECT_EQ(unknown.field(0).varint(), 7u);
  for (const Doll* doll : {&game.success_doll_id(1), &game.show_doll_id(0), &game.show_doll_id(1)})
    EXPECT_EQ(doll->GetReflection()->GetUnknownFields(*doll).field_count(), 0) << doll->doll_id();
  // The field must sit inside the doll's own bytes. Had it been appended to the reply as a whole,
  // it would show up here.
  EXPECT_EQ(game.GetReflection()->GetUnknownFields(game).field_count(), 0);

  // Without a record the field goes on the message itself, and a push may carry one too.
  table.Override(R"({"request": 55305,
    "pushes": [{"message": "l2c_upd_item", "json": {"id": 108201, "count": 1}, "unknown": [{"field": 20, "varint": 3}]}],
    "replies": [{"message": "l2c_buy_grab_doll_ticket", "unknown": [{"field": 9, "varint": 300}]}]})");
  entry = table.Find(Request(LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET, c2l_buy_grab_doll_ticket()));
  ASSERT_TRUE(entry);
  l2c_upd_item item;
  ASSERT_TRUE(item.ParseFromString(entry->pushes[0].body));
  EXPECT_EQ(item.count(), 1);
  EXPECT_EQ(item.GetReflection()->GetUnknownFields(item).field(0).number(), 20);
  l2c_buy_grab_doll_ticket bought;
  ASSERT_TRUE(bought.ParseFromString(entry->replies[0].body));
  ASSERT_EQ(bought.GetReflection()->GetUnknownFields(bought).field_count(), 1);
  // 300 does not fit in the seven bits of one varint byte. It is written as the two bytes AC 02,
  // so this also checks that a longer value is encoded correctly.
  EXPECT_EQ(bought.GetReflection()->GetUnknownFields(bought).field(0).varint(), 300u);
}

// The values of `column` in the rows of a shipped sample table.
std::set<int64_t> SampleColumn(const std::string& table, const char* column) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + table + ".json");
  std::set<int64_t> values;
  // With exceptions turned off, a missing or broken file parses to a discarded value. That is not
  // an object, so the set comes back empty and the caller has to notice it.
  const nlohmann::json rows = nlohmann::json::parse(in, nullptr, false);
  // The table's name is both the file name and the key of its list of rows. A row without the
  // column adds 0, which then counts as a value of the table.
  if (rows.is_object())
    for (const auto& row : rows.value(table, nlohmann::json::array())) values.insert(row.value(column, int64_t{0}));
  return values;
}

// A new account's roster is at favour levels the favour table has: a record without one reads level 0, and
// the character screens then ask for an award row (character x 1000 + 0) that no level has.
TEST(StandInFixtures, TheRosterStartsAtFavourLevelsOfTheSampleTables) {
  FixtureTable table;
  table.LoadDirectory(DefaultFixturesDirectory());
  auto entry = table.Find(Request(LOGIC_MSG_C2L_INITIALIZE_CHARACTER, c2l_initialize_character()));
  ASSERT_TRUE(entry);
  const std::set<int64_t> levels = SampleColumn("FavorabilityExp", "Level");
  // Stops here when the table could not be read, so that the cause is shown rather than a failure
  // for each character.
  ASSERT_FALSE(levels.empty());
  int characters = 0;
  for (const auto& reply : entry->replies) {
    l2c_initialize_character roster;
    // The id is compared before parsing because protobuf bytes do not say their type, and another
    // message's bytes might parse as a roster.
    if (reply.id != LOGIC_MSG_L2C_INITIALIZE_CHARACTER || !roster.ParseFromString(reply.body)) continue;
    for (const auto& c : roster.characters()) {
      ++characters;
      EXPECT_TRUE(levels.count(c.favourite())) << "character " << c.id() << " at favour level " << c.favourite();
    }
  }
  // Without this count the test would pass on a roster with no characters, or with no roster among
  // the replies.
  EXPECT_GT(characters, 0);
}

// A story's hand-off to the phone opens a chat of the tables that the server holds: the chat's end is reported
// for a chat of the player's, and one the client does not hold is logged and not reported.
TEST(StandInFixtures, EveryChatAStoryOpensIsARowTheLoginsAnswerHolds) {
  FixtureTable table;
  table.LoadDirectory(DefaultFixturesDirectory());
  auto entry = table.Find(Request(LOGIC_MSG_C2L_WECHAT_INIT, c2l_wechat_init()));
  ASSERT_TRUE(entry);
  // Gathers the ids over all pages of the answer, as a chat may be on any of them.
  std::set<int64_t> held;
  for (const auto& reply : entry->replies) {
    l2c_wechat_msg_init page;
    if (reply.id != LOGIC_MSG_L2C_WECHAT_MSG_INIT || !page.ParseFromString(reply.body)) continue;
    for (const auto& record : page.records()) held.insert(record.id());
  }
  // If this table cannot be read the set is empty, and each chat a story opens then fails below.
  const std::set<int64_t> chats = SampleColumn("WeChatMessage", "Id");
  int opened = 0;
  // Story events: 8 a hand-off, to screen 1 the phone, on item 2 a chat.
  for (const auto& file :
       std::filesystem::recursive_directory_iterator(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/StoryData")) {
    if (file.path().extension() != ".asset") continue;
    std::ifstream in(file.path());
    // Files that are not a JSON object are passed over without a failure. The count at the end
    // still catches the case where no script could be read.
    const nlohmann::json script = nlohmann::json::parse(in, nullptr, false);
    if (!script.is_object()) continue;
    for (const auto& action : script.value("actionDatas", nlohmann::json::array()))
      for (const auto& event : action.value("storyActionEvents", nlohmann::json::array())) {
        // Missing fields read as 0, which matches none of the three values wanted, so an event has
        // to state all of them to count.
        if (event.value("actionEventType", 0) != 8 || event.value("windowViewType", 0) != 1 ||
            event.value("wechatItem", 0) != 2)
          continue;
        ++opened;
        const int64_t chat = event.value("messageID", int64_t{0});
        // dump() gives text for a number, a string or a missing actionID, so the message can be
        // built whatever the script holds.
        const std::string where = file.path().filename().string() + " action " + action.value("actionID", nlohmann::json()).dump();
        EXPECT_TRUE(chats.count(chat)) << where << " opens chat " << chat << ", which WeChatMessage lacks";
        // Checked apart from the table above: a chat can have its row and still be absent from the
        // login's answer, and each failure points to a different file to mend.
        EXPECT_TRUE(held.count(chat)) << where << " opens chat " << chat << ", which the login's answer does not hold";
      }
  }
  EXPECT_GT(opened, 0);
}

// A gift bag the stores offer holds its row's limit: a limited bag (LimitType other than 1) is offered with at
// most its LimitTimes purchases, and the client counts it down to sold out as the stand-in does; a bag offered
// once under an unlimited row would be sold once by the server and offered again by the client.
TEST(StandInFixtures, EveryGiftBagOfferedHoldsItsRowsLimit) {
  FixtureTable table;
  table.LoadDirectory(DefaultFixturesDirectory());
  c2l_store_init ask;
  auto entry = table.Find(Request(LOGIC_MSG_C2L_STORE_INIT, ask));
  ASSERT_TRUE(entry);
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/StorePackage.json");
  const nlohmann::json rows = nlohmann::json::parse(in);
  int offered = 0;
  for (const auto& reply : entry->replies) {
    l2c_store_init stores;
    if (reply.id != LOGIC_MSG_L2C_STORE_INIT || !stores.ParseFromString(reply.body)) continue;
    for (const auto& store : stores.infos())
      for (const auto& bag : store.packages()) {
        ++offered;
        // Points into `rows`, which outlives the loops. The search does not stop at the first
        // match, so the last row with the Id is the one used.
        const nlohmann::json* row = nullptr;
        for (const auto& r : rows["StorePackage"])
          if (r["Id"] == bag.package_id()) row = &r;
        // A fatal check, because the lines after it dereference the row.
        ASSERT_TRUE(row) << "bag " << bag.package_id() << " has no row";
        EXPECT_EQ((*row)["StoreId"], store.store_id()) << "bag " << bag.package_id();
        // The store is compared before this skip, so unlimited bags are held to their store as
        // well but not to a count.
        if ((*row)["LimitType"] == 1) continue;
        EXPECT_GE(bag.remain_cnts(), 0) << "bag " << bag.package_id();
        // With a LimitTimes of 3, remaining counts of 1 to 3 pass, 4 breaks this bound and 0 fails
        // the sold-out check after it.
        EXPECT_LE(bag.remain_cnts(), (*row)["LimitTimes"].get<int>()) << "bag " << bag.package_id();
        EXPECT_GT(bag.remain_cnts(), 0) << "bag " << bag.package_id() << " is offered sold out";
      }
  }
  EXPECT_GT(offered, 0);
}

}  // namespace
}  // namespace varel::standin
