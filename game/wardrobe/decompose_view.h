#pragma once
// The decomposition screen: its frame, and the list of outfits with spare copies of one part. The working
// part is the workshop's `DecomposeController`.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace varel::game {

class EquipItem;

class DecomposeViewModel : public VModel {};

class DecomposeView : public View {
  ENGINE_REFLECT(DecomposeView)

 public:
  void BackToMainView();

  void OnSetData(std::any value) override;
  // Neither the view-open notice nor a bottom mask: the screen only marks itself present.
  void OnEnabled() override;

 private:
  std::shared_ptr<DecomposeViewModel> model;
};

class DecomposeViewController : public UIController<DecomposeView, DecomposeViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// One button per owned outfit of the part with a copy to spare; buttons are reused in order.
class DecomposeSpawnItemBtn : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _btnPrefab;  // an `ItemBtn`
  engine::Ref<engine::GameObject> PopUp;       // carries the count picker
  engine::Ref<engine::GameObject> NotHaveObj;
  int preListCode = 0;

  void SpawnBtn(int part);
  void RefreshList() { SpawnBtn(preListCode); }
  void instantiateBtns(const std::vector<std::shared_ptr<EquipItem>>& outfits);
};

}  // namespace varel::game
