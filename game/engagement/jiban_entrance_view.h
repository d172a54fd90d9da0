#pragma once
// The bond entrance: one button per male character (2 to 8) with his favourability level and a red dot
// for a new date, opening his dates; each is revealed with an effect the first time an account sees it.
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace varel::game {

class JibanEntranceViewModel : public VModel {};

class JibanEntranceView : public View {
  ENGINE_REFLECT(JibanEntranceView)

 public:
  std::shared_ptr<JibanEntranceViewModel> model;

  void OnEnabled() override;
  void OnSetData(std::any data) override;
};

class JibanEntranceViewController : public UIController<JibanEntranceView, JibanEntranceViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

class JiBan : public engine::Component {
  ENGINE_REFLECT(JiBan)

 public:
  static constexpr int kFirstRole = 2, kLastRole = 8;

  // Element i is character i's entrance; 2 to 8 are used.
  std::vector<engine::Ref<engine::GameObject>> btnDictionary;
  engine::Ref<engine::Transform> unlockFx;
  engine::Ref<engine::GameObject> mainViewUIPart;

  void OnCreated() override;
  void OnEnabled() override;

  static bool isFirstOpen(int index);
  static void MarkFirstOpen(int index);
  void SetItemState(int index);
  void OpenByIndex(int index, bool isFirst);
  void PlayEntranceSound();
  void EnterEngagementView(int index);
  void ShowLock();
  void Exit();
  void EmitFinishSignal();

 private:
  engine::Transform* Part(int index, const char* path) const;
  static engine::Routine Reveal(engine::Ref<JiBan> self, int index, bool isFirst);
  static engine::Routine DelayedSound();
};

}  // namespace varel::game
