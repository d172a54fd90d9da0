#pragma once
// Small helpers many parts share: shared layout values, a UI-to-effect position scale, a tolerant float
// comparison, colours from HTML texts, the test and decipher step for config texts, the host app's Android
// helper, an awaitable timed wait, and a load behind the loading overlay.
#include <functional>
#include <stdexcept>
#include <string>
#include <typeindex>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/loop/task.h"
#include "engine/object/object.h"
#include "engine/platform/host.h"

namespace varel::game::Utils {

// Back-key guard shared by the back-key handlers.
inline bool CloseViewCheck = false;
// Reference size of the tallest portrait layout (width, height).
inline engine::Vector2 MaxSuitableSize{1125, 2436};
// Factor from UI positions to effect positions.
inline float scaleValue = 100;

// (pos.x * scaleValue, pos.y * scaleValue, 0).
engine::Vector3 UIPos2EffPos(const engine::Vector3& pos);
// |a - b| strictly below the tolerance.
bool FloatEqual(float a, float b, float tolerance = 0.0001f);
// The colour of an HTML colour text ("#9272B4", "#9272B480", "red"); transparent black for anything else.
engine::Color GetColorByHex(const std::string& hexColr);

// Whether a config text is enciphered: false for the empty text and for one that starts with "{" and ends
// with "}" (plain JSON), true for every other text.
bool IsEncrypted(const std::string& json);
// The text deciphered with the default key (CoreJoins::decipher, the network library's) when it is
// enciphered, else the text itself; any thread. Throws NoDecipherError when no decipher step is installed,
// and whatever the decipher step throws for bad input.
std::string DecryptString(const std::string& str);

// No decipher step is installed.
class NoDecipherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The host app's Android helper object, as handed to the actions below.
class AndroidHelper {
 public:
  explicit AndroidHelper(std::shared_ptr<engine::Host> host) : host_(std::move(host)) {}
  // Calls a method of the helper.
  engine::HostResult Call(const std::string& method, const engine::HostArgs& args = {}) const {
    return host_->CallAndroidHelper(method, args);
  }

 private:
  std::shared_ptr<engine::Host> host_;
};
using AndroidHelperAction = std::function<void(const AndroidHelper&)>;

// Runs `action` at once with the helper; nothing without one (any platform but Android).
void DoAndroidHelper(const AndroidHelperAction& action);
// Runs `action` with the helper later, on the Android UI thread (one thread, actions in order), and returns
// at once; nothing without a helper. The action must not touch engine objects. An action that throws is
// logged and the thread goes on.
void DoAndroidHelperAsync(AndroidHelperAction action);
// Waits until the Android UI thread has run every action posted before the call.
void FlushAndroidUiThread();
// Ends the app: the Android helper's "Quit" where the host has the helper, else the loop is asked to end (a
// host without it, such as an iPhone or a desktop, would otherwise go on after "quit").
void QuitApp();

// Completes once `delayTime` seconds of game time (scaled) have passed.
engine::Task<void> StartEngineWaitTask(float delayTime);

// The asset at `path` through the resource manager (cached, no completion handler), then the popup queue's
// loading overlay (CoreJoins::waitingOverlayWait) shown without end and hidden at once. Null when the asset
// is missing or there is no resource manager (logged).
engine::Object* LoadResourceWithWaitingAnimation(const std::string& path, std::type_index type);
template <class T>
T* LoadResourceWithWaitingAnimation(const std::string& path) {
  return dynamic_cast<T*>(LoadResourceWithWaitingAnimation(path, typeid(T)));
}

}  // namespace varel::game::Utils
