#include "core/logger.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/platform/app.h"

namespace varel::game {

namespace {

namespace fs = std::filesystem;

// A fresh engine is a fresh start: the markers are read again by the next Init.
const int kResetLogger = engine::loop::AddResetHandler([] {
  Logger::Enable = false;
  Logger::LogToFile = false;
  LogHelper::isEnable = false;
  LogHelper::autoUpdate = true;
  LogHelper::infos.clear();
});

constexpr char kBom[] = "\xEF\xBB\xBF";

std::mutex& FileLock() {
  static std::mutex lock;
  return lock;
}
// Set while the file cannot be written, so that a broken disk is reported once, not at every line.
bool g_fileFailing = false;

bool MarkerExists(const char* name) {
  std::error_code ec;
  return fs::exists(engine::app::PersistentDataPath() + name, ec);
}

// Throws std::system_error on failure; the caller decides what a failure means.
void AppendToFile(const std::string& path, const std::string& previous, const std::string& line) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (!ec && size > 0 && size + line.size() > static_cast<uintmax_t>(Logger::kMaxFileBytes)) {
    fs::rename(path, previous);  // replaces the older previous file
  }
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) throw std::system_error(errno, std::generic_category(), "open " + path);
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  long at = ok ? std::ftell(file) : -1;
  ok = at >= 0;
  if (ok && at == 0) ok = std::fwrite(kBom, 1, 3, file) == 3;
  if (ok) ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  if (ok) ok = std::fflush(file) == 0;
  int err = ok ? 0 : errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) throw std::system_error(err ? err : EIO, std::generic_category(), "write " + path);
}

void WriteFileLine(const std::string& line) {
  std::lock_guard<std::mutex> hold(FileLock());
  try {
    AppendToFile(Logger::LogFilePath(), Logger::PreviousLogFilePath(), line);
    g_fileFailing = false;
  } catch (const std::exception& e) {
    // The log must never take the game down with it.
    if (!g_fileFailing) engine::console::Warning(fmt::format("Logger: can't write the log file: {}", e.what()));
    g_fileFailing = true;
  }
}

void Write(engine::LogLevel level, const char* marker, std::string_view message) {
  if (!Logger::Enable) return;
  engine::console::Write(level, message);
  if (!Logger::LogToFile) return;
  WriteFileLine(fmt::format("[{}]{}{}\n", Logger::TimeText(), marker, message));
}

}  // namespace

void Logger::Init() {
  Enable = MarkerExists("/logger.enable");
  LogToFile = MarkerExists("/logger.file");
}

void Logger::Log(std::string_view message) { Write(engine::LogLevel::Info, "", message); }
void Logger::LogWarning(std::string_view message) { Write(engine::LogLevel::Warning, "---", message); }
void Logger::LogError(std::string_view message) { Write(engine::LogLevel::Error, "===", message); }

std::string Logger::TimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  return fmt::format("{}/{}/{} {}:{:02}:{:02} {}", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, hour,
                     local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
}

std::string Logger::LogFilePath() { return engine::app::PersistentDataPath() + "/" + kLogFile; }
std::string Logger::PreviousLogFilePath() { return engine::app::PersistentDataPath() + "/" + kPreviousLogFile; }

void LogHelper::Log(const std::string& info, const std::string& color) {
  if (!isEnable) return;
  infos.push_back(InfoModel{info, color});
}

void LogHelper::LogError(const std::string& info) { Log(info, "FF0000"); }

void LogHelper::isShow(bool value) {
  _isShow = value;
  Messenger::DispatchEvent<bool>("LOG_SHOW", value);
}

std::string LogHelper::GetStackTraceModelName() {
  void* frames[64];
  int count = backtrace(frames, 64);
  std::string text;
  // The first frame is this function itself.
  for (int i = 1; i < count; ++i) {
    std::string fullName, function;
    Dl_info info{};
    if (dladdr(frames[i], &info) && info.dli_sname) {
      int status = 0;
      char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
      std::string name = status == 0 && demangled ? demangled : info.dli_sname;
      std::free(demangled);
      // "ns::Type::Method(args)": the declaring type, then the method.
      auto paren = name.find('(');
      std::string head = name.substr(0, paren);
      auto colon = head.rfind("::");
      if (colon == std::string::npos) {
        function = head;
      } else {
        fullName = head.substr(0, colon);
        function = head.substr(colon + 2);
      }
    }
    text += " FileName=\n Fullname=" + fullName + "\n Function=" + function + "\n FileLineNo=0\n " +
            std::string(50, '-') + "\n";
  }
  text += "\n<color=#00FF00>" + std::string(33, '#') + "</color>\n";
  return text;
}

}  // namespace varel::game
