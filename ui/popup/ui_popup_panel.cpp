/*
 * Runs the dialog frame as a small state machine over its timeline. OnCreated measures and skins
 * the frame and enters Opening; OnFrame then moves the timeline's time by the frame's delta,
 * forward until Holding or backward once timelineState is set to Closing. Closing ends in OnClose,
 * whose DefaultClose handler deactivates the object, and enabling it again restarts the opening. A
 * frame marked IsJustAPanel is skinned and sized but never animated by OnFrame.
 */
#include "ui/popup/ui_popup_panel.h"

#include <cmath>

#include "core/extend.h"
#include "engine/anim/timeline.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"

namespace varel::game::ui {

// Only the labels of the current theme are written, so popupTheme has to be set before this call.
void UIPopupPanel::SetTitle(const std::string& mainText, const std::string& subText) {
  if (popupTheme == PopupTheme::Yellow) {
    if (txtYellowMain) txtYellowMain->text(mainText);
    if (txtYellowSub) txtYellowSub->text(subText);
  } else if (popupTheme == PopupTheme::Blue) {
    if (txtBlueMain) txtBlueMain->text(mainText);
    if (txtBlueSub) txtBlueSub->text(subText);
  }
}

// The director is stopped, so a new time alone would not move anything; Evaluate applies the pose
// for it.
void UIPopupPanel::SetTime(double t) {
  if (!playableDirector) return;
  playableDirector->time(t);
  playableDirector->Evaluate();
}

// The background is switched along with the group because it carries the tap-to-close listener,
// which must not fire during the animation.
void UIPopupPanel::Interactive(bool on) {
  if (panelCanvasGroup) panelCanvasGroup->interactable(on);
  if (imgBackground) imgBackground->raycastTarget(on);
}

// Rewinds before deactivating, so the object is already in its closed pose when it is next
// enabled. It does not raise OnClose, being one of its handlers.
void UIPopupPanel::DefaultClose() {
  SetTime(0);
  gameObject()->SetActive(false);
}

// Must run before InternalRefresh, which reads the desired size computed here. The size is taken
// from rt once and is not followed afterwards.
void UIPopupPanel::InternalInit() {
  float width = 0, height = 0;
  if (rt) {
    engine::Rect r = engine::RectTransformUtil::GetRect(rt.get());
    width = r.width;
    height = r.height;
  }
  // Always an even number of units wide, so the two side pieces split what is left evenly.
  desiredWidth = (static_cast<long long>(std::trunc(width)) % 2 != 0) ? width + 1 : width;
  desiredHeight = height;
  const bool blue = popupTheme == PopupTheme::Blue;
  SIDE_SPRITE = blue ? blueSideSprite : yellowSideSprite;
  MID_SPRITE = blue ? blueMidSprite : yellowMidSprite;
  BOTTOM_SPRITE = blue ? blueBottomSprite : yellowBottomSprite;
  if (imgLeft) imgLeft->sprite(SIDE_SPRITE.get());
  if (imgRight) imgRight->sprite(SIDE_SPRITE.get());
  if (imgMiddle) imgMiddle->sprite(MID_SPRITE.get());
  if (imgBottom) imgBottom->sprite(BOTTOM_SPRITE.get());
  // Both headers go off first, so one left active in the template cannot show beside the theme's
  // own.
  if (goBlueHeader) goBlueHeader->SetActive(false);
  if (goYellowHeader) goYellowHeader->SetActive(false);
  if (blue && goBlueHeader) goBlueHeader->SetActive(true);
  if (!blue && goYellowHeader) goYellowHeader->SetActive(true);
}

void UIPopupPanel::InternalRefresh() {
  if (rtMiddle) rtMiddle->sizeDelta({FIXED_MIDDLE_WIDTH, desiredHeight});
  // The sides share equally what the middle leaves. A measured width of 801 becomes 802, so each
  // side gets (802 - 430 - 304) / 2 + 152 = 186, and 186 + 430 + 186 is 802 again.
  const float side = (desiredWidth - FIXED_MIDDLE_WIDTH - 2 * FIXED_SIDE_WIDTH) / 2 + FIXED_SIDE_WIDTH;
  if (rtLeft) rtLeft->sizeDelta({side, desiredHeight});
  if (rtRight) rtRight->sizeDelta({side, desiredHeight});
}

void UIPopupPanel::OnCreated() {
  InternalInit();
  InternalRefresh();
  // Lets OnEnabled act from now on. An enable that comes earlier is ignored, since the rest of
  // this method starts the opening itself.
  created_ = true;
  if (IsJustAPanel) {
    if (playableDirector) playableDirector->enabled(false);
    return;
  }
  // The tap only changes the state; OnFrame plays the closing and raises OnClose at its end.
  if (!hasCloseButton && imgBackground) {
    engine::Ref<UIPopupPanel> self(this);
    ExtendMethod::AddTriggerEventListener(imgBackground->gameObject(), engine::EventTriggerType::PointerClick,
                                          EventListener::TriggerAction([self](engine::BaseEventData&) {
                                            if (self) self->timelineState = TimelineState::Closing;
                                          }));
  }
  engine::Ref<UIPopupPanel> self(this);
  // Added with +=, so handlers the owner has already attached stay in place.
  OnClose += CallBack<>([self] {
    if (self) self->DefaultClose();
  });
  // Stopping the director leaves OnFrame as the only one advancing the time, from the closed pose
  // at 0.
  timelineState = TimelineState::Opening;
  if (playableDirector) playableDirector->Stop();
  SetTime(0);
}

void UIPopupPanel::OnEnabled() {
  if (!created_ || IsJustAPanel) return;
  timelineState = TimelineState::Opening;
  if (playableDirector) playableDirector->Stop();
  SetTime(0);
}

void UIPopupPanel::OnFirstFrame() {
  // The pieces were resized in OnCreated; rebuilding at once avoids showing a frame with the old
  // layout.
  if (rt) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt.get());
  SetTime(0);
  // Done after SetTime(0), so the header is active whatever the evaluated pose did to it.
  const bool blue = popupTheme == PopupTheme::Blue;
  if (blue && goBlueHeader) goBlueHeader->SetActive(true);
  if (!blue && goYellowHeader) goYellowHeader->SetActive(true);
}

void UIPopupPanel::OnFrame() {
  if (IsJustAPanel) return;
  // Without a director both values are 0: the first frame with a positive delta moves Opening to
  // Holding, or ends Closing at once, so the dialog still works unanimated.
  double t = playableDirector ? playableDirector->time() : 0;
  const double duration = playableDirector ? playableDirector->duration() : 0;
  const float dt = engine::Time::deltaTime();
  switch (timelineState) {
    case TimelineState::Opening:
      t += dt;
      // With a duration of 0.5, a time of 0.49 and a delta of 0.02, t reaches 0.51, is cut to 0.5,
      // and input is enabled. Landing exactly on the duration waits one more frame.
      if (t > duration) {
        t = duration;
        Interactive(true);
        timelineState = TimelineState::Holding;
      } else {
        Interactive(false);
      }
      SetTime(t);
      break;
    case TimelineState::Closing:
      Interactive(false);
      t -= dt;
      if (t < 0) {
        t = 0;
        SetTime(t);
        // The closed pose is applied before the handlers run. Returning right after them matters,
        // as they may deactivate or even destroy this object.
        OnClose();
        return;
      }
      SetTime(t);
      break;
    // Nothing advances here; the dialog stays open and interactive until something sets Closing.
    case TimelineState::Holding:
      break;
  }
}

}  // namespace varel::game::ui

// Only template references and settings are registered. The chosen sprites, sizes and timeline
// state are worked out at run time.
ENGINE_REGISTER(varel::game::ui::UIPopupPanel, engine::Component) {
  using varel::game::ui::UIPopupPanel;
  t.Field("playableDirector", &UIPopupPanel::playableDirector);
  t.Field("panelCanvasGroup", &UIPopupPanel::panelCanvasGroup);
  t.Field("rtLeft", &UIPopupPanel::rtLeft);
  t.Field("rtRight", &UIPopupPanel::rtRight);
  t.Field("rtMiddle", &UIPopupPanel::rtMiddle);
  t.Field("imgLeft", &UIPopupPanel::imgLeft);
  t.Field("imgRight", &UIPopupPanel::imgRight);
  t.Field("imgMiddle", &UIPopupPanel::imgMiddle);
  t.Field("imgBottom", &UIPopupPanel::imgBottom);
  t.Field("goBlueHeader", &UIPopupPanel::goBlueHeader);
  t.Field("goYellowHeader", &UIPopupPanel::goYellowHeader);
  t.Field("txtBlueMain", &UIPopupPanel::txtBlueMain);
  t.Field("txtBlueSub", &UIPopupPanel::txtBlueSub);
  t.Field("txtYellowMain", &UIPopupPanel::txtYellowMain);
  t.Field("txtYellowSub", &UIPopupPanel::txtYellowSub);
  t.Field("imgBackground", &UIPopupPanel::imgBackground);
  t.Field("rt", &UIPopupPanel::rt);
  t.Field("popupTheme", &UIPopupPanel::popupTheme);
  t.Field("blueSideSprite", &UIPopupPanel::blueSideSprite);
  t.Field("blueMidSprite", &UIPopupPanel::blueMidSprite);
  t.Field("blueBottomSprite", &UIPopupPanel::blueBottomSprite);
  t.Field("yellowSideSprite", &UIPopupPanel::yellowSideSprite);
  t.Field("yellowMidSprite", &UIPopupPanel::yellowMidSprite);
  t.Field("yellowBottomSprite", &UIPopupPanel::yellowBottomSprite);
  t.Field("IsJustAPanel", &UIPopupPanel::IsJustAPanel);
  t.Field("hasCloseButton", &UIPopupPanel::hasCloseButton);
}
ENGINE_REGISTER(varel::game::ui::CommonPopupWindow, engine::Component) {
  using varel::game::ui::CommonPopupWindow;
  t.Field("btnLeft", &CommonPopupWindow::btnLeft);
  t.Field("btnRight", &CommonPopupWindow::btnRight);
  t.Field("btnMid", &CommonPopupWindow::btnMid);
  t.Field("txtContent", &CommonPopupWindow::txtContent);
}
// The numbers must match the values of PopupTheme.
ENGINE_REGISTER_ENUM(varel::game::ui::UIPopupPanel::PopupTheme, {{"Blue", 0}, {"Yellow", 1}});
