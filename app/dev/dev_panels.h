#pragma once
// Developer aids beside the game: the log-collecting debug component, two immediate-mode panel sections
// (performance figures, character models, cameras, graphics) and small test components. Nothing in the
// game's own flow depends on them, and none of them talks to the game server.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"
#include "engine/reflect/persistent_event.h"
#include "engine/render/post_processing.h"
#include "engine/ui/events/handlers.h"

namespace engine {
class Camera;
class Material;
class InputField;
class Text;
}  // namespace engine

namespace varel::game {

// The look of the panels' texts, handed in by whoever draws them.
struct DevGuiStyle {
  int fontSize = 24;
};

// An immediate-mode GUI: each call draws one control below the previous one and reports its input at once.
class DevGui {
 public:
  virtual ~DevGui() = default;
  virtual void Label(const std::string& text, const DevGuiStyle& style) = 0;
  // True when clicked.
  virtual bool Button(const std::string& text, const DevGuiStyle& style) = 0;
  // The toggle's value after this frame's input.
  virtual bool Toggle(bool value, const std::string& text, const DevGuiStyle& style) = 0;
  // The selected index after this frame's input.
  virtual int Toolbar(int selected, const std::vector<std::string>& captions, const DevGuiStyle& style) = 0;
  virtual void BeginHorizontal() {}
  virtual void EndHorizontal() {}
};

// Frames per real second and the app's used memory, from the platform's monitor.
class PerformanceMonitor {
 public:
  virtual ~PerformanceMonitor() = default;
  virtual int Fps() const = 0;
  virtual int UsedMemoryMB() const = 0;
};

class DebugView : public engine::Component {
 public:
  static constexpr size_t kKeptMessages = 50;

  std::deque<std::string> msgQueue;
  bool testTcpClose = false;
  bool testSendMsgTcpClose = false;

  // Developer operations on the client's copy of the owned outfits; nothing is sent to the server.
  // Every owned outfit's skill level to 5 / to 1.
  void MaxAllSkillLevel();
  void MinAllSkillLevel();
  // Every outfit of the outfit table the player lacks, owned at level 1, star 1, amount 10, experience 1
  // and skill level 5; owned ones stay as they are.
  void GetClothes();
  // The cut-in model of the character chosen on the clothing screen, under that character's captured model
  // holder (made from its template the first time, reused after), dressed in its battle outfit.
  void CheckCutIn();

  void OnCreated() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void OnSendMsg(int msgId);
  void OnLogMessage(const std::string& text, const std::string& stackTrace, const std::string& level);
  static void CloseConnection();
  static void SetAllSkillLevels(int level);

  int logListener = 0;
};

class CameraDebugger {
 public:
  CameraDebugger() = delete;
  static inline std::vector<engine::Ref<engine::Camera>> cameras;

  static void OnGUI(DevGui& gui, const DevGuiStyle& style);
  // Every loaded camera whose object is active in the scene.
  static void Refresh();
};

class PerformanceDebugger {
 public:
  PerformanceDebugger() = delete;

  static inline const char* kModelRuntimeName = "Live2D";
  static inline std::vector<std::string> groups{"概览", kModelRuntimeName, "相机", "图形"};
  static inline int currentGroup = 0;
  static inline engine::PostProcessQuality currentQuality = engine::PostProcessQuality::BestQuality;
  static inline std::vector<std::string> qualityNames{"最好质量", "最好性能", "基本"};
  static inline std::vector<std::string> tierNames{"Tier1", "Tier2", "Tier3"};

  static void OnGUI(DevGui& gui, const DevGuiStyle& style, const PerformanceMonitor& monitor);
};

// Touches on parts of its image less opaque than clickMaxValue pass through; a click logs the object's name.
class TestClick : public engine::Component, public engine::IPointerClickHandler {
 public:
  // Bound in scene data, like a button's click.
  using ClickEvent = engine::PersistentEvent;
  float clickMaxValue = 0.5f;
  ClickEvent clickEvent;

  void OnFirstFrame() override;
  void OnPointerClick(engine::PointerEventData& data) override;
};

class TestGSOBJ : public engine::Component {
 public:
  using GSOBJEvent = CallBack<>;
  GSOBJEvent onLoginSuccess;  // never raised
  engine::Ref<engine::InputField> _inputField;

  void OnFirstFrame() override;
  void deviceLogin();
  void GetPlayerInventory();
  void ResetData();
  void synthesis();
};

class TestQuality : public engine::Component {
 public:
  engine::Ref<engine::InputField> valTxt;
  // Looks up the quality manager and splits the field's text; uses neither.
  void Click();
};

struct MailListData;
class TestSendAmail {
 public:
  std::shared_ptr<MailListData> message;
};

class TmpTester : public engine::Component {
 public:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  engine::Ref<engine::Material> material;
};

// Answers every engine callback with nothing.
class MonoEvent : public engine::Component {
 public:
  void OnCreated() override {}
  void OnEnabled() override {}
  void OnFirstFrame() override {}
  void OnFrame() override {}
  void OnFixedStep() override {}
  void OnLateFrame() override {}
  void OnDisabled() override {}
  void OnDestroyed() override {}
  void OnAppPause(bool) override {}
  void OnAppFocus(bool) override {}
  void OnAppQuit() override {}
};

}  // namespace varel::game

// A component without behaviour.
class outut : public engine::Component {};
