#pragma once
// A snapping carousel over a horizontal scroll area: its entries (`bttn`) stand in a row at equal spacing,
// the one nearest the centre marker is focused, entries sink and fade with their distance from the centre
// and the focused one grows, the row glides to the focused entry whenever nobody drags it, and entries
// wrap from one end of the row to the other. The template binds the scroll area's drag begin and end
// (MyScrollRect's events) to StartDrag and EndDrag.
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/tween/tween.h"

namespace engine {
class RectTransform;
}

namespace varel::game {

class TailorScrollRectSnap : public engine::Component {
 public:
  // Settings (template values).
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

  // State.
  int bttnLength = 0;
  // Spacing in units; 0 means measure it at layout.
  int bttnDistance = 0;
  std::vector<float> distance, distReposition;
  int minButtonNum = 0;
  float minDistance = 0;
  bool dragging = false;
  // A slide owns the row: no gliding.
  bool isClick = false;
  float ScreenScaler = 0;

  // Lays the entries out from the centre at the spacing and centres entry `startButton`.
  void Refresh();
  // One glide step of the row toward a panel position.
  void LerpToBttn(float position);
  // Slides the row one spacing on in 0.5 s; nothing with fewer than two entries, or at the last entry of
  // a row with hard ends.
  void LerpToNext();
  void StartDrag();
  void EndDrag();

 protected:
  void OnLateFrame() override;
  void OnDisabled() override;

 private:
  engine::TweenRef slide;
};

}  // namespace varel::game
