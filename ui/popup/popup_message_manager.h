#pragma once
// The popup queue's entry side: tips and panels are queued here and shown one after another by the popup
// view. Entries wait in `infoQueue` (shown next) and `delayedTips` (shown later by the queue).
#include <any>
#include <string>
#include <vector>

#include "config/text_db.h"
#include "core/callback.h"
#include "core/singleton.h"
#include "engine/loop/loop.h"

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
}  // namespace detail

}  // namespace varel::game
