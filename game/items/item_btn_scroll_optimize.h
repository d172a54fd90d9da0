#pragma once
// Culls the rows of a long vertical list of item cells: only rows inside the viewport keep their visual
// (a row's first child) shown, so a list of many cells draws only what is on screen. The row objects
// themselves stay active, so the list keeps its length and layout. Driven by the scroll view's
// position-changed event, which the list template wires to one of the three update routines.
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

namespace varel::game {

class ItemBtnScrollOptimize : public engine::Component {
 public:
  static constexpr int ItemPerPage = 9;

  engine::Ref<engine::ScrollRect> ScrollRect;
  engine::Ref<engine::RectTransform> ViewRect;
  engine::Ref<engine::Transform> Content;
  engine::Ref<engine::RectTransform> ContentRect;
  float ItemHeight = 261.48f;
  float TopOffset = 50;

  engine::Bounds viewRectBounds;
  engine::Matrix4x4 toLocal = engine::Matrix4x4::identity();
  int firstActiveIndex = 0;
  int lastActiveIndex = 0;
  // 1 at the top, 0 at the end.
  float lastScrollY = 1;
  bool listLoopFinished = false;
  engine::Vector3 m_Corners[4];

  void OnEnabled() override;

  // The owning screen calls this when it refills the list: back to the top, culling starts over.
  void resetParam();
  // Incremental, box test against the viewport.
  void Optimizing(engine::Vector2 pos);
  // A full pass each time, box test.
  void Optimizing2(engine::Vector2 pos);
  // Incremental, fixed row height against the content's position.
  void Optimizing3(engine::Vector2 pos);
  void firstTimeInit();
  // The box in viewport space around the rectangle's world corners; none gives the empty box.
  engine::Bounds GetBounds(engine::RectTransform* rect);
  void ShowtheVec2(engine::Vector2 v);

 private:
  int RowCount() const;
  engine::Transform* Row(int i) const;
  void ShowRow(int i, bool on);
  bool RowInViewBox(int i);
  bool RowInViewByHeight(int i) const;
  template <class InView>
  void Incremental(float y, InView inView);
};

}  // namespace varel::game
