#pragma once
// What the account asks of the layers above it: the popup queue, the popup frame, the tutorial and the
// stages. The top installs them at start; an unset hook reads as that layer being absent (nothing shown,
// no tutorial running, no stage known).
#include <functional>
#include <string>

#include "core/callback.h"

namespace engine {
class Component;
}

namespace varel::game {

class StageData;

struct AccountReach {
  // A small tip with only its middle confirm button, queued; an exclusive one is dropped while another
  // exclusive small tip waits.
  std::function<void(const std::string& text, CallBack<> confirm, bool exclusive)> smallTip;
  // The two-button confirmation at once, outside the queue; cancel does nothing.
  std::function<void(const std::string& text, CallBack<> confirm)> confirmNow;
  // Whether a tutorial section is running.
  std::function<bool()> guideRunning;
  // The popup frame component of a panel: stand its opening at time 0; replace its close action.
  std::function<void(engine::Component* frame)> rewindPopupFrame;
  std::function<void(engine::Component* frame, CallBack<> onClose)> setPopupFrameClose;
  // The stage id of a stage record (as "PASSED_STAGE_NODE" carries it); 0 for none.
  std::function<int(const StageData* stage)> stageIdOf;

  static AccountReach& Get() {
    static AccountReach prompts;
    return prompts;
  }
};

// Whether a link from the settings, the tables or the server may be handed to the platform's opener: web
// (http, https) and store (market) links only, so that a table value cannot open a file, an intent or a
// script.
bool IsOpenableLink(const std::string& url);
// Opens the link when it is openable; a refused one is logged. True when opened.
bool OpenLink(const std::string& url);

}  // namespace varel::game
