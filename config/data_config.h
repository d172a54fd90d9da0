#pragma once
// Loading the config tables: the boot file names the table index, the index lists the table files, which are
// fetched one at a time on the main thread and parsed, as they arrive, on the "ConfigParse" thread.
// "LOAD_CONFIG_COMPLETED" (true) is raised once the last file is fetched, and one "PARSE_CONFIG" record per
// file once it is handled; tables are read only after the record whose curParse equals parseCount.
//
// A file that fails (not fetched, empty, not deciphered or parsed, no such table) is logged, counted like
// the others and listed in the records' `failed`, so a run always ends; a run with failures leaves later
// runs free to parse again (a retry loads what is missing, the tables loaded stay as they are).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/test_seam.h"

namespace varel::game {

struct ParseModel {
  std::string configName;
  std::string content;
  // Why the file has no content to parse; empty when it was fetched.
  std::string failure;
};

struct ParseProgress {
  int curParse = 0;
  int parseCount = 0;
  // "name: reason" for each file of the run that failed so far, in index order.
  std::vector<std::string> failed;

  // curParse / parseCount; 1 for an empty index.
  float GetProgress() const;
  bool IsLast() const { return curParse == parseCount; }
};

class DataConfig {
 public:
  using ProgressHandler = std::function<void(const std::string& text, float fraction)>;
  // A text asset's fetch answers with its text, or nullopt when it failed, inside the call or later, on the
  // main thread.
  using FetchDone = std::function<void(std::optional<std::string> text)>;

  static constexpr const char* kBootFile = "Config/Base.json";
  // Spare capacity a fetched table text needs past its end to be parsed in place (a text with less is
  // copied once more).
  static constexpr size_t kConfigTextPadding = 64;

  // Empty, the fetch goes through the resource manager (core's asset source) and answers at once; tests and
  // benchmarks that feed the tables themselves set it for their scope.
  static engine::TestSeam<void(const std::string& url, FetchDone done)> TextFetch;

  // Fetches the boot file and the index it names, then starts a load run through ConfigManager::JsonParse.
  // `failed` (may be empty) gets the reason when the boot file or the index cannot be fetched or read; no
  // run starts then.
  static void Start(ProgressHandler progressHandler, std::function<void(const std::string& reason)> failed);

  // Starts a load run of the index text `json`; completedHandler is accepted and never called. ConfigError
  // for an index that is not an object with a "config" list of {name, url} entries.
  static void Parse(const std::string& json, ProgressHandler progressHandler, std::function<void()> completedHandler);

  // Whether a run has parsed all its files without a failure; later runs then count files but parse none.
  static bool IsParseCompleted();
  // Waits until the last run's parse thread has ended (tests, tools); the fetches must be done.
  static void JoinWorker();
};

}  // namespace varel::game
