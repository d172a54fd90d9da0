#pragma once
// The host app around the engine: the phone's helpers (Android helper calls, the SDK bridge, URLs, clipboard,
// vibration, gallery, crash agent, credential store) behind one interface, with one current host per process.
//
// SDK answers, like every answer the host sends on its own, arrive as messages to a scene object by name
// with one text argument. The host queues them; the frame loop delivers them through host::DrainMessages.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/error.h"

namespace engine {

using HostArgs = std::vector<std::string>;

// What a host call answers: nothing, a number, a text, or an object of int fields ({"width":..,"height":..}).
class HostResult {
 public:
  enum class Kind : uint8_t { None, Int, Text, Object };

  HostResult() = default;
  static HostResult FromInt(int value);
  static HostResult FromText(std::string text);
  static HostResult FromFields(std::map<std::string, int> fields);

  Kind kind() const { return kind_; }
  bool IsNone() const { return kind_ == Kind::None; }
  // The value when the result is of that kind, else the fallback.
  int AsInt(int fallback) const;
  std::string AsText(const std::string& fallback) const;
  int Field(const std::string& name, int fallback) const;
  bool HasField(const std::string& name) const;
  const std::map<std::string, int>& Fields() const { return fields_; }

 private:
  Kind kind_ = Kind::None;
  int int_ = 0;
  std::string text_;
  std::map<std::string, int> fields_;
};

struct HostMessage {
  std::string objectName;
  std::string methodName;
  std::string text;
  bool operator==(const HostMessage&) const = default;
};

// The gallery's storage permission: granted, refused for good, or still to be asked for.
enum class GalleryPermission : uint8_t { Denied, Granted, ShouldAsk };

using CrashExtras = std::map<std::string, std::string>;
using CrashExtrasProvider = std::function<CrashExtras()>;

class Host {
 public:
  virtual ~Host() = default;

  // The Android helper of the host app. Without one, CallAndroidHelper answers nothing and callers keep
  // their defaults.
  virtual bool HasAndroidHelper() = 0;
  virtual HostResult CallAndroidHelper(const std::string& method, const HostArgs& args) = 0;
  // A function of the host app by name (such as the warning dialog shown when the gallery is refused).
  virtual HostResult Call(const std::string& name, const HostArgs& args) = 0;

  // A request to the platform SDK; its answer, if any, comes later as a message to the SDK receiver
  // (host::SetSdkReceiver).
  virtual void SdkCall(int code, const std::string& text) = 0;

  virtual void OpenUrl(const std::string& url) = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual std::string ClipboardText() = 0;
  virtual void Vibrate() = 0;

  virtual bool HasGalleryPermission() = 0;
  // Asks the user; true when granted.
  virtual bool RequestGalleryPermission() = 0;
  // The image file's bytes under a plain file name. True when saved. Throws PlatformError for an empty name
  // or one with a path in it.
  virtual bool SaveImageToGallery(const std::vector<uint8_t>& bytes, const std::string& name) = 0;
  virtual GalleryPermission GalleryPermissionState() = 0;
  // A PNG file into the named album (a plain folder name) of the gallery, named `baseName` + ".png", or
  // `baseName` + "_1.png", "_2.png", ... when the album has that name already. The file name used; empty
  // when nothing was saved (the reason logged: no free name, a folder that cannot be made). Throws
  // PlatformError for a name that is not plain.
  virtual std::string SaveImageToAlbum(const std::vector<uint8_t>& bytes, const std::string& album,
                                       const std::string& baseName) = 0;

  virtual void CrashAgentStart(const std::string& appId) = 0;
  // The provider's extras go with each report.
  virtual void CrashAgentReport(const std::string& text) = 0;
  virtual void SetCrashExtrasProvider(CrashExtrasProvider provider) = 0;

  // A protected store for secrets (login tokens). Throws PlatformError when a change cannot be kept.
  virtual std::optional<std::string> GetCredential(const std::string& key) = 0;
  virtual void SetCredential(const std::string& key, const std::string& value) = 0;
  virtual void DeleteCredential(const std::string& key) = 0;

  // Safe from any thread.
  void PostMessage(HostMessage message);
  // Delivers what was queued before the call, in order; messages posted meanwhile wait for the next drain.
  // A delivery that throws is logged and the rest still go. Returns how many were delivered.
  size_t DrainMessages(const std::function<void(const HostMessage&)>& deliver);
  size_t PendingMessages() const;

 private:
  mutable std::mutex messagesMutex_;
  std::deque<HostMessage> messages_;
};

// The host on a desktop: no Android helper; SDK codes answered with fixed texts from the JSON file named by
// AppSettings::hostSettingsPath ({"sdkAnswers": {"<code>": "<text>" or any JSON, sent as its text}}; codes
// not listed get the desktop SDK's answer, engine/platform/desktop_sdk.h); URLs (masked) and vibration go to the
// console log; crash reports are appended to the owner-only file crash_reports.log, never to the console
// (they carry the device id): a link in its place is refused, and at about 1 MB it is moved to
// crash_reports.log.1, the one older copy kept; the clipboard lives in the process; the gallery is the
// folder Gallery/ and the credential store the owner-only file credentials.json (an unreadable one is kept
// as credentials.json.corrupt, .corrupt.2, ... before it is replaced); these files are in the persistent
// data folder.
class DesktopHost : public Host {
 public:
  static constexpr const char* kCrashLogName = "crash_reports.log";
  static constexpr const char* kCrashLogOlderSuffix = ".1";
  // A report that would take the file past this starts a new one.
  static constexpr size_t kCrashLogLimit = size_t(1) << 20;
  DesktopHost();
  ~DesktopHost() override;
  // <persistent data path>/crash_reports.log
  static std::string CrashLogPath();

  bool HasAndroidHelper() override;
  HostResult CallAndroidHelper(const std::string& method, const HostArgs& args) override;
  HostResult Call(const std::string& name, const HostArgs& args) override;
  void SdkCall(int code, const std::string& text) override;
  void OpenUrl(const std::string& url) override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  void Vibrate() override;
  bool HasGalleryPermission() override;
  bool RequestGalleryPermission() override;
  bool SaveImageToGallery(const std::vector<uint8_t>& bytes, const std::string& name) override;
  GalleryPermission GalleryPermissionState() override;
  std::string SaveImageToAlbum(const std::vector<uint8_t>& bytes, const std::string& album,
                               const std::string& baseName) override;
  void CrashAgentStart(const std::string& appId) override;
  void CrashAgentReport(const std::string& text) override;
  void SetCrashExtrasProvider(CrashExtrasProvider provider) override;
  std::optional<std::string> GetCredential(const std::string& key) override;
  void SetCredential(const std::string& key, const std::string& value) override;
  void DeleteCredential(const std::string& key) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

struct HostCallRecord {
  std::string name;
  HostArgs args;
  bool operator==(const HostCallRecord&) const = default;
};

// A scriptable host for tests. Every call is recorded as (name, args): the Android helper and Call record
// the method's name, the rest their own function's name ("SdkCall" with {code, text}, "OpenUrl" with {url},
// "SaveImageToGallery" with {name, byte count}, ...). Calls that answer take the next answer queued for
// their name; with none queued they answer as a phone would by default (helper present, gallery granted,
// image saved, clipboard and credentials kept in memory, helper calls and Call answer nothing). Album images
// are kept under "<album>/<name>".
class TestHost : public Host {
 public:
  TestHost();
  ~TestHost() override;

  std::vector<HostCallRecord> Calls() const;
  std::vector<HostCallRecord> CallsNamed(const std::string& name) const;
  size_t CallCount(const std::string& name) const;
  void ClearCalls();

  void QueueAnswer(const std::string& callName, HostResult answer);
  // The answer to the next SdkCall with this code, posted to the SDK receiver when that call comes.
  void QueueSdkAnswer(int code, std::string text);
  void SetHasAndroidHelper(bool present);
  void SetGalleryPermission(bool granted);
  // A refused request leaves a should-ask state as it is.
  void SetGalleryPermissionState(GalleryPermission state);
  std::map<std::string, std::vector<uint8_t>> SavedImages() const;

  bool HasAndroidHelper() override;
  HostResult CallAndroidHelper(const std::string& method, const HostArgs& args) override;
  HostResult Call(const std::string& name, const HostArgs& args) override;
  void SdkCall(int code, const std::string& text) override;
  void OpenUrl(const std::string& url) override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  void Vibrate() override;
  bool HasGalleryPermission() override;
  bool RequestGalleryPermission() override;
  bool SaveImageToGallery(const std::vector<uint8_t>& bytes, const std::string& name) override;
  GalleryPermission GalleryPermissionState() override;
  std::string SaveImageToAlbum(const std::vector<uint8_t>& bytes, const std::string& album,
                               const std::string& baseName) override;
  void CrashAgentStart(const std::string& appId) override;
  void CrashAgentReport(const std::string& text) override;
  void SetCrashExtrasProvider(CrashExtrasProvider provider) override;
  std::optional<std::string> GetCredential(const std::string& key) override;
  void SetCredential(const std::string& key, const std::string& value) override;
  void DeleteCredential(const std::string& key) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

namespace host {

// Never null: a DesktopHost until another is installed.
std::shared_ptr<Host> Current();
// Null puts a fresh DesktopHost back.
void Install(std::shared_ptr<Host> host);
std::shared_ptr<TestHost> InstallTestHost();

// Delivers the current host's queued messages (the frame loop calls this once a frame).
size_t DrainMessages(const std::function<void(const HostMessage&)>& deliver);

// The scene object and method that receive SDK answers. Default "SdkBridge" / "OnSdkMessage".
void SetSdkReceiver(std::string objectName, std::string methodName);
HostMessage SdkAnswer(std::string text);

}  // namespace host
}  // namespace engine
