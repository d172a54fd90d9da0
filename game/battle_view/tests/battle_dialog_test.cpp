// Battle lines on a manual clock: how long each text stays, and that no continuation is lost when lines
// of different moments meet.
#include "game/battle_view/battle_dialog.h"

#include <nlohmann/json.hpp>

#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/loop/time.h"
#include "engine/ui/text.h"
#include "gtest/gtest.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

class BattleDialogTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 1}, {"Text", "first"}}, {{"Id", 2}, {"Text", "second"}}}}});
    auto* root = engine::GameObject::Create("Dialogs", true);
    view = root->AddComponent<BattleDialogView>();
    auto bubble = [root](const char* name, bool self) {
      auto* go = engine::GameObject::Create(name, true);
      go->transform()->SetParent(root->transform(), false);
      auto* text = engine::GameObject::Create("TxtDialog", true);
      text->transform()->SetParent(go->transform(), false);
      text->AddComponent<engine::Text>();
      auto* dialog = go->AddComponent<BattleDialog>();
      dialog->isSelf = self;
      return dialog;
    };
    view->selfDialog = bubble("Self", true);
    view->enemyDialog = bubble("Enemy", false);
    Messenger::AddEventListener(Notif::BATTLE_DIALOG_SWITCH, this,
                                CallBack<bool>([this](bool on) { switches.push_back(on); }));
    driver.Step();
  }

  static std::shared_ptr<FightTalkModel> Line(int id, int roleId, std::string content) {
    auto line = std::make_shared<FightTalkModel>();
    line->Id = id;
    line->RoleId = roleId;
    line->Content = std::move(content);
    return line;
  }

  std::string Shown(const engine::Ref<BattleDialog>& bubble) {
    return bubble->transform()->Find("TxtDialog")->gameObject()->GetComponent<engine::Text>()->text();
  }

  engine::Ref<BattleDialogView> view;
  std::vector<bool> switches;
};

TEST_F(BattleDialogTest, EachTextStaysTwoSecondsWithoutVoice) {
  int done = 0;
  view->Popup({Line(5, 2, "1|2")}, FightTalkType::START, [&] { ++done; });
  EXPECT_TRUE(view->IsRunning());
  driver.Step();
  EXPECT_EQ(Shown(view->selfDialog), "first");
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f) << "a line plays at normal battle speed";
  driver.StepSeconds(2.5f);  // slide in (0.3 s of battle time), then 2 s on the unscaled clock
  EXPECT_EQ(Shown(view->selfDialog), "second");
  EXPECT_EQ(done, 0);
  driver.StepSeconds(2.6f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(view->IsRunning());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the scale before the line";
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
}

TEST_F(BattleDialogTest, NoLinesEndsAtOnce) {
  int done = 0;
  view->Popup({}, FightTalkType::START, [&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
}

TEST_F(BattleDialogTest, ALineWithoutTextClosesAfterItsSlide) {
  int done = 0;
  view->Popup({Line(5, 10001, "")}, FightTalkType::DIE, [&] { ++done; });
  driver.StepSeconds(1.0f);  // two slides, no text waits
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(view->IsRunning());
}

TEST_F(BattleDialogTest, NoContinuationIsLost) {
  std::vector<std::string> ran;
  // An action waits on its line; a death line comes meanwhile without an action of its own.
  view->Popup({Line(9, 2, "1")}, FightTalkType::ACTION, [&] { ran.push_back("action"); });
  view->Popup({Line(3, 10001, "2")}, FightTalkType::DIE, {});
  // A low-health line with its own action waits behind both.
  view->Popup({Line(4, 3, "1")}, FightTalkType::HP_LOW, [&] {
    ran.push_back("hp low");
    // An action that starts new lines: the view stays running for them.
    view->Popup({Line(1, 2, "2")}, FightTalkType::START, [&] { ran.push_back("next wave"); });
  });
  EXPECT_EQ(view->WaitingActions(), 2u);
  driver.StepSeconds(30);
  EXPECT_EQ(ran, (std::vector<std::string>{"action", "hp low", "next wave"}));
  EXPECT_EQ(view->WaitingActions(), 0u);
  // The screen is told the lines ended only once they all did.
  EXPECT_EQ(switches, (std::vector<bool>{true, true, false}));
}

TEST_F(BattleDialogTest, LinesOfOneCallPlayInIdOrder) {
  view->Popup({Line(7, 2, "2"), Line(6, 2, "1")}, FightTalkType::START, {});
  driver.Step();
  EXPECT_EQ(Shown(view->selfDialog), "first");
}

}  // namespace
}  // namespace varel::game
