#pragma once
// What the account asks of the layers above it: the popup queue, the popup frame, the tutorial, the stages,
// the character-model stage, the voice-pack offer, the ways into the game, the home screen's background and
// the store. The client's wiring step fills them all; in a test without them the account's callers read an
// empty one as that layer being absent (nothing shown, no tutorial running, no stage known; a login step
// with a callback goes on at once).
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/callback.h"
#include "engine/base/join.h"

namespace engine {
class Component;
}

namespace varel::game {

class StageData;

// Whether the receiver took the answer: the App Store proxy takes them once it has asked the store; an answer
// it does not take (other stores, or no receiver) reaches the payment callback.
using StoreAnswerReceiver = std::function<bool(const std::map<std::string, std::string>& answer)>;

struct AccountJoins {
  // ---- the popup queue and the popup frame
  // A small tip with only its middle confirm button, queued; an exclusive one is dropped while another
  // exclusive small tip waits.
  engine::RequiredJoin<void(const std::string& text, CallBack<> confirm, bool exclusive)> smallTip{
      "AccountJoins::smallTip"};
  // The two-button confirmation at once, outside the queue; cancel does nothing.
  engine::RequiredJoin<void(const std::string& text, CallBack<> confirm)> confirmNow{
      "AccountJoins::confirmNow"};
  // The Default loading overlay, without a time-out; it ends through core's
  // CoreJoins::waitingOverlayStopWait.
  // (Confirmations and notices are the resource code's: ResourcesJoins::confirm and notice.)
  engine::RequiredJoin<void(int priority, bool countDown)> wait{"AccountJoins::wait"};
  // The popup frame component of a panel: stand its opening at time 0; replace its close action.
  engine::RequiredJoin<void(engine::Component* frame)> rewindPopupFrame{"AccountJoins::rewindPopupFrame"};
  engine::RequiredJoin<void(engine::Component* frame, CallBack<> onClose)> setPopupFrameClose{
      "AccountJoins::setPopupFrameClose"};

  // ---- the tutorial and the stages
  // The tutorial section running now (its id); nullopt while none runs. A feature that waits for its own
  // section compares the id with its own.
  engine::RequiredJoin<std::optional<int>()> runningGuide{"AccountJoins::runningGuide"};
  // Whether any tutorial section is running; an empty join reads as none.
  bool GuideRunning() const { return runningGuide && runningGuide().has_value(); }
  // The stage id of a stage record (as "PASSED_STAGE_NODE" carries it); 0 for none.
  engine::RequiredJoin<int(const StageData* stage)> stageIdOf{"AccountJoins::stageIdOf"};

  // ---- the loading chain's last stage and what follows it
  // The character-model stage: reports 0 to 100.
  engine::RequiredJoin<void(CallBack<float> progression)> captureInit{"AccountJoins::captureInit"};
  // The voice-pack choice window, `closed` when it has closed.
  engine::RequiredJoin<void(CallBack<> closed)> voiceOffer{"AccountJoins::voiceOffer"};

  // ---- into the game
  // Opens the home screen in the loaded "MainStage": locked (its login lock set and its buttons off) or not.
  engine::RequiredJoin<void(bool locked)> openHome{"AccountJoins::openHome"};
  // The home screen's lock cleared and its buttons on again.
  engine::RequiredJoin<void()> unlockHome{"AccountJoins::unlockHome"};
  // The main stage map at the highest normal chapter reached, with or without its loading overlay.
  engine::RequiredJoin<void(bool withLoading)> enterStageMap{"AccountJoins::enterStageMap"};
  // The data of main stage 1, then its story (without jumping to its battle).
  engine::RequiredJoin<void()> enterFirstStory{"AccountJoins::enterFirstStory"};
  // Whether the tutorial asks to enter through the stage map.
  engine::RequiredJoin<bool()> goToStageMapDirect{"AccountJoins::goToStageMapDirect"};

  // The home screen's main background picture name; filled by the settings screens' library, which sits
  // above the character stage that shows it.
  engine::RequiredJoin<void(const std::string& picName)> setMainViewBGName{"AccountJoins::setMainViewBGName"};

  // The host app's store bridge answers one store request several times (purchasing, the transaction, the
  // receipt), while the SDK bridge keeps one callback per request code and drops it after one answer. So
  // every payment answer carrying "PayType" is offered to this receiver first.
  engine::OptionalJoin<bool(const std::map<std::string, std::string>& answer)> storeAnswers{
      "AccountJoins::storeAnswers"};

  // Made on first use, so that nothing registers while the program loads; the wiring step fills it.
  static AccountJoins& Get();
};

}  // namespace varel::game
