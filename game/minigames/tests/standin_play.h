#pragma once
// Shared by the stand-in tests: the shipped tables loaded as the game loads them, and the sample speech
// played through its screen as a player would (taps by the input driver, on game time).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/input/input_driver.h"
#include "engine/loop/loop.h"
#include "engine/object/transform.h"
#include "engine/ui/text.h"
#include "game/minigames/mini_game_speech_manager.h"
#include "game/minigames/mini_game_speech_view.h"
#include "game/minigames/speech_panels.h"
#include "game/minigames/speech_qte.h"

namespace varel::game::standin_play {

inline nlohmann::json ShippedTable(const std::string& name) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
  return nlohmann::json::parse(in);
}

template <class DB>
void Shipped(const char* name) {
  DB::Create();
  DB::gi()->Init(ShippedTable(name));
}

// The sample speech (id 3) from its first line to its result panel. `view` is filled in when the screen opens.
struct SpeechPlayer {
  engine::ManualDriver& driver;
  engine::InputDriver& input;
  engine::Ref<MiniGameSpeechManager>& speech;
  engine::Ref<ui::MiniGameSpeechView>& view;

  // Game time in frames of 0.1 s until `done`; false when it did not come within `seconds`.
  bool Until(const std::function<bool()>& done, float seconds = 20) {
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
      if (done()) return true;
      driver.StepDelta(0.1f);
    }
    return done();
  }
  SpeechQTENode* Node(int i) {
    return view->qtePanel->player->transform()->GetChild(i)->gameObject()->GetComponent<SpeechQTENode>();
  }
  bool Open(int i) { return Node(i)->state == SpeechQTENode::NodeState::waiting; }
  // The line typed out, then a tap on the dialog box ends it.
  void ReadLine(const std::string& expected) {
    ASSERT_TRUE(Until([&] { return view->mainPanel->dialog->gameObject()->activeInHierarchy() &&
                                   view->mainPanel->dialogText->text() == expected; }))
        << expected << " / " << view->mainPanel->dialogText->text();
    input.Tap(view->mainPanel->dialog->gameObject());
  }

  // Every node of the first sequence hit, the condition's perfect branch, the answer left to its time (the
  // failing one), the second sequence half hit. `player` is the name the first line is spoken under;
  // `scores` the score after the perfect branch and after the failed answer (both scale with the standard
  // score); `pump` waits on the network.
  using Pump = std::function<bool(const std::function<bool()>&)>;
  struct Scores {
    int afterSequence, afterAnswer;
  };
  void PlaySample(const Pump& pump, const std::string& player, Scores scores) {
    ReadLine("各位晚上好，感谢大家今天到场。");
    EXPECT_EQ(view->mainPanel->talkerName->text(), player);
    ReadLine("台下的记者们纷纷举起了话筒。");

    // Every node of the first sequence hit in its window: a success, combo 1.
    ASSERT_TRUE(Until([&] { return view->qtePanel->gameObject()->activeInHierarchy(); }));
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(Until([&] { return Open(i); })) << i;
      input.Tap(Node(i)->gameObject());
      EXPECT_TRUE(Node(i)->isWin) << i;
    }
    // The condition takes the perfect branch.
    ReadLine("全场响起了热烈的掌声！");
    EXPECT_EQ(speech->currentScore, scores.afterSequence);
    EXPECT_EQ(view->mainPanel->talkerName->text(), "会场");

    // The answers are left alone: the failing one is taken when the time runs out.
    ASSERT_TRUE(Until([&] { return view->choicePanel->gameObject()->activeInHierarchy(); }));
    ReadLine("无可奉告。");
    EXPECT_EQ(speech->currentScore, scores.afterAnswer);
    EXPECT_EQ(speech->comboCount, 0);

    // The second sequence: the tap and the double tap hit, the hold is never pressed.
    ASSERT_TRUE(Until([&] { return view->qtePanel->gameObject()->activeInHierarchy(); }));
    ASSERT_TRUE(Until([&] { return Open(0); }));
    input.Tap(Node(0)->gameObject());
    ASSERT_TRUE(Until([&] { return Open(1); }));
    input.Tap(Node(1)->gameObject());
    EXPECT_FALSE(Node(1)->isWin) << "one tap of two";
    input.Tap(Node(1)->gameObject());
    EXPECT_TRUE(Node(1)->isWin);
    ReadLine("谢谢大家。");  // the empty line before it asked for no tap

    ASSERT_TRUE(pump([&] { return view && view->resultPanel->gameObject()->activeInHierarchy(); }))
        << "the report was answered";
  }
  // The result panel's button.
  void LeaveResult() {
    engine::Transform* confirm = view->resultPanel->transform()->Find("Confirm");
    ASSERT_TRUE(confirm);
    input.Tap(confirm->gameObject());
    driver.Step(2);
  }
};

}  // namespace varel::game::standin_play
