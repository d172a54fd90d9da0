#pragma once
// The daily stage view: one daily kind's stages as a winding path of cards, its title and attempts left,
// the tabs and arrows to the other kinds, the stage-bonus button and the way back to the side-stage hub.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "frame/view/vmodel.h"
#include "game/stages/daily_mission_service.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Outline;
class RectTransform;
class ScrollRect;
class Text;
class Toggle;
class ToggleGroup;
class Transform;
}  // namespace engine

class UIPositionEffect;

namespace varel::game {
class ActivityInfo;
namespace ui {
class Gradient;
class UIGameItem;
}  // namespace ui
}  // namespace varel::game

namespace varel::game::ui {

class DailyMissionViewModel : public VModel {
 public:
  DailyStageType CurType = DailyStageType::GOLD;
};

struct DailyMissionItemModel {
  int Index = 0;  // the card's place on the path, from 0
  DailyMissionResult Result;
  std::vector<bool> StarStatus;
};

class DailyMissionItem : public ViewComponent {
  ENGINE_REFLECT(DailyMissionItem)

 public:
  static constexpr int kNoAttemptsText = 3;
  static constexpr int kClosedText = 515;

  std::shared_ptr<DailyMissionItemModel> model;
  engine::Ref<engine::CanvasGroup> Canvasgroup;
  engine::Ref<engine::Button> Btn;
  engine::Ref<engine::Image> Bg, MonsterHead, DropItemFrame, Lock;
  engine::Ref<engine::GameObject> DropShow, StarParent;
  engine::Ref<UIGameItem> DropItem;
  engine::Ref<engine::Text> Title, Level, CostNum;
  engine::Ref<Gradient> TitleGradient, LevelGradient;
  engine::Ref<engine::Outline> LevelOutline;
  std::vector<engine::Ref<engine::GameObject>> Stars, Adorn, Effs;
  std::vector<engine::Ref<engine::Image>> Lines, Quads;

  // The asset names' colour word of a kind.
  static std::string ColourWord(int kind);

  void Init() override;
  void SetData(std::any value) override;
  void CheckResEnter();
  void ShowPreBattle();
  void SwitchLine(bool open);
  void OpenCurEff(bool open);

 private:
  bool Closed() const;
};

class DailyMissionView : public View {
  ENGINE_REFLECT(DailyMissionView)

 public:
  static constexpr const char* kSound = "sound_effect_Cancel.ogg";
  static constexpr int kCardHalfHeight = 300;

  std::shared_ptr<DailyMissionViewModel> model;
  engine::Ref<engine::RectTransform> bgTrans, upCoverBgTrans, downCoverBgTrans, content;
  engine::Ref<engine::Button> btnLeft, btnRight, btnBack, btnStageBuff;
  engine::Ref<engine::Text> cnTitle, enTitle, remainNum;
  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<::UIPositionEffect> contentPosEff;
  engine::Ref<engine::ToggleGroup> bottomTglGroup;
  engine::Ref<engine::Toggle> tglGold, tglFavor, tglClothing;
  std::vector<engine::Ref<DailyMissionItem>> missionItems;
  std::vector<std::pair<int, int>> titleIds{{5017, 356}, {5018, 355}, {5019, 357}};
  engine::Vector2 startPos{-15, 0};
  std::array<engine::Vector2, 3> deltaPos{engine::Vector2{-260, 430}, engine::Vector2{545, 33},
                                          engine::Vector2{-285, 493}};
  engine::Vector2 focusPos{0, 0};  // the first closed stage's card, (0, 0) when all are open

  void Init() override;
  void OnSetData(std::any data) override;
  void OnDisabled() override;
  void OnDestroyed() override;

  void OnClickTgl(bool isOn, DailyStageType stageType);
  void SetBottomTgl(DailyStageType type);
  void SetRemainTimes(int dailyType, int remainCount);
  // With no list, the registry's enterable stage-bonus activities; a list of another type changes nothing.
  void SetStageBuffActivity(const std::vector<std::shared_ptr<ActivityInfo>>* list);
  DailyMissionItem* GetMissionItem();
  void CollectMissionItems();
  void HideStep();
  void Back();
  void ShowStageBuffPanel();
  void Switch(bool next);

 private:
  void Listen();
  void Layout(const DailyMissionData& data);
  int Kind() const { return model ? static_cast<int>(model->CurType) : 0; }
  bool listening = false;
};

class DailyMissionViewController : public UIController<DailyMissionView, DailyMissionViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
