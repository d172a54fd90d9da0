// The screens the top opens for a story's hand-offs, from the client's own templates: the phone on the
// item the node names, the dress-up challenge with the story's recap, the tailor, a voice call in the top
// holder, and a close that reaches the story.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "frame/tests/view_support.h"
#include "game/messenger/msg_detailed.h"
#include "game/messenger/ui_sound_call.h"
#include "game/messenger/we_chat_manager.h"
#include "game/messenger/we_chat_view.h"
#include "game/minigames/mini_game_cloth_change_view.h"
#include "game/story/story_joins.h"
#include "game/wardrobe/tailor_view.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/wechat_item.h"

namespace varel::testing {
namespace {

class StoryHandOffScreensTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  }
  static game::StoryJoins& Hands() { return game::StoryJoins::Get(); }
};

TEST_F(StoryHandOffScreensTest, ThePhoneTheChallengeAndTheCallOpenFromTheirTemplates) {
  game::BaseView* phone = nullptr;
  Hands().weChat(game::WechatItem::Message, 7, [&](game::BaseView* v) { phone = v; });
  ASSERT_NE(dynamic_cast<game::WeChatView*>(phone), nullptr);
  ASSERT_TRUE(game::WeChatManager::gi());
  game::MsgDetailed* chat = dynamic_cast<game::WeChatView*>(phone)->msgDetailed();
  ASSERT_NE(chat, nullptr);  // the story's chat opens in the phone
  EXPECT_TRUE(chat->gameObject()->activeInHierarchy());
  EXPECT_EQ(chat->currentMode, static_cast<int>(game::WeChatManager::EnterMode::Story));
  std::vector<std::string> closedHere;
  game::CallBack<engine::GameObject*> heard([&](engine::GameObject* go) { closedHere.push_back(go->name()); });
  phone->allCloseHandler += heard;
  phone->transform()->Find("Close")->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(closedHere, std::vector<std::string>{"WeChatView"});

  game::BaseView* challenge = nullptr;
  Hands().clothChange(4, "Chapter 1", {{"Ellen", "hi"}}, [&](game::BaseView* v) { challenge = v; });
  auto* dressUp = dynamic_cast<game::MiniGameClothChangeView*>(challenge);
  ASSERT_NE(dressUp, nullptr);
  EXPECT_EQ(dressUp->miniGameID, 4);
  EXPECT_EQ(dressUp->StoryReviewTitleText->text(), "Chapter 1");
  EXPECT_EQ(dressUp->StoryReviewContentText->text(), "Ellen：hi\n");

  game::BaseView* tailor = nullptr;
  Hands().tailor([&](game::BaseView* v) { tailor = v; });
  for (int i = 0; i < 50 && !tailor; ++i) driver.Step();  // the wipe closes before the screen opens
  EXPECT_NE(dynamic_cast<game::TailorView*>(tailor), nullptr);

  game::BaseView* call = Hands().soundCall(2, "call_2", 1, true);
  ASSERT_NE(dynamic_cast<game::UISoundCall*>(call), nullptr);
  EXPECT_EQ(call->transform()->parent(), top);
  EXPECT_TRUE(dynamic_cast<game::UISoundCall*>(call)->isAuto);
}

}  // namespace
}  // namespace varel::testing
