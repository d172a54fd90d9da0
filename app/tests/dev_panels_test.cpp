/*
 * Runs the developer panels without a screen. The immediate-mode panels draw into a recording
 * interface that answers their toolbars, toggles and buttons from a script, and the tests compare
 * what was drawn and what changed in the scene. The component panels are stepped frame by frame or
 * have their methods called directly, with the tables, inventory and network client created only
 * where a test needs them. Several tests first run an operation without its service, to show that
 * it is reported or ignored rather than fatal. Some panel state is static and carries over from
 * one draw to the next.
 */
#include "app/dev/dev_panels.h"
#include "ui/widgets/text_animation.h"

#include <nlohmann/json.hpp>

#include "config/item_equip_db.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/assets/resources.h"
#include "engine/input/input_driver.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/quality/graphics_settings.h"
#include "game/items/inventory_service.h"
#include "game/items/tmp_static_data_save.h"
#include "app/tests/model_stage_support.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "net/game_tcp_client.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using DevPanelsTest = varel::testing::GameTest;

// Records what the panels draw; answers toggles and toolbars from a script by caption.
class RecordingGui : public DevGui {
 public:
  std::vector<std::string> drawn;
  // A caption without an entry in these maps keeps the value the panel passed in, so a script
  // names only what it changes.
  std::map<std::string, bool> toggleAnswers;
  std::map<std::string, int> toolbarAnswers;  // by first caption
  std::string click;

  void Label(const std::string& text, const DevGuiStyle&) override { drawn.push_back(text); }
  // Buttons are recorded in brackets, which tells them from labels; only the one whose caption
  // equals `click` reports a press.
  bool Button(const std::string& text, const DevGuiStyle&) override {
    drawn.push_back("[" + text + "]");
    return text == click;
  }
  // Records the state before the answer is applied: a toggle scripted to go off is still drawn
  // with "+" in that pass.
  bool Toggle(bool value, const std::string& text, const DevGuiStyle&) override {
    drawn.push_back((value ? "+" : "-") + text);
    auto it = toggleAnswers.find(text);
    return it == toggleAnswers.end() ? value : it->second;
  }
  // Not recorded, so the expected lists hold no toolbar captions. A toolbar without captions
  // throws here.
  int Toolbar(int selected, const std::vector<std::string>& captions, const DevGuiStyle&) override {
    auto it = toolbarAnswers.find(captions.at(0));
    return it == toolbarAnswers.end() ? selected : it->second;
  }
};

// Fixed figures make the drawn texts exact, such as "512MB" and "29".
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

  // A one-shot switch: the view clears it in its frame update, with or without a client to close.
  view->testTcpClose = true;
  driver.Step(2);  // no network client: nothing to close
  EXPECT_FALSE(view->testTcpClose);
  GameTcpClient::Create();
  view->testTcpClose = true;
  driver.Step();
  EXPECT_TRUE(GameTcpClient::gi()->closed);
  EXPECT_FALSE(view->testTcpClose);
  engine::Object::DestroyImmediate(go);
  engine::console::Log("after");  // the listener went with the component
}

TEST_F(DevPanelsTest, TextAnimationCarriesTheTimeBeyondItsSpeed) {
  // A step of 1/30 s puts the 0.5 s speed on a whole number of frames, so a time that was reset
  // rather than carried over would show as a 16-frame gap.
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
  // Each change moves one text on from "a", so the count of changes modulo 3 is the index: three
  // changes are back at "a", four give "b".
  EXPECT_EQ(label->text(), std::vector<std::string>({"a", "b", "c"})[changes.size() % 3]);
}

TEST_F(DevPanelsTest, SynthesisShowsTheOverlayOnlyForANonZeroNumber) {
  auto* go = engine::GameObject::Create("GS");
  auto* field = go->AddComponent<engine::InputField>();
  auto* test = go->AddComponent<TestGSOBJ>();
  test->_inputField = field;
  std::vector<game::PanelTipInfoPtr> overlay;
  game::Messenger::AddEventListener("POPUPVEIW_SHOW", game::CallBack<game::PanelTipInfoPtr>([&](game::PanelTipInfoPtr r) {
                                      // Other popup types use the same event, so only the loading
                                      // overlay is collected.
                                      if (r->type == game::PanelType::LOADING) overlay.push_back(r);
                                    }));
  // Text that is not a number is treated like 0 and raises no overlay.
  for (const char* text : {"abc", "0", ""}) {
    field->text(text);
    test->synthesis();
    EXPECT_TRUE(overlay.empty()) << text;
  }
  field->text("3");
  test->synthesis();
  ASSERT_EQ(overlay.size(), 1u);
  EXPECT_TRUE(overlay[0]->Bool(0));
  EXPECT_FLOAT_EQ(overlay[0]->Float(1), 1000);
  EXPECT_EQ(PopupMessageManager::waitPriority, 0);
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
  // An inactive camera, which must be missing from the list of active ones below.
  engine::GameObject::Create("Hidden")->AddComponent<engine::Camera>()->gameObject()->SetActive(false);

  // A fresh recorder drops both the drawn texts and the scripted answers of the previous pass.
  gui = RecordingGui{};
  // Index 2 on the main toolbar is the camera tab. The button refills the list first, so the
  // camera is drawn in the same pass.
  gui.toolbarAnswers["概览"] = 2;
  gui.click = "刷新激活摄像机";
  gui.toggleAnswers["组件"] = false;
  PerformanceDebugger::OnGUI(gui, style, monitor);
  EXPECT_EQ(gui.drawn, (std::vector<std::string>{"相机调试", "[刷新激活摄像机]", "[刷新全部摄像机]", "Rig/Holder/Cam",
                                                 "+总件", "+对象", "+组件", "RT:256x128"}));
  // The toggle answered false switches off the camera component, not its object.
  EXPECT_FALSE(camera->enabled());

  // The panel's static list still holds this camera when the next pass starts.
  engine::Object::DestroyImmediate(camGo);
  // No toolbar answer is needed: the selected tab is kept between passes, so this one draws the
  // camera tab again.
  gui = RecordingGui{};
  PerformanceDebugger::OnGUI(gui, style, monitor);  // meets the destroyed camera: refills, draws no list
  EXPECT_EQ(gui.drawn.size(), 3u);
  // The refill finds no active camera, as the only other one sits on an inactive object.
  EXPECT_TRUE(CameraDebugger::cameras.empty());

  auto* effect = engine::GameObject::Create("Post")->AddComponent<engine::PostProcessVolume>();
  gui = RecordingGui{};
  // Index 3 is the graphics tab. The two toolbars after it choose the quality and the tier, and
  // the button applies the quality to the volume in the scene.
  gui.toolbarAnswers["概览"] = 3;
  gui.toolbarAnswers["最好质量"] = 2;
  gui.toolbarAnswers["Tier1"] = 0;
  gui.click = "设置后处理级别";
  PerformanceDebugger::OnGUI(gui, style, monitor);
  EXPECT_EQ(effect->quality(), engine::PostProcessQuality::Basic);
  EXPECT_EQ(GraphicsSettings::activeTier, GraphicsTier::Tier1);
}

TEST_F(DevPanelsTest, TheDebugViewCutsTheConnectionInTheFrameAfterAMessageWasWritten) {
  MainThreadDispatcher::Create(true);
  GameTcpClient::Create();
  auto client = GameTcpClient::gi();
  // The state is set by hand; no connection is opened in this test.
  client->closed = false;  // as on an open connection
  client->isInitReady = true;
  auto* view = engine::GameObject::Create("Debug")->AddComponent<DebugView>();
  view->testSendMsgTcpClose = true;

  // What the write thread does after each message it wrote.
  auto written = [](int id) {
    // The event is queued for the main thread, not sent at once, so nothing reaches the view until
    // the next frame.
    MainThreadDispatcher::Enqueue(CallBack<>([id] { Messenger::DispatchEvent<int>(Notif::TEST_SEND_MSG_TCP_CLOSE, id); }));
  };
  written(0);  // not a message id: ignored
  driver.Step();
  EXPECT_FALSE(client->closed);
  written(53900);
  // Still open here because the queued event has not run yet.
  EXPECT_FALSE(client->closed);
  driver.Step();
  EXPECT_TRUE(client->closed);
  EXPECT_TRUE(client->close_call);
  EXPECT_FALSE(client->isInitReady);
  EXPECT_FALSE(view->testSendMsgTcpClose);

  client->closed = false;
  // The first cut cleared the view's switch, so a second message leaves the connection alone.
  written(53903);
  driver.Step();
  EXPECT_FALSE(client->closed);  // once only
}

TEST_F(DevPanelsTest, OutfitOperationsChangeOnlyTheClientsCopy) {
  auto* view = engine::GameObject::Create("Debug")->AddComponent<DebugView>();
  auto& owned = InventoryService::EquipItemInventory;
  // The arguments are id, level, star, amount, exp and skill level, as the comparison below reads
  // them back.
  owned.Set(30101, std::make_shared<EquipItem>(30101, 7, 3, 1, 250, 2));

  view->GetClothes();  // no outfit table: reported, nothing added
  EXPECT_EQ(owned.size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "outfit table"));

  ItemEquipDB::Create();
  ItemEquipDB::gi()->Init(nlohmann::json{{"ItemEquip", {{{"Id", 30101}}, {{"Id", 30102}}, {{"Id", 30201}}}}});
  view->GetClothes();
  // Of the three outfits in the table one is owned already, so two are added.
  ASSERT_EQ(owned.Keys(), (std::vector<int>{30101, 30102, 30201}));
  const EquipItem& kept = **owned.Find(30101);  // already owned: unchanged
  EXPECT_EQ(std::vector<int>({kept.level, kept.star, kept.amount, kept.exp, kept.skilllevel}),
            (std::vector<int>{7, 3, 1, 250, 2}));
  const EquipItem& added = **owned.Find(30201);
  // An added outfit starts at level 1 and star 1 with 10 pieces, exp 1 and skill level 5.
  EXPECT_EQ(std::vector<int>({added.id, added.level, added.star, added.amount, added.exp, added.skilllevel}),
            (std::vector<int>{30201, 1, 1, 10, 1, 5}));

  // Both operations reach every owned outfit, including the one owned before, whose skill level
  // was 2.
  view->MinAllSkillLevel();
  for (auto& [id, item] : owned) EXPECT_EQ(item->skilllevel, 1) << id;
  view->MaxAllSkillLevel();
  for (auto& [id, item] : owned) EXPECT_EQ(item->skilllevel, 5) << id;
}

TEST_F(DevPanelsTest, CheckCutInMakesTheModelOnceUnderTheHolderAndDressesItEachTime) {
  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/app/tests/fixtures/Resources");
  ResourceManager::Create(true);
  auto* view = engine::GameObject::Create("Debug")->AddComponent<DebugView>();
  TmpStaticDataSave::ClothingChangeRoleID(3);
  ItemEquipDB::Create();
  // The row ties outfit 3021 to role 3; the next lines put it in that role's battle set, which is
  // what the model must wear.
  ItemEquipDB::gi()->Init(nlohmann::json{{"ItemEquip", {{{"Id", 3021}, {"RoleId", 3}, {"Position", 2}}}}});
  ClothEquipping::Create();
  ClothEquipping::gi()->roleEquipping[3][ClothChanging::FACE] = std::make_shared<EquipItem>(3021, 1, 0, 0, 0, 1);

  view->CheckCutIn();  // no model capture: reported
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "role 3"));

  auto* capture = engine::GameObject::Create("Capture")->AddComponent<Live2DCapture>();
  auto* holder = engine::GameObject::Create("Holder3");
  // A child already in the holder, so the new model is expected at index 1.
  engine::GameObject::Create("Model")->transform()->SetParent(holder->transform());
  testing::HangRole(capture, 3, holder);

  view->CheckCutIn();
  ASSERT_EQ(holder->transform()->childCount(), 2);
  engine::Transform* cutIn = holder->transform()->GetChild(1);
  EXPECT_EQ(cutIn->gameObject()->name(), "Role3CutIn");
  EXPECT_EQ(cutIn->localPosition(), (engine::Vector3{-0.308f, 0.183f, 8.72f}));
  EXPECT_EQ(cutIn->gameObject()->layer(), 12);
  EXPECT_EQ(cutIn->Find("Drawables/Hair")->gameObject()->layer(), 12);
  // Dressed in the battle set.
  engine::GameObject* face = cutIn->Find("Drawables/2/2_0")->gameObject();
  EXPECT_TRUE(face->activeSelf());

  // Hides a dressed part and moves the model to the front, so the next call shows both halves: the
  // part comes back because dressing runs again, while the order stays because the model is not
  // made anew.
  face->SetActive(false);
  cutIn->SetAsFirstSibling();
  view->CheckCutIn();  // reused as it is
  EXPECT_EQ(holder->transform()->childCount(), 2);
  EXPECT_EQ(holder->transform()->GetChild(0), cutIn);
  EXPECT_TRUE(face->activeSelf());

  // The holder exists for role 4, so the missing template is the only reason that nothing is made.
  TmpStaticDataSave::ClothingChangeRoleID(4);
  testing::HangRole(capture, 4, engine::GameObject::Create("Holder4"));
  view->CheckCutIn();  // no template for this character: reported, nothing made
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CutIns/role4_skill/Role4_skills.prefab"));
  EXPECT_EQ(capture->GetRoleHolder(4)->transform()->childCount(), 0);
}

TEST_F(DevPanelsTest, TheModelTabSwitchesTheCapturedHolders) {
  RecordingGui gui;
  DevGuiStyle style;
  FixedMonitor monitor;
  auto* capture = engine::GameObject::Create("Capture")->AddComponent<Live2DCapture>();
  auto* one = engine::GameObject::Create("Holder1");
  auto* two = engine::GameObject::Create("Holder2");
  two->SetActive(false);
  // Hung in the order 2, 1 but expected as 1, 2: the tab lists the holders by role, not by when
  // they were added.
  testing::HangRole(capture, 2, two);
  testing::HangRole(capture, 1, one);
  gui.toolbarAnswers["概览"] = 1;
  // Only role 1 is answered; role 2 keeps its state and stays off. The captions follow each
  // holder's state before the answer.
  gui.toggleAnswers["1开启"] = false;
  PerformanceDebugger::OnGUI(gui, style, monitor);
  EXPECT_EQ(gui.drawn, (std::vector<std::string>{"Live2D角色模型开关", "+1开启", "-2关闭"}));
  EXPECT_FALSE(one->activeSelf());
  EXPECT_FALSE(two->activeSelf());
}

TEST_F(DevPanelsTest, TmpTesterSwitchesTheModeAndResetsTheGlobalTime) {
  // A value other than zero, so the reset can be told from a vector that was never set.
  engine::Shader::SetGlobalVector("_Time", engine::Vector4{1, 2, 3, 4});
  auto* go = engine::GameObject::Create("Tester");
  auto* image = go->AddComponent<engine::Image>();
  image->material(engine::Material::Create("UI/Default"));
  go->AddComponent<TmpTester>();
  driver.Step();
  engine::InputDriver input(driver);
  input.PressKey(engine::KeyCode::W);
  EXPECT_EQ(image->material()->GetInt("_Mode"), 1);
  // W changes only the mode; the global time is reset by E alone.
  EXPECT_EQ(engine::Shader::GetGlobalVector("_Time"), (engine::Vector4{1, 2, 3, 4}));
  input.PressKey(engine::KeyCode::E);
  EXPECT_EQ(image->material()->GetInt("_Mode"), 2);
  EXPECT_EQ(engine::Shader::GetGlobalVector("_Time"), engine::Vector4::zero());
}

}  // namespace
}  // namespace varel::game
