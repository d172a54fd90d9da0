// Frame cost, instantiate and delegate dispatch of the engine core.
#include <benchmark/benchmark.h>

#include "app/app_resets.h"
#include "app/start/wiring.h"
#include "bench/ui_screens.h"
#include "engine/base/delegate.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/runtime/runtime.h"

namespace bench {

// Overrides no frame hook: must cost nothing per frame.
class Idle : public engine::Component {
 public:
  int value = 0;
};

// Counterpart to Idle with the frame hook overridden, so a frame has real work to do for it; the
// counter keeps that work minimal.
class Ticking : public engine::Component {
 public:
  void OnFrame() override { ++ticks; }
  int ticks = 0;
};

// Gives the cloning benchmarks a component with an object reference as well as a plain value. In
// BM_Instantiate500 each target points at the template's own root, so the reference lies inside
// the tree being cloned.
class Linked : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  float speed = 1;
};

}  // namespace bench

ENGINE_REGISTER(bench::Idle, engine::Component) { t.Field("value", &bench::Idle::value); }
ENGINE_REGISTER(bench::Ticking, engine::Component) { t.Field("ticks", &bench::Ticking::ticks); }
ENGINE_REGISTER(bench::Linked, engine::Component) {
  t.Field("target", &bench::Linked::target);
  t.Field("speed", &bench::Linked::speed);
}

namespace {

// Holds 20,000 components on 10,000 objects, none of which overrides a frame hook, so the time is
// what a frame costs apart from component work.
void BM_FrameIdleComponents(benchmark::State& state) {
  engine::ResetEngine();
  for (int i = 0; i < 10000; ++i) {
    auto* go = engine::GameObject::Create("o");
    go->AddComponent<bench::Idle>();
    go->AddComponent<bench::Idle>();
  }
  // One frame runs before timing starts, so that work left over from creating the objects stays
  // out of the measured frames.
  engine::loop::RunFrame(0.033f);
  for (auto _ : state) engine::loop::RunFrame(0.033f);
  engine::ResetEngine();
}
BENCHMARK(BM_FrameIdleComponents)->Unit(benchmark::kMicrosecond);

// 10,000 idle objects under one canvas, as a screen holds them: panels of images and texts.
void BM_FrameIdleCanvas10000(benchmark::State& state) {
  engine::ResetEngine();
  auto* canvas = engine::GameObject::Create("Canvas", true);
  canvas->AddComponent<engine::Canvas>();
  engine::Transform* panel = nullptr;
  for (int i = 0; i < 10000; ++i) {
    auto* go = engine::GameObject::Create("o", true);
    // Every 50th object becomes a panel and the 49 after it its children: 200 panels and 9,800
    // leaves. Because i = 0 takes this branch, panel is set before the first leaf is parented to
    // it.
    if (i % 50 == 0) {
      go->transform()->SetParent(canvas->transform(), false);
      panel = go->transform();
      continue;
    }
    go->transform()->SetParent(panel, false);
    go->rectTransform()->anchoredPosition({static_cast<float>(i % 50) * 10, 0});
    // Parity alternates the graphics within a panel: offsets 1, 3 to 49 give 25 images, and 2, 4
    // to 48 give 24 texts.
    if (i % 2)
      go->AddComponent<engine::Image>();
    else
      go->AddComponent<engine::Text>()->text("label");
    go->AddComponent<bench::Idle>();
  }
  engine::loop::RunFrame(0.033f);
  for (auto _ : state) engine::loop::RunFrame(0.033f);
  engine::ResetEngine();
}
BENCHMARK(BM_FrameIdleCanvas10000)->Unit(benchmark::kMicrosecond);

// Same objects and component count as BM_FrameIdleComponents, with one Idle of each pair swapped
// for Ticking, so the difference between the two is the cost of 10,000 OnFrame calls.
void BM_FrameTickingComponents(benchmark::State& state) {
  engine::ResetEngine();
  for (int i = 0; i < 10000; ++i) {
    auto* go = engine::GameObject::Create("o");
    go->AddComponent<bench::Ticking>();
    go->AddComponent<bench::Idle>();
  }
  engine::loop::RunFrame(0.033f);
  for (auto _ : state) engine::loop::RunFrame(0.033f);
  engine::ResetEngine();
}
BENCHMARK(BM_FrameTickingComponents)->Unit(benchmark::kMicrosecond);

void BM_Instantiate500(benchmark::State& state) {
  engine::ResetEngine();
  engine::GameObject* root;
  {
    // The template is built with no scene given to the scope. The block ends the scope before the
    // timed loop, so the copies are made outside it.
    engine::BuildScope asset(nullptr);
    root = engine::GameObject::Create("Template", true);
    engine::Transform* parent = root->transform();
    for (int i = 0; i < 499; ++i) {
      auto* go = engine::GameObject::Create("Item", true);
      // Items 0, 10, 20 and so on hang from the root, and each becomes the parent of the items up
      // to the next ten: item 10 is under the root, 11 to 19 are under item 10. With the root that
      // makes 500 objects at most two levels below it.
      go->transform()->SetParent(i % 10 == 0 ? root->transform() : parent, false);
      go->AddComponent<bench::Idle>();
      go->AddComponent<bench::Linked>()->target = root->transform();
      if (i % 10 == 0) parent = go->transform();
    }
  }
  for (auto _ : state) {
    engine::GameObject* copy = engine::Instantiate(root);
    // Only the cloning is timed. Each copy is destroyed before the next is made, so the object
    // count doesn't grow with the iterations.
    state.PauseTiming();
    engine::Object::DestroyImmediate(copy);
    engine::loop::RunFrame(0);
    state.ResumeTiming();
  }
  engine::ResetEngine();
}
BENCHMARK(BM_Instantiate500)->Unit(benchmark::kMicrosecond);

// A real screen template of 500 elements (a canvas, a vertical list of rows in horizontal groups, images,
// texts, one reference each) made under a canvas in a scene of 10,000 roots, with its first frame.
void BM_InstantiateScreen500(benchmark::State& state) {
  engine::ResetEngine();
  for (int i = 0; i < 10000; ++i) engine::GameObject::Create("Root");
  auto* host = engine::GameObject::Create("UIRoot", true);
  host->AddComponent<engine::Canvas>();
  engine::GameObject* screen = bench::BuildScreenTemplate<bench::Linked>();
  engine::loop::RunFrame(0.033f);
  for (auto _ : state) {
    engine::GameObject* copy = engine::Instantiate(screen, host->transform(), false);
    // This frame is inside the timed part on purpose, so the figure includes the new screen's
    // first frame; the one after the destroy is not timed.
    engine::loop::RunFrame(0.033f);
    state.PauseTiming();
    engine::Object::DestroyImmediate(copy);
    engine::loop::RunFrame(0.033f);
    state.ResumeTiming();
  }
  engine::ResetEngine();
}
BENCHMARK(BM_InstantiateScreen500)->Unit(benchmark::kMicrosecond);

struct Target {
  int hits = 0;
  void Hit(int v) { hits += v; }
};

void BM_DelegateDispatch(benchmark::State& state) {
  Target target;
  auto d = engine::MakeDelegate(&target, &Target::Hit, "Hit");
  for (auto _ : state) {
    d(1);
    // Forces the sum to be materialised on every pass, so the compiler can't fold the repeated
    // calls into one addition.
    benchmark::DoNotOptimize(target.hits);
  }
}
BENCHMARK(BM_DelegateDispatch);

// One iteration calls all ten listeners, so divide the reported time by ten to compare it with
// BM_DelegateDispatch.
void BM_MulticastDispatch10(benchmark::State& state) {
  Target targets[10];
  engine::MulticastDelegate<int> multi;
  for (auto& t : targets) multi.Add(engine::MakeDelegate(&t, &Target::Hit, "Hit"));
  for (auto _ : state) multi(1);
  benchmark::DoNotOptimize(targets[0].hits);
}
BENCHMARK(BM_MulticastDispatch10);

}  // namespace

// Types and reset handlers have to be in place before RunSpecifiedBenchmarks, since the benchmark
// bodies create components and reset the engine as soon as they run.
int main(int argc, char** argv) {
  engine::console::SetMinLevel(engine::LogLevel::Error);
  engine::InstallModules();
  // The client's types and the benchmarks' own, as the client's start-up and the test executables register them.
  varel::game::RegisterAppTypes();
  ENGINE_REGISTER_MODULE_TYPES();
  // The benchmarks reset the engine and the singletons between runs, as the client's wiring registers them.
  varel::game::AddAppResetHandlers();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
