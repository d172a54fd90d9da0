#pragma once
// The home screen's vitality figure ("45/ 120"): a screen of its own inside the home view's template that
// the view manager never closes with the others.
#include <memory>
#include <vector>

#include "engine/object/object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Text;
}

namespace varel::game {

class MainVitalityViewModel : public VModel {
 public:
  // -100 until the first real value, which therefore always notifies.
  Property<int> vitality;

  void setValue(int value) { vitality.Value(value); }

 protected:
  void InitListener() override;
};

class MainVitalityView : public View {
  ENGINE_REFLECT(MainVitalityView)

 public:
  engine::Ref<engine::Text> VitalityText;
  int maxvitality = 0;

  // The vitality, "/ " and the account's maximum; nothing without a text.
  void VitalityValueChanged(int vitality);
  void refreshVitality();

  void SetData(std::any value) override;
  void InitListener() override;
  void RemoveListener() override;
  void OnFirstFrame() override;

  std::shared_ptr<MainVitalityViewModel> Model() const { return model; }

 private:
  void OnVitalityChanged();
  void OnLevelUpdate(int characterId, int level);
  void Subscribe();
  void Unsubscribe();

  std::shared_ptr<MainVitalityViewModel> model;
  // The model whose value this view follows.
  std::shared_ptr<MainVitalityViewModel> followed;
};

class MainVitalityViewController : public UIController<MainVitalityView, MainVitalityViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
