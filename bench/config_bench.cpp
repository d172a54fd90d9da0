// Loading the config tables: the synthetic set of every table (tools/config_tables/make_synthetic.py,
// written into the build folder) through the loading run and its parse thread, then every row of every
// table built; beside it the same chain done with nlohmann-json, and simdjson's on-demand walk over every
// field as the limit.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "config/config_manager.h"
#include "config/data_config.h"
#include "config/text_db.h"
#include "core/main_thread_dispatcher.h"
#include "engine/loop/loop.h"

namespace {

using varel::game::ConfigManager;
using varel::game::DataConfig;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Set {
  std::map<std::string, std::string> files;  // url -> text
  std::string index;
  size_t bytes = 0;
};

const Set& Synthetic() {
  static Set set = [] {
    Set s;
    const std::string folder = std::string(VAREL_BINARY_DIR) + "/bench/config_tables";
    if (!std::filesystem::exists(folder + "/Config/DataConfig.json")) {
      const std::string command = "python3 " + std::string(VAREL_SOURCE_DIR) +
                                  "/tools/config_tables/make_synthetic.py " + VAREL_SOURCE_DIR + " " + folder;
      if (std::system(command.c_str()) != 0) return s;
    }
    s.index = ReadFile(folder + "/Config/DataConfig.json");
    const nlohmann::json index = nlohmann::json::parse(s.index);
    for (const auto& entry : index["config"]) {
      std::string url = entry["url"];
      s.files[url] = ReadFile(folder + "/" + url);
      s.bytes += s.files[url].size();
    }
    return s;
  }();
  return set;
}

void Fresh() {
  engine::ResetEngine();
  varel::game::ResetSingletons();
  ConfigManager::Create();
  ConfigManager::gi()->Init();
}

// The loading run over every file (fetched from memory), the parse thread's split, then GetAllData on
// every table.
void BM_ConfigLoadAndBuildAll(benchmark::State& state) {
  const Set& set = Synthetic();
  if (set.files.empty()) return state.SkipWithError("no synthetic set");
  size_t rows = 0;
  engine::ScopedSeam fetch(DataConfig::TextFetch, [&set](const std::string& url, DataConfig::FetchDone done) {
    // One copy with the parser's room, as the default fetch makes from the text asset.
    auto it = set.files.find(url);
    if (it == set.files.end()) return done(std::nullopt);
    std::string text;
    text.reserve(it->second.size() + DataConfig::kConfigTextPadding);
    text.append(it->second);
    done(std::move(text));
  });
  for (auto _ : state) {
    state.PauseTiming();
    Fresh();
    state.ResumeTiming();
    ConfigManager::gi()->JsonParse("DataConfig", set.index, {}, {});
    DataConfig::JoinWorker();
    rows = 0;
    for (auto& [name, entry] : ConfigManager::gi()->db_map) rows += entry.db->GetAllDataCount();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.bytes));
  state.counters["rows"] = double(rows);
  Fresh();
}
BENCHMARK(BM_ConfigLoadAndBuildAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same chain with nlohmann-json: parse each file, split it into row texts, build each row from its text
// by the same column rules.
void BM_ConfigNlohmannBaseline(benchmark::State& state) {
  const Set& set = Synthetic();
  if (set.files.empty()) return state.SkipWithError("no synthetic set");
  Fresh();
  std::map<std::string, const varel::game::TableInfo*> infos;
  for (auto& [name, entry] : ConfigManager::gi()->db_map) infos[name] = entry.type;
  std::vector<char> row(4096);
  size_t built = 0;
  for (auto _ : state) {
    built = 0;
    for (const auto& [url, text] : set.files) {
      const std::string name = url.substr(7, url.size() - 12);  // "Config/<name>.json"
      const varel::game::TableInfo& info = *infos.at(name);
      nlohmann::json file = nlohmann::json::parse(text);
      std::vector<std::string> texts;
      for (const auto& r : file[name]) texts.push_back(r.dump());
      for (const std::string& t : texts) {
        nlohmann::json parsed = nlohmann::json::parse(t);
        for (auto it = parsed.begin(); it != parsed.end(); ++it) {
          for (size_t c = 0; c < info.columnCount; ++c) {
            const auto& col = info.columns[c];
            if (col.name != it.key()) continue;
            char* at = row.data() + (c % 64) * 32;
            if (col.kind == varel::game::ColumnKind::Int) *reinterpret_cast<int*>(at) = it.value().get<int>();
            else if (col.kind == varel::game::ColumnKind::Float) *reinterpret_cast<float*>(at) = it.value().get<float>();
            else benchmark::DoNotOptimize(it.value().get<std::string>());
            break;
          }
        }
        ++built;
      }
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.bytes));
  state.counters["rows"] = double(built);
  Fresh();
}
BENCHMARK(BM_ConfigNlohmannBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// simdjson's on-demand walk reading every field of every row once: what reading the set can cost at least.
void BM_ConfigOnDemandWalk(benchmark::State& state) {
  const Set& set = Synthetic();
  if (set.files.empty()) return state.SkipWithError("no synthetic set");
  std::vector<simdjson::padded_string> padded;
  std::vector<std::string> names;
  for (const auto& [url, text] : set.files) {
    padded.emplace_back(text);
    names.push_back(url.substr(7, url.size() - 12));
  }
  simdjson::ondemand::parser parser;
  size_t fields = 0;
  for (auto _ : state) {
    fields = 0;
    for (size_t i = 0; i < padded.size(); ++i) {
      auto doc = parser.iterate(padded[i]);
      for (auto r : doc[names[i]].get_array()) {
        for (auto field : r.get_object()) {
          auto value = field.value();
          switch (value.type().value()) {
            case simdjson::ondemand::json_type::number: benchmark::DoNotOptimize(value.get_double().value()); break;
            case simdjson::ondemand::json_type::string: benchmark::DoNotOptimize(value.get_string().value()); break;
            default: break;
          }
          ++fields;
        }
      }
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.bytes));
  state.counters["fields"] = double(fields);
}
BENCHMARK(BM_ConfigOnDemandWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

// A row already built, by id.
void BM_ConfigGetDataByIdBuilt(benchmark::State& state) {
  Fresh();
  varel::game::TextDB::gi()->Init(R"({"Text": [{"Id": 2354, "Text": "x"}, {"Id": 7, "Text": "y"}]})");
  auto db = varel::game::TextDB::gi();
  db->GetDataById(2354);
  for (auto _ : state) benchmark::DoNotOptimize(db->GetDataById(2354));
  Fresh();
}
BENCHMARK(BM_ConfigGetDataByIdBuilt);

}  // namespace
