// The battle benchmarks' battles for callgrind, so that instruction counts can be compared before and after
// a change whatever the machine's load:
//   valgrind --tool=callgrind --instr-atstart=no bench/battle_profile skill 3
// (cases: skill, fixed; the count of battles after a first one that warms the caches; instrumentation covers
// those battles only). It prints the actions and frames of a battle, the mean wall-clock time of one and the
// MD5 of the last one's combat records, which the same battle must always give.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench/battle_setups.h"
#include "engine/crypto/crypto.h"
#include "proto/logic.pb.h"

int main(int argc, char** argv) {
  using namespace varel::game;
  const std::string which = argc > 1 ? argv[1] : "skill";
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  if (which != "skill" && which != "fixed") {
    std::fprintf(stderr, "usage: battle_profile [skill|fixed] [battles]\n");
    return 2;
  }
  bench::BattleBenchScope scope;
  const bool skill = which == "skill";
  std::optional<bench::FixedCasts> fixedCasts;
  if (skill)
    bench::SkillSystemBattle();
  else
    bench::FixedDamageBattle(fixedCasts);
  void (*onStart)() = skill ? testing::GiveStartBuffs : nullptr;
  engine::ManualDriver driver{0.1f};
  std::string first, last;
  auto digestInto = [](std::string& digest) {
    return [&digest] {
      std::string bytes;
      for (const auto& record : BattleRuntimeMgr::gi()->GetAllCombatInfos()) bytes += record.SerializeAsString();
      digest = engine::crypto::Md5Hex(bytes);
    };
  };
  int frames = 0;
  const int rounds = headless::OneWaveBattle(driver, frames, onStart, digestInto(first));
  double total = 0;
  for (int i = 0; i < count; ++i) {
    int f = 0;
    CALLGRIND_START_INSTRUMENTATION;
    const auto start = std::chrono::steady_clock::now();
    headless::OneWaveBattle(driver, f, onStart);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    CALLGRIND_STOP_INSTRUMENTATION;
  }
  int f = 0;
  headless::OneWaveBattle(driver, f, onStart, digestInto(last));
  std::printf("%s: %d actions, %d frames a battle; %.3f ms a battle over %d; records %s%s\n", which.c_str(), rounds,
              frames, total / count, count, first.c_str(), first == last ? "" : (", then " + last).c_str());
  return 0;
}
