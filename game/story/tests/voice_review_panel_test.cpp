// The voice review screen on its template: rows in the service's order with their lock look, a locked row's
// condition, a played line typed over its voice with the play told to the server, the box's two taps, and
// the row going idle when another line starts or its clip is missing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/tables/character_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/story/voice_review_panel.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sent_frames.h"
#include "tests/support/ui_fixture.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/text_animation.h"

namespace varel::game {
namespace {

using nlohmann::json;

class VoiceReviewPanelTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  VoiceReviewPanel* panel = nullptr;
  AudioManager* audio = nullptr;

  void SetUp() override {
    UiScreen::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    NetworkManager::Create(true);
    audio = AudioManager::Create(true).get();
    audio->CurLanguage = AudioLanguage::NONE;  // every row listed, whatever the packs hold
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 11}, {"Text", "Hello "}},
                                      {{"Id", 12}, {"Text", "there"}},
                                      {{"Id", 40}, {"Text", "Title"}},
                                      {{"Id", 2157}, {"Text", "."}},
                                      {{"Id", 2158}, {"Text", ".."}},
                                      {{"Id", 2159}, {"Text", "..."}},
                                      {{"Id", 2160}, {"Text", "favour {level}"}},
                                      {{"Id", 700}, {"Text", "Vic"}}}}});
    RoleDB::Create();
    RoleDB::gi()->Init(json{{"Role", {{{"Id", 2}, {"ShortName", 700}}}}});
    // Sort 2 locked (a favour condition), Sort 5 and Sort 1 open; 23's text names a part that is no text id.
    VoiceReviewDB::Create();
    VoiceReviewDB::gi()->Init(json{{"VoiceReview",
                                    {{{"Id", 21}, {"RoleId", 2}, {"Sort", 2}, {"Title", 40}, {"Limit", "2_1_5"},
                                      {"Content", "11"}, {"Voice", "AudioClip/Story/1_1/line01"}},
                                     {{"Id", 22}, {"RoleId", 2}, {"Sort", 5}, {"Title", 40}, {"Content", "12"},
                                      {"Voice", "AudioClip/Story/1_1/nothing"}},
                                     {{"Id", 23}, {"RoleId", 2}, {"Sort", 1}, {"Title", 40}, {"Content", "11|x|12"},
                                      {"Voice", "AudioClip/Story/1_1/line01"}}}}});
    VoiceReviewService::Create();
    auto service = VoiceReviewService::gi();
    service->unlockedList = {22, 23};
    service->SetRole(2);
    PopupMessageManager::needShows.clear();

    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/VoiceReviewPanel");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* copy = engine::Instantiate(prefab, canvas->transform());
    copy->SetActive(true);
    panel = copy->GetComponent<VoiceReviewPanel>();
    ASSERT_NE(panel, nullptr);
    panel->Refresh();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    UiScreen::TearDown();
  }
  VoiceReviewItem* Row(int i) { return panel->content->GetChild(i)->GetComponent<VoiceReviewItem>(); }
  std::string LastInfo() {
    const auto& queued = PopupMessageManager::needShows;
    const std::string* text = queued.empty() ? nullptr : queued.back()->Get<std::string>(0);
    return text ? *text : "<none>";
  }
  static std::vector<int> ReadsSent() {
    std::vector<int> out;
    for (const auto& env : varel::testing::HeldSends())
      if (c2l_voice_review_read read; env.id == LOGIC_MSG_C2L_VOICE_REVIEW_READ && read.ParseFromString(env.msg))
        out.push_back(read.read_node());
    return out;
  }
  bool Highlighted(int i) { return Row(i)->highlight->gameObject()->activeSelf(); }
};

TEST_F(VoiceReviewPanelTest, RowsTakeTheServicesOrderAndALockedRowOnlyTellsItsCondition) {
  ASSERT_EQ(panel->content->childCount(), 3);
  EXPECT_TRUE(Row(0)->isActive);
  EXPECT_TRUE(Row(1)->isActive);
  EXPECT_FALSE(Row(2)->isActive);  // Sort 1, Sort 5, then the locked Sort 2
  EXPECT_FLOAT_EQ(Row(2)->canvasGroup->alpha(), 0.8f);
  EXPECT_FLOAT_EQ(Row(0)->canvasGroup->alpha(), 1.f);

  Row(2)->Play();
  EXPECT_EQ(LastInfo(), "favour 5");
  EXPECT_TRUE(ReadsSent().empty());
  EXPECT_EQ(panel->CurrentId, 0);

  // A favour condition written without its level is an ordinary condition.
  EXPECT_NE(VoiceReviewItem::GetDisplayText("2_1"), "favour {level}");
}

TEST_F(VoiceReviewPanelTest, ALineTypesOverItsVoiceAndTheBoxCompletesThenLowers) {
  audio->CurLanguage = AudioLanguage::JP;
  Row(0)->Play();  // id 23
  EXPECT_EQ(ReadsSent(), (std::vector<int>{23}));
  EXPECT_EQ(panel->targetText, "Hello there") << "the part that is no number names no text";
  EXPECT_EQ(panel->nameText->text(), "Vic");
  EXPECT_TRUE(Highlighted(0));
  ASSERT_NE(panel->clip, nullptr);
  driver.StepSeconds(0.7f);  // the box is up
  EXPECT_FLOAT_EQ(panel->Btm_Ani->anchoredPosition().y, 0);
  EXPECT_TRUE(panel->isPlaying);
  EXPECT_NE(panel->contentText->text(), "Hello there");
  EXPECT_EQ(panel->nameTextAni->textFrames, (std::vector<std::string>{".", "..", "..."}));

  panel->HandelBtmClick();  // completes the text; the voice goes on
  EXPECT_EQ(panel->contentText->text(), "Hello there");
  EXPECT_TRUE(panel->isPlaying);
  panel->HandelBtmClick();  // lowers the box, stops the voice, selects nothing
  EXPECT_FALSE(panel->isPlaying);
  EXPECT_FALSE(Highlighted(0));
  EXPECT_EQ(panel->nameTextAni->textFrames, (std::vector<std::string>{"..."}));
  driver.StepSeconds(0.7f);
  EXPECT_FLOAT_EQ(panel->Btm_Ani->anchoredPosition().y, VoiceReviewPanel::kLowered);

  // Played again: told to the server again.
  Row(0)->Play();
  EXPECT_EQ(ReadsSent(), (std::vector<int>{23, 23}));
}

TEST_F(VoiceReviewPanelTest, AnotherLineIdlesTheFirstAtOnceAndAMissingClipShowsTheWholeText) {
  audio->CurLanguage = AudioLanguage::JP;
  int firstEnded = 0;
  panel->Play(0, CallBack<>([&] { ++firstEnded; }));
  driver.StepSeconds(0.2f);
  // The same line again restarts it without ending it first.
  panel->Play(0, CallBack<>([&] { ++firstEnded; }));
  EXPECT_EQ(firstEnded, 0);

  int secondEnded = 0;
  panel->Play(1, CallBack<>([&] { ++secondEnded; }));  // id 22, whose clip is missing
  EXPECT_EQ(firstEnded, 1) << "the first row goes idle at once";
  EXPECT_EQ(panel->contentText->text(), "there");
  EXPECT_EQ(secondEnded, 1);
  EXPECT_TRUE(log.Contains("no voice AudioClip/Story/1_1/nothing"));
  driver.StepSeconds(3.f);
  EXPECT_EQ(firstEnded, 1) << "the first line's voice, raised late, reports nothing";
  EXPECT_EQ(panel->contentText->text(), "there");
}

}  // namespace
}  // namespace varel::game
