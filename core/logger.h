#pragma once
// The switchable game log, and the on-screen log window.
//
// Logger writes to the engine's console only when the marker file "logger.enable" is in the data folder,
// and also appends each line to "Log.txt" there when "logger.file" is present too; both are read once, by
// Init. Writing the file never fails for the caller: an I/O error is reported once on the console and the
// game goes on. The file starts anew past kMaxFileBytes, keeping the one before as "Log.old.txt".
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/text.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace engine {
class ScrollRect;
class Text;
}  // namespace engine

namespace varel::game {

class Logger {
 public:
  Logger() = delete;

  static inline bool Enable = false;
  static inline bool LogToFile = false;

  static constexpr int64_t kMaxFileBytes = 4 * 1024 * 1024;
  static constexpr const char* kLogFile = "Log.txt";
  static constexpr const char* kPreviousLogFile = "Log.old.txt";

  // Reads the two marker files. Lines logged before it are dropped.
  static void Init();

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);

  // Other values are written in their text form.
  template <class T>
    requires std::is_arithmetic_v<T>
  static void Log(T value) {
    Log(std::string_view(Text(value)));
  }
  template <class T>
    requires std::is_arithmetic_v<T>
  static void LogWarning(T value) {
    LogWarning(std::string_view(Text(value)));
  }
  template <class T>
    requires std::is_arithmetic_v<T>
  static void LogError(T value) {
    LogError(std::string_view(Text(value)));
  }

  // The time text that opens each file line: the local date and time as "12/20/2026 2:03:07 PM".
  static std::string TimeText();
  static std::string LogFilePath();
  static std::string PreviousLogFilePath();

 private:
  template <class T>
  static std::string Text(T value) {
    if constexpr (std::is_same_v<T, bool>)
      return value ? "True" : "False";
    else
      return engine::FormatNumber(value);
  }
};

// Making a row before the log window has started (it supplies the row template and the list).
class LogWindowError : public engine::DeadObjectError {
 public:
  using engine::DeadObjectError::DeadObjectError;
};

// One row of the log window: spans the list's width and grows with its wrapped text.
class TextRenderer : public engine::Component {
 public:
  engine::Ref<engine::Text> log;
  engine::Ref<engine::RectTransform> logRect;  // the text's rectangle
  engine::Ref<engine::RectTransform> holder;   // the row's own
  engine::Ref<engine::RectTransform> content;  // the list's, the row's parent

  void OnFirstFrame() override;
  void OnFrame() override;
};

// The on-screen log window: a scroll list of coloured rows, shown, hidden, cleared and made touchable through
// the bus ("LOG_SHOW", "LOG_Drag", "LOG_Clear"). The feeding side stays silent unless `isEnable` is set
// (nothing in the client sets it); entries wait in `infos` for the window's next frame to become rows.
class LogHelper : public engine::Component {
 public:
  struct InfoModel {
    std::string info;
    std::string color;  // RRGGBB, without "#"
  };

  static inline bool isEnable = false;
  static inline bool autoUpdate = true;
  static inline std::vector<InfoModel> infos;

  // The row template (with a TextRenderer), the window's scroll view and its content.
  engine::Ref<engine::GameObject> itemRenderer;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> content;

  // Copies of the template and the content, taken when the window starts.
  static inline engine::Ref<engine::GameObject> _rendererPrefab;
  static inline engine::Ref<engine::RectTransform> _content;

  // Queues an entry for the window's next frame.
  static void Log(const std::string& info, const std::string& color);
  static void LogError(const std::string& info);
  // Makes a row at once with the plain text and returns it; null unless enabled. Throws LogWindowError
  // before the window has started.
  static TextRenderer* Log(const std::string& info);
  // A row of `info` followed by the call stack in white.
  static void LogStack(const std::string& info);
  // A row of `info` in red followed by the call stack in white.
  static void LogErrorStack(const std::string& info);

  static inline bool _isShow = false;
  static bool isShow() { return _isShow; }
  // Stores the value and sends "LOG_SHOW" with it.
  static void isShow(bool value);

  // The current call stack, innermost frame first, one block per frame. Source files and lines are not
  // known to this build: those fields stay empty and 0.
  static std::string GetStackTraceModelName();

  // Deactivates the window object.
  void Close();

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  static TextRenderer* MakeRow(const std::string& text);
  void OnShow(bool show);
  void OnDrag(bool touchable);
  void OnClear();
  engine::Routine ScrollToNewest();
};

}  // namespace varel::game
