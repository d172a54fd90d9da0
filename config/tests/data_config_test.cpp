#include "config/data_config.h"

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "config/config_cipher.h"
#include "config/config_manager.h"
#include "config/constant_db.h"
#include "config/item_db.h"
#include "config/text_db.h"
#include "core/core_joins.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/utils/helpers.h"
#include "engine/assets/resources.h"
#include "engine/crypto/crypto.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

constexpr const char* kKey = "testkey1";
constexpr const char* kIv = "testiv12";

std::string Encipher(const std::string& plain) {
  return engine::crypto::Base64Encode(engine::crypto::DesCbcEncrypt(plain, kKey, kIv));
}

class DataConfigTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MainThreadDispatcher::Create(true);
    ConfigManager::Create();
    ConfigManager::gi()->Init();
    Messenger::AddEventListener<bool>("LOAD_CONFIG_COMPLETED", CallBack<bool>([this](bool ok) {
      loadCompleted.push_back(ok);
      recordsAtLoadCompleted = records.size();
    }));
    Messenger::AddEventListener<ParseProgress>("PARSE_CONFIG",
                                               CallBack<ParseProgress>([this](ParseProgress p) { records.push_back(p); }));
  }
  void TearDown() override {
    DataConfig::JoinWorker();
    GameTest::TearDown();
  }

  varel::testing::ReplaceJoin<decltype(CoreJoins::decipher)> decipher{
      CoreJoins::Get().decipher, [](const std::string& text) {
        return engine::crypto::DesCbcDecrypt(engine::crypto::Base64Decode(text), kKey, kIv);
      }};
  engine::ScopedSeam<decltype(DataConfig::TextFetch)> fetch{
      DataConfig::TextFetch, [this](const std::string& url, DataConfig::FetchDone done) {
        fetched.push_back(url);
        auto it = files.find(url);
        if (it == files.end()) done(std::nullopt);
        else done(it->second);
      }};

  // Runs the index through, stepping frames until the last record arrives.
  void RunIndex(const nlohmann::json& index) {
    ConfigManager::gi()->JsonParse("DataConfig", index.dump(), [this](const std::string& text, float fraction) {
      progress.emplace_back(text, fraction);
    }, {});
    Deliver();
  }

  // Every fetch has answered at once, so the parse thread ends by itself; its records then reach the main
  // thread in the next frame.
  void Deliver() {
    DataConfig::JoinWorker();
    driver.Step();
  }

  static nlohmann::json Index(std::initializer_list<std::pair<const char*, const char*>> entries) {
    nlohmann::json list = nlohmann::json::array();
    for (auto [name, url] : entries) list.push_back({{"name", name}, {"url", url}});
    return {{"config", list}};
  }

  std::map<std::string, std::string> files;
  std::vector<std::string> fetched;
  std::vector<std::pair<std::string, float>> progress;
  std::vector<bool> loadCompleted;
  size_t recordsAtLoadCompleted = 0;
  std::vector<ParseProgress> records;
};

TEST_F(DataConfigTest, ARunFetchesInOrderReportsProgressAndParsesPlainAndEncipheredFiles) {
  files["Config/Text.json"] = R"({"Text": [{"Id": 1, "Text": "one"}]})" "\n";  // plain, with a line break
  files["Config/Item.json"] = Encipher(R"({"Item": [{"Id": 3, "Name": 30}]})");
  files["Config/Constant.json"] = "\xEF\xBB\xBF " R"({"Constant": [{"Id": "K", "Value": 9}]})";
  RunIndex(Index({{"Text", "Config/Text.json"}, {"Item", "Config/Item.json"}, {"Constant", "Config/Constant.json"}}));

  EXPECT_EQ(fetched, (std::vector<std::string>{"Config/Text.json", "Config/Item.json", "Config/Constant.json"}));
  ASSERT_EQ(progress.size(), 4u);
  const char* counts[] = {"(0/3)", "(1/3)", "(2/3)", "(3/3)"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(progress[i].first, std::string("加载配置文件") + counts[i]);
    EXPECT_FLOAT_EQ(progress[i].second, static_cast<float>(i) / 3);
  }
  EXPECT_EQ(loadCompleted, std::vector<bool>{true});
  ASSERT_EQ(records.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].curParse, i + 1);
    EXPECT_EQ(records[i].parseCount, 3);
    EXPECT_TRUE(records[i].failed.empty());
  }
  EXPECT_FLOAT_EQ(records.back().GetProgress(), 1.0f);
  EXPECT_EQ(recordsAtLoadCompleted, 0u) << "records reach the main thread in later frames";
  EXPECT_EQ(TextDB::gi()->GetDataById(1)->Text, "one");
  EXPECT_EQ(ItemDB::gi()->GetDataById(3)->Name, 30);
  EXPECT_EQ(ConstantDB::gi()->GetDataById("K")->Value, 9);
  EXPECT_TRUE(DataConfig::IsParseCompleted());

  // A later run counts and announces everything again but parses nothing.
  files["Config/Text.json"] = R"({"Text": [{"Id": 1, "Text": "changed"}, {"Id": 2, "Text": "two"}]})";
  records.clear();
  loadCompleted.clear();
  RunIndex(Index({{"Text", "Config/Text.json"}}));
  EXPECT_EQ(loadCompleted, std::vector<bool>{true});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(TextDB::gi()->GetDataById(1)->Text, "one");
  EXPECT_EQ(TextDB::gi()->GetDataById(2), nullptr);
}

TEST_F(DataConfigTest, EveryFailedFileIsCountedLoggedAndReportedAndTheRunStillEnds) {
  files["Config/Empty.json"] = "";
  files["Config/Garbled.json"] = "not base64 at all";
  files["Config/Broken.json"] = R"({"Item": [{"Id": )";
  files["Config/Unknown.json"] = R"({"Nope": []})";
  files["Config/Text.json"] = R"({"Text": [{"Id": 1, "Text": "one"}]})";
  RunIndex(Index({{"Text", "Config/Missing.json"},
                  {"Text", "Config/Empty.json"},
                  {"Item", "Config/Garbled.json"},
                  {"Item", "Config/Broken.json"},
                  {"Nope", "Config/Unknown.json"},
                  {"Text", "Config/Text.json"}}));
  EXPECT_EQ(loadCompleted, std::vector<bool>{true});
  ASSERT_EQ(records.size(), 6u);
  EXPECT_TRUE(records.back().IsLast());
  ASSERT_EQ(records.back().failed.size(), 5u);
  EXPECT_NE(records.back().failed[0].find("Config/Missing.json could not be fetched"), std::string::npos);
  EXPECT_NE(records.back().failed[1].find("Config/Empty.json is empty"), std::string::npos);
  EXPECT_EQ(records.back().failed[4].rfind("Nope: ", 0), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 5u);
  EXPECT_EQ(TextDB::gi()->GetDataById(1)->Text, "one") << "the good file after the bad ones";
  EXPECT_FALSE(DataConfig::IsParseCompleted()) << "a retry may parse again";

  // The retry loads what was missing.
  files["Config/Item.json"] = R"({"Item": [{"Id": 3, "Name": 30}]})";
  ItemDB::gi()->Reset();
  ItemDB::Create();
  ConfigManager::gi()->Init();
  records.clear();
  RunIndex(Index({{"Item", "Config/Item.json"}}));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].failed.empty());
  EXPECT_EQ(ItemDB::gi()->GetDataById(3)->Name, 30);
}

TEST_F(DataConfigTest, AnEmptyIndexCompletesAtOnce) {
  RunIndex(Index({}));
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].first, "加载配置文件(0/0)");
  EXPECT_EQ(loadCompleted, std::vector<bool>{true});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].IsLast());
  EXPECT_FLOAT_EQ(records[0].GetProgress(), 1.0f);
}

TEST_F(DataConfigTest, StartReadsTheBootFileAndItsIndexOrReportsWhy) {
  files["Config/Base.json"] = Encipher(R"({"load": {"config": [{"name": "DataConfig", "url": "Config/DataConfig.json"},
                                                               {"name": "Other", "url": "x"}]}})");
  files["Config/DataConfig.json"] = Index({{"Text", "Config/Text.json"}}).dump();
  files["Config/Text.json"] = R"({"Text": [{"Id": 1, "Text": "one"}]})";
  std::vector<std::string> failures;
  DataConfig::Start({}, [&](const std::string& why) { failures.push_back(why); });
  Deliver();
  EXPECT_TRUE(failures.empty());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(TextDB::gi()->GetDataById(1)->Text, "one");

  struct Case {
    const char* boot;
    const char* reason;
  };
  for (const Case& c : {Case{nullptr, "Config/Base.json could not be fetched"}, Case{"", "Config/Base.json is empty"},
                        Case{"{\"load\": 1}", "no \"config\" list"},
                        Case{R"({"load": {"config": [{"name": "Other", "url": "Config/DataConfig.json"}]}})",
                             "not DataConfig"},
                        Case{R"({"load": {"config": [{"name": "DataConfig", "url": "nowhere"}]}})",
                             "nowhere could not be fetched"}}) {
    SCOPED_TRACE(c.reason);
    if (c.boot) files["Config/Base.json"] = c.boot;
    else files.erase("Config/Base.json");
    failures.clear();
    DataConfig::Start({}, [&](const std::string& why) { failures.push_back(why); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(c.reason), std::string::npos) << failures[0];
  }
}

TEST(ConfigCipherTest, PlainTextsAreToldApartIgnoringSpaceAndByteOrderMark) {
  for (const char* plain : {"", "{}", "{\"a\":1}\n", " \r\n{\"a\":1}\t ", "\xEF\xBB\xBF{}", "   "})
    EXPECT_FALSE(IsEncrypted(plain)) << plain;
  for (const char* enciphered : {"eyJhIjoxfQ==", "{\"a\":1", "[1]", "\xEF\xBB\xBFx"}) EXPECT_TRUE(IsEncrypted(enciphered)) << enciphered;
}

}  // namespace
}  // namespace varel::game

namespace varel::game {
namespace {

// The shipped sample set, fetched the default way: through the asset source from the built-in resources.
TEST_F(DataConfigTest, TheSampleTablesLoadWholeAndAgree) {
  engine::ScopedSeam byDefault(DataConfig::TextFetch, nullptr);
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  std::vector<std::string> failures;
  {
    varel::testing::ReplaceJoin available(CoreJoins::Get().assetsAvailable, [] { return true; });
    varel::testing::ReplaceJoin load(CoreJoins::Get().loadAsset, [](const std::string& url, std::type_index) {
      return engine::resources::LoadByTypeName(url, "TextAsset");
    });
    DataConfig::Start({}, [&](const std::string& why) { failures.push_back(why); });
    Deliver();
  }
  EXPECT_TRUE(failures.empty());
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().parseCount, 135);
  EXPECT_TRUE(records.back().IsLast());
  EXPECT_EQ(records.back().failed, std::vector<std::string>{});
  for (const auto& [name, entry] : ConfigManager::gi()->db_map) EXPECT_TRUE(entry.db->IsLoaded()) << name;

  // What the start-up, login and home screens read resolves.
  for (const char* name : {"VitalityItemId", "VitalityItemIdBig", "DeepDreamItemId"}) {
    auto constant = ConstantDB::gi()->GetDataById(name);
    ASSERT_NE(constant, nullptr) << name;
    auto item = ItemDB::gi()->GetDataById(constant->Value);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_NE(TextDB::gi()->GetDataById(item->Name), nullptr) << name;
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace varel::game
