#pragma once
// The themed dialog frame: skins a three-piece body and a header in the blue or yellow theme, sizes the
// pieces around a fixed middle width, plays its timeline forward to open and backward to close, and closes
// on a background tap when the window has no close button of its own. The owner fills the body.
#include <string>

#include "core/callback.h"
#include "engine/object/game_object.h"

namespace engine {
class CanvasGroup;
class Image;
class Sprite;
class Text;
class TimelinePlayer;
class RectTransform;
class GameObject;
class Button;
}  // namespace engine

namespace varel::game::ui {

class UIPopupPanel : public engine::Component {
  ENGINE_REFLECT(UIPopupPanel)

 public:
  enum class TimelineState { Opening = 0, Closing = 1, Holding = 2 };
  enum class PopupTheme { Blue = 0, Yellow = 1 };

  static constexpr float FIXED_MIDDLE_WIDTH = 430;
  static constexpr float FIXED_SIDE_WIDTH = 152;

  // From the template.
  engine::Ref<engine::TimelinePlayer> playableDirector;
  engine::Ref<engine::CanvasGroup> panelCanvasGroup;
  engine::Ref<engine::RectTransform> rtLeft, rtRight, rtMiddle;
  engine::Ref<engine::Image> imgLeft, imgRight, imgMiddle, imgBottom;
  engine::Ref<engine::GameObject> goBlueHeader, goYellowHeader;
  engine::Ref<engine::Text> txtBlueMain, txtBlueSub, txtYellowMain, txtYellowSub;
  engine::Ref<engine::Image> imgBackground;
  engine::Ref<engine::RectTransform> rt;
  PopupTheme popupTheme = PopupTheme::Blue;
  engine::Ref<engine::Sprite> blueSideSprite, blueMidSprite, blueBottomSprite;
  engine::Ref<engine::Sprite> yellowSideSprite, yellowMidSprite, yellowBottomSprite;
  // Read once, when the frame is created.
  bool IsJustAPanel = false;
  bool hasCloseButton = false;

  // Runs once the closing animation is back at time 0; DefaultClose is appended when the frame is created.
  engine::MulticastDelegate<> OnClose;

  TimelineState timelineState = TimelineState::Opening;
  float desiredWidth = 0, desiredHeight = 0;

  void SetTitle(const std::string& mainText, const std::string& subText);
  // Closed pose at once, object inactive.
  void DefaultClose();

  void OnCreated() override;
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void InternalInit();
  void InternalRefresh();
  void SetTime(double t);
  void Interactive(bool on);

  engine::Ref<engine::Sprite> SIDE_SPRITE, MID_SPRITE, BOTTOM_SPRITE;
  bool created_ = false;
};

// The blue dialog's references, on the frame's object.
class CommonPopupWindow : public engine::Component {
 public:
  engine::Ref<engine::Button> btnLeft, btnRight, btnMid;
  engine::Ref<engine::Text> txtContent;
};

}  // namespace varel::game::ui
