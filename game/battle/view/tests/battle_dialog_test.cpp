// Battle lines on a manual clock: how long each text stays, that no continuation is lost when lines of
// different moments meet, and the speakers' heads: pictures, or live models in rigs lent for the line.
#include "game/battle/view/battle_dialog.h"

#include <nlohmann/json.hpp>

#include "config/tables/battle_talk_tables.h"
#include "config/tables/character_tables.h"
#include "config/config_joins.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/assets/resources.h"
#include "engine/loop/time.h"
#include "engine/render/render_texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/battle/view/battle_rt_mgr.h"
#include "game/models/custom_animation_player.h"
#include "game/models/model_mouth.h"
#include "resources/resource_manager.h"
#include "gtest/gtest.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds a small dialog view by hand and plays battle lines on it frame by frame. SetUp makes a
// self and an enemy bubble and records the BATTLE_DIALOG_SWITCH events in switches, so that a test
// can compare the order of starts and ends. The tests hand lines to the view, step the driver once
// before reading a text, and then look at the text components, the marks left by continuations and
// the recorded switches. BattleDialogHeadTest adds table rows and the managers holding models and
// rigs, and checks that both are back in place after a line.
class BattleDialogTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    TextDB::Create();
    // A line's Content holds ids into this table, split at the bar: "1|2" plays as "first" and
    // then "second".
    TextDB::gi()->Init(json{{"Text", {{{"Id", 1}, {"Text", "first"}}, {{"Id", 2}, {"Text", "second"}}}}});
    auto* root = engine::GameObject::Create("Dialogs", true);
    view = root->AddComponent<BattleDialogView>();
    // Builds one bubble with its text, picture and live image as named children, all in place
    // before BattleDialog is added. The fixture sets only isSelf; it never assigns img or
    // live2dImg, though Still and Live read them, so these names and this nesting must match what
    // the dialog looks up.
    auto bubble = [root](const char* name, bool self) {
      auto* go = engine::GameObject::Create(name, true);
      go->transform()->SetParent(root->transform(), false);
      auto* text = engine::GameObject::Create("TxtDialog", true);
      text->transform()->SetParent(go->transform(), false);
      text->AddComponent<engine::Text>();
      auto* head = engine::GameObject::Create("Head", true);
      head->transform()->SetParent(go->transform(), false);
      auto* still = engine::GameObject::Create("Img", true);
      still->transform()->SetParent(head->transform(), false);
      still->AddComponent<engine::Image>();
      auto* live = engine::GameObject::Create("Live2D", true);
      live->transform()->SetParent(head->transform(), false);
      live->AddComponent<engine::RawImage>();
      auto* dialog = go->AddComponent<BattleDialog>();
      dialog->isSelf = self;
      return dialog;
    };
    view->selfDialog = bubble("Self", true);
    view->enemyDialog = bubble("Enemy", false);
    // Events are kept in order of arrival, so a test sees a missing or extra switch as well as a
    // wrong value. Registration comes before any Popup, otherwise the first true would be lost.
    Messenger::AddEventListener(Notif::BATTLE_DIALOG_SWITCH, this,
                                CallBack<bool>([this](bool on) { switches.push_back(on); }));
    driver.Step();
  }

  // Leaves voice, head type, cut-in id and expression at their defaults. In these tests role ids
  // 2, 3 and 20 speak from the self bubble and 10001 from the enemy one.
  static std::shared_ptr<FightTalkModel> Line(int id, int roleId, std::string content) {
    auto line = std::make_shared<FightTalkModel>();
    line->Id = id;
    line->RoleId = roleId;
    line->Content = std::move(content);
    return line;
  }

  // Reads the text component itself rather than the dialog's state, so a test checks what is
  // really on display.
  std::string Shown(const engine::Ref<BattleDialog>& bubble) {
    return bubble->transform()->Find("TxtDialog")->gameObject()->GetComponent<engine::Text>()->text();
  }

  engine::Ref<BattleDialogView> view;
  std::vector<bool> switches;
};

// Live heads: the speaker's model in a rig lent for the line.
class BattleDialogHeadTest : public BattleDialogTest {
 protected:
  // The order matters: the managers must exist before Model runs, because it parents each model
  // under models and enters it in that manager's collections.
  void SetUp() override {
    BattleDialogTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/battle/view/tests/fixtures/Resources");
    ResourceManager::Create(true);
    RoleDB::Create();
    RoleDB::gi()->Init(json{{"Role", {{{"Id", 3}, {"Type", 2}}, {{"Id", 20}, {"Type", 3}, {"RoleId", 0}}}}});
    CutInConfigDB::Create();
    // TalkPos gives the place of a live head in its rig, and the tests check its middle number as
    // the height: 2 for character 3's row, 5 for row 40.
    CutInConfigDB::gi()->Init(json{{"CutInConfig",
                                    {{{"Id", 1}, {"RoleId", 3}, {"TalkPos", "1|2|3"}},
                                     {{"Id", 40}, {"RoleId", 0}, {"TalkPos", "4|5|6"}}}}});
    models = BattleLive2DMgr::Create(false).get();
    rigs = BattleRTMgr::Create(false).get();
    character = Model(3, "Role3Normal");
    enemy = Model(10001, "Role1");
  }

  // A standing model as the battle keeps it: inactive under its manager.
  engine::GameObject* Model(int unit, const std::string& name) {
    // The same item goes into roleL2D under its unit and into allL2D. The player and the mouth
    // control are added because the tests read the playing clip from one and the enabled state of
    // the other.
    auto item = std::make_shared<Live2DItem>();
    item->RoleId = unit;
    item->Go = engine::GameObject::Create(name, true);
    item->Go->AddComponent<CustomAnimationPlayer>();
    item->Go->AddComponent<MouthParamControl>();
    item->Go->transform()->SetParent(models->transform(), false);
    item->Go->SetActive(false);
    models->roleL2D[unit] = item;
    models->allL2D.push_back(item);
    return item->Go.get();
  }
  // Changes the line it is given and returns that same object, so it can wrap a Line call in
  // place. In the cases below head type 0 asks for a picture and 2 for a live model.
  static std::shared_ptr<FightTalkModel> Headed(std::shared_ptr<FightTalkModel> line, int headType, int cutInId,
                                                std::string expression = "") {
    line->HeadType = headType;
    line->CutInId = cutInId;
    line->Expression = std::move(expression);
    return line;
  }
  engine::RawImage* Live(const engine::Ref<BattleDialog>& bubble) { return bubble->live2dImg.get(); }
  engine::Image* Still(const engine::Ref<BattleDialog>& bubble) { return bubble->img.get(); }
  // An empty name means that no expression has been set on the model's player.
  std::string Playing(engine::GameObject* model) {
    auto* player = model->GetComponent<CustomAnimationPlayer>();
    return player->m_CAT2SO ? player->m_CAT2SO->customAnimation.name : "";
  }

  BattleLive2DMgr* models = nullptr;
  BattleRTMgr* rigs = nullptr;
  engine::GameObject* character = nullptr;
  engine::GameObject* enemy = nullptr;
};

TEST_F(BattleDialogTest, EachTextStaysTwoSecondsWithoutVoice) {
  int done = 0;
  view->Popup({Line(5, 2, "1|2")}, FightTalkType::START, [&] { ++done; });
  EXPECT_TRUE(view->IsRunning());
  driver.Step();
  EXPECT_EQ(Shown(view->selfDialog), "first");
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f) << "a line plays at normal battle speed";
  // At speed 1.3 the slide takes about 0.23 s of real time, so the second text starts near 2.23 s
  // and 2.5 s falls inside it.
  driver.StepSeconds(2.5f);  // slide in (0.3 s of battle time), then 2 s on the unscaled clock
  EXPECT_EQ(Shown(view->selfDialog), "second");
  EXPECT_EQ(done, 0);
  // The second text ends near 4.23 s and the slide out near 4.46 s, so 5.1 s in total leaves room
  // for the close.
  driver.StepSeconds(2.6f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(view->IsRunning());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the scale before the line";
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
}

TEST_F(BattleDialogTest, NoLinesEndsAtOnce) {
  int done = 0;
  // No step follows: with an empty list the continuation and both switch events must come from
  // within the Popup call itself.
  view->Popup({}, FightTalkType::START, [&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
}

TEST_F(BattleDialogTest, ALineWithoutTextClosesAfterItsSlide) {
  int done = 0;
  view->Popup({Line(5, 10001, "")}, FightTalkType::DIE, [&] { ++done; });
  // Both slides together need about 0.46 s at speed 1.3, while a single text wait would take 2 s.
  // Being done after 1 s therefore shows that an empty Content adds no wait.
  driver.StepSeconds(1.0f);  // two slides, no text waits
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(view->IsRunning());
}

TEST_F(BattleDialogTest, NoContinuationIsLost) {
  std::vector<std::string> ran;
  // An action waits on its line; a death line comes meanwhile without an action of its own.
  view->Popup({Line(9, 2, "1")}, FightTalkType::ACTION, [&] { ran.push_back("action"); });
  // The empty function stands for a caller with nothing to continue. It must neither be counted as
  // waiting nor push out the action already there.
  view->Popup({Line(3, 10001, "2")}, FightTalkType::DIE, {});
  // A low-health line with its own action waits behind both.
  view->Popup({Line(4, 3, "1")}, FightTalkType::HP_LOW, [&] {
    ran.push_back("hp low");
    // An action that starts new lines: the view stays running for them.
    view->Popup({Line(1, 2, "2")}, FightTalkType::START, [&] { ran.push_back("next wave"); });
  });
  // Two, although three calls were made: only "action" and "hp low" brought a function.
  EXPECT_EQ(view->WaitingActions(), 2u);
  driver.StepSeconds(30);
  EXPECT_EQ(ran, (std::vector<std::string>{"action", "hp low", "next wave"}));
  EXPECT_EQ(view->WaitingActions(), 0u);
  // The screen is told the lines ended only once they all did.
  EXPECT_EQ(switches, (std::vector<bool>{true, true, false}));
}

// A wave's lines drop a line a bubble was handed but has not started; what waited on it still runs.
TEST_F(BattleDialogTest, AWavesLinesDropAPendingLineButNotItsContinuation) {
  std::vector<std::string> ran;
  view->Popup({Line(9, 2, "1")}, FightTalkType::ACTION, [&] { ran.push_back("action"); });
  // No frame runs between the two calls, so the action's line is still pending here. A step in
  // between would let it start, and the test would no longer cover a dropped line.
  view->Popup({Line(1, 10001, "2")}, FightTalkType::START, [&] { ran.push_back("wave"); });
  driver.Step();
  EXPECT_EQ(Shown(view->enemyDialog), "second") << "the wave's line plays";
  EXPECT_EQ(Shown(view->selfDialog), "");
  driver.StepSeconds(10);
  // The continuation of the dropped line still runs first, ahead of the wave's own.
  EXPECT_EQ(ran, (std::vector<std::string>{"action", "wave"}));
  EXPECT_FALSE(view->IsRunning());
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
}

// Falling below one threshold, then below both: each low-health line is said once for the unit.
TEST_F(BattleDialogTest, EachLowHealthLineIsSaidOncePerUnit) {
  // The replaced join makes the battle count as a main story battle for this test only; the
  // replacements live as long as this local.
  varel::testing::JoinReplacements replaced;
  replaced.Replace(ConfigJoins::Get().mainStoryBattle, [] { return true; });
  FightTalkDB::Create();
  FightTalkDB::gi()->Init(json{{"FightTalk",
                                {{{"Id", 11}, {"StageId", 0}, {"RoleId", 3}, {"TargetId", 3}, {"TalkType", 7},
                                  {"Parm1", 5000}, {"Content", "1"}},
                                 {{"Id", 12}, {"StageId", 0}, {"RoleId", 3}, {"TargetId", 3}, {"TalkType", 7},
                                  {"Parm1", 2000}, {"Content", "2"}}}}});
  view->StartHpLowDialog({{3, 100, 45}}, {});
  driver.Step();
  EXPECT_EQ(Shown(view->selfDialog), "first");
  driver.StepSeconds(5);
  view->StartHpLowDialog({{3, 100, 15}}, {});
  driver.Step();
  EXPECT_EQ(Shown(view->selfDialog), "second") << "the first line is not said again";
  driver.StepSeconds(5);
  EXPECT_FALSE(view->IsRunning());
  view->StartHpLowDialog({{3, 100, 10}}, {});
  EXPECT_FALSE(view->IsRunning()) << "nothing left to say";
  // Ids are kept per unit in the order they were said. The third call found both here, started
  // nothing and so sent no further switch.
  EXPECT_EQ(view->talked[3], (std::vector<int>{11, 12}));
  EXPECT_EQ(switches, (std::vector<bool>{true, false, true, false}));
}

TEST_F(BattleDialogTest, LinesOfOneCallPlayInIdOrder) {
  view->Popup({Line(7, 2, "2"), Line(6, 2, "1")}, FightTalkType::START, {});
  driver.Step();
  EXPECT_EQ(Shown(view->selfDialog), "first");
}

TEST_F(BattleDialogHeadTest, ACharacterSpeaksWithItsLiveModelAndGivesItBackAtTheEnd) {
  auto line = Line(5, 3, "1|2");
  // Expressions are split like the texts and matched by position: "smile" goes with text 1 and
  // "frown" with text 2.
  line->Expression = "smile|frown";
  view->Popup({line}, FightTalkType::START, {});
  driver.Step();
  const auto& bubble = view->selfDialog;
  // Must be an ASSERT, since the lines below dereference the rig.
  ASSERT_NE(bubble->UsingRT, nullptr);
  EXPECT_EQ(Live(bubble)->renderTexture(), bubble->UsingRT->RT.get());
  EXPECT_TRUE(Live(bubble)->gameObject()->activeSelf());
  EXPECT_FALSE(Still(bubble)->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Live(bubble)->rectTransform()->anchoredPosition().x, -2);
  EXPECT_FLOAT_EQ(Live(bubble)->rectTransform()->anchoredPosition().y, -20);
  // Lending moves the model itself under the rig's holder, not a copy. That is why the end of the
  // test checks its parent and its inactive state again.
  EXPECT_EQ(character->transform()->parent(), bubble->UsingRT->Holder.get());
  EXPECT_FLOAT_EQ(bubble->UsingRT->Holder->localPosition().y, 2) << "placed by the character's cut-in row";
  EXPECT_TRUE(character->activeSelf());
  EXPECT_FALSE(character->GetComponent<MouthParamControl>()->enabled()) << "the clip drives the mouth";
  EXPECT_EQ(Playing(character), "smile");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "expression: CATs/smile"));

  driver.StepSeconds(2.5f);
  EXPECT_EQ(Shown(bubble), "second");
  EXPECT_EQ(Playing(character), "frown") << "each text its own expression";

  driver.StepSeconds(2.6f);
  EXPECT_FALSE(view->IsRunning());
  EXPECT_EQ(bubble->UsingRT, nullptr);
  EXPECT_EQ(rigs->RTPool.size(), rigs->AllRTs.size()) << "the rig is idle again";
  EXPECT_EQ(character->transform()->parent(), models->transform());
  EXPECT_FALSE(character->activeSelf());
}

// A 9-second voice over two texts: each stays 4.5 seconds.
TEST_F(BattleDialogHeadTest, AVoicedLineSharesTheVoiceAmongItsTexts) {
  int done = 0;
  auto line = Line(5, 3, "1|2");
  line->Voice = "nine_seconds";
  view->Popup({line}, FightTalkType::START, [&] { ++done; });
  driver.Step();
  // The wait per text is the voice's length divided by the number of texts: 9 / 2 = 4.5.
  EXPECT_NEAR(view->selfDialog->wordsWaitTime, 4.5f, 0.01f);
  // With a slide of about 0.23 s the first text lasts until about 4.73 s, so 4 s still shows it
  // and 5 s shows the second.
  driver.StepSeconds(4.0f);
  EXPECT_EQ(Shown(view->selfDialog), "first");
  driver.StepSeconds(1.0f);
  EXPECT_EQ(Shown(view->selfDialog), "second");
  // At 9 s the second text is still up, as it ends near 9.23 s; the slide out ends near 9.46 s, so
  // the line is over by 10 s.
  driver.StepSeconds(4.0f);
  EXPECT_EQ(done, 0);
  driver.StepSeconds(1.0f);
  EXPECT_EQ(done, 1);
}

// Enemies and NPC assistants: a picture or a live model placed by the line's cut-in row.
TEST_F(BattleDialogHeadTest, AnNpcsHeadIsAPictureOrALiveModelByItsLine) {
  engine::GameObject* assistant = Model(20, "Role4");
  const struct {
    const char* name;
    int unit, headType, cutInId;
    bool live;
    float y;  // the live model's height in its rig
  } cases[] = {
      {"enemy, static picture", 10001, 0, 40, false, 0},
      {"enemy, live model", 10001, 2, 40, true, 5},
      {"enemy, live model without its cut-in row", 10001, 2, 41, false, 0},
      {"NPC assistant, static picture", 20, 0, 40, false, 0},
      {"NPC assistant, live model", 20, 2, 40, true, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without clearing, an expression logged by an earlier case would satisfy the check in a later
    // one.
    log.Clear();
    view->Popup({Headed(Line(7, c.unit, "1"), c.headType, c.cutInId, "smile")}, FightTalkType::DIE, {});
    driver.Step();
    const auto& bubble = c.unit == 20 ? view->selfDialog : view->enemyDialog;
    EXPECT_EQ(bubble->UsingRT != nullptr, c.live);
    EXPECT_EQ(Live(bubble)->gameObject()->activeSelf(), c.live);
    // Depends on the head type and not on c.live: a live head whose cut-in row is absent does not
    // fall back to the picture, so case three shows neither.
    EXPECT_EQ(Still(bubble)->gameObject()->activeSelf(), c.headType == 0);
    EXPECT_EQ(log.Contains(engine::LogLevel::Info, "expression: CATs/smile"), c.live) << "only a live head plays one";
    if (c.live) {
      EXPECT_FLOAT_EQ(bubble->UsingRT->Holder->localPosition().y, c.y);
      EXPECT_FLOAT_EQ(Live(bubble)->rectTransform()->anchoredPosition().x, 31.5f);
      EXPECT_FLOAT_EQ(Live(bubble)->rectTransform()->anchoredPosition().y, -67.5f);
      EXPECT_EQ((c.unit == 20 ? assistant : enemy)->transform()->parent(), bubble->UsingRT->Holder.get());
    }
    if (c.cutInId == 41) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no talk position in cut-in row 41"));
    }
    // Lets the line run out, so the next case starts with a free bubble and all rigs in the pool.
    driver.StepSeconds(5);
    EXPECT_FALSE(view->IsRunning());
    EXPECT_EQ(bubble->UsingRT, nullptr);
    EXPECT_EQ(rigs->RTPool.size(), rigs->AllRTs.size());
  }
}

TEST_F(BattleDialogHeadTest, AViewClosedMidLineGivesItsHeadBack) {
  view->Popup({Line(5, 3, "1")}, FightTalkType::START, {});
  driver.Step();
  ASSERT_NE(view->selfDialog->UsingRT, nullptr);
  // Destroying the view takes the bubble away while it still holds the rig. The model then sits
  // under the rig's holder and has to be moved back to its manager, not go with the view.
  engine::Object::Destroy(view->gameObject());
  driver.Step();
  EXPECT_EQ(rigs->RTPool.size(), rigs->AllRTs.size());
  EXPECT_EQ(character->transform()->parent(), models->transform()) << "the model outlives the view";
  EXPECT_FALSE(character->activeSelf());
}

}  // namespace
}  // namespace varel::game
