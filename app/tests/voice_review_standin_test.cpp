// Voice review after the real login on the stand-in: the login loads the unlocked lines in their two pages,
// and a line played on the review screen reaches the server as its read report.
#include <nlohmann/json.hpp>

#include "app/tests/bulletin_standin_support.h"
#include "config/tables/character_tables.h"
#include "core/audio_manager.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "game/models/voice_review_service.h"
#include "game/notices/tests/screen_support.h"
#include "game/story/voice_review_panel.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

using nlohmann::json;

class VoiceReviewStandInTest : public testing::NoticesStandInTest {
 protected:
  void SetUp() override {
    NoticesStandInTest::SetUp();
    VoiceReviewDB::Create();
    VoiceReviewDB::gi()->Init(json{{"VoiceReview", {{{"Id", 1}, {"RoleId", 1}, {"Sort", 1}},
                                                    {{"Id", 2}, {"RoleId", 1}, {"Sort", 2}},
                                                    {{"Id", 3}, {"RoleId", 1}, {"Sort", 3}}}}});
    VoiceReviewService::Create();
  }
};

TEST_F(VoiceReviewStandInTest, ThePagesUnlockTheLinesAndAPlayedLineIsReported) {
  auto service = VoiceReviewService::gi();
  // The lambda tells the login helper when to stop waiting: two unlocked lines mean that both
  // pages have arrived.
  ASSERT_TRUE(LogInNew("voices", [&] { return service->unlockedList.size() == 2; }));
  EXPECT_EQ(service->unlockedList, (std::vector<int>{1, 2}));
  EXPECT_EQ(service->readList, std::vector<int>{1});

  testing::MakeScreenRoot();
  if (!AudioManager::gi()) AudioManager::Create(true);
  AudioManager::gi()->CurLanguage = AudioLanguage::NONE;
  service->SetRole(1);
  auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/VoiceReviewPanel");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* screen = engine::Instantiate(prefab);
  screen->SetActive(true);
  auto* panel = screen->GetComponent<VoiceReviewPanel>();
  ASSERT_NE(panel, nullptr);
  panel->Refresh();
  ASSERT_EQ(panel->content->childCount(), 3);
  panel->content->GetChild(1)->GetComponent<VoiceReviewItem>()->Play();  // line 2, unlocked, never played

  // The report crosses a real connection, hence a wait of up to two seconds before the frames are
  // searched.
  ASSERT_TRUE(standIn->logic.WaitForReceived(LOGIC_MSG_C2L_VOICE_REVIEW_READ, 1, std::chrono::milliseconds(2000)));
  c2l_voice_review_read read;
  for (const auto& frame : standIn->logic.Received())
    if (frame.envelope.id == LOGIC_MSG_C2L_VOICE_REVIEW_READ) ASSERT_TRUE(read.ParseFromString(frame.envelope.msg));
  EXPECT_EQ(read.read_node(), 2);
  EXPECT_EQ(service->readList, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace varel::game
