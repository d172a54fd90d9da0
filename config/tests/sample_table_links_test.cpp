// The shipped sample tables hold every row their own cells name: a screen that follows a link finds the row
// instead of logging a missing key. Read straight from the files, so one broken link names its cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace varel::game {
namespace {

using nlohmann::json;

const std::string& ResourcesDir() {
  static const std::string dir = std::string(VAREL_SOURCE_DIR) + "/assets/Resources/";
  return dir;
}

const json& Rows(const std::string& table) {
  static std::map<std::string, json> loaded;
  auto it = loaded.find(table);
  if (it == loaded.end()) {
    std::ifstream in(ResourcesDir() + "Config/" + table + ".json");
    json file = json::parse(in, nullptr, false);
    it = loaded.emplace(table, file.is_object() && file.contains(table) ? file[table] : json::array()).first;
  }
  return it->second;
}

std::string IdText(const json& id) { return id.is_string() ? id.get<std::string>() : id.dump(); }

const std::set<std::string>& Ids(const std::string& table) {
  static std::map<std::string, std::set<std::string>> sets;
  auto it = sets.find(table);
  if (it == sets.end()) {
    std::set<std::string> ids;
    for (const json& row : Rows(table)) ids.insert(IdText(row.value("Id", json())));
    it = sets.emplace(table, std::move(ids)).first;
  }
  return it->second;
}

// The ids a cell names: a number, or numbers joined by "|"; 0 and empty pieces name nothing. A cell of any
// other shape is no id list.
std::vector<std::string> NamedIds(const json& cell) {
  std::vector<std::string> ids;
  if (cell.is_number_integer()) {
    if (cell.get<long long>() != 0) ids.push_back(cell.dump());
    return ids;
  }
  if (!cell.is_string()) return ids;
  const std::string text = cell.get<std::string>();
  std::string piece;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '|') {
      if (!piece.empty() && piece != "0") ids.push_back(piece);
      piece.clear();
    } else if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      piece += text[i];
    } else {
      return {};
    }
  }
  return ids;
}

std::string Where(const std::string& table, const json& row, const std::string& column) {
  return table + " " + IdText(row.value("Id", json())) + " " + column;
}

json RowById(const std::string& table, int id) {
  for (const json& row : Rows(table))
    if (row.value("Id", 0) == id) return row;
  return nullptr;
}

TEST(SampleTableLinksTest, EveryNamedRowIsThere) {
  struct Link {
    const char* table;
    const char* column;
    const char* target;
  };
  const Link links[] = {
      {"Item", "Name", "Text"},
      {"Item", "Desc", "Text"},
      {"ItemTag", "Tag", "Text"},
      {"Npc", "Name", "Text"},
      {"Role", "Name", "Text"},
      {"Skill", "Name", "Text"},
      {"StageData", "Title", "Text"},
      {"StageData", "Desc", "Text"},
      {"ActivityStageData", "Title", "Text"},
      {"ActivityStageData", "Desc", "Text"},
      {"Help", "TabText", "Text"},
      {"ItemEquip", "Id", "Item"},
      {"ItemEquip", "SuitId", "EquipSuit"},
      {"StageData", "NpcSet", "NpcSet"},
      {"StageData", "NpcDisplay", "Npc"},
      {"ActivityStageData", "NpcSet", "NpcSet"},
      {"ActivityStageData", "NpcDisplay", "Npc"},
      {"NpcSet", "Npc1", "Npc"},
      {"NpcSet", "Npc2", "Npc"},
      {"NpcSet", "Npc3", "Npc"},
      {"NpcSet", "Npc4", "Npc"},
      {"NpcSet", "Npc5", "Npc"},
      {"NpcSet", "Npc6", "Npc"},
      {"StageData", "StoryId", "Story"},
      {"ActivityStageData", "StoryId", "Story"},
      {"ActivityChapterInfo", "FirstStageId", "ActivityStageData"},
      {"ActivityChapterInfo", "LastStageId", "ActivityStageData"},
      {"WeChatMessage", "StoryId", "Story"},
      {"WeChatMessage", "ListId", "WeChatList"},
      {"WeChatVoice", "StoryId", "Story"},
      {"Engagement", "StoryId", "Story"},
      {"GachaPreview", "PoolId", "GachaPoolInfo"},
      {"GachaPreview", "EquipId", "ItemEquip"},
      {"GachaPreview", "UpEquipId", "ItemEquip"},
      {"RewardGroup", "RewardId", "Reward"},
      {"DropGroup", "DropId", "Drop"},
      {"DiscoveryEvent", "DropDisplay", "Drop"},
      {"StageReward", "Reward", "RewardGroup"},
      {"StoreGroup", "StoreId", "Store"},
      {"FunctionOpen", "StageId", "StageData"},
      {"Speech", "LoadFile", "Story"},
      {"RandomStageData", "StageParm", "StageData"},
      {"ChapterInfo", "FirstStageId", "StageData"},
      {"ChapterInfo", "FirstStageIdHard", "StageData"},
      {"ChapterInfo", "LastStageId", "StageData"},
      {"ChapterInfo", "LastStageIdHard", "StageData"},
  };
  for (const Link& link : links) {
    ASSERT_FALSE(Rows(link.table).empty()) << link.table;
    for (const json& row : Rows(link.table))
      for (const std::string& id : NamedIds(row.value(link.column, json())))
        EXPECT_TRUE(Ids(link.target).count(id)) << Where(link.table, row, link.column) << " names " << link.target
                                                << " " << id;
  }
}

// An unlock condition ("type_id_..." pieces joined by "|") names the row its lock text is written from: a stage,
// a date, an item, a daily stage, a message or a call, by its type.
TEST(SampleTableLinksTest, UnlockConditionsNameTheirRows) {
  const std::map<int, const char*> targets = {
      {1, "StageData"},  {6, "StageData"},       {9, "StageData"},      {17, "StageData"}, {21, "StageData"},
      {5, "Engagement"}, {7, "Engagement"},      {16, "Engagement"},    {18, "Engagement"}, {3, "Item"},
      {8, "Item"},       {10, "DailyStage"},     {11, "WeChatMessage"}, {14, "WeChatMessage"},
      {19, "WeChatMessage"}, {12, "WeChatVoice"}, {15, "WeChatVoice"},  {20, "WeChatVoice"},
      {23, "ActivityStageData"}, {24, "ActivityStageData"}, {25, "ActivityStageData"}, {26, "ActivityStageData"}};
  const std::pair<const char*, const char*> cells[] = {
      {"DiscoverySkill", "Limit"}, {"WikiInfo", "Limit"}, {"HeadImagePic", "Limit"}, {"VoiceReview", "Limit"}};
  for (const auto& [table, column] : cells)
    for (const json& row : Rows(table)) {
      const std::string text = row.value(column, std::string());
      for (size_t start = 0; start < text.size();) {
        const size_t bar = std::min(text.find('|', start), text.size());
        const std::string piece = text.substr(start, bar - start);
        start = bar + 1;
        const size_t cut = piece.find('_');
        if (cut == std::string::npos) continue;
        const size_t end = std::min(piece.find('_', cut + 1), piece.size());
        auto target = targets.find(std::atoi(piece.c_str()));
        if (target == targets.end()) continue;
        const std::string id = piece.substr(cut + 1, end - cut - 1);
        EXPECT_TRUE(Ids(target->second).count(id))
            << Where(table, row, column) << " \"" << piece << "\" names " << target->second << " " << id;
      }
    }
}

// The download manager's battle list names every battle of the stage tables under the key the client asks
// with (fight type x 2^32 + stage id): a battle without its entry is refused before it starts.
TEST(SampleTableLinksTest, EveryBattleHasItsResourceEntry) {
  std::ifstream in(ResourcesDir() + "ResourceTable/BattleRes.json");
  const json listed = json::parse(in, nullptr, false);
  ASSERT_TRUE(listed.is_object());
  enum : long long { kStory = 0, kCave = 1, kRandom = 2, kDaily = 3, kActivityStory = 5, kActivityCave = 6 };
  auto expect = [&](const char* table, const json& row, long long kind) {
    const std::string key = std::to_string((kind << 32) + row.value("Id", 0LL));
    EXPECT_TRUE(listed.contains(key)) << table << " " << IdText(row.value("Id", json())) << ": no battle entry " << key;
  };
  const struct {
    const char* table;
    long long fight, story;
  } stages[] = {{"StageData", kCave, kStory}, {"ActivityStageData", kActivityCave, kActivityStory}};
  for (const auto& [table, fight, story] : stages)
    for (const json& row : Rows(table)) {
      const int type = row.value("Type", -1);
      if (type == 0) expect(table, row, fight);
      if (type == 1 || type == 3) expect(table, row, story);
      if (type == 2) expect(table, row, kRandom);
    }
  for (const json& row : Rows("DailyStage")) expect("DailyStage", row, kDaily);
}

// Items as the item views read them: an item element names an Item row, an outfit has its ItemEquip row and
// a skill at each of its skill levels ("level_skill" pieces joined by "|"), and every item's type and kind
// have the tag row that labels them.
TEST(SampleTableLinksTest, ItemsHaveTheirOutfitAndTagRows) {
  for (const char* table : {"Reward", "Drop"})
    for (const json& row : Rows(table)) {
      if (row.value("Type", 0) != 1) continue;
      EXPECT_TRUE(Ids("Item").count(IdText(row.value("ItemId", json())))) << Where(table, row, "ItemId");
    }
  for (const json& item : Rows("Item")) {
    const std::string id = IdText(item["Id"]);
    if (item.value("Type", 0) == 1) {
      EXPECT_TRUE(Ids("ItemEquip").count(id)) << "outfit " << id << " has no ItemEquip row";
    }
    const int tag = item.value("Type", 0) * 100 + item.value("Kind", 0);
    EXPECT_TRUE(Ids("ItemTag").count(std::to_string(tag))) << "item " << id << " has no ItemTag row " << tag;
  }
  for (const json& outfit : Rows("ItemEquip")) {
    const std::string skills = outfit.value("SkillId", std::string());
    EXPECT_FALSE(skills.empty()) << "outfit " << outfit["Id"] << " has no skill";
    for (size_t start = 0; start < skills.size();) {
      const size_t bar = std::min(skills.find('|', start), skills.size());
      const std::string piece = skills.substr(start, bar - start);
      const size_t cut = piece.find('_');
      EXPECT_TRUE(cut != std::string::npos && Ids("Skill").count(piece.substr(cut + 1)))
          << "outfit " << outfit["Id"] << " names skill \"" << piece << "\"";
      start = bar + 1;
    }
  }
}

// Rows found by a key worked out from other cells, and the files rows name.
TEST(SampleTableLinksTest, DerivedKeysAndScriptsResolve) {
  for (const json& row : Rows("FavorabilityAward"))
    EXPECT_EQ(row.value("Id", 0), row.value("RoleId", 0) * 1000 + row.value("FavorabilityLevel", 0))
        << "favour award " << row.value("Id", 0) << " is not keyed by its role and level";

  // The workshop reads an owned outfit's star row at its star and the next one, stars 0 to 5.
  for (const json& outfit : Rows("ItemEquip"))
    for (int star = 0; star <= 5; ++star) {
      const int id = outfit.value("Id", 0);
      const json row = RowById("EquipExtraAttribute", id * 100 + star);
      EXPECT_TRUE(row.is_object() && row.value("EquipId", 0) == id) << "outfit " << id << " has no star row " << star;
      // Every level up to the star's cap has its attributes and experience.
      const int cap = row.is_object() ? row.value("MaxLevel", 0) : 0;
      for (int level = 1; level <= cap; ++level)
        EXPECT_TRUE(RowById("EquipBaseAttribute", level).is_object())
            << "outfit " << id << " star " << star << " caps at level " << cap << ", past level row " << level;
    }

  // Every chat and call plays a script; a date names one when it has a story.
  const struct {
    const char* table;
    const char* folder;
    bool everyRow;
  } scripts[] = {{"WeChatMessage", "WechatData/Messages/", true},
                 {"WeChatVoice", "WechatData/SoundCalls/", true},
                 {"Engagement", "StoryData/Engagement/", false}};
  for (const auto& [table, folder, everyRow] : scripts)
    for (const json& row : Rows(table)) {
      if (!everyRow && row.value("StoryId", 0) == 0) continue;
      const json story = RowById("Story", row.value("StoryId", 0));
      ASSERT_TRUE(story.is_object()) << Where(table, row, "StoryId");
      const std::string path = ResourcesDir() + folder + story.value("StoryFile", std::string()) + ".asset";
      EXPECT_TRUE(std::filesystem::exists(path)) << Where(table, row, "StoryId") << ": no script " << path;
    }
  // A date's story is played through the story index, which must list its script.
  std::set<std::string> indexed;
  std::ifstream index(ResourcesDir() + "StoryData/GameStory.asset");
  for (const json& entry : json::parse(index, nullptr, false).value("actionDatas", json::array()))
    indexed.insert(entry.value("resName", std::string()));
  for (const json& date : Rows("Engagement")) {
    if (date.value("StoryId", 0) == 0) continue;
    const std::string file = RowById("Story", date.value("StoryId", 0)).value("StoryFile", std::string());
    EXPECT_TRUE(indexed.count(file)) << Where("Engagement", date, "StoryId") << ": \"" << file << "\" not in the story index";
  }

  for (const json& pool : Rows("GachaPoolInfo")) {
    bool previewed = false;
    for (const json& preview : Rows("GachaPreview"))
      previewed = previewed || (preview.value("PoolId", 0) == pool.value("Id", 0) &&
                                !NamedIds(preview.value("EquipId", json())).empty());
    EXPECT_TRUE(previewed) << "gacha pool " << pool.value("Id", 0) << " has no preview row listing pieces";
  }

  // A speech tour's start plays its story.
  for (const json& speech : Rows("Speech"))
    EXPECT_FALSE(NamedIds(speech.value("LoadFile", json())).empty()) << Where("Speech", speech, "LoadFile");

  // Each character of the roster (Role Type 1 or 2) has its wardrobe cut-in and its eight memory-card slots.
  for (const json& role : Rows("Role")) {
    const int id = role.value("Id", 0), type = role.value("Type", 0);
    if (type != 1 && type != 2) continue;
    bool cutIn = false;
    for (const json& row : Rows("CutInConfig")) cutIn = cutIn || row.value("RoleId", 0) == id;
    EXPECT_TRUE(cutIn) << "character " << id << " has no CutInConfig row";
    std::set<int> slots;
    for (const json& row : Rows("MemoryPowerPosition"))
      if (row.value("RoleId", 0) == id) slots.insert(row.value("Position", 0));
    EXPECT_EQ(slots, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "character " << id << "'s memory-card slots";
  }

  // A fight (Type 0) of the stage tables, the stages a map offers, brings its enemies; stage 1, the
  // prologue, is read as its story.
  for (const char* table : {"StageData", "ActivityStageData"})
    for (const json& stage : Rows(table)) {
      if (stage.value("Type", 0) != 0 || !stage.contains("Chapter") || stage.value("Id", 0) == 1) continue;
      EXPECT_FALSE(NamedIds(stage.value("NpcSet", json())).empty()) << Where(table, stage, "NpcSet");
      EXPECT_FALSE(NamedIds(stage.value("NpcDisplay", json())).empty()) << Where(table, stage, "NpcDisplay");
    }
}

// Every CG shows its picture in the gallery and its small picture in the background picker; a replay it names
// ("file#first#last") is a story of the story table and of the story index.
TEST(SampleTableLinksTest, CgsHaveTheirPicturesAndReplays) {
  std::set<std::string> indexed;
  std::ifstream index(ResourcesDir() + "StoryData/GameStory.asset");
  for (const json& entry : json::parse(index, nullptr, false).value("actionDatas", json::array()))
    indexed.insert(entry.value("resName", std::string()));
  for (const json& cg : Rows("CGList")) {
    const std::string image = cg.value("Image", std::string()), small = cg.value("SmallPicPath", std::string());
    EXPECT_FALSE(image.empty()) << Where("CGList", cg, "Image");
    EXPECT_TRUE(std::filesystem::exists(ResourcesDir() + "Atlas/UI/EngageBg/" + image + ".jpg"))
        << Where("CGList", cg, "Image");
    EXPECT_FALSE(small.empty()) << Where("CGList", cg, "SmallPicPath");
    EXPECT_TRUE(std::filesystem::exists(ResourcesDir() + "Atlas/UI/BG_S/CG/" + small + ".png"))
        << Where("CGList", cg, "SmallPicPath");
    const std::string replay = cg.value("ReviewConfig", std::string());
    if (replay.empty()) continue;
    const std::string file = replay.substr(0, replay.find('#'));
    EXPECT_EQ(std::count(replay.begin(), replay.end(), '#'), 2) << Where("CGList", cg, "ReviewConfig");
    bool listed = false;
    for (const json& story : Rows("Story")) listed = listed || story.value("StoryFile", std::string()) == file;
    EXPECT_TRUE(listed && indexed.count(file)) << Where("CGList", cg, "ReviewConfig") << ": \"" << file << "\"";
  }
}

}  // namespace
}  // namespace varel::game
