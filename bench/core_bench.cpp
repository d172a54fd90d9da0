// Event dispatch, a frame of timers and the main-thread queue.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/timer_manager.h"
#include "engine/loop/loop.h"

namespace {

struct Listener {
  int calls = 0;
  void OnValue(int v) { calls += v; }
};

void CleanStart() {
  engine::ResetEngine();
  varel::game::ResetSingletons();
}

void BM_DispatchEvent(benchmark::State& state) {
  CleanStart();
  std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
  for (auto& l : listeners)
    varel::game::Messenger::AddEventListener("BENCH_EVENT", ENGINE_BIND(&l, Listener::OnValue));
  for (auto _ : state) varel::game::Messenger::DispatchEvent<int>("BENCH_EVENT", 1);
  benchmark::DoNotOptimize(listeners.front().calls);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  CleanStart();
}
BENCHMARK(BM_DispatchEvent)->Arg(1)->Arg(10)->Arg(1000);

// One frame with 1,000 running timers: half frame timers, half interval timers.
void BM_FrameWithTimers(benchmark::State& state) {
  CleanStart();
  auto manager = varel::game::TimerManager::Create(false);
  manager->Init();
  int ticks = 0;
  for (int i = 0; i < 500; ++i) {
    manager->CreateTimer(varel::game::CallBack<>([&ticks] { ++ticks; }));
    manager->CreateIntervalTimer(0.05f * static_cast<float>(i % 20), varel::game::CallBack<>([&ticks] { ++ticks; }));
  }
  engine::loop::RunFrame(0.033f);
  for (auto _ : state) engine::loop::RunFrame(0.033f);
  benchmark::DoNotOptimize(ticks);
  CleanStart();
}
BENCHMARK(BM_FrameWithTimers)->Unit(benchmark::kMicrosecond);

// 10,000 queued actions drained in one frame (each a routine that ends one frame later).
void BM_DispatcherDrain(benchmark::State& state) {
  CleanStart();
  varel::game::MainThreadDispatcher::Create(false);
  int ran = 0;
  varel::game::CallBack<> action([&ran] { ++ran; });
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) varel::game::MainThreadDispatcher::Enqueue(action);
    engine::loop::RunFrame(0.033f);  // runs the actions
    engine::loop::RunFrame(0.033f);  // ends their routines
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations() * 10000);
  CleanStart();
}
BENCHMARK(BM_DispatcherDrain)->Unit(benchmark::kMillisecond);

}  // namespace
