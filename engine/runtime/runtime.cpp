#include "engine/runtime/runtime.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "engine/object/lifecycle.h"
#include "engine/assets/resources.h"
#include "engine/platform/host.h"
#include "engine/reflect/type_section.h"
#include "engine/runtime/modules.h"
#include "engine/templates/template.h"

namespace engine {

namespace {

void DeliverHostMessage(const HostMessage& m) {
  GameObject* target = GameObject::Find(m.objectName);
  if (!target) {
    console::Warning(fmt::format("host message {} for '{}': no such active object", m.methodName, m.objectName));
    return;
  }
  target->SendMessage(m.methodName, std::string(m.text), true);
}

int g_pauseListener = 0, g_focusListener = 0, g_quitListener = 0;

}  // namespace

void InstallModules() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Before anything that reads the registry: templates, scene files and data assets name types.
  RegisterEngineTypes();
  // The resource kinds: the built-in ones first, so a file type claimed twice reads as the built-in kind.
  modules::InstallResources();
  modules::InstallAudioKinds();
  modules::InstallRenderKinds();
  modules::InstallAnimKinds();
  // The input phase in this order: the device's sample, pointer dispatch, transfers, bundle loads; the host's
  // messages come last (InstallEngineHooks).
  modules::InstallInput();
  modules::InstallEventSystem();
  modules::InstallHttp();
  modules::InstallBundles();
  modules::InstallAudio();
  modules::InstallHotPatch();
}

void InstallEngineHooks() {
  InstallModules();
  loop::BindMainThread();
  static const int inputHandler =
      loop::AddPhaseHandler(Phase::Input, [] { host::DrainMessages(DeliverHostMessage); });
  (void)inputHandler;
  app::RemoveListener(g_pauseListener);
  app::RemoveListener(g_focusListener);
  app::RemoveListener(g_quitListener);
  g_pauseListener = app::AddPauseListener([](bool paused) { Lifecycle::BroadcastPause(paused); });
  g_focusListener = app::AddFocusListener([](bool focused) { Lifecycle::BroadcastFocus(focused); });
  g_quitListener = app::AddQuitListener([] { Lifecycle::BroadcastQuit(); });
}

void StartEngine(const AppSettings& settings) {
  app::Configure(settings);
  InstallModules();
  templates::InstallSceneFiles();
  resources::InstallTemplateHooks();
  InstallEngineHooks();
}

void StopEngine() {
  app::RaiseQuit();
  // Every object goes with the engine, so nothing outlives the run.
  ResetEngine();
}

}  // namespace engine
