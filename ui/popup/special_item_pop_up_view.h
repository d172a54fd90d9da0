#pragma once
// The card that celebrates one obtained item (or a caught fish): large icon, rarity tag, name, description,
// a two-line title naming the outcome, popping in over a dark background.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/loop/routine.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {
struct SingleFishingResult;
}

namespace varel::game::ui {

class SpecialItemPopUpViewModel : public VModel {};

class SpecialItemPopUpView : public View {
  ENGINE_REFLECT(SpecialItemPopUpView)

 public:
  enum class TitleType { NormalSuccess = 1, PerfectSuccess = 2, Fail = 3, Accident = 4, FirstGet = 5, CommonTitle = 6 };

  static constexpr float outtime1 = 0.25f;
  static constexpr float outtime2 = 0.01f;

  engine::Ref<engine::GameObject> NormalGroup, FishDropGroup, UIItemPrefab, ShowFishDropBtn;
  engine::Ref<engine::Transform> FishDropContent;
  engine::Ref<engine::Text> ItemNameText, ItemDescText;
  engine::Ref<engine::CanvasGroup> blackBG;
  engine::Ref<engine::Image> ItemIcon, RalityTagImage;
  engine::Ref<engine::Sprite> NTagSp, RTagSp, SRTagSp, SSRTagSp, URTagSp;
  engine::Ref<engine::Text> TitleText, EngTitleText;
  engine::Ref<engine::RectTransform> window;
  engine::Ref<engine::GameObject> flash;
  engine::Ref<engine::GameObject> FishSizeTag;
  engine::Ref<engine::Text> FishSizeText, FishLengthText;
  engine::Ref<engine::GameObject> MaxSizeTag, NewFishTag, RefreshRecordFishTag, FishShareObj, FirstTimeGetObj;

  // Run after the view has closed.
  CallBack<> closeCallCack;

  void LoadItem(int ItemID, TitleType titleType);
  void LoadFish(int ItemID, const std::string& sizeText, bool maxSize, bool newFish, bool refreshRecord, int length,
                const SingleFishingResult& fishDropList);
  // Shows the card without caught items and without the new-fish and record tags; spaceID is not used.
  void LoadFish(int ItemID, const std::string& sizeText, bool maxSize, int length, int spaceID,
                SingleFishingResult& fishDropList);
  // The show-drop button: the caught items in place of the card; outside the normal fishing mode the view
  // closes instead.
  void ShowFishDrop();
  void OnHidePopUpBtnClicked();
  void SetAutoClose(float time);

  void OnSetData(std::any value) override;
  void OnDisabled() override;
  void CloseCompleted() override;

 private:
  // Fills name, description, icon and rarity tag; false (logged) when the item has no row.
  bool FillItem(int ItemID);
  void SetTitle(TitleType titleType);
  void OpenAnimation(CallBack<> landed);
  engine::Routine WaitForClose(float time);

  engine::RoutineHandle autoClose_;
  std::shared_ptr<SpecialItemPopUpViewModel> model;
};

class SpecialItemPopUpViewController : public UIController<SpecialItemPopUpView, SpecialItemPopUpViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
