#pragma once
// A snapping carousel over a horizontal scroll area: its entries (`bttn`) stand in a row at equal spacing,
// the one nearest the centre marker is focused, entries sink and fade with their distance from the centre
// and the focused one grows, the row glides to the focused entry whenever nobody drags it, and entries
// wrap from one end of the row to the other. Once the row settles after a drag (or an arrow), the focused
// entry's id is reported, once. The template binds the scroll area's drag begin and end (MyScrollRect's
// events) to StartDrag and EndDrag.
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/events/ui_event.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace varel::game {

class ViewpageCarousel;

class TailorScrollRectSnap : public engine::Component {
 public:
  using ScrollRectEvent = engine::UiEvent<int>;

  // Settings (template values).
  // Lay out by itself when first enabled or started.
  bool AutoFresh = true;
  bool ControlAlpha = true;
  bool ControlScale = true;
  // Glide speed factor, per second.
  float snapSpeed = 5;
  // The content that moves.
  engine::Ref<engine::RectTransform> panel;
  // The entries in row order.
  std::vector<engine::Ref<engine::GameObject>> bttn;
  engine::Ref<engine::RectTransform> center;
  // The entry focused after layout, counted from 1.
  int startButton = 1;
  // Wrap margin: an entry further than the row's length minus this from the centre moves to the other end.
  // Above 4000 the row has hard ends.
  int refreshLength = 200;
  // The wrap rule used when refreshLength is below 1, in spacings.
  int refreshGapCount = 1;
  // How far an entry sinks per spacing of distance from the centre.
  float RoundDis = 10;
  // Extra scale of the focused entry when exactly centred.
  float ScalePluser = 0.5f;
  float UnfocusFade = 0.7f;
  // Report the entry's index (true) or the number in its object name (false).
  bool CallBackByIndex = false;
  // Drive the page dots.
  bool showCarousel = false;
  engine::Ref<ViewpageCarousel> Carousel;
  // Lay out again each time the carousel is enabled.
  bool needRefresh = true;

  // State.
  int FocusID = 1;
  ScrollRectEvent m_OnFocusChanged;
  int bttnLength = 0;
  // Spacing in units; 0 means measure it at layout.
  int bttnDistance = 0;
  std::vector<float> distance, distReposition;
  int minButtonNum = 0;
  float minDistance = 0;
  bool dragging = false;
  // A click or arrow slide owns the row: no gliding.
  bool isClick = false;
  // This settle's focus report has been raised.
  bool messageSend = false;
  // One frame within the settle window has been seen.
  bool doubleCheck = false;
  engine::Ref<engine::Canvas> canvas;
  float ScreenScaler = 0;
  bool firstTime = true;

  ScrollRectEvent& onFocusChanged() { return m_OnFocusChanged; }
  void onFocusChanged(ScrollRectEvent value) { m_OnFocusChanged = std::move(value); }

  // Lays the entries out from the centre at the spacing and centres entry `startButton`.
  void Refresh();
  // The children of `parent`, in order, become the entries.
  void SetClidrenAsBtns(engine::GameObject* parent);
  // Focuses a tapped entry: reported at once, then the row slides to it.
  void OnBtnClick(engine::GameObject* btn);
  void LerpToBttn(engine::GameObject* btn);
  // One glide step of the row toward a panel position.
  void LerpToBttn(float position);
  // Slide the row one spacing in 0.5 s; nothing at a hard end (or, going on, with fewer than two entries).
  void LerpToPrevious();
  void LerpToNext();
  void StartDrag();
  void EndDrag();
  // Re-arm the focus report around an arrow slide.
  void prePage();
  void nextPage();
  void printNum(int x);

 protected:
  void OnFirstFrame() override;
  void OnEnabled() override;
  void OnLateFrame() override;
  void OnDisabled() override;

 private:
  // The id an entry reports: its index, or the number in its object name (0 when not a number).
  int IdOf(int index) const;
  void Slide(float x, bool clearClickAtEnd);
  void SetButtonsEnabled(bool on);

  engine::TweenRef slide;
};

}  // namespace varel::game
