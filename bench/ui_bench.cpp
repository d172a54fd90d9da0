// Layout and raycast of a large screen, and tweens per frame.
#include <benchmark/benchmark.h>

#include <vector>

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

namespace {

using namespace engine;

// A screen of 2,000 elements: 40 rows in a vertical group, each a horizontal group of 24 image cells and
// a text.
GameObject* BuildScreen() {
  auto* canvas = GameObject::Create("Canvas", true);
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<GraphicRaycaster>();
  auto* list = GameObject::Create("List", true);
  list->transform()->SetParent(canvas->transform(), false);
  list->rectTransform()->sizeDelta({1080, 1920});
  list->AddComponent<VerticalLayoutGroup>();
  int made = 2;
  for (int r = 0; r < 40; ++r) {
    auto* row = GameObject::Create("Row", true);
    row->transform()->SetParent(list->transform(), false);
    row->AddComponent<HorizontalLayoutGroup>();
    ++made;
    for (int c = 0; c < 24 && made < 2000; ++c, ++made) {
      auto* cell = GameObject::Create("Cell", true);
      cell->transform()->SetParent(row->transform(), false);
      cell->AddComponent<Image>();
    }
    auto* label = GameObject::Create("Label", true);
    label->transform()->SetParent(row->transform(), false);
    label->AddComponent<Text>()->text("row");
    ++made;
  }
  return canvas;
}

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

}  // namespace
