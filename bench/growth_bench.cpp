// How the engine's hierarchy, destroy and listener paths grow with the number of objects: each case runs at
// n = 2,000, 16,000 and 128,000, and linear growth shows as about 8 times the 16,000 figure at 128,000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/delegate.h"
#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_registry.h"

namespace {

class Marker : public engine::Component {};

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {2000, 16000, 128000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}
// Cases that rebuild their objects each time: one run each.
void SizesOnce(benchmark::internal::Benchmark* b) {
  Sizes(b);
  b->Iterations(1);
}

engine::GameObject* ParentWithChildren(int n) {
  auto* parent = engine::GameObject::Create("parent");
  for (int i = 0; i < n; ++i) engine::GameObject::Create("child")->transform()->SetParent(parent->transform(), false);
  return parent;
}

void BM_DestroySiblingsOneByOne(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::ResetEngine();
    engine::Transform* parent = ParentWithChildren(n)->transform();
    std::vector<engine::GameObject*> kids;
    for (engine::Transform* t : parent->children()) kids.push_back(t->gameObject());
    state.ResumeTiming();
    for (engine::GameObject* go : kids) engine::Object::DestroyImmediate(go);
    state.PauseTiming();
    engine::loop::RunFrame(0);
    state.ResumeTiming();
  }
  engine::ResetEngine();
}
BENCHMARK(BM_DestroySiblingsOneByOne)->Apply(SizesOnce);

// The way a list view is emptied: always the first child, asked for again each time.
void BM_DestroyFirstChildUntilEmpty(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::ResetEngine();
    engine::Transform* parent = ParentWithChildren(n)->transform();
    state.ResumeTiming();
    while (parent->childCount() > 0) engine::Object::DestroyImmediate(parent->GetChild(0)->gameObject());
    state.PauseTiming();
    engine::loop::RunFrame(0);
    state.ResumeTiming();
  }
  engine::ResetEngine();
}
BENCHMARK(BM_DestroyFirstChildUntilEmpty)->Apply(SizesOnce);

void BM_DeferredDestroyOfRoots(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::ResetEngine();
    std::vector<engine::GameObject*> roots;
    for (int i = 0; i < n; ++i) roots.push_back(engine::GameObject::Create("root"));
    state.ResumeTiming();
    for (engine::GameObject* go : roots) engine::Object::Destroy(go);
    engine::loop::RunFrame(0);
  }
  engine::ResetEngine();
}
BENCHMARK(BM_DeferredDestroyOfRoots)->Apply(SizesOnce);

void BM_SceneUnload(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::ResetEngine();
    engine::InstallSceneSource({[](std::string_view) { return true; },
                                [n](std::string_view name, engine::Scene&) {
                                  if (name != "Full") return;
                                  for (int i = 0; i < n; ++i) engine::GameObject::Create("root")->AddComponent<Marker>();
                                }});
    engine::scenes::LoadScene("Full");
    engine::loop::RunFrame(0);
    engine::scenes::LoadScene("Empty");
    state.ResumeTiming();
    engine::loop::RunFrame(0);
  }
  engine::InstallSceneSource({});
  engine::ResetEngine();
}
BENCHMARK(BM_SceneUnload)->Apply(SizesOnce);

void BM_CreateChildrenAmongRoots(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::ResetEngine();
    for (int i = 0; i < n; ++i) engine::GameObject::Create("root");
    engine::Transform* parent = engine::GameObject::Create("parent")->transform();
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) engine::GameObject::Create("child")->transform()->SetParent(parent, false);
  }
  engine::ResetEngine();
}
BENCHMARK(BM_CreateChildrenAmongRoots)->Apply(SizesOnce);

struct Listener {
  int hits = 0;
  void Hit(int v) { hits += v; }
};

void BM_MulticastAddListeners(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Listener> targets(static_cast<size_t>(n));
  for (auto _ : state) {
    engine::MulticastDelegate<int> event;
    for (auto& t : targets) event += engine::MakeDelegate(&t, &Listener::Hit, "Hit");
    benchmark::DoNotOptimize(event.Count());
  }
}
BENCHMARK(BM_MulticastAddListeners)->Apply(SizesOnce);

// One root over about sqrt(n) chains of about sqrt(n) objects each: deep enough that a walk to the root per
// visited object shows, built bottom-up so that building stays cheap.
engine::GameObject* DeepTree(int n) {
  const int chains = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
  const int length = n / chains;
  engine::GameObject* root;
  {
    engine::BuildScope scope(engine::scenes::GetActiveScene());
    root = engine::GameObject::Create("root");
    for (int c = 0; c < chains; ++c) {
      engine::GameObject* top = engine::GameObject::Create("node");
      for (int i = 1; i < length; ++i) {
        engine::GameObject* above = engine::GameObject::Create("node");
        top->transform()->SetParent(above->transform(), false);
        top = above;
      }
      top->transform()->SetParent(root->transform(), false);
    }
  }
  engine::Awaken(root);
  return root;
}

template <class Op>
void RunFind(benchmark::State& state, Op op) {
  engine::ResetEngine();
  engine::GameObject* root = DeepTree(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(op(root));
  engine::ResetEngine();
}

void BM_FindMissingName(benchmark::State& state) {
  RunFind(state, [](engine::GameObject*) { return engine::GameObject::Find("absent"); });
}
BENCHMARK(BM_FindMissingName)->Apply(Sizes);

void BM_GetComponentInChildrenMissing(benchmark::State& state) {
  RunFind(state, [](engine::GameObject* root) { return root->GetComponentInChildren<Marker>(); });
}
BENCHMARK(BM_GetComponentInChildrenMissing)->Apply(Sizes);

void BM_FindObjectOfTypeMissing(benchmark::State& state) {
  RunFind(state, [](engine::GameObject*) { return engine::FindObjectOfType<Marker>(); });
}
BENCHMARK(BM_FindObjectOfTypeMissing)->Apply(Sizes);

// The same finds as a game makes them, now and then: on objects the processor has not touched for a while.
// Each call starts with the caches emptied (a buffer larger than the last-level cache is written, untimed),
// so every size pays the same memory fetch per object and the ratio shows the work alone.
void EvictCaches() {
  static std::vector<char> junk(size_t{96} << 20);
  for (size_t i = 0; i < junk.size(); i += 64) ++junk[i];
  benchmark::ClobberMemory();
}

template <class Op>
void RunColdFind(benchmark::State& state, Op op) {
  engine::ResetEngine();
  engine::GameObject* root = DeepTree(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    EvictCaches();
    state.ResumeTiming();
    benchmark::DoNotOptimize(op(root));
  }
  engine::ResetEngine();
}
// Eviction costs far more than the small finds: a fixed count keeps the run short.
void SizesCold(benchmark::internal::Benchmark* b) {
  Sizes(b);
  b->Iterations(30);
}

void BM_FindMissingNameCold(benchmark::State& state) {
  RunColdFind(state, [](engine::GameObject*) { return engine::GameObject::Find("absent"); });
}
BENCHMARK(BM_FindMissingNameCold)->Apply(SizesCold);

void BM_GetComponentInChildrenMissingCold(benchmark::State& state) {
  RunColdFind(state, [](engine::GameObject* root) { return root->GetComponentInChildren<Marker>(); });
}
BENCHMARK(BM_GetComponentInChildrenMissingCold)->Apply(SizesCold);

void BM_FindObjectOfTypeMissingCold(benchmark::State& state) {
  RunColdFind(state, [](engine::GameObject*) { return engine::FindObjectOfType<Marker>(); });
}
BENCHMARK(BM_FindObjectOfTypeMissingCold)->Apply(SizesCold);

// Switching the same tree off and on: every object's components are brought in line with its activity.
void BM_ReactivateDeepTree(benchmark::State& state) {
  engine::ResetEngine();
  engine::GameObject* root = DeepTree(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    root->SetActive(false);
    root->SetActive(true);
  }
  engine::ResetEngine();
}
BENCHMARK(BM_ReactivateDeepTree)->Apply(Sizes);

// A flat scene: the search itself is linear, so what shows is the cost per call beyond it.
void BM_FindAmongRoots(benchmark::State& state) {
  engine::ResetEngine();
  for (int i = 0; i < state.range(0); ++i) engine::GameObject::Create("root");
  for (auto _ : state) benchmark::DoNotOptimize(engine::GameObject::Find("absent"));
  engine::ResetEngine();
}
BENCHMARK(BM_FindAmongRoots)->Apply(Sizes);

}  // namespace
