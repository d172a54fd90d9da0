// Whole 5 v 5 battles run headless on a fixed frame step (seed 1, logging off), one after another for two
// seconds: actions (rounds) and frames per second of wall time. One run uses the fixed-damage cast, the
// other the skill system with the client's normal-attack graph and buffs of several families on the units.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "bench/battle_setups.h"

namespace {

using namespace varel::game;

// Battles one after another for the benchmark's time; battles, rounds and frames per second as counters.
void MeasureBattles(benchmark::State& state, void (*onStart)() = nullptr) {
  engine::ManualDriver driver{0.1f};
  int64_t rounds = 0, frames = 0, battles = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int f = 0;
    rounds += headless::OneWaveBattle(driver, f, onStart);
    frames += f;
    ++battles;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  state.counters["battles"] = static_cast<double>(battles);
  state.counters["rounds/s"] = rounds / seconds;
  state.counters["frames/s"] = frames / seconds;
}

void BM_HeadlessBattle(benchmark::State& state) {
  bench::BattleBenchScope scope;
  std::optional<bench::FixedCasts> casts;
  bench::FixedDamageBattle(casts);
  MeasureBattles(state);
}
BENCHMARK(BM_HeadlessBattle)->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_HeadlessBattleSkillSystem(benchmark::State& state) {
  bench::BattleBenchScope scope;
  bench::SkillSystemBattle();
  MeasureBattles(state, testing::GiveStartBuffs);
}
BENCHMARK(BM_HeadlessBattleSkillSystem)->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
