// The speech game's timed-input sequences: the preset file, node windows by kind, and the whole's result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/minigames/speech_qte.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Covers the preset data and the result rule on their own, then plays whole sequences on a
// SpeechQTEPlayer with the clock stepped by hand. Play hands a preset and a recording callback to
// the player and starts it; Down and Up then act on the nodes, and the final code lands in
// results. The timings rest on a new node's defaults: the halo closes for 2 s and the window stays
// open for 1 s, so a node starting at 0 can be hit between 2 s and 3 s.
TEST(SpeechQTEPresets, TheFileReadsInAnyKeyOrderAndWritesBackTheSame) {
  const char* text = R"({"winScore": 2, "stageId": "s1", "nodes": [
      {"showTime": 1.5, "id": 4, "position": {"y": -20, "x": 10.5}, "qteType": 2, "pressTime": 1, "startTime": 3},
      {"id": 5, "qteType": 1, "clickCount": 3}]})";
  auto preset = QTEPreset::FromJson(text);
  ASSERT_TRUE(preset);
  EXPECT_EQ(preset->stageId, "s1");
  EXPECT_EQ(preset->winScore, 2);
  ASSERT_EQ(preset->nodes->size(), 2u);
  const auto& first = (*preset->nodes)[0];
  EXPECT_EQ(first.id, 4);
  EXPECT_FLOAT_EQ(first.position.x, 10.5f);
  EXPECT_FLOAT_EQ(first.position.y, -20);
  EXPECT_FLOAT_EQ(first.showTime, 1.5f);
  EXPECT_FLOAT_EQ(first.closingTime, 2) << "absent keys keep a new node's defaults";
  EXPECT_EQ((*preset->nodes)[1].clickCount, 3);
  // Compares written text with written text, so a field that is lost or altered on the way through
  // the file shows up as a difference.
  auto again = QTEPreset::FromJson(preset->ToJson());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->ToJson(), preset->ToJson());
  EXPECT_FALSE(QTEPreset::FromJson("not json"));
  EXPECT_FALSE(QTEPreset::FromJson("[1]"));
}

TEST(SpeechQTEPresets, NodesTakeTheNextIdAndRemovalTakesEveryNodeOfAnId) {
  QTEPreset preset;
  EXPECT_EQ(preset.AddNode().id, 0);
  // The reference points into the node list, so it is read before the push_back below, which may
  // move the elements.
  auto& node = preset.AddNode();
  EXPECT_EQ(node.id, 1);
  EXPECT_EQ(node.clickCount, 1);
  EXPECT_FLOAT_EQ(node.closingTime, 2);
  EXPECT_FLOAT_EQ(node.showTime, 1);
  // A second node with id 1 is put in by hand, since AddNode would give it id 2. RemoveNode(1)
  // then has to take both, leaving only id 0.
  preset.nodes->push_back(QTEPreset::QTENode(1));
  preset.RemoveNode(1);
  EXPECT_EQ(preset.nodes->size(), 1u);
  EXPECT_EQ(preset.GetNode(1), nullptr);
  auto copy = preset.Clone();
  copy.AddNode();
  EXPECT_EQ(preset.nodes->size(), 1u) << "a clone owns its list";
}

TEST(SpeechQTEResults, OneResultForTheWhole) {
  struct Case {
    int hits, nodes, winScore, result;
  };
  // Code 1 means all nodes hit, even when the win score is out of reach (5 of 5 against 9) or
  // there are no nodes. Otherwise 2 means the win score was reached, equality included (3 against
  // 3), and 3 means it was not.
  const Case cases[] = {{5, 5, 3, 1}, {3, 5, 3, 2}, {2, 5, 3, 3}, {4, 5, 0, 2}, {0, 5, 0, 2},
                        {5, 5, 9, 1}, {4, 5, 9, 3}, {0, 0, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(SpeechQTEPlayer::ResultOf(c.hits, c.nodes, c.winScore), c.result) << c.hits << "/" << c.nodes;
}

class SpeechQTETest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    ResourceManager::Create(true);
    auto* canvas = engine::GameObject::Create("Canvas", true);
    canvas->AddComponent<engine::Canvas>();
    player = engine::GameObject::Create("Player", true)->AddComponent<SpeechQTEPlayer>();
    player->transform()->SetParent(canvas->transform(), false);
  }
  void Play(std::vector<QTEPreset::QTENode> nodes, int winScore) {
    QTEPreset preset;
    *preset.nodes = std::move(nodes);
    preset.winScore = winScore;
    // The callback appends instead of overwriting, so a sequence that reported twice would leave
    // two entries and fail the comparisons.
    player->SetData(preset, [this](int result) { results.push_back(result); });
    player->PlayQTE();
  }
  static QTEPreset::QTENode Node(int id, int type, float start = 0) {
    QTEPreset::QTENode node(id);
    node.qteType = type;
    node.startTime = start;
    return node;
  }
  // Looks the node up by child index on each call, so it stays usable after a new preset has
  // replaced the children.
  SpeechQTENode* NodeAt(int i) { return player->transform()->GetChild(i)->gameObject()->GetComponent<SpeechQTENode>(); }
  void Down(int i) {
    engine::PointerEventData e;
    NodeAt(i)->OnPointerDown(e);
  }
  void Up(int i) {
    engine::PointerEventData e;
    NodeAt(i)->OnPointerUp(e);
  }
  engine::Ref<SpeechQTEPlayer> player;
  std::vector<int> results;
};

TEST_F(SpeechQTETest, ASingleTapHitsOnlyInsideItsWindowAndEachNodeReportsOnce) {
  Play({Node(0, 0), Node(1, 0), Node(2, 7)}, 2);  // kind 7 plays as a single tap
  ASSERT_EQ(player->transform()->childCount(), 3);
  EXPECT_NE(dynamic_cast<SpeechQTENode_Type0*>(NodeAt(2)), nullptr);
  EXPECT_EQ(player->transform()->GetChild(1)->gameObject()->name(), "1");
  driver.Step();
  EXPECT_EQ(NodeAt(0)->state, SpeechQTENode::NodeState::closing) << "visible on the first frame after the start";
  Down(1);  // a press while the halo closes in misses
  driver.StepDelta(0.1f, 20);  // 2.1 s: the window is open
  EXPECT_EQ(NodeAt(0)->state, SpeechQTENode::NodeState::waiting);
  Down(0);
  // The score of 1 checked at the end shows that this second press is not counted again.
  Down(0);  // already hit: only hidden
  driver.StepDelta(0.1f, 10);  // past 3 s: node 2's window runs out
  EXPECT_TRUE(results.empty()) << "the hit and miss animations still run";
  driver.StepDelta(0.1f, 15);
  EXPECT_EQ(results, (std::vector<int>{3})) << "one hit of three, win score 2";
  EXPECT_EQ(player->currentScore, 1);
  EXPECT_EQ(player->playedNodeCount, 3);
}

TEST_F(SpeechQTETest, AMultiTapReopensItsWindowForEachTapButTheLast) {
  auto node = Node(0, 1);
  node.clickCount = 3;
  Play({node}, 1);
  driver.StepDelta(0.1f, 21);
  auto* multi = dynamic_cast<SpeechQTENode_Type1*>(NodeAt(0));
  ASSERT_NE(multi, nullptr);
  auto* count = multi->transform()->Find("countdown")->gameObject()->GetComponent<engine::Text>();
  EXPECT_EQ(count->text(), "3");
  Down(0);
  Up(0);
  EXPECT_EQ(count->text(), "2");
  driver.StepDelta(0.1f, 9);  // 0.9 s later: the reopened window still runs
  Down(0);
  EXPECT_EQ(count->text(), "1");
  // By now 3.9 s have passed, beyond the 3 s at which an untouched window would have run out, so
  // each tap must have restarted it.
  driver.StepDelta(0.1f, 9);
  EXPECT_EQ(multi->state, SpeechQTENode::NodeState::waiting);
  Down(0);
  EXPECT_TRUE(multi->isWin);
  driver.StepDelta(0.1f, 12);
  EXPECT_EQ(results, (std::vector<int>{1}));
}

TEST_F(SpeechQTETest, AMultiTapPastThreeTapsKeepsTheThirdStagesFaces) {
  auto node = Node(0, 1);
  node.clickCount = 5;
  Play({node}, 1);
  driver.StepDelta(0.1f, 21);
  auto* multi = dynamic_cast<SpeechQTENode_Type1*>(NodeAt(0));
  ASSERT_NE(multi, nullptr);
  ASSERT_TRUE(multi->clickImage);
  ASSERT_EQ(multi->onClicks.size(), 3u);
  ASSERT_EQ(multi->onReadys.size(), 3u);
  // Faces of their own, told apart (the test assets carry no face pictures).
  auto* texture = engine::Object::New<engine::Texture2D>(4, 4);
  // Replaced after Play, once the node has its lists. The sprites share one texture but are
  // separate objects, so comparing pointers tells the faces apart.
  for (auto* faces : {&multi->onClicks, &multi->onReadys})
    for (auto& face : *faces) face = engine::Sprite::Create(texture, {0, 0, 4, 4});
  // Taps 0, 1 and 2 show click faces 0, 1 and 2, and tap 3 stays on face 2. A release shows the
  // ready face of the next tap, so after tap 2 it would need index 3, which does not exist, and
  // the click face remains.
  for (int tap = 0; tap < 5; ++tap) {
    Down(0);
    if (tap < 4) {  // the last tap turns to the hit's own face
      EXPECT_EQ(multi->clickImage->sprite(), multi->onClicks[static_cast<size_t>(std::min(tap, 2))].get()) << tap;
      Up(0);
      if (tap < 2)
        EXPECT_EQ(multi->clickImage->sprite(), multi->onReadys[static_cast<size_t>(tap + 1)].get()) << tap;
      else
        EXPECT_EQ(multi->clickImage->sprite(), multi->onClicks[2].get()) << tap << ": past the faces, unchanged";
    }
    // 0.9 s keeps the next tap inside the 1 s window reopened by the last one.
    driver.StepDelta(0.1f, 9);
  }
  EXPECT_TRUE(multi->isWin);
  driver.StepDelta(0.1f, 12);
  EXPECT_EQ(results, (std::vector<int>{1}));
}

TEST_F(SpeechQTETest, AHoldHitsOnceHeldPastItsTimeAndAnEarlyReleaseMisses) {
  auto hold = Node(0, 2), early = Node(1, 2), instant = Node(2, 2);
  hold.pressTime = early.pressTime = 1.5f;
  instant.pressTime = 0;
  Play({hold, early, instant}, 0);
  driver.StepDelta(0.1f, 21);
  Down(0);
  Down(1);
  Down(2);
  EXPECT_TRUE(NodeAt(2)->isWin) << "a hold of no length is met by the press";
  // The early hold is let go after 1.0 s of its 1.5 s, which makes it a miss.
  driver.StepDelta(0.1f, 10);
  Up(1);
  driver.Step();
  EXPECT_FALSE(NodeAt(1)->isWin);
  driver.StepDelta(0.1f, 2);  // held 1.3 s
  EXPECT_FALSE(NodeAt(0)->isWin);
  // The first hold is never released: passing 1.5 s is enough to win it.
  driver.StepDelta(0.1f, 3);  // 1.6 s, still held
  EXPECT_TRUE(NodeAt(0)->isWin);
  driver.StepDelta(0.1f, 12);
  // Two of three nodes were hit: not all of them, but enough for a win score of 0, hence 2.
  EXPECT_EQ(results, (std::vector<int>{2}));
}

TEST_F(SpeechQTETest, ThePausedClockFreezesNodesAndANewPresetReplacesTheOld) {
  Play({Node(0, 0, 1)}, 0);
  engine::Time::timeScale(0);
  // 3 s of frames go by, well past the node's start at 1 s, yet it stays hidden because scaled
  // time stands still.
  driver.StepDelta(0.1f, 30);
  EXPECT_EQ(NodeAt(0)->state, SpeechQTENode::NodeState::hiding);
  engine::Time::timeScale(1);
  // Starts over while the first sequence is unfinished. The old node is gone without a frame in
  // between, and its callback never reports, as the single entry in results shows at the end.
  Play({Node(5, 0), Node(6, 0)}, 0);
  ASSERT_EQ(player->transform()->childCount(), 2);
  EXPECT_EQ(player->transform()->GetChild(0)->gameObject()->name(), "5");
  Play({}, 0);
  EXPECT_EQ(results, (std::vector<int>{1})) << "a sequence without nodes reports at once";
}

}  // namespace
}  // namespace varel::game
