// 1,000 small files through the five download lanes from a local content host; the resource cache's hit path;
// reading and writing a resource list of 300,000 entries.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "core/singleton.h"
#include "engine/crypto/crypto.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/loop/loop.h"
#include "engine/platform/app.h"
#include "resources/resource_manager.h"
#include "tools/content_host.h"

namespace {

namespace fs = std::filesystem;

// Runs at both ends of a Setup, so that neither engine state nor singletons pass from one
// benchmark to the next.
void CleanStart() {
  engine::ResetEngine();
  varel::game::ResetSingletons();
}

// Creates the missing parent directories and replaces an existing file. The temporary stream
// closes at the end of the statement, so the bytes are written out before the caller goes on.
void Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The process id in the root keeps concurrent runs apart. Setups within one process share the
// path, so it is removed both before and after use. The members are initialised in the order
// declared, and builtIn and hostRoot need root first.
struct Setup {
  std::string root = (fs::temp_directory_path() / ("varel_res_bench_" + std::to_string(::getpid()))).string();
  std::string builtIn = root + "/BuiltIn", hostRoot = root + "/host";
  std::unique_ptr<varel::tools::ContentHost> host;
  varel::game::ResourceManager* manager = nullptr;

  Setup() {
    CleanStart();
    fs::remove_all(root);
    // The host must exist before GameSetting.asset is written, because its URL goes into that
    // file.
    host = std::make_unique<varel::tools::ContentHost>(hostRoot);
    host->Start();
    Write(builtIn + "/ScriptableObjects/GameSetting.asset",
          R"({"$type": "GameSetting", "CDN_ADDRESS": ")" + host->Url() + R"(", "NET_ASSETS": "NetAssets"})");
    Write(builtIn + "/Config/Base.json", R"({"a": 1})");
    // Starts from the current settings, so that only dataRoot changes.
    engine::AppSettings settings = engine::app::Settings();
    settings.dataRoot = root + "/data";
    engine::app::Configure(settings);
    engine::resources::SetRoot(builtIn);
    manager = varel::game::ResourceManager::Create(true).get();
    manager->Init();
  }
  // The host stops before its directory is removed, and the singletons are reset while the files
  // are still there.
  ~Setup() {
    host->Stop();
    CleanStart();
    fs::remove_all(root);
  }
};

void BM_FilesThroughTheFiveLanes(benchmark::State& state) {
  Setup s;
  const int count = static_cast<int>(state.range(0));
  std::vector<varel::game::ResPair> pairs;
  for (int i = 0; i < count; ++i) {
    // The number makes each file's content, and so its MD5, different: file 0 has 6 + 200 = 206
    // bytes, file 999 has 208.
    const std::string bytes = "file " + std::to_string(i) + std::string(200, 'x');
    varel::game::ResInfo info;
    info.ver = 1;
    info.md5 = engine::crypto::Md5Hex(bytes);
    info.len = static_cast<int64_t>(bytes.size());
    pairs.emplace_back("Bench/F" + std::to_string(i) + ".json", info);
    // The manager itself names the file from its pair, so the host holds it under the name the
    // manager derives.
    Write(s.hostRoot + "/NetAssets/Packages/Android/" + s.manager->GetNeedLoadRes(pairs.back()), bytes);
  }
  // The on-demand path: the update list names every file, nothing is cached yet.
  varel::game::ResList update;
  std::vector<std::string> names;
  for (const auto& p : pairs) {
    update.Set(p.first, p.second);
    names.push_back(p.first);
  }
  Write(varel::game::ResourceManager::PERSISTENT_HEADER + "ResUpdate.v.json", update.Dump());
  engine::ManualDriver driver(1.0f / 30);
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass has to download again, so the files, the saved record and the list in memory are
    // all cleared, untimed.
    fs::remove_all(varel::game::ResourceManager::PERSISTENT_HEADER + "NetAssets/Bench");
    fs::remove(varel::game::ResourceManager::PERSISTENT_HEADER + "ResLoadedInfo.json");
    s.manager->localResLoadedInfo = std::make_shared<varel::game::ResList>();
    state.ResumeTiming();
    bool done = false;
    int loaded = 0;
    // The first callback calls start at once, so the download waits for no confirmation.
    s.manager->LoadNetRes(names,
                          varel::game::CallBack<float, varel::game::CallBack<>>(
                              [](float, varel::game::CallBack<> start) { start(); }),
                          {},
                          varel::game::ResourceManager::HotCompletedHandler(
                              [&](std::shared_ptr<std::vector<varel::game::ResPair>>, int n) {
                                done = true;
                                loaded = n;
                              }));
    // The handler writes to plain locals through references, so it must run on this thread, and
    // the loop has to outlast it. The sleep leaves time to the download threads but counts in the
    // result.
    while (!done) {
      driver.Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (loaded != count) state.SkipWithError("not every file arrived");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FilesThroughTheFiveLanes)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CacheHit(benchmark::State& state) {
  Setup s;
  // Loaded once before timing, so that the loop measures repeated loads only.
  auto* first = s.manager->LoadResources<engine::TextAsset>("Config/Base.json");
  for (auto _ : state) benchmark::DoNotOptimize(s.manager->LoadResources<engine::TextAsset>("Config/Base.json"));
  benchmark::DoNotOptimize(first);
}
BENCHMARK(BM_CacheHit);

// A resource list of state.range(0) entries as the hot update stores it (indented, about 160 bytes an entry):
// read, then written back.
std::string LongList(int count) {
  varel::game::ResList list;
  varel::game::ResInfo info;
  info.ver = 3;
  info.packageVer = "1.0.2";
  info.resType = 2;
  info.md5 = "0123456789abcdef0123456789abcdef";
  info.len = 123456;
  // Multiplying by 7919 scatters the names out of numeric order: with 300,000 entries, i = 1 gives
  // P7919 and i = 38 gives 300,922 % 300,000 = P922. No name repeats as long as count is not a
  // multiple of the prime 7919. The 64-bit cast is needed because the last product, 2,375,692,081,
  // exceeds a 32-bit int.
  for (int i = 0; i < count; ++i)
    list.Set("Prefabs/UI/Panels/P" + std::to_string(static_cast<int64_t>(i) * 7919 % count) + ".prefab", info);
  return list.Dump();
}

void BM_ResListParse(benchmark::State& state) {
  const std::string text = LongList(static_cast<int>(state.range(0)));
  // The parsed list is a temporary, so the time includes destroying it.
  for (auto _ : state) benchmark::DoNotOptimize(varel::game::ResList::Parse(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ResListParse)->Arg(300000)->Unit(benchmark::kMillisecond);

void BM_ResListDump(benchmark::State& state) {
  // Building and parsing the text happen before the loop; only Dump is timed.
  const varel::game::ResList list = varel::game::ResList::Parse(LongList(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(list.Dump());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResListDump)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
