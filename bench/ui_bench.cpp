// Frames of large screens as players see them: steady, with a changing label, with a pulsing cell, with a
// moving and a still pointer, with a finger held down; layout and raycast of that screen; tweens per frame;
// the home screen among many objects.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/home/main_view.h"
#include "bench/ui_screens.h"
#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "core/extend.h"
#include "core/singleton.h"
#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/notices/bulletin_sign_service.h"
#include "resources/resource_manager.h"

namespace {

using namespace engine;

using bench::BuildScreen;

void BM_LayoutSteadyScreen2000(benchmark::State& state) {
  ResetEngine();
  BuildScreen();
  loop::RunFrame(0.033f);
  for (auto _ : state) loop::RunFrame(0.033f);
  ResetEngine();
}
BENCHMARK(BM_LayoutSteadyScreen2000)->Unit(benchmark::kMicrosecond);

void BM_LayoutRebuildScreen2000(benchmark::State& state) {
  ResetEngine();
  GameObject* canvas = BuildScreen();
  loop::RunFrame(0.033f);
  auto* list = canvas->transform()->Find("List")->gameObject()->rectTransform();
  float w = 1080;
  for (auto _ : state) {
    w = w == 1080 ? 1000 : 1080;
    list->sizeDelta({w, 1920});
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  }
  ResetEngine();
}
BENCHMARK(BM_LayoutRebuildScreen2000)->Unit(benchmark::kMicrosecond);

void BM_RaycastScreen2000(benchmark::State& state) {
  ResetEngine();
  auto* es = GameObject::Create("EventSystem");
  auto* system = es->AddComponent<EventSystem>();
  BuildScreen();
  loop::RunFrame(0.033f);
  PointerEventData data(system);
  std::vector<RaycastResult> results;
  float x = 0;
  for (auto _ : state) {
    x = x > 1000 ? 10 : x + 37;
    data.position = Vector2{x, 900};
    results.clear();
    system->RaycastAll(data, results);
    benchmark::DoNotOptimize(results.size());
  }
  ResetEngine();
}
BENCHMARK(BM_RaycastScreen2000)->Unit(benchmark::kMicrosecond);

// One label's text changes every frame (a countdown).
void BM_FrameScreen2000ChangingLabel(benchmark::State& state) {
  ResetEngine();
  GameObject* canvas = BuildScreen();
  loop::RunFrame(0.033f);
  auto* label = canvas->transform()->Find("List")->GetChild(20)->Find("Label")->gameObject()->GetComponent<Text>();
  int n = 0;
  for (auto _ : state) {
    label->text("row " + std::to_string(n++ % 100));
    loop::RunFrame(0.033f);
  }
  ResetEngine();
}
BENCHMARK(BM_FrameScreen2000ChangingLabel)->Unit(benchmark::kMicrosecond);

// One cell runs a looping scale tween (a pulsing badge).
void BM_FrameScreen2000PulsingCell(benchmark::State& state) {
  ResetEngine();
  GameObject* canvas = BuildScreen();
  loop::RunFrame(0.033f);
  Transform* cell = canvas->transform()->Find("List")->GetChild(20)->GetChild(3);
  DoScale(cell, Vector3{1.2f, 1.2f, 1}, 0.5f)->SetLoops(-1, LoopType::Yoyo);
  loop::RunFrame(0.033f);
  for (auto _ : state) loop::RunFrame(0.033f);
  ResetEngine();
}
BENCHMARK(BM_FrameScreen2000PulsingCell)->Unit(benchmark::kMicrosecond);

// An event system with the pointer input module, over the screen, with a mouse present.
void BuildPointerScreen() {
  auto* es = GameObject::Create("EventSystem");
  es->AddComponent<EventSystem>();
  es->AddComponent<PointerInputModule>();
  BuildScreen();
  InputDevice::SetMousePresent(true);
}

// A frame with the mouse moving over the screen: the event system raycasts through it.
void BM_FrameScreen2000MovingPointer(benchmark::State& state) {
  ResetEngine();
  BuildPointerScreen();
  loop::RunFrame(0.033f);
  float x = 0;
  for (auto _ : state) {
    x = x > 1000 ? 10 : x + 37;
    InputDevice::MouseMove(Vector2{x, 900});
    loop::RunFrame(0.033f);
  }
  InputDevice::Reset();
  ResetEngine();
}
BENCHMARK(BM_FrameScreen2000MovingPointer)->Unit(benchmark::kMicrosecond);

// The same with the mouse present but still: nothing under it changes, so nothing is raycast.
void BM_FrameScreen2000StillPointer(benchmark::State& state) {
  ResetEngine();
  BuildPointerScreen();
  InputDevice::MouseMove(Vector2{500, 900});
  loop::RunFrame(0.033f);
  loop::RunFrame(0.033f);
  for (auto _ : state) loop::RunFrame(0.033f);
  InputDevice::Reset();
  ResetEngine();
}
BENCHMARK(BM_FrameScreen2000StillPointer)->Unit(benchmark::kMicrosecond);

// A finger held still on the screen (a long press).
void BM_FrameScreen2000HeldTouch(benchmark::State& state) {
  ResetEngine();
  BuildPointerScreen();
  InputDevice::TouchDown(0, Vector2{500, 900});
  loop::RunFrame(0.033f);
  loop::RunFrame(0.033f);
  for (auto _ : state) loop::RunFrame(0.033f);
  InputDevice::Reset();
  ResetEngine();
}
BENCHMARK(BM_FrameScreen2000HeldTouch)->Unit(benchmark::kMicrosecond);

void BM_Tweens1000(benchmark::State& state) {
  ResetEngine();
  std::vector<GameObject*> objects;
  for (int i = 0; i < 1000; ++i) {
    auto* go = GameObject::Create("T");
    DoLocalMove(go->transform(), Vector3{100, 0, 0}, 1e6f)->SetLoops(-1, LoopType::Yoyo);
  }
  loop::RunFrame(0.033f);
  for (auto _ : state) loop::RunFrame(0.033f);
  ResetEngine();
}
BENCHMARK(BM_Tweens1000)->Unit(benchmark::kMicrosecond);

// The home screen from its real template, shown over a UI root, with 10,000 other objects in the scene.
void BM_FrameHomeScreenAmong10000(benchmark::State& state) {
  using namespace varel::game;
  ResetSingletons();
  ResetEngine();
  resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  ResourceManager::Create(true);
  ExtendManager::Create();
  Facade::Create();
  Facade::gi()->InitController();
  BulletinSignService::Create();
  BulletinSignService::gi()->dataCounter = 3;
  auto* root = GameObject::Create("UIRoot", true);
  root->SetActive(false);
  root->AddComponent<Canvas>();
  auto* mid = GameObject::Create("Mid", true);
  mid->transform()->SetParent(root->transform(), false);
  auto* setter = root->AddComponent<HolderSetter>();
  setter->uiRoot = root->transform();
  setter->vMidHolder = mid->transform();
  root->SetActive(true);
  for (int i = 0; i < 10000; ++i) GameObject::Create("Other");
  ui::MainView* home = ViewMgr::ShowView<ui::MainView>();
  if (!home) state.SkipWithError("the home screen could not be shown");
  for (int i = 0; i < 3; ++i) loop::RunFrame(0.033f);
  for (auto _ : state) loop::RunFrame(0.033f);
  ResetEngine();
  ResetSingletons();
  resources::SetRoot({});
}
BENCHMARK(BM_FrameHomeScreenAmong10000)->Unit(benchmark::kMicrosecond);

}  // namespace
