#pragma once
// The popup queue's entry side: tips and panels are queued here and shown one after another by the popup
// view. Entries wait in `infoQueue` (shown next) and `delayedTips` (shown later by the queue).
#include <any>
#include <string>
#include <vector>

#include "config/text_db.h"
#include "core/callback.h"
#include "core/messenger.h"
#include "core/singleton.h"
#include "core/utils/helpers.h"
#include "engine/loop/loop.h"
#include "engine/scene/scene.h"

namespace varel::game {

enum class PanelType { INFO = 1, UnLockingTip = 29 };
enum class LoadingType { Default = 0 };

// The loading overlay as last asked for.
struct LoadingOverlay {
  bool shown = false;
  float waitTime = 0;
  bool countTime = true;
  std::string text;
  CallBack<> callBack;
};

class PopupMessageManager : public SingleMonoBehaviour<PopupMessageManager> {
 public:
  struct PopupEntry {
    PanelType type = PanelType::INFO;
    std::vector<std::any> para;
    // para[0] of an INFO entry; empty for the other kinds.
    std::string Text() const {
      if (type != PanelType::INFO || para.empty()) return "";
      if (auto* s = std::any_cast<std::string>(&para[0])) return *s;
      return "";
    }
  };

  static inline std::vector<PopupEntry> infoQueue;
  static inline std::vector<PopupEntry> delayedTips;
  static inline std::vector<LoadingType> activeLoadingTypes;
  static inline int currentWaitPriority = -1;  // -1 while nothing waits
  static inline LoadingOverlay loading;

  // Records the loading kind; a priority above the current one takes over and shows the overlay at once.
  static void Wait(float waitTime = 5, int waitPriority = 0, LoadingType type = LoadingType::Default,
                   CallBack<> callBack = {}, bool iscountTime = true, const std::string& showingText = "") {
    activeLoadingTypes.push_back(type);
    if (waitPriority <= currentWaitPriority) return;
    currentWaitPriority = waitPriority;
    loading = LoadingOverlay{true, waitTime, iscountTime, showingText, std::move(callBack)};
  }

  // Removes the kind; a priority at least the current one ends the wait, hiding the overlay once no kind
  // is active any more (the callback goes with the hide).
  static void StopWait(int waitPriority = 0, LoadingType type = LoadingType::Default, CallBack<> callBack = {}) {
    for (auto it = activeLoadingTypes.begin(); it != activeLoadingTypes.end(); ++it) {
      if (*it == type) {
        activeLoadingTypes.erase(it);
        break;
      }
    }
    if (waitPriority < currentWaitPriority) return;
    currentWaitPriority = -1;
    if (!activeLoadingTypes.empty()) return;
    loading.shown = false;
    if (callBack) callBack();
  }

  // First set-up, when the component is created: an empty queue and no loading overlay.
  void FirstMeet() {
    infoQueue.clear();
    delayedTips.clear();
    StopAllLoading();
    firstMet = true;
  }
  bool firstMet = false;

  // Scene loads and the two "before" events seen while enabled. What the queue does on them belongs to
  // the popup view, which is not part of this build; the manager keeps the last of each.
  std::string lastSceneLoaded;
  int vitalityChangesBefore = 0;
  int favorLevelUpdatesBefore = 0;

  void OnCreated() override { FirstMeet(); }
  void OnEnabled() override {
    engine::Ref<PopupMessageManager> self(this);
    sceneListener = engine::scenes::AddSceneLoadedListener([self](engine::Scene& scene, engine::LoadSceneMode) {
      if (self) self->lastSceneLoaded = scene.name();
    });
    Messenger::AddEventListener("VITALITY_CHANGED_BEFORE", this, CallBack<>([self] {
                                  if (self) ++self->vitalityChangesBefore;
                                }));
    Messenger::AddEventListener("FAVOR_LEVEL_UPDATE_BEFORE", this, CallBack<>([self] {
                                  if (self) ++self->favorLevelUpdatesBefore;
                                }));
  }
  void OnDisabled() override {
    engine::scenes::RemoveSceneLoadedListener(sceneListener);
    sceneListener = 0;
    Messenger::ClearListener(this);
  }

  // Forgets every active loading kind and the waiting priority, and hides the loading overlay at once.
  static void StopAllLoading() {
    activeLoadingTypes.clear();
    currentWaitPriority = -1;
    loading.shown = false;
  }

  static void ShowInfo(const std::string& info) { ShowInfo(PanelType::INFO, {std::any(info)}); }
  // The text of that id; "One Tip:" and the id when the text table has no such row.
  static void ShowInfo(int id) {
    std::shared_ptr<TextModel> row;
    if (auto texts = TextDB::gi()) row = texts->GetDataById(id);
    ShowInfo(row ? row->Text : "One Tip:" + std::to_string(id));
  }
  static void ShowInfo(PanelType type, std::vector<std::any> para) {
    infoQueue.push_back(PopupEntry{type, std::move(para)});
  }
  static void ShowInfoDelay(PanelType type, std::vector<std::any> para) {
    delayedTips.push_back(PopupEntry{type, std::move(para)});
  }

  // An entry leaves the queue only once the popup view has finished with it, so a queued entry, delayed
  // or not, is one on screen or about to cover the screen.
  static bool IsHavePopupObj() { return !infoQueue.empty() || !delayedTips.empty(); }

 private:
  int sceneListener = 0;
};

namespace detail {
// A reset engine starts with empty queues, so that tests stay independent.
inline const int kResetPopupQueues = engine::loop::AddResetHandler([] {
  PopupMessageManager::infoQueue.clear();
  PopupMessageManager::delayedTips.clear();
  PopupMessageManager::activeLoadingTypes.clear();
  PopupMessageManager::currentWaitPriority = -1;
  PopupMessageManager::loading = LoadingOverlay{};
});

// The utilities' loads behind the loading overlay show this queue's overlay.
inline const bool kWaitingOverlayInstalled = [] {
  Utils::SetWaitingOverlay({[](float waitTime, int priority) { PopupMessageManager::Wait(waitTime, priority); },
                            [](int priority) { PopupMessageManager::StopWait(priority); }});
  return true;
}();
}  // namespace detail

}  // namespace varel::game
