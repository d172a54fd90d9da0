/*
 * Tests the in-game log window, from queued entries to rows in a scrolled list. SetUp builds a row
 * template and a window by hand, and the first driver step starts the window, which hides it. Log
 * with a colour puts an entry in a static queue that the shown window turns into rows in its next
 * frame, whereas Log with text alone makes its row at once and returns it. The list is scrolled at
 * the end of the frame, after the late phase, which LatePeek records. Switch, queue and window
 * references are static members of LogHelper, so the tests drive the window without going through
 * the component.
 */
#include <string>
#include <vector>

#include "core/logger.h"
#include "core/messenger.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using engine::GameObject;
using engine::Vector2;

// Writes down where the list is in the late phase of each frame, before the end of the frame.
class LatePeek : public engine::Component {
 public:
  // Must be set before the next frame step, as OnLateFrame uses it without a check.
  engine::Ref<engine::RectTransform> content;
  // Gains one entry per frame, so its size also tells how many late phases have run.
  std::vector<float> seen;
  void OnLateFrame() override { seen.push_back(content->anchoredPosition().y); }
};

class LogWindowTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    LogHelper::isEnable = true;

    // The row template, held as an asset: a row with a text child of a fixed height.
    {
      // The scope ends with this block, so the window below is built outside it.
      engine::BuildScope asset(nullptr);
      rowTemplate = GameObject::Create("Row", true);
      GameObject* text = GameObject::Create("Text", true);
      text->transform()->SetParent(rowTemplate->transform(), false);
      text->rectTransform()->sizeDelta({200, 40});
      // Connects the template's renderer to its text by hand. The tests read the text of finished
      // rows through this same field.
      rowTemplate->AddComponent<TextRenderer>()->log = text->AddComponent<engine::Text>();
    }

    // The window: a screen canvas (1080 x 1920) with its touch input and a scroll view of rows.
    window = GameObject::Create("LogWindow", true);
    window->AddComponent<engine::Canvas>();
    raycaster = window->AddComponent<engine::GraphicRaycaster>();
    auto* scroll = window->AddComponent<engine::ScrollRect>();
    // The list moves only where the window puts it.
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    scroll->inertia = false;
    GameObject* list = GameObject::Create("Content", true);
    list->transform()->SetParent(window->transform(), false);
    content = list->rectTransform();
    // Anchors and pivot lie on the window's top edge, so a y of 0 shows the top of the list and a
    // larger y moves the list up.
    content->anchorMin({0, 1});
    content->anchorMax({1, 1});
    content->pivot({0.5f, 1});
    // The list overhangs the window by 2500 - 1920 = 580, the y expected after scrolling to the
    // newest row. A width delta of 0 between stretched anchors makes it as wide as the window,
    // 1080.
    content->sizeDelta({0, 2500});
    // The x of 12 is there to show that scrolling changes y alone.
    content->anchoredPosition({12, 0});
    scroll->content(content);
    helper = window->AddComponent<LogHelper>();
    helper->itemRenderer = rowTemplate;
    engine::Canvas::ForceUpdateCanvases();
  }

  // Starts the window and shows it.
  void Start() {
    // Starting hides the window, so the step has to come before the call that shows it.
    driver.Step();
    LogHelper::isShow(true);
  }
  std::vector<std::string> RowTexts() const {
    std::vector<std::string> out;
    for (engine::Transform* t : content->children()) {
      EXPECT_EQ(t->gameObject()->name(), "TextRenderer");
      out.push_back(t->gameObject()->GetComponent<TextRenderer>()->log->text());
    }
    return out;
  }

  GameObject* rowTemplate = nullptr;
  GameObject* window = nullptr;
  engine::GraphicRaycaster* raycaster = nullptr;
  engine::RectTransform* content = nullptr;
  LogHelper* helper = nullptr;
};

TEST_F(LogWindowTest, StartKeepsTheWindowHidesItAndTurnsTouchOff) {
  driver.Step();
  EXPECT_EQ(window->scene(), engine::scenes::KeptScene());
  EXPECT_FALSE(window->activeSelf());
  EXPECT_FALSE(LogHelper::isShow());
  EXPECT_FALSE(raycaster->enabled());
  // Starting also fills the static references from the window's own scroll content and renderer,
  // which later calls need to make rows.
  EXPECT_EQ(LogHelper::_content.get(), content);
  EXPECT_EQ(LogHelper::_rendererPrefab.get(), rowTemplate);

  LogHelper::isShow(true);
  EXPECT_TRUE(window->activeSelf());
  // Touch follows the LOG_Drag event and not the visibility: showing the window left the raycaster
  // off.
  Messenger::DispatchEvent<bool>("LOG_Drag", true);
  EXPECT_TRUE(raycaster->enabled());
  Messenger::DispatchEvent<bool>("LOG_Drag", false);
  EXPECT_FALSE(raycaster->enabled());
  helper->Close();
  EXPECT_FALSE(window->activeSelf());
  EXPECT_TRUE(LogHelper::isShow()) << "Close does not go through the property";
}

TEST_F(LogWindowTest, QueuedEntriesBecomeRowsInOrderAndTheListScrollsOnceAtTheEndOfTheFrame) {
  Start();
  auto* peek = GameObject::Create("Peek")->AddComponent<LatePeek>();
  peek->content = content;
  // The colour argument comes back as a tag around the text. LogError takes no colour and uses
  // FF0000.
  LogHelper::Log("sent 59922", "FFFFFF");
  LogHelper::LogError("timeout");
  LogHelper::Log("reply", "00FF00");
  EXPECT_EQ(content->childCount(), 0) << "rows are made in the window's frame step";

  driver.Step();
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"<color=#FFFFFF>sent 59922</color>",
                                                  "<color=#FF0000>timeout</color>",
                                                  "<color=#00FF00>reply</color>"}));
  EXPECT_TRUE(LogHelper::infos.empty());
  ASSERT_EQ(peek->seen.size(), 1u);
  EXPECT_EQ(peek->seen[0], 0.0f) << "not yet scrolled in the late phase";
  // 2500 of list in a window 1920 high: the newest row shows at the bottom.
  EXPECT_EQ(content->anchoredPosition(), Vector2(12, 580));

  // Here 1000 - 1920 is negative, and the position is held at 0 instead of pushing the list down.
  content->sizeDelta({0, 1000});  // a list shorter than the window stays at the top
  LogHelper::Log("more", "FFFFFF");
  driver.Step();
  EXPECT_EQ(content->anchoredPosition(), Vector2(12, 0));

  // With automatic scrolling off, rows are still added, 3 + 1 + 1 = 5, but the position set by
  // hand stays.
  LogHelper::autoUpdate = false;
  content->anchoredPosition({12, 33});
  LogHelper::Log("still", "FFFFFF");
  driver.Step();
  EXPECT_EQ(content->childCount(), 5);
  EXPECT_EQ(content->anchoredPosition(), Vector2(12, 33));
}

TEST_F(LogWindowTest, ClearRemovesEveryRowAtOnceAndWaitingEntriesFollow) {
  Start();
  LogHelper::Log("a", "FFFFFF");
  LogHelper::Log("b", "FFFFFF");
  driver.Step();
  ASSERT_EQ(content->childCount(), 2);
  // Turns false as soon as the row is destroyed. It is checked before the next step, so clearing
  // may not wait for the end of the frame.
  engine::Ref<GameObject> first(content->GetChild(0)->gameObject());
  // Still in the queue when the clear arrives. Clearing removes rows but not waiting entries, so
  // this one becomes a row in the next step.
  LogHelper::Log("later", "FFFFFF");
  Messenger::DispatchEvent("LOG_Clear");
  EXPECT_EQ(content->childCount(), 0);
  EXPECT_FALSE(first);
  driver.Step();
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"<color=#FFFFFF>later</color>"}));
}

TEST_F(LogWindowTest, HiddenWindowKeepsEntriesUntilShown) {
  driver.Step();  // started and hidden
  LogHelper::Log("waiting", "FFFFFF");
  // Several frames pass while the window is hidden, and none of them may take the entry from the
  // queue.
  driver.Step(3);
  EXPECT_EQ(content->childCount(), 0);
  LogHelper::isShow(true);
  driver.Step();
  EXPECT_EQ(content->childCount(), 1);
}

TEST_F(LogWindowTest, ImmediateRowsAndStackRows) {
  Start();
  // This overload skips the queue and adds no colour tag. The row exists when the call returns,
  // with no frame step between.
  TextRenderer* row = LogHelper::Log("plain text");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->log->text(), "plain text");
  EXPECT_EQ(row->transform()->parent(), content);
  EXPECT_EQ(row->transform()->localScale(), engine::Vector3(1, 1, 1));

  // The shared end of both stack texts: a green line of 33 signs, then the tag that closes the
  // white part opened before FileName.
  const std::string close = "\n<color=#00FF00>" + std::string(33, '#') + "</color>\n</color>";
  LogHelper::LogStack("where");
  std::string stack = content->GetChild(1)->gameObject()->GetComponent<TextRenderer>()->log->text();
  // rfind with position 0 can match at the start alone, so a result of 0 means the text begins
  // with this prefix.
  EXPECT_EQ(stack.rfind("where<color=#FFFFFF> FileName=", 0), 0u) << stack.substr(0, 60);
  EXPECT_EQ(stack.substr(stack.size() - close.size()), close);

  LogHelper::LogErrorStack("failed");
  std::string error = content->GetChild(2)->gameObject()->GetComponent<TextRenderer>()->log->text();
  EXPECT_EQ(error.rfind("<color=#FF0000>failed</color><color=#FFFFFF> FileName=", 0), 0u) << error.substr(0, 60);
  EXPECT_EQ(error.substr(error.size() - close.size()), close);

  // With the switch off, neither the direct nor the queued calls leave a trace: the queue stays
  // empty and the three earlier rows remain the only ones.
  LogHelper::isEnable = false;
  EXPECT_EQ(LogHelper::Log("off"), nullptr);
  LogHelper::LogStack("off");
  LogHelper::LogErrorStack("off");
  LogHelper::Log("off", "FFFFFF");
  EXPECT_TRUE(LogHelper::infos.empty());
  EXPECT_EQ(content->childCount(), 3);
}

TEST_F(LogWindowTest, RowsSpanTheListAndTakeTheirTextsHeight) {
  Start();
  TextRenderer* row = LogHelper::Log("sized");
  driver.Step(2);
  EXPECT_EQ(row->holder.get(), row->gameObject()->rectTransform());
  EXPECT_EQ(row->content.get(), content);
  // The width comes from the list and the height from the text, so the text's own width of 200
  // plays no part.
  EXPECT_EQ(row->gameObject()->rectTransform()->sizeDelta(), Vector2(1080, 40));
  row->logRect->sizeDelta({200, 75});
  driver.Step();
  EXPECT_EQ(row->gameObject()->rectTransform()->sizeDelta(), Vector2(1080, 75));
}

TEST_F(LogWindowTest, MakingARowNeedsTheStartedWindow) {
  // SetUp switched logging on but no frame has run, so these calls get past the switch and fail
  // for want of a started window.
  EXPECT_THROW(LogHelper::Log("too early"), LogWindowError);
  EXPECT_THROW(LogHelper::LogStack("too early"), LogWindowError);
  LogHelper::isEnable = false;
  EXPECT_EQ(LogHelper::Log("off"), nullptr) << "gated by the switch first";
}

}  // namespace
}  // namespace varel::game
