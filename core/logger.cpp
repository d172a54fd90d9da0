/*
 * Writes the game log to the console and a size-limited file, and feeds an on-screen log window.
 * Logger's calls meet in one Write function, which tests the switches and then appends to the file
 * under a lock. LogHelper's static calls either queue an entry for the window's next frame or
 * build a row at once, and both ways depend on the row template and list that the window stores in
 * its first frame. Show, touch and clear requests reach the window through Messenger. The
 * switches, queue and window references are static, and a reset handler puts them back.
 */
#include "core/logger.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/core_resets.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/platform/app.h"
#include "engine/platform/files.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"

ENGINE_REGISTER(varel::game::TextRenderer, engine::Component) {
  using T = varel::game::TextRenderer;
  t.Field("log", &T::log);
  t.Field("logRect", &T::logRect);
  t.Field("holder", &T::holder);
  t.Field("content", &T::content);
}

ENGINE_REGISTER(varel::game::LogHelper, engine::Component) {
  using T = varel::game::LogHelper;
  t.Field("itemRenderer", &T::itemRenderer);
  t.Field("scrollRect", &T::scrollRect);
  t.Field("content", &T::content);
}

namespace varel::game {

namespace {

namespace fs = std::filesystem;

// A fresh engine is a fresh start: the markers are read again by the next Init.
const auto kResetLogger = [] {
  Logger::Enable = false;
  Logger::LogToFile = false;
  LogHelper::isEnable = false;
  LogHelper::autoUpdate = true;
  LogHelper::infos.clear();
  // Once the template and the list are dropped, MakeRow throws until a window has its first frame
  // again.
  LogHelper::_rendererPrefab.reset();
  LogHelper::_content.reset();
  LogHelper::_isShow = false;
};

// The UTF-8 byte order mark, written only at the start of an empty log file.
constexpr char kBom[] = "\xEF\xBB\xBF";

// Made on first use, so logging works even before this file's other statics are set up.
std::mutex& FileLock() {
  static std::mutex lock;
  return lock;
}
// Set while the file cannot be written, so that a broken disk is reported once, not at every line.
bool g_fileFailing = false;

bool MarkerExists(const char* name) {
  std::error_code ec;
  // With the error code overload, a failed lookup counts as "no marker" and doesn't throw. The
  // name must bring its own leading slash.
  return fs::exists(engine::app::PersistentDataPath() + name, ec);
}

// A regular file only, opened without following a link and without blocking on a pipe or device put in its
// place; anything else is refused with its reason. Throws std::runtime_error.
int OpenLogFile(const std::string& path) {
  std::string why;
  const int fd = engine::platform_files::OpenPlain(path, O_WRONLY | O_APPEND | O_CREAT, 0644, why);
  if (fd < 0) throw std::runtime_error("cannot open " + path + ": " + why);
  return fd;
}

// Throws std::exception on failure; the caller decides what a failure means.
void AppendToFile(const std::string& path, const std::string& previous, const std::string& line) {
  // Closes the descriptor on every way out, exceptions included; -1 marks one that is already
  // closed.
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } file{OpenLogFile(path)};
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) throw std::system_error(errno, std::generic_category(), "stat " + path);
  // With the limit of 4194304 bytes, a file of 4194300 and a line of 10 would reach 4194310, so
  // the file is rotated first. An empty file is not rotated, so a line longer than the limit is
  // still written.
  if (st.st_size > 0 &&
      static_cast<uintmax_t>(st.st_size) + line.size() > static_cast<uintmax_t>(Logger::kMaxFileBytes)) {
    ::close(std::exchange(file.fd, -1));
    // Replaces the older previous file; a link in its place is replaced, never followed.
    if (::rename(path.c_str(), previous.c_str()) != 0)
      throw std::system_error(errno, std::generic_category(), "rotate " + path);
    file.fd = OpenLogFile(path);
    // The size read earlier belongs to the file just renamed; zero makes the new one start with
    // the byte order mark.
    st.st_size = 0;
  }
  const std::string text = st.st_size == 0 ? kBom + line : line;
  if (const int err = engine::platform_files::WriteFully(file.fd, text.data(), text.size()))
    throw std::system_error(err, std::generic_category(), "write " + path);
  // Closed by hand because close can report a late write error, which the destructor would ignore.
  // The exchange stores -1 first, so the destructor doesn't close the descriptor again.
  if (::close(std::exchange(file.fd, -1)) != 0)
    throw std::system_error(errno, std::generic_category(), "write " + path);
}

void WriteFileLine(const std::string& line) {
  // Held over the size check, the rotation and the write. Otherwise two threads could both find
  // the file full, and the second rotation would replace the previous log with the nearly empty
  // new one. It also guards g_fileFailing.
  std::lock_guard<std::mutex> hold(FileLock());
  try {
    AppendToFile(Logger::LogFilePath(), Logger::PreviousLogFilePath(), line);
    // A success rearms the warning, so a later failure is reported again.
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
  // The marker goes to the file only: a warning "low" reaches the console as "low" and the file as
  // "[12/20/2026 2:03:07 PM]---low".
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
  // Fills a local buffer, as this runs before the file lock is taken and several threads may be
  // here at once.
  localtime_r(&now, &local);
  // Twelve-hour clock: hour 0 gives 12 AM, 12 gives 12 PM and 13 gives 1 PM.
  int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  return fmt::format("{}/{}/{} {}:{:02}:{:02} {}", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, hour,
                     local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
}

std::string Logger::LogFilePath() { return engine::app::PersistentDataPath() + "/" + kLogFile; }
std::string Logger::PreviousLogFilePath() { return engine::app::PersistentDataPath() + "/" + kPreviousLogFile; }

void TextRenderer::OnFirstFrame() {
  if (engine::Text* text = log.get()) logRect = text->gameObject()->rectTransform();
  holder = gameObject()->rectTransform();
  // Null when the parent is not a RectTransform; OnFrame then leaves the row's size alone.
  content = dynamic_cast<engine::RectTransform*>(transform()->parent());
}

void TextRenderer::OnFrame() {
  if (!holder || !content || !logRect) return;
  float width = engine::RectTransformUtil::GetRect(content.get()).width;
  float height = engine::RectTransformUtil::GetRect(logRect.get()).height;
  // A list 600 wide and a text 48 high make a 600 by 48 row. Repeated every frame, so the row
  // follows later changes of either.
  holder->sizeDelta({width, height});
}

void LogHelper::Log(const std::string& info, const std::string& color) {
  if (!isEnable) return;
  // The queue has no lock, so add entries on the thread that runs the window's OnFrame.
  infos.push_back(InfoModel{info, color});
}

void LogHelper::LogError(const std::string& info) { Log(info, "FF0000"); }

TextRenderer* LogHelper::Log(const std::string& info) {
  if (!isEnable) return nullptr;
  return MakeRow(info);
}

void LogHelper::LogStack(const std::string& info) {
  if (!isEnable) return;
  TextRenderer* row = MakeRow(info);
  // No null check is needed: MakeRow either returns a row that has a text or throws.
  row->log->text(row->log->text() + "<color=#FFFFFF>" + GetStackTraceModelName() + "</color>");
}

void LogHelper::LogErrorStack(const std::string& info) {
  if (!isEnable) return;
  TextRenderer* row = MakeRow(info);
  row->log->text("<color=#FF0000>" + row->log->text() + "</color><color=#FFFFFF>" + GetStackTraceModelName() +
                 "</color>");
}

TextRenderer* LogHelper::MakeRow(const std::string& text) {
  if (!_rendererPrefab || !_content) throw LogWindowError("LogHelper: the log window has not started");
  engine::GameObject* go = engine::Instantiate(_rendererPrefab.get(), _content.get(), false);
  go->transform()->localScale(engine::Vector3{1, 1, 1});
  go->name("TextRenderer");
  auto* row = go->GetComponent<TextRenderer>();
  if (!row || !row->log) throw LogWindowError("LogHelper: the row template has no TextRenderer with a text");
  row->log->text(text);
  return row;
}

void LogHelper::OnFirstFrame() {
  engine::DontDestroyOnLoad(gameObject());
  // A ScrollRect on this object overrides the registered fields; without one, their values stay.
  if (auto* scroll = GetComponent<engine::ScrollRect>()) {
    scrollRect = scroll;
    content = scroll->content();
  }
  // The static calls have no window instance to ask, so MakeRow works from these copies.
  _rendererPrefab = itemRenderer;
  _content = content;
  Messenger::AddEventListener("LOG_SHOW", this, ENGINE_BIND(this, LogHelper::OnShow));
  // The LOG_SHOW listener is already in place, so this dispatch comes back to OnShow and the
  // window starts hidden.
  isShow(false);
  Messenger::AddEventListener("LOG_Drag", this, ENGINE_BIND(this, LogHelper::OnDrag));
  OnDrag(false);
  Messenger::AddEventListener("LOG_Clear", this, ENGINE_BIND(this, LogHelper::OnClear));
}

void LogHelper::OnFrame() {
  if (infos.empty()) return;
  // An entry "low" with colour FF0000 becomes "<color=#FF0000>low</color>". The whole batch then
  // shares a single scroll.
  for (const InfoModel& entry : infos) MakeRow("<color=#" + entry.color + ">" + entry.info + "</color>");
  infos.clear();
  StartRoutine(ScrollToNewest());
}

engine::Routine LogHelper::ScrollToNewest() {
  // Gives the new rows time to be sized before the list is measured.
  co_await engine::WaitEndOfFrame{};
  if (!autoUpdate || !content) co_return;
  float contentHeight = engine::RectTransformUtil::GetRect(content.get()).height;
  float windowHeight = engine::RectTransformUtil::GetRect(gameObject()->rectTransform()).height;
  float x = content->anchoredPosition().x;
  // A list 900 high in a window of 600 moves to 300; one of 400 would give -200 and is held at 0,
  // so a short list stays put.
  content->anchoredPosition({x, std::max(0.0f, contentHeight - windowHeight)});
}

void LogHelper::OnDestroyed() { Messenger::ClearListener(this); }

void LogHelper::Close() { gameObject()->SetActive(false); }

void LogHelper::OnShow(bool show) { gameObject()->SetActive(show); }

void LogHelper::OnDrag(bool touchable) {
  if (auto* raycaster = GetComponent<engine::GraphicRaycaster>()) raycaster->enabled(touchable);
}

void LogHelper::OnClear() {
  if (!content) return;
  // Immediate destruction changes the child list, so the rows are collected first. The references
  // let the loop pass over a row that has gone meanwhile.
  std::vector<engine::Ref<engine::GameObject>> rows;
  for (engine::Transform* t : content->children()) rows.emplace_back(t->gameObject());
  for (auto& row : rows)
    if (row) engine::Object::DestroyImmediate(row.get());
}

void LogHelper::isShow(bool value) {
  _isShow = value;
  Messenger::DispatchEvent<bool>("LOG_SHOW", value);
}

std::string LogHelper::GetStackTraceModelName() {
  void* frames[64];
  // Deeper stacks are cut off at 64 frames.
  int count = backtrace(frames, 64);
  std::string text;
  // The first frame is this function itself.
  for (int i = 1; i < count; ++i) {
    std::string fullName, function;
    Dl_info info{};
    // A frame without a symbol still gets its block, with both names empty.
    if (dladdr(frames[i], &info) && info.dli_sname) {
      int status = 0;
      char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
      // Names that can't be demangled, such as those of plain C functions, are used raw. The
      // demangled buffer comes from malloc, hence the free after copying.
      std::string name = status == 0 && demangled ? demangled : info.dli_sname;
      std::free(demangled);
      // "ns::Type::Method(args)": the declaring type, then the method.
      auto paren = name.find('(');
      // Arguments are cut off before the search for the last "::", since they may contain one too.
      // "varel::game::LogHelper::LogStack(std::string const&)" splits into
      // "varel::game::LogHelper" and "LogStack".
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

namespace varel::game::resets {
void Logger() { engine::loop::AddResetHandler(kResetLogger); }
}  // namespace varel::game::resets
