/*
 * Loads the config tables in a run with two sides: texts are fetched one after another, and a
 * worker thread parses them as they arrive. Start reads the boot file, then the index it names,
 * and passes that through ConfigManager to Parse. Each fetched text, or the reason it is missing,
 * goes through a locked queue to the worker, which loads the table and posts progress. A new run
 * first stops and joins the previous worker. Completion of fetching and of parsing are announced
 * separately.
 */
#include "config/data_config.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "config/base_db.h"
#include "config/config_cipher.h"
#include "config/config_joins.h"
#include "config/config_manager.h"
#include "config/config_resets.h"
#include "core/main_thread_dispatcher.h"
#include "core/managed_assets.h"
#include "core/messenger.h"
#include "engine/assets/assets.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"

namespace varel::game {

namespace {

// The name is the table's key in ConfigManager; the url is what gets fetched.
struct Entry {
  std::string name;
  std::string url;
};

// One load run. The main thread owns the fetch side; the queue is shared with the worker under its lock.
struct Run {
  DataConfig::ProgressHandler progressHandler;
  std::string info;
  int curLoad = 0;
  // Set before the worker starts and not changed later, so the worker reads it without the lock.
  int loadCount = 0;
  // Entries not yet completed. The front one is being fetched and is removed only when its answer
  // arrives.
  std::deque<Entry> configs;
  bool pending = false;  // a fetch is in flight
  bool inLoop = false;   // the fetch loop is on the stack (a fetch that answers at once returns to it)
  // Taken when the run starts, so the worker keeps the manager alive and need not look up the
  // singleton.
  std::shared_ptr<ConfigManager> manager;

  // Guards parseModels and abandoned, the two members that change while both threads use them.
  std::mutex lock;
  std::condition_variable ready;
  std::deque<ParseModel> parseModels;
  bool abandoned = false;  // a later run took over, or the process ends
};

// Set by the worker after a run without failures and read from other threads, hence atomic. While
// it is true, later runs count their tables but don't parse them.
std::atomic<bool> isParseCompleted{false};

// The parse thread of the last run, joined before the next run starts and when the process ends.
struct WorkerSlot {
  std::thread thread;
  std::shared_ptr<Run> run;

  // Asks the worker to stop and waits for it. A table already being parsed is finished first;
  // those still queued are dropped.
  void Finish() {
    if (run) {
      std::lock_guard<std::mutex> hold(run->lock);
      // Set under the lock so the worker can't miss it between testing its condition and going to
      // sleep.
      run->abandoned = true;
    }
    if (run) run->ready.notify_all();
    if (thread.joinable()) thread.join();
    run.reset();
  }
  // Destroying a std::thread that is still joinable ends the process, so the join has to come
  // first.
  ~WorkerSlot() { Finish(); }
};

WorkerSlot& Worker() {
  static WorkerSlot slot;
  return slot;
}

// Answers through done, with nullopt for a text that can't be had. The asset path answers before
// returning; a TextFetch may answer later.
void FetchText(const std::string& url, DataConfig::FetchDone done) {
  if (DataConfig::TextFetch) {
    DataConfig::TextFetch(url, std::move(done));
    return;
  }
  // The cast gives null both for a missing asset and for one of another type.
  auto* asset = dynamic_cast<engine::TextAsset*>(LoadManagedAsset(url, typeid(engine::TextAsset)));
  if (!asset) return done(std::nullopt);
  // With room for the parser's read-ahead, so the table keeps this copy as it is.
  std::string text;
  text.reserve(asset->text().size() + DataConfig::kConfigTextPadding);
  text.append(asset->text());
  done(std::move(text));
}

// The event carries its own copy, so the worker can go on changing its progress while the event
// waits in the queue.
void Post(ParseProgress progress) {
  MainThreadDispatcher::Enqueue([progress = std::move(progress)] {
    Messenger::DispatchEvent<ParseProgress>("PARSE_CONFIG", progress);
  });
}

// The worker's body. It expects exactly one model per index entry, failed fetches included; with
// fewer it would wait until abandoned.
void Work(std::shared_ptr<Run> run) {
  pthread_setname_np(pthread_self(), "ConfigParse");
  ParseProgress progress;
  progress.parseCount = run->loadCount;
  // An empty index never enters the loop, so this single post reports the end; GetProgress gives 1
  // for it.
  if (run->loadCount == 0) Post(progress);
  for (int i = 1; i <= run->loadCount; ++i) {
    ParseModel model;
    {
      std::unique_lock<std::mutex> hold(run->lock);
      // The condition is tested before sleeping and after each wake-up, so a model queued earlier
      // or a wake-up without cause does no harm.
      run->ready.wait(hold, [&] { return run->abandoned || !run->parseModels.empty(); });
      if (run->abandoned) return;
      // Moved out under the lock and parsed after its release, so fetching can go on queuing
      // during a long parse.
      model = std::move(run->parseModels.front());
      run->parseModels.pop_front();
    }
    std::string failure = model.failure;
    if (failure.empty() && !isParseCompleted) {
      try {
        if (!run->manager) throw ConfigError("no config manager");
        run->manager->DataConfigParse(model.configName, DecryptString(std::move(model.content)));
      } catch (const std::exception& e) {
        // One bad table doesn't stop the run: its reason is kept and the loop goes on.
        failure = e.what();
      }
    }
    if (!failure.empty()) {
      engine::console::Error(fmt::format("配置表 {} 解析失败: {}", model.configName, failure));
      // The list grows through the run, so each later post also names the earlier failures.
      progress.failed.push_back(model.configName + ": " + failure);
    }
    progress.curParse = i;
    Post(progress);
  }
  engine::console::Log("解析本地配置完毕.");
  // A single failure leaves the flag false, so another run tries again; accessors that already
  // hold a table ignore the second Init.
  if (progress.failed.empty()) isParseCompleted = true;
}

void FetchLoop(const std::shared_ptr<Run>& run);

// Takes the answer for the front entry, whether it came during the fetch call or later. It reports
// progress, queues a model and moves the run on.
void Completed(const std::shared_ptr<Run>& run, const Entry& entry, std::optional<std::string> text) {
  if (!run->pending) return;  // a second answer to one fetch
  run->pending = false;
  run->curLoad += 1;
  // With the second of four files this shows "(2/4)" and 0.5. An answer implies at least one
  // entry, so the division is never by zero.
  if (run->progressHandler)
    run->progressHandler(fmt::format("{}({}/{})", run->info, run->curLoad, run->loadCount),
                         static_cast<float>(run->curLoad) / static_cast<float>(run->loadCount));
  ParseModel model{entry.name, {}, {}};
  // A failed fetch still queues a model carrying the reason, which keeps the worker's count right.
  if (!text) model.failure = "the file " + entry.url + " could not be fetched";
  else if (text->empty()) model.failure = "the file " + entry.url + " is empty";
  else model.content = std::move(*text);
  {
    std::lock_guard<std::mutex> hold(run->lock);
    run->parseModels.push_back(std::move(model));
  }
  run->ready.notify_one();
  // Says that the last text was fetched; the worker may still be parsing.
  if (run->curLoad == run->loadCount) {
    engine::console::Log("加载本地配置完毕.");
    Messenger::DispatchEvent<bool>("LOAD_CONFIG_COMPLETED", true);
  }
  if (!run->configs.empty()) run->configs.pop_front();
  // Inside the loop, returning is enough to reach the next entry. Calling the loop from here each
  // time would nest one level per file when fetches answer at once.
  if (!run->inLoop) FetchLoop(run);
}

// Starts one fetch at a time in index order and leaves when a fetch has not answered yet.
void FetchLoop(const std::shared_ptr<Run>& run) {
  run->inLoop = true;
  while (!run->configs.empty()) {
    // A copy, because Completed removes the front entry while this one is still in use.
    Entry entry = run->configs.front();
    // Must be set before the call, as the answer may arrive within it and Completed ignores
    // answers when nothing is pending.
    run->pending = true;
    try {
      FetchText(entry.url, [run, entry](std::optional<std::string> text) { Completed(run, entry, std::move(text)); });
    } catch (const std::exception& e) {
      engine::console::Error("fetching " + entry.url + ": " + e.what());
      // If the fetch answered before it threw, pending is already false and this call does
      // nothing.
      Completed(run, entry, std::nullopt);
    }
    if (run->pending) break;  // answers later; its completion goes on from there
  }
  run->inLoop = false;
}

// Takes {"config":[{"name":"A","url":"a.json"}]} as one entry. A single bad entry rejects the
// whole list, so no run starts on part of an index.
std::vector<Entry> ReadEntries(const nlohmann::json& index, const std::string& what) {
  auto list = index.is_object() ? index.find("config") : index.end();
  if (!index.is_object() || list == index.end() || !list->is_array())
    throw ConfigError(what + ": no \"config\" list");
  std::vector<Entry> entries;
  for (const nlohmann::json& item : *list) {
    auto name = item.is_object() ? item.find("name") : item.end();
    auto url = item.is_object() ? item.find("url") : item.end();
    if (!item.is_object() || name == item.end() || url == item.end() || !name->is_string() || !url->is_string())
      throw ConfigError(what + ": an entry without a name or url: " + item.dump());
    entries.push_back(Entry{name->get<std::string>(), url->get<std::string>()});
  }
  return entries;
}

}  // namespace

float ParseProgress::GetProgress() const {
  // Three of four tables give 0.75; no tables count as finished, which also avoids dividing by
  // zero.
  return parseCount == 0 ? 1.0f : static_cast<float>(curParse) / static_cast<float>(parseCount);
}

engine::TestSeam<void(const std::string& url, DataConfig::FetchDone done)> DataConfig::TextFetch;

bool DataConfig::IsParseCompleted() { return isParseCompleted; }
// Waits for the worker to end by itself, unlike Finish, which abandons the run. Call it only when
// the remaining fetches don't depend on this thread, or the wait has no end.
void DataConfig::JoinWorker() {
  WorkerSlot& slot = Worker();
  if (slot.thread.joinable()) slot.thread.join();
  slot.run.reset();
}

void DataConfig::Parse(const std::string& json, ProgressHandler progressHandler, std::function<void()>) {
  // Read before anything is touched, so a bad index throws and leaves an earlier run as it was.
  std::vector<Entry> entries = ReadEntries(nlohmann::json::parse(json, nullptr, false), "the table index");
  auto run = std::make_shared<Run>();
  run->progressHandler = std::move(progressHandler);
  run->loadCount = static_cast<int>(entries.size());
  const auto& loadingText = ConfigJoins::Get().loadingText;
  run->info = loadingText ? loadingText() : "加载配置文件";
  run->manager = ConfigManager::gi();
  if (run->progressHandler) run->progressHandler(fmt::format("{}(0/{})", run->info, run->loadCount), 0.0f);

  WorkerSlot& slot = Worker();
  // The old thread must be joined first: assigning to a std::thread that is still joinable ends
  // the process.
  slot.Finish();
  slot.run = run;
  // Started before the first fetch, so parsing overlaps with fetching; until then the worker
  // sleeps on the empty queue.
  slot.thread = std::thread(Work, run);

  run->configs.assign(entries.begin(), entries.end());
  // Without entries Completed is never called, so the fetch side's end is announced here.
  if (entries.empty()) {
    engine::console::Log("加载本地配置完毕.");
    Messenger::DispatchEvent<bool>("LOAD_CONFIG_COMPLETED", true);
    return;
  }
  FetchLoop(run);
}

// The failed handler hears of problems up to the start of the run. Tables that fail later are
// reported in ParseProgress instead.
void DataConfig::Start(ProgressHandler progressHandler, std::function<void(const std::string& reason)> failed) {
  auto fail = [failed](const std::string& reason) {
    engine::console::Error("配置加载失败: " + reason);
    if (failed) failed(reason);
  };
  // Reads a fetched config text (deciphered when needed) as JSON; the reason is given when it can't be.
  auto read = [](const std::string& url, std::optional<std::string> text, std::string& reason) -> nlohmann::json {
    if (!text || text->empty()) {
      reason = url + (text ? " is empty" : " could not be fetched");
      return {};
    }
    try {
      nlohmann::json parsed = nlohmann::json::parse(DecryptString(std::move(*text)), nullptr, false);
      if (parsed.is_object()) return parsed;
      reason = url + " is not a JSON object";
    } catch (const std::exception& e) {
      reason = url + ": " + e.what();
    }
    return {};
  };
  // The callbacks capture by value because a fetch may answer after Start has returned.
  FetchText(kBootFile, [=](std::optional<std::string> bootText) {
    std::string reason;
    nlohmann::json boot = read(kBootFile, std::move(bootText), reason);
    // The reason decides, not the object, since an empty object is a valid result.
    if (!reason.empty()) return fail(reason);
    const nlohmann::json* load = boot.contains("load") ? &boot["load"] : nullptr;
    std::vector<Entry> entries;
    try {
      if (!load) throw ConfigError(std::string(kBootFile) + ": no \"load\" object");
      entries = ReadEntries(*load, kBootFile);
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    if (entries.empty()) return fail(std::string(kBootFile) + " names no table index");
    Entry first = entries.front();  // only the first entry counts
    FetchText(first.url, [=](std::optional<std::string> indexText) {
      std::string why;
      nlohmann::json index = read(first.url, std::move(indexText), why);
      if (!why.empty()) return fail(why);
      if (first.name != "DataConfig") return fail(std::string(kBootFile) + " names " + first.name + ", not DataConfig");
      try {
        auto manager = ConfigManager::gi();
        if (!manager) throw ConfigError("no config manager");
        // The index goes on as plain text, already deciphered by read. Errors thrown before the
        // worker takes over are caught here.
        manager->JsonParse(first.name, index.dump(), progressHandler, {});
      } catch (const std::exception& e) {
        fail(e.what());
      }
    });
  });
}

}  // namespace varel::game

namespace varel::game::resets {
// Tests start clean: the run state goes with the engine's reset.
void DataConfigRun() {
  engine::loop::AddResetHandler(
      [] {
        // The worker is joined before the flag is cleared; in the other order a run just ending
        // could set it again.
        Worker().Finish();
        isParseCompleted = false;
      },
      engine::loop::ResetStage::AfterObjects);
}
}  // namespace varel::game::resets
