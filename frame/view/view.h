#pragma once
// A screen: binds itself to its controller and view model through the facade when created, raises
// "VIEW_OPEN" and sets the bottom mask each time it is enabled, and when destroyed disposes its model,
// drops its controller and leaves the view manager.
//
// The class name, the template name ("Prefabs/UI/MVCUI/<name>.prefab") and the root object's name of a
// screen are one name. Screens register with ENGINE_REGISTER, and their non-public `model` field (a
// std::shared_ptr of the model class) with Visibility::Private or Protected: the controller writes the
// model it makes into it.
#include <any>
#include <memory>
#include <vector>

#include "frame/view/base_view.h"

namespace varel::game {

class VModel;

// What a screen needs of the screen adapter on the view manager's oversize mask: the bottom mask.
class IScreenAdapter {
 public:
  virtual ~IScreenAdapter() = default;
  // Below 1 hides the mask; either way its canvas gets `sortingIndex` as sorting order.
  virtual void SetBtmMaskType(int index, int sortingIndex) = 0;
};

class View : public BaseView {
 public:
  View();

  // The bottom-mask picture shown while this screen is enabled (below 1: hidden) and its sorting order.
  int btmMaskIndexx = -1;
  int btmSorting = -32768;

  // The data when it is a view model, else null.
  virtual std::shared_ptr<VModel> GetModel();
  // State for going back; no screen keeps any yet.
  virtual std::vector<std::any> GetJumpBackPara() { return {}; }
  virtual void SetJumpBackData(const std::vector<std::any>& /*paras*/) {}

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void SetData(std::any value) override;

 protected:
  // A view model replaced as the data is disposed, so that it stops listening.
  void DataChanged(const std::any& previous) override;
};

}  // namespace varel::game
