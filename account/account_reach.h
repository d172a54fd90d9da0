#pragma once
// What the account asks of the layers above it: the popup queue, the popup frame, the tutorial and the
// stages. The client's wiring step fills them all; in a test without them the account's callers read an
// empty one as that layer being absent (nothing shown, no tutorial running, no stage known).
#include <optional>
#include <string>

#include "core/callback.h"
#include "engine/base/join.h"

namespace engine {
class Component;
}

namespace varel::game {

class StageData;

struct AccountReach {
  // A small tip with only its middle confirm button, queued; an exclusive one is dropped while another
  // exclusive small tip waits.
  engine::RequiredJoin<void(const std::string& text, CallBack<> confirm, bool exclusive)> smallTip{
      "AccountReach::smallTip"};
  // The two-button confirmation at once, outside the queue; cancel does nothing.
  engine::RequiredJoin<void(const std::string& text, CallBack<> confirm)> confirmNow{
      "AccountReach::confirmNow"};
  // The tutorial section running now (its id); nullopt while none runs. A feature that waits for its own
  // section compares the id with its own.
  engine::RequiredJoin<std::optional<int>()> runningGuide{"AccountReach::runningGuide"};
  // The popup frame component of a panel: stand its opening at time 0; replace its close action.
  engine::RequiredJoin<void(engine::Component* frame)> rewindPopupFrame{"AccountReach::rewindPopupFrame"};
  engine::RequiredJoin<void(engine::Component* frame, CallBack<> onClose)> setPopupFrameClose{
      "AccountReach::setPopupFrameClose"};
  // The stage id of a stage record (as "PASSED_STAGE_NODE" carries it); 0 for none.
  engine::RequiredJoin<int(const StageData* stage)> stageIdOf{"AccountReach::stageIdOf"};

  // Whether any tutorial section is running; an empty join reads as none.
  bool GuideRunning() const { return runningGuide && runningGuide().has_value(); }

  static AccountReach& Get();
};

// Whether a link from the settings, the tables or the server may be handed to the platform's opener: web
// (http, https) and store (market) links only, so that a table value cannot open a file, an intent or a
// script.
bool IsOpenableLink(const std::string& url);
// Opens the link when it is openable; a refused one is logged. True when opened.
bool OpenLink(const std::string& url);

}  // namespace varel::game
