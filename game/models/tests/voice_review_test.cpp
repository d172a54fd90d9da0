// Voice review's server state and a character's list: pages collected, pushes, plays remembered, the
// order of the rows and which rows the current voice pack can sound.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/tables/character_tables.h"
#include "core/audio_manager.h"
#include "game/models/voice_review_service.h"
#include "net/frame.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "resources/tests/content_support.h"

namespace varel::game {
namespace {

using testing::WriteFile;

TcpClientEventArgs Page(int page, int total, std::vector<int> values, std::vector<int> read) {
  l2c_voice_review_init msg;
  msg.set_page_num(page);
  msg.set_total_page(total);
  for (int v : values) msg.add_values(v);
  for (int v : read) msg.add_read_values(v);
  TcpClientEventArgs args;
  args.msg = msg.SerializeAsString();
  return args;
}

TcpClientEventArgs Push(int id) {
  l2c_voice_review_upd msg;
  msg.set_new_node(id);
  TcpClientEventArgs args;
  args.msg = msg.SerializeAsString();
  return args;
}

class VoiceReviewTest : public testing::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // Role 2: Sort 2 locked, 5 and 1 open; a row of another role; a row alike on both keys as 5.
    VoiceReviewDB::Create();
    VoiceReviewDB::gi()->Init(nlohmann::json{{"VoiceReview",
                                              {{{"Id", 21}, {"RoleId", 2}, {"Sort", 2}, {"Voice", "AudioClip/Review/a"}},
                                               {{"Id", 22}, {"RoleId", 2}, {"Sort", 5}, {"Voice", "AudioClip/Review/b"}},
                                               {{"Id", 23}, {"RoleId", 2}, {"Sort", 1}, {"Voice", "AudioClip/Review/c"}},
                                               {{"Id", 31}, {"RoleId", 3}, {"Sort", 1}, {"Voice", "AudioClip/Review/d"}},
                                               {{"Id", 24}, {"RoleId", 2}, {"Sort", 5}, {"Voice", "AudioClip/Review/e"}}}}});
    WriteFile(builtIn + "/ResourceTable/AudioRes.json",
              R"({"jp": ["AudioClip/Review/a.mp3"], "zh": ["AudioClip_ZH/Review/b.ogg"]})");
    audio = AudioManager::Create(true).get();
    ResourceDownloaderManager::Create(true);
    ResourceDownloaderManager::gi()->Init();
    VoiceReviewService::Create();
    service = VoiceReviewService::gi().get();
  }
  std::vector<int> Listed(int role) {
    service->SetRole(role);
    std::vector<int> ids;
    for (const auto& item : service->GetModel()->data) ids.push_back(item.data->Id);
    return ids;
  }

  AudioManager* audio = nullptr;
  VoiceReviewService* service = nullptr;
};

TEST_F(VoiceReviewTest, PagesAreTakenWholePushesAddNewLinesAndPlaysAreRemembered) {
  service->Init();
  ASSERT_NE(service->GetModel(), nullptr) << "made before any reply";
  service->HandleInit(false, {Page(1, 2, {3, 5}, {3}), Page(2, 2, {8}, {})});
  EXPECT_EQ(service->unlockedList, (std::vector<int>{3, 5, 8}));
  EXPECT_EQ(service->readList, std::vector<int>{3});

  service->HandleUpdate(Push(9));
  service->HandleUpdate(Push(5));  // already open: a warning, nothing added
  TcpClientEventArgs failed = Push(10);
  failed.hasErrors = true;
  service->HandleUpdate(failed);
  EXPECT_EQ(service->unlockedList, (std::vector<int>{3, 5, 8, 9}));
  EXPECT_TRUE(log.Contains("为什么会重复解锁语音？id:5"));
  EXPECT_TRUE(log.Contains("语音回顾数据更新报错"));

  service->RecordRead(9);
  service->RecordRead(9);
  EXPECT_EQ(service->readList, (std::vector<int>{3, 9}));
  EXPECT_TRUE(service->CheckhasRead(9));

  // The next login starts again from the server's answer; a failed load leaves every line locked.
  service->Init();
  service->HandleInit(true, {});
  EXPECT_TRUE(service->unlockedList.empty());
  EXPECT_TRUE(log.Contains("语音回顾数据接收报错"));
}

TEST_F(VoiceReviewTest, RowsAreOrderedUnlockedFirstThenBySortAndFilteredByTheVoicePack) {
  service->HandleInit(false, {Page(1, 1, {22, 23, 24}, {22})});
  EXPECT_EQ(Listed(2), (std::vector<int>{23, 22, 24, 21}));
  EXPECT_EQ(service->GetModel()->currentRole, 2);
  EXPECT_TRUE(service->GetModel()->data[1].hasRead);
  EXPECT_FALSE(service->GetModel()->data[3].activity);

  const struct {
    AudioLanguage language;
    std::vector<int> listed;
  } packs[] = {
      {AudioLanguage::JP, {21}},  // only a.mp3 is in the Japanese pack
      {AudioLanguage::ZH, {22}},  // b's converted path is in the Chinese pack, a's is not
      {AudioLanguage::NONE, {23, 22, 24, 21}},
  };
  for (const auto& c : packs) {
    audio->CurLanguage = c.language;
    EXPECT_EQ(Listed(2), c.listed) << static_cast<int>(c.language);
  }
}

}  // namespace
}  // namespace varel::game
