#pragma once
// The engine's console log: levelled lines, a global switch, listeners, and a capture for tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : uint8_t { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

namespace console {
void Write(LogLevel level, std::string_view text);
inline void Log(std::string_view text) { Write(LogLevel::Info, text); }
inline void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
inline void Error(std::string_view text) { Write(LogLevel::Error, text); }

// When off, nothing is written and no listener is told.
void SetEnabled(bool on);
bool Enabled();
// Lines below this level are dropped.
void SetMinLevel(LogLevel level);
LogLevel MinLevel();
// Echo to standard error (on for the client, off under tests by default).
void SetEcho(bool on);

using Listener = std::function<void(const LogEntry&)>;
int AddListener(Listener listener);
void RemoveListener(int id);
// Back to the defaults (enabled, every level, no listeners); echo stays as set.
void Reset();
}  // namespace console

// Records every line written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  size_t Count(LogLevel level) const;
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  void Clear();

 private:
  struct State;
  // Shared with the listener: a line written on another thread may reach it after the capture has gone.
  std::shared_ptr<State> state_;
  int listener_ = 0;
};

}  // namespace engine
