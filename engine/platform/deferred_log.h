#pragma once
// Log lines made while a platform lock is held, written once it is released: a log listener (the crash
// agent) may call back into the same service, and must find it unlocked.
//
// Declare it before the lock guard, so that the guard is released first:
//   DeferredLog log;
//   std::lock_guard lock(mutex);
//   log.Error("...");
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"

namespace engine::platform_files {

class DeferredLog {
 public:
  DeferredLog() = default;
  DeferredLog(const DeferredLog&) = delete;
  DeferredLog& operator=(const DeferredLog&) = delete;
  ~DeferredLog() {
    for (auto& [level, text] : lines_) {
      try {
        console::Write(level, text);
      } catch (...) {
        // A listener that throws must not take the caller down from a destructor.
      }
    }
  }
  void Warning(std::string text) { lines_.emplace_back(LogLevel::Warning, std::move(text)); }
  void Error(std::string text) { lines_.emplace_back(LogLevel::Error, std::move(text)); }

 private:
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

}  // namespace engine::platform_files
