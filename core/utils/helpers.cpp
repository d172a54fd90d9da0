#include "core/utils/helpers.h"

#include <pthread.h>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#include "core/core_joins.h"
#include "core/core_resets.h"
#include "core/managed_assets.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/platform/app.h"

namespace varel::game::Utils {

namespace {

const auto kResetShared = [] {
  CloseViewCheck = false;
  MaxSuitableSize = engine::Vector2{1125, 2436};
  scaleValue = 100;
  FlushAndroidUiThread();  // no action of one test runs into the next
};

// The Android UI thread: one worker that runs the posted actions in order.
class UiThread {
 public:
  void Post(std::function<void()> job) {
    std::lock_guard hold(lock_);
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    queue_.push_back(std::move(job));
    wake_.notify_all();
  }
  void Flush() {
    std::unique_lock hold(lock_);
    idle_.wait(hold, [this] { return queue_.empty() && !running_; });
  }
  ~UiThread() {
    {
      std::lock_guard hold(lock_);
      stop_ = true;
      wake_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
  }

 private:
  void Run() {
    pthread_setname_np(pthread_self(), "AndroidUI");
    std::unique_lock hold(lock_);
    for (;;) {
      wake_.wait(hold, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, nothing left
      std::function<void()> job = std::move(queue_.front());
      queue_.pop_front();
      running_ = true;
      hold.unlock();
      try {
        job();
      } catch (const std::exception& e) {
        engine::console::Error(std::string("Android UI thread action failed: ") + e.what());
      }
      hold.lock();
      running_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;
  bool stop_ = false;
  std::thread worker_;
};

UiThread& AndroidUi() {
  static UiThread thread;
  return thread;
}

}  // namespace

engine::Vector3 UIPos2EffPos(const engine::Vector3& pos) { return {pos.x * scaleValue, pos.y * scaleValue, 0}; }

bool FloatEqual(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

engine::Color GetColorByHex(const std::string& hexColr) {
  engine::Color color(0, 0, 0, 0);
  if (!engine::ParseHtmlColor(hexColr, color)) return engine::Color(0, 0, 0, 0);
  return color;
}

bool IsEncrypted(const std::string& json) {
  if (json.empty()) return false;
  return !(json.front() == '{' && json.back() == '}');
}

std::string DecryptString(const std::string& str) {
  if (!IsEncrypted(str)) return str;
  // Read without a lock from the loading threads: the wiring fills the join before any of them starts.
  const auto& decipher = CoreJoins::Get().decipher;
  if (!decipher) throw NoDecipherError("DecryptString: no decipher step is installed");
  return decipher(str);
}

void DoAndroidHelper(const AndroidHelperAction& action) {
  std::shared_ptr<engine::Host> host = engine::host::Current();
  if (!host->HasAndroidHelper()) return;
  action(AndroidHelper(host));
}

void DoAndroidHelperAsync(AndroidHelperAction action) {
  std::shared_ptr<engine::Host> host = engine::host::Current();
  if (!host->HasAndroidHelper()) return;
  AndroidUi().Post([host, action = std::move(action)] { action(AndroidHelper(host)); });
}

void FlushAndroidUiThread() { AndroidUi().Flush(); }

void QuitApp() {
  if (engine::host::Current()->HasAndroidHelper())
    DoAndroidHelperAsync([](const AndroidHelper& helper) { helper.Call("Quit"); });
  else
    engine::app::RequestQuit();
}

engine::Task<void> StartEngineWaitTask(float delayTime) { return engine::Delay(delayTime); }

engine::Object* LoadResourceWithWaitingAnimation(const std::string& path, std::type_index type) {
  engine::Object* asset = nullptr;
  if (ManagedAssetsAvailable())
    asset = LoadManagedAsset(path, type);
  else
    engine::console::Error("LoadResourceWithWaitingAnimation: no resource manager to load " + path);
  const CoreJoins& joins = CoreJoins::Get();
  if (joins.waitingOverlayWait) joins.waitingOverlayWait(std::numeric_limits<float>::infinity(), 0);
  if (joins.waitingOverlayStopWait) joins.waitingOverlayStopWait(0);
  return asset;
}

}  // namespace varel::game::Utils

namespace varel::game::resets {
void SharedUtils() { engine::loop::AddResetHandler(Utils::kResetShared); }
}  // namespace varel::game::resets
