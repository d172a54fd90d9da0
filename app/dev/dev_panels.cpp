/*
 * Draws the developer panels and carries out the debug actions of a few small components. The
 * panel classes are static: PerformanceDebugger::OnGUI chooses a section by currentGroup and hands
 * the camera section to CameraDebugger, whose list lasts from one draw to the next. DebugView is a
 * component instead, which collects console entries and acts on switches set from outside. The
 * camera list, the chosen group and the chosen quality go back to their start values through the
 * handler DevPanels registers. The registrations at the end expose fields and methods by name.
 */
#include "app/dev/dev_panels.h"

#include <fmt/format.h>

#include <charconv>

#include "app/app_resets.h"
#include "config/item_equip_db.h"
#include "core/extension_transform.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/input/input.h"
#include "engine/loop/loop.h"
#include "engine/loop/time.h"
#include "engine/platform/device.h"
#include "engine/reflect/register.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/quality/graphics_settings.h"
#include "game/items/inventory_service.h"
#include "game/items/tmp_static_data_save.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/cloth_equipping.h"
#include "net/game_tcp_client.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

const char* LevelName(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Info: return "Log";
    case engine::LogLevel::Warning: return "Warning";
    case engine::LogLevel::Error: return "Error";
  }
  // Reached only by a value outside the named levels, which is then shown as a plain log entry.
  return "Log";
}

// These statics outlive any scene, so a reset has to put them back by hand. The values must match
// the initial ones in the class.
const auto kResetPanels = [] {
  CameraDebugger::cameras.clear();
  PerformanceDebugger::currentGroup = 0;
  PerformanceDebugger::currentQuality = engine::PostProcessQuality::BestQuality;
};

// An absent ancestor gives an empty name, so a camera named "Main" at the root is labelled
// "//Main".
std::string NameOf(const engine::Transform* t) { return t ? t->gameObject()->name() : ""; }

}  // namespace

// ---- DebugView

void DebugView::CloseConnection() {
  if (auto client = GameTcpClient::gi()) client->Close();
}

void DebugView::OnCreated() {
  // The listener tests this reference before each use, so an entry that arrives once the component
  // is gone is ignored.
  engine::Ref<DebugView> self = this;
  logListener = engine::console::AddListener([self](const engine::LogEntry& entry) {
    // The console has no stack traces to give.
    if (self) self->OnLogMessage(entry.text, "", LevelName(entry.level));
  });
  // Registered under this as owner, which is what lets OnDestroyed remove it with
  // ClearListener(this).
  Messenger::AddEventListener(Notif::TEST_SEND_MSG_TCP_CLOSE, this, ENGINE_BIND(this, DebugView::OnSendMsg));
}

void DebugView::OnDestroyed() {
  // The console knows the listener by the number AddListener returned, not by owner, so it needs
  // its own removal beside the Messenger's.
  engine::console::RemoveListener(logListener);
  Messenger::ClearListener(this);
}

void DebugView::OnFrame() {
  // The switch works once: it is cleared before the close, so setting it again asks for another
  // close.
  if (!testTcpClose) return;
  testTcpClose = false;
  CloseConnection();
}

void DebugView::OnSendMsg(int msgId) {
  // A message id of 0 leaves the switch set, so the close waits for the next message with a real
  // id.
  if (msgId == 0 || !testSendMsgTcpClose) return;
  testSendMsgTcpClose = false;
  CloseConnection();
}

void DebugView::OnLogMessage(const std::string& text, const std::string& stackTrace, const std::string& level) {
  if (msgQueue.size() > kKeptMessages) msgQueue.pop_front();
  msgQueue.push_back(text + stackTrace + level);
}

void DebugView::SetAllSkillLevels(int level) {
  // Changes the inventory's items in place; empty entries are skipped.
  for (auto& [id, item] : InventoryService::EquipItemInventory)
    if (item) item->skilllevel = level;
}

void DebugView::MaxAllSkillLevel() { SetAllSkillLevels(5); }

void DebugView::MinAllSkillLevel() { SetAllSkillLevels(1); }

void DebugView::GetClothes() {
  auto table = ItemEquipDB::gi();
  if (!table) {
    engine::console::Error("GetClothes: the outfit table is not loaded");
    return;
  }
  auto& owned = InventoryService::EquipItemInventory;
  // The inventory is keyed by the table row's Id, so a second run finds each Id present and adds
  // nothing.
  for (const auto& row : table->GetAllData())
    if (!owned.Contains(row->Id)) owned.Set(row->Id, std::make_shared<EquipItem>(row->Id, 1, 1, 10, 1, 5));
}

void DebugView::CheckCutIn() {
  const int roleId = TmpStaticDataSave::ClothingChangeRoleID();
  auto capture = Live2DCapture::gi();
  // Both a missing capture service and a role without a model end in the same null holder, and so
  // in the same error.
  engine::GameObject* holder = capture ? capture->GetRoleHolder(roleId) : nullptr;
  if (!holder) {
    engine::console::Error(fmt::format("CheckCutIn: role {0} has no captured model holder", roleId));
    return;
  }
  // For role 12 the child is "Role12CutIn" and its template
  // "CutIns/role12_skill/Role12_skills.prefab". A child found under that name is reused and the
  // loading is skipped.
  const std::string name = fmt::format("Role{0}CutIn", roleId);
  engine::Transform* cutIn = holder->transform()->Find(name);
  if (!cutIn) {
    const std::string path = fmt::format("CutIns/role{0}_skill/Role{0}_skills.prefab", roleId);
    auto resources = ResourceManager::gi();
    engine::GameObject* prefab = resources ? resources->LoadResources<engine::GameObject>(path) : nullptr;
    if (!prefab) {
      engine::console::Error("CheckCutIn: no cut-in template " + path);
      return;
    }
    engine::GameObject* made = engine::Instantiate(prefab, holder->transform());
    // The clone must take this name, or the Find above would miss it next time and a second copy
    // would be made.
    made->name(name);
    cutIn = made->transform();
    cutIn->localPosition(engine::Vector3{-0.308f, 0.183f, 8.72f});
    cutIn->SetAsLastSibling();
    ExtensionTransform::SetLayContainChlids(cutIn, 12);
  }
  // Runs for a reused model too, so that a change of outfit since the last call shows.
  ClothChanging::UpdateCutInRoleDress(cutIn->gameObject(), roleId, ClothChanging::ClothingMode::Battle);
}

// ---- CameraDebugger

void CameraDebugger::Refresh() {
  cameras.clear();
  // The filter looks at the object, not at the camera component's own enabled flag, so the panel
  // can also list a camera that is switched off as a component.
  for (engine::Camera* camera : engine::FindObjectsOfType<engine::Camera>(true))
    if (camera->gameObject()->activeInHierarchy()) cameras.emplace_back(camera);
}

void CameraDebugger::OnGUI(DevGui& gui, const DevGuiStyle& style) {
  gui.Label("相机调试", style);
  if (gui.Button("刷新激活摄像机", style)) Refresh();
  if (gui.Button("刷新全部摄像机", style)) Refresh();
  for (const auto& ref : cameras) {
    engine::Camera* camera = ref.get();
    // The camera was destroyed since the last refresh. Refresh rebuilds the very list this loop
    // walks, which invalidates the iteration, so the method must return at once; the new list is
    // drawn on the next call.
    if (!camera) {
      Refresh();
      return;
    }
    engine::Transform* parent = camera->transform()->parent();
    engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    gui.Label(NameOf(grandparent) + "/" + NameOf(parent) + "/" + camera->gameObject()->name(), style);
    gui.BeginHorizontal();
    gui.Toggle(camera->gameObject()->activeInHierarchy(), "总件", style);  // shown only
    const bool active = gui.Toggle(camera->gameObject()->activeSelf(), "对象", style);
    // Written back only on a change, so drawing alone does not touch the scene. An object switched
    // off here stays listed until the next refresh and can be switched on again.
    if (active != camera->gameObject()->activeSelf()) camera->gameObject()->SetActive(active);
    const bool enabled = gui.Toggle(camera->enabled(), "组件", style);
    if (enabled != camera->enabled()) camera->enabled(enabled);
    gui.EndHorizontal();
    // Only cameras that render into a texture get this line, in the form "name:1024x512".
    if (engine::RenderTexture* target = camera->targetTexture())
      gui.Label(target->name() + ":" + std::to_string(target->width()) + "x" + std::to_string(target->height()),
                style);
  }
}

// ---- PerformanceDebugger

void PerformanceDebugger::OnGUI(DevGui& gui, const DevGuiStyle& style, const PerformanceMonitor& monitor) {
  // The index follows the order of groups, so the cases below have to be kept in step with that
  // list.
  currentGroup = gui.Toolbar(currentGroup, groups, style);
  switch (currentGroup) {
    case 0:
      gui.Label("内存使用为", style);
      gui.Label(std::to_string(monitor.UsedMemoryMB()) + "MB", style);
      gui.Label("内存大小为" + std::to_string(engine::device::SystemMemorySize()) + "MB", style);
      gui.Label("CPU主频为" + std::to_string(GraphicsSettings::processorFrequency) + "MHZ", style);
      gui.Label(GraphicsSettings::supports2DArrayTextures ? "支持TexArray" : "不支持TexArray", style);
      gui.Label("最大Tex尺寸" + std::to_string(GraphicsSettings::maxTextureSize), style);
      gui.Label("FPS为", style);
      gui.Label(std::to_string(monitor.Fps()), style);
      break;
    case 1: {
      gui.Label(std::string(kModelRuntimeName) + "角色模型开关", style);
      auto capture = Live2DCapture::gi();
      if (!capture) break;
      for (auto& [id, entry] : capture->avatarHolderMap) {
        // An entry may be null, and its holder may be gone while the map still has the id; both
        // are passed over.
        engine::GameObject* holder = entry ? entry->holder.get() : nullptr;
        if (!holder) continue;
        const bool on = holder->activeSelf();
        // The caption comes from the state before this frame's input, so after a click it changes
        // on the next draw.
        const bool want = gui.Toggle(on, std::to_string(id) + (on ? "开启" : "关闭"), style);
        if (want != on) holder->SetActive(want);
      }
      break;
    }
    case 2:
      CameraDebugger::OnGUI(gui, style);
      break;
    case 3: {
      // The toolbar only stores the pick; effects change when the button below is clicked. The
      // index is cast straight to the enum, so qualityNames must list the qualities in the enum's
      // order.
      currentQuality = static_cast<engine::PostProcessQuality>(
          gui.Toolbar(static_cast<int>(currentQuality), qualityNames, style));
      if (gui.Button("设置后处理级别", style)) {
        // Reaches the effects that are active at the click; one enabled later keeps its own
        // quality until the button is used again.
        for (auto* effect : engine::FindObjectsOfType<engine::PostProcessVolume>())
          if (effect->isActiveAndEnabled()) effect->quality(currentQuality);
      }
      // Unlike the quality, the tier takes effect on every draw without a button, and its names
      // must follow the order of GraphicsTier.
      GraphicsSettings::activeTier =
          static_cast<GraphicsTier>(gui.Toolbar(static_cast<int>(GraphicsSettings::activeTier), tierNames, style));
      break;
    }
    default:
      break;
  }
}

// ---- Test components

void TestClick::OnFirstFrame() {
  // The threshold is handed over once, so changing clickMaxValue after the first frame has no
  // effect on the image.
  if (auto* image = gameObject()->GetComponent<engine::Image>()) image->alphaHitTestMinimumThreshold(clickMaxValue);
}

void TestClick::OnPointerClick(engine::PointerEventData& /*data*/) {
  engine::console::Log(gameObject()->name());
  clickEvent.Invoke();
}

void TestGSOBJ::OnFirstFrame() { ClothEquipping::Create(); }

void TestGSOBJ::deviceLogin() { PopupMessageManager::Wait(1000, 0); }

void TestGSOBJ::GetPlayerInventory() { PopupMessageManager::Wait(1000, 0); }

void TestGSOBJ::ResetData() { PopupMessageManager::Wait(1000, 0); }

void TestGSOBJ::synthesis() {
  int number = 0;
  if (_inputField) {
    const std::string text = _inputField->text();
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character it can't use without reporting an error: "12a" gives
    // 12 with end at the "a". Requiring the whole text to be read turns that into 0, as do empty
    // text and a number too large for int.
    if (ec != std::errc() || end != text.data() + text.size()) number = 0;
  }
  if (number != 0) PopupMessageManager::Wait(1000, 0);
}

void TestQuality::Click() {
  (void)engine::GameObject::Find("QualityManager");
  if (valTxt) (void)engine::Split(valTxt->text(), ',');
}

void TmpTester::OnFirstFrame() {
  // Without an Image the material stays empty and OnFrame does nothing.
  if (auto* image = gameObject()->GetComponent<engine::Image>()) material = image->material();
}

void TmpTester::OnFrame() {
  if (!material) return;
  // The keys are tested one after another, so with several held the last one wins: Q and E
  // together leave "_Mode" at 2.
  if (engine::Input::GetKey(engine::KeyCode::Q)) material->SetInt("_Mode", 0);
  if (engine::Input::GetKey(engine::KeyCode::W)) material->SetInt("_Mode", 1);
  if (engine::Input::GetKey(engine::KeyCode::E)) {
    material->SetInt("_Mode", 2);
    // This is a global shader value, not one of this material, so it reaches other materials whose
    // shaders read "_Time" from the globals.
    engine::Shader::SetGlobalVector("_Time", engine::Vector4::zero());
  }
}

}  // namespace varel::game

// Scene and template data give these their values (switches, texts, fields).
ENGINE_REGISTER(varel::game::DebugView, engine::Component) {
  using varel::game::DebugView;
  // Data refers to these members by the quoted names, so renaming one here means changing that
  // data too.
  t.Field("testTcpClose", &DebugView::testTcpClose);
  t.Field("testSendMsgTcpClose", &DebugView::testSendMsgTcpClose);
  t.Method("MaxAllSkillLevel", &DebugView::MaxAllSkillLevel);
  t.Method("MinAllSkillLevel", &DebugView::MinAllSkillLevel);
  t.Method("GetClothes", &DebugView::GetClothes);
  t.Method("CheckCutIn", &DebugView::CheckCutIn);
}

ENGINE_REGISTER(varel::game::TestClick, engine::Component) {
  using varel::game::TestClick;
  t.Field("clickMaxValue", &TestClick::clickMaxValue);
  t.Field("clickEvent", &TestClick::clickEvent);
}

ENGINE_REGISTER(varel::game::TestGSOBJ, engine::Component) {
  using varel::game::TestGSOBJ;
  t.Field("_inputField", &TestGSOBJ::_inputField);
  t.Method("deviceLogin", &TestGSOBJ::deviceLogin);
  t.Method("GetPlayerInventory", &TestGSOBJ::GetPlayerInventory);
  t.Method("ResetData", &TestGSOBJ::ResetData);
  t.Method("synthesis", &TestGSOBJ::synthesis);
}

ENGINE_REGISTER(varel::game::TestQuality, engine::Component) {
  using varel::game::TestQuality;
  t.Field("valTxt", &TestQuality::valTxt);
  t.Method("Click", &TestQuality::Click);
}

// No field is exposed: the material is taken from the object's own Image in OnFirstFrame, not from
// data.
ENGINE_REGISTER(varel::game::TmpTester, engine::Component) {}
ENGINE_REGISTER(varel::game::MonoEvent, engine::Component) {}
ENGINE_REGISTER(outut, engine::Component) {}

namespace varel::game::resets {
void DevPanels() { engine::loop::AddResetHandler(kResetPanels); }
}  // namespace varel::game::resets
