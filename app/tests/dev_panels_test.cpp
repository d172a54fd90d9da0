#include "core/dev_panels.h"

#include "app/quality/graphics_settings.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using DevPanelsTest = varel::testing::GameTest;

// Records what the panels draw; answers toggles and toolbars from a script by caption.
class RecordingGui : public DevGui {
 public:
  std::vector<std::string> drawn;
  std::map<std::string, bool> toggleAnswers;
  std::map<std::string, int> toolbarAnswers;  // by first caption
  std::string click;

  void Label(const std::string& text, const DevGuiStyle&) override { drawn.push_back(text); }
  bool Button(const std::string& text, const DevGuiStyle&) override {
    drawn.push_back("[" + text + "]");
    return text == click;
  }
  bool Toggle(bool value, const std::string& text, const DevGuiStyle&) override {
    drawn.push_back((value ? "+" : "-") + text);
    auto it = toggleAnswers.find(text);
    return it == toggleAnswers.end() ? value : it->second;
  }
  int Toolbar(int selected, const std::vector<std::string>& captions, const DevGuiStyle&) override {
    auto it = toolbarAnswers.find(captions.at(0));
    return it == toolbarAnswers.end() ? selected : it->second;
  }
};

struct FixedMonitor : PerformanceMonitor {
  int Fps() const override { return 29; }
  int UsedMemoryMB() const override { return 512; }
};

TEST_F(DevPanelsTest, DebugViewKeepsTheLatestLogMessages) {
  auto* go = engine::GameObject::Create("Debug");
  auto* view = go->AddComponent<DebugView>();
  for (int i = 0; i < 60; ++i) engine::console::Log("line " + std::to_string(i));
  ASSERT_EQ(view->msgQueue.size(), 51u);
  EXPECT_EQ(view->msgQueue.front(), "line 9Log");
  EXPECT_EQ(view->msgQueue.back(), "line 59Log");
  engine::console::Error("bad");
  EXPECT_EQ(view->msgQueue.back(), "badError");

  int closes = 0;
  DebugView::SetConnectionCloser([&closes] { ++closes; });
  view->testTcpClose = true;
  driver.Step(2);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(view->testTcpClose);
  DebugView::SetConnectionCloser(nullptr);
  engine::Object::DestroyImmediate(go);
  engine::console::Log("after");  // the listener went with the component
}

TEST_F(DevPanelsTest, TextAnimationCarriesTheTimeBeyondItsSpeed) {
  engine::ManualDriver frames(1.0f / 30.0f);
  auto* go = engine::GameObject::Create("Anim");
  auto* label = go->AddComponent<engine::Text>();
  auto* anim = go->AddComponent<TextAnimation>();
  anim->text = label;
  anim->textFrames = {"a", "b", "c"};
  frames.Step();
  EXPECT_EQ(label->text(), "a");
  std::vector<int> changes;
  std::string last = "a";
  for (int frame = 2; frame <= 60; ++frame) {
    frames.Step();
    if (label->text() != last) {
      changes.push_back(frame);
      last = label->text();
    }
  }
  // The 16th frame is the first past 0.5 s; the time beyond it carries over, so every 15 frames after.
  ASSERT_GE(changes.size(), 3u);
  EXPECT_EQ(changes[0], 16);
  EXPECT_EQ(changes[1] - changes[0], 15);
  EXPECT_EQ(changes[2] - changes[1], 15);
  EXPECT_EQ(label->text(), std::vector<std::string>({"a", "b", "c"})[changes.size() % 3]);
}

TEST_F(DevPanelsTest, SynthesisShowsTheOverlayOnlyForANonZeroNumber) {
  auto* go = engine::GameObject::Create("GS");
  auto* field = go->AddComponent<engine::InputField>();
  auto* test = go->AddComponent<TestGSOBJ>();
  test->_inputField = field;
  for (const char* text : {"abc", "0", ""}) {
    field->text(text);
    test->synthesis();
    EXPECT_FALSE(PopupMessageManager::loading.shown) << text;
  }
  field->text("3");
  test->synthesis();
  EXPECT_TRUE(PopupMessageManager::loading.shown);
  EXPECT_FLOAT_EQ(PopupMessageManager::loading.waitTime, 1000);
  EXPECT_EQ(PopupMessageManager::currentWaitPriority, 0);
}

TEST_F(DevPanelsTest, PanelsShowFiguresAndSwitchCamerasAndGraphics) {
  RecordingGui gui;
  DevGuiStyle style;
  FixedMonitor monitor;
  PerformanceDebugger::OnGUI(gui, style, monitor);
  EXPECT_EQ(gui.drawn, (std::vector<std::string>{"内存使用为", "512MB", "内存大小为8192MB", "CPU主频为2400MHZ",
                                                 "支持TexArray", "最大Tex尺寸8192", "FPS为", "29"}));

  auto* rig = engine::GameObject::Create("Rig");
  auto* holder = engine::GameObject::Create("Holder");
  holder->transform()->SetParent(rig->transform());
  auto* camGo = engine::GameObject::Create("Cam");
  camGo->transform()->SetParent(holder->transform());
  auto* camera = camGo->AddComponent<engine::Camera>();
  auto* target = engine::Object::New<engine::RenderTexture>(256, 128);
  target->name("RT");
  camera->targetTexture(target);
  engine::GameObject::Create("Hidden")->AddComponent<engine::Camera>()->gameObject()->SetActive(false);

  gui = RecordingGui{};
  gui.toolbarAnswers["概览"] = 2;
  gui.click = "刷新激活摄像机";
  gui.toggleAnswers["组件"] = false;
  PerformanceDebugger::OnGUI(gui, style, monitor);
  EXPECT_EQ(gui.drawn, (std::vector<std::string>{"相机调试", "[刷新激活摄像机]", "[刷新全部摄像机]", "Rig/Holder/Cam",
                                                 "+总件", "+对象", "+组件", "RT:256x128"}));
  EXPECT_FALSE(camera->enabled());

  engine::Object::DestroyImmediate(camGo);
  gui = RecordingGui{};
  PerformanceDebugger::OnGUI(gui, style, monitor);  // meets the destroyed camera: refills, draws no list
  EXPECT_EQ(gui.drawn.size(), 3u);
  EXPECT_TRUE(CameraDebugger::cameras.empty());

  auto* effect = engine::GameObject::Create("Post")->AddComponent<engine::PostProcessVolume>();
  gui = RecordingGui{};
  gui.toolbarAnswers["概览"] = 3;
  gui.toolbarAnswers["最好质量"] = 2;
  gui.toolbarAnswers["Tier1"] = 0;
  gui.click = "设置后处理级别";
  PerformanceDebugger::OnGUI(gui, style, monitor);
  EXPECT_EQ(effect->quality(), engine::PostProcessQuality::Basic);
  EXPECT_EQ(GraphicsSettings::activeTier, GraphicsTier::Tier1);
}

}  // namespace
}  // namespace varel::game
