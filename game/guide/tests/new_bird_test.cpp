// Picture guides: the pages still to show, the seen record per account, and the finished test.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "frame/local/native_data_manager.h"
#include "game/guide/new_bird_manager.h"
#include "game/guide/new_bird_service.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Writes an asset with three guides, selects the account "alice" and creates the service and the
// manager over that data. The tests start a guide, record its pages with SendNewBridsServerData,
// and compare the page states with the JSON kept through NativeDataManager. Each account name has
// its own store, so switching accounts changes what the one manager reads without rebuilding it.
// The ids sent with NEWBIRD_STARTGUIDE gather in a list, which shows which starts took effect.
class NewBirdTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(DataPath());
    json guides = json::array();
    guides.push_back(Guide(1, {{0, 1}, {1, 1}, {2, 2}}));
    guides.push_back(Guide(2, {{5, 1}, {9, 1}}));
    guides.push_back(Guide(3, {{0, 0}}));  // a page without images
    Write(json{{"$type", "varel::game::NewBirdInfomation"}, {"infos", guides}});
    Account("alice");
    NewBirdService::Create();
    manager = NewBirdManager::Create(true).get();
    Messenger::AddEventListener("NEWBIRD_STARTGUIDE", CallBack<int>([this](int id) { started.push_back(id); }));
  }
  // Each pair is a page number and an image count: {5, 1} becomes index 5 with the single image
  // "Atlas/p0.png", and a count of 0 leaves showImage an empty array.
  static json Guide(int id, std::vector<std::pair<int, int>> pages) {
    json list = json::array();
    for (auto [index, images] : pages) {
      json shown = json::array();
      for (int i = 0; i < images; ++i) shown.push_back("Atlas/p" + std::to_string(i) + ".png");
      list.push_back({{"index", index}, {"type", "ThreeDays"}, {"showImage", shown}});
    }
    return {{"guideID", id}, {"wholeGuide", list}};
  }
  void Write(const json& asset) {
    std::filesystem::create_directories(DataPath() + "/ScriptableObjects");
    std::ofstream(DataPath() + "/ScriptableObjects/NewBirdInfomation.asset") << asset.dump();
  }
  // Points NativeDataManager at the store kept under this name, an empty object on first use. The
  // map shares ownership of the stores, so going back to "alice" after "bob" finds her earlier
  // record.
  void Account(const std::string& name) {
    if (!NativeDataManager::gi()) NativeDataManager::Create();
    auto native = NativeDataManager::gi();
    auto& store = stores[name];
    if (!store) store = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    native->Data = store;
    native->preAccount = name;
  }
  // Needs a current guide: CurShowGuide is dereferenced without a check, and it is null after a
  // start with an id the asset lacks.
  std::vector<GuideShowState> States() const {
    std::vector<GuideShowState> out;
    for (const auto& page : manager->CurShowGuide->wholeGuide) out.push_back(page.State);
    return out;
  }
  // A missing key reads as the text "null", which parses to a JSON null; a stored text that is not
  // JSON makes the parse throw.
  json Stored() const { return json::parse(NativeDataManager::gi()->GetString(NewBirdService::DataKey, "null")); }

  NewBirdManager* manager = nullptr;
  std::map<std::string, std::shared_ptr<nlohmann::ordered_json>> stores;
  std::vector<int> started;
};

using S = GuideShowState;

TEST_F(NewBirdTest, ClosingAGuideRecordsAllItsPagesAndTheNextStartShowsNone) {
  manager->StartNewBirdGuide(1);
  EXPECT_EQ(Stored(), (json{{"datas", json::array()}}));  // the first start writes an empty record
  EXPECT_EQ(States(), (std::vector<S>{S::Ready, S::Ready, S::Ready}));
  EXPECT_EQ(started, std::vector<int>{1});
  // Starting is not finishing: the guide counts as finished only after the recording below.
  EXPECT_FALSE(manager->GuideIsFinish(1));
  manager->SendNewBridsServerData();
  EXPECT_EQ(Stored()["datas"], (json::array({{{"guideID", 1}, {"ids", {0, 1, 2}}}})));
  EXPECT_TRUE(manager->GuideIsFinish(1));
  manager->StartNewBirdGuide(1);
  EXPECT_EQ(States(), (std::vector<S>{S::End, S::End, S::End}));

  // Page numbers that are not positions; recording again adds no second entry.
  manager->StartNewBirdGuide(2);
  manager->SendNewBridsServerData();
  manager->SendNewBridsServerData();
  EXPECT_EQ(Stored()["datas"], (json::array({{{"guideID", 1}, {"ids", {0, 1, 2}}}, {{"guideID", 2}, {"ids", {5, 9}}}})));
  // A page without images ends at once; a guide the asset lacks starts nothing.
  manager->StartNewBirdGuide(3);
  EXPECT_EQ(States(), std::vector<S>{S::End});
  manager->StartNewBirdGuide(4);
  // Guide 1 is listed twice because a start is announced even when all its pages are already at
  // End; the refused 4 adds nothing.
  EXPECT_EQ(started, (std::vector<int>{1, 1, 2, 3}));
  EXPECT_EQ(manager->CurShowGuide, nullptr);
}

TEST_F(NewBirdTest, TheSeenRecordIsTheAccountsAndAnUnreadableOneReadsAsEmpty) {
  manager->StartNewBirdGuide(1);
  manager->SendNewBridsServerData();
  EXPECT_TRUE(manager->GuideIsFinish(1));
  Account("bob");  // another account in the same run
  EXPECT_FALSE(manager->GuideIsFinish(1));
  manager->StartNewBirdGuide(1);
  EXPECT_EQ(States(), (std::vector<S>{S::Ready, S::Ready, S::Ready}));
  Account("alice");
  EXPECT_TRUE(manager->GuideIsFinish(1));

  Account("carol");
  NativeDataManager::gi()->SetString(NewBirdService::DataKey, "{not json");
  EXPECT_FALSE(manager->GuideIsFinish(1));
  // Parsing "{not json" would throw here, so this also shows that the question above replaced the
  // broken text with an empty record.
  EXPECT_EQ(Stored(), (json{{"datas", json::array()}}));
}

// Uses the record types directly, without the manager. A repeated id, a repeated entry and a null
// entry each leave the record as it was. Removal goes by guideID, so 8 misses the entry and 7
// empties the list.
TEST_F(NewBirdTest, RecordEntriesAddOnceAndRemovingAMissingOneIsLogged) {
  NewBirdServiceData record;
  NewBirdWholeGuideServerData entry;
  entry.guideID = 7;
  entry.AddID(3);
  entry.AddID(3);
  record.Add(&entry);
  record.Add(&entry);
  record.Add(nullptr);
  ASSERT_EQ(record.datas.size(), 1u);
  EXPECT_EQ(record.datas[0].ids, std::vector<int>{3});
  record.Remove(8);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
  record.Remove(7);
  EXPECT_TRUE(record.datas.empty());
}

}  // namespace
}  // namespace varel::game
