#pragma once
// The sweep result view: one line per sweep that came back (experience, gold, drops) and a total line, faded
// in one after another while the list scrolls along. A single sweep uses the compact layout without lines.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/tween/tween.h"
#include "frame/view/opening.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "game/stages/sweep_response.h"
#include "ui/widgets/item_renderer.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {

// One sweep line.
class SweepItem : public ui::ItemRenderer {
  ENGINE_REFLECT(SweepItem)

 public:
  static constexpr float kMinHeight = 208.0f;

  SweepResponseResult model;
  engine::Ref<engine::Text> title, exp, gold;
  engine::Ref<engine::GameObject> iconHolder;
  engine::Ref<engine::GameObject> iconPrefab;

  void SetData(std::any value) override;
  void Show(const SweepResponseResult& result);
  // The line is as tall as its icons need, never below kMinHeight.
  void UpdateSize();
};

namespace ui {

class SweepViewModel : public VModel {
 public:
  int sweepSum = 0;  // the sweeps asked for
  SweepResponseData resData;

  int64_t GetAllGold() const { return resData.GetAllGold(); }
  int64_t GetAllExp() const { return resData.GetAllExp(); }
  std::vector<SweepDropItem> GetAllDropItems() const { return resData.GetAllDropItems(); }
  // The lines to show: the sweeps asked for, but never more than the results that came.
  int LineCount() const;
};

class SweepView : public View {
  ENGINE_REFLECT(SweepView)

 public:
  static constexpr int kTitleText = 2125;
  static constexpr const char* kSound = "sound_effect_Result.ogg";

  engine::Ref<engine::Transform> content;
  engine::Ref<engine::GameObject> iconPrefab;
  engine::Ref<engine::GameObject> sweepPanel_1, allResultPanel_1, sweepPanel_5, allResultPanel_5;
  engine::Ref<engine::RectTransform> sweep5Content;
  engine::Ref<engine::GameObject> allResultPanel;
  std::vector<engine::Ref<engine::GameObject>> sweep_1_shows, sweep_5_shows;
  std::vector<engine::Ref<SweepItem>> sweepItems;
  std::vector<engine::Ref<SweepItem>> showSweepItems;
  std::vector<engine::TweenRef> animTweens;
  float speed = 0.3f;

  const std::shared_ptr<SweepViewModel>& Model() const { return model; }

  void OnEnabled() override;
  void OnDisabled() override;
  void OnSetData(std::any value) override;
  void OnStart() override;

 private:
  void Build();
  void FillTotals();
  void Anime();
  void SetContentPos(SweepItem* line);
  void ScrollToTotals();
  void StopTweens();

  std::shared_ptr<SweepViewModel> model;
  // The window's pop-in, apart from the parts' fades, which a build starts afresh.
  engine::TweenRef popIn_;
};

class SweepViewController : public UIController<SweepView, SweepViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// Opens the view on a reply; the three sweeping services share it. Asked from a screen (`asker`), the view
// opens only while that opening is shown; once it has ended, or when the view cannot open, the sweep's
// rewards, paid all the same, are told in a reward tip instead.
void ShowSweepView(int sweepSum, const SweepResponseData& data, Opening<engine::Component> asker = {});

}  // namespace ui
}  // namespace varel::game
