// Event dispatch, a frame of timers and the main-thread queue.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/timer_manager.h"
#include "engine/object/game_object.h"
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

// The game's own event names (longer than a short string holds) with engine-object listeners, each
// dispatched by its literal name as the game does.
class Receiver : public engine::Component {
 public:
  int calls = 0;
  void OnValue(int v) { calls += v; }
};

void BM_DispatchGameEvents(benchmark::State& state) {
  CleanStart();
  const char* names[] = {"INHOUSE_LOGIN_INIT_DATA_COMPLETED", "SUCCESSFULLY_UPDATE_CLOTHES_DATA",
                         "MULTI_TOWER_COIN_UPDATE", "LOAD_CONFIG_COMPLETED"};
  std::vector<Receiver*> receivers;
  for (int i = 0; i < 40; ++i) {
    auto* r = engine::GameObject::Create("listener")->AddComponent<Receiver>();
    receivers.push_back(r);
    varel::game::Messenger::AddEventListener(names[i % 4], ENGINE_BIND(r, Receiver::OnValue));
  }
  for (auto _ : state) {
    varel::game::Messenger::DispatchEvent<int>("INHOUSE_LOGIN_INIT_DATA_COMPLETED", 1);
    varel::game::Messenger::DispatchEvent<int>("SUCCESSFULLY_UPDATE_CLOTHES_DATA", 1);
    varel::game::Messenger::DispatchEvent<int>("MULTI_TOWER_COIN_UPDATE", 1);
    varel::game::Messenger::DispatchEvent<int>("LOAD_CONFIG_COMPLETED", 1);
  }
  benchmark::DoNotOptimize(receivers.front()->calls);
  state.SetItemsProcessed(state.iterations() * 4);
  CleanStart();
}
BENCHMARK(BM_DispatchGameEvents);

// n listeners added to one name, one dispatch, then all removed one by one (in adding order).
void BM_BusGrowth(benchmark::State& state) {
  CleanStart();
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<Listener> listeners(n);
  for (auto _ : state) {
    for (auto& l : listeners)
      varel::game::Messenger::AddEventListener("BENCH_GROWTH_EVENT_NAME", ENGINE_BIND(&l, Listener::OnValue));
    varel::game::Messenger::DispatchEvent<int>("BENCH_GROWTH_EVENT_NAME", 1);
    for (auto& l : listeners)
      varel::game::Messenger::RemoveEventListener("BENCH_GROWTH_EVENT_NAME", ENGINE_BIND(&l, Listener::OnValue));
  }
  benchmark::DoNotOptimize(listeners.front().calls);
  CleanStart();
}
BENCHMARK(BM_BusGrowth)->Arg(1250)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same with one owner for all listeners (a screen registering many), removed one by one, then again
// cleared all at once by owner.
void BM_BusGrowthOneOwner(benchmark::State& state) {
  CleanStart();
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<Listener> listeners(n);
  int owner = 0;
  for (auto _ : state) {
    for (auto& l : listeners)
      varel::game::Messenger::AddEventListener("BENCH_GROWTH_EVENT_NAME", &owner, ENGINE_BIND(&l, Listener::OnValue));
    varel::game::Messenger::DispatchEvent<int>("BENCH_GROWTH_EVENT_NAME", 1);
    for (auto& l : listeners)
      varel::game::Messenger::RemoveEventListener("BENCH_GROWTH_EVENT_NAME", ENGINE_BIND(&l, Listener::OnValue));
    for (auto& l : listeners)
      varel::game::Messenger::AddEventListener("BENCH_GROWTH_EVENT_NAME", &owner, ENGINE_BIND(&l, Listener::OnValue));
    varel::game::Messenger::ClearListener(&owner);
  }
  benchmark::DoNotOptimize(listeners.front().calls);
  CleanStart();
}
BENCHMARK(BM_BusGrowthOneOwner)->Arg(1250)->Arg(10000)->Unit(benchmark::kMillisecond);

// n timers created, one frame run, then all removed one by one (in creation order).
void BM_TimerGrowth(benchmark::State& state) {
  CleanStart();
  auto manager = varel::game::TimerManager::Create(false);
  manager->Init();
  const int n = static_cast<int>(state.range(0));
  int ticks = 0;
  std::vector<std::shared_ptr<varel::game::BaseTimer>> made;
  for (auto _ : state) {
    made.clear();
    for (int i = 0; i < n; ++i) made.push_back(manager->CreateTimer(varel::game::CallBack<>([&ticks] { ++ticks; })));
    engine::loop::RunFrame(0.033f);
    for (auto& t : made) manager->RemoveTimer(t);
  }
  benchmark::DoNotOptimize(ticks);
  CleanStart();
}
BENCHMARK(BM_TimerGrowth)->Arg(1250)->Arg(10000)->Unit(benchmark::kMillisecond);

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
