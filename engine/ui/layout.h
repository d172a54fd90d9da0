#pragma once
// Automatic layout: elements report minimum, preferred and flexible sizes, controllers (layout groups,
// content size fitters) set sizes and positions.
//
// A rebuild of a layout root runs four passes over its subtree: horizontal sizes children first
// (CalculateLayoutInputHorizontal), horizontal placement parents first (SetLayoutHorizontal, self
// controllers before groups on one object), then the same two for the vertical axis, so that heights can
// depend on widths (wrapped text). Passes go down only through objects that have layout components.
// Roots are marked dirty by component changes (MarkLayoutForRebuild climbs from the changed element while
// the layout above reads the size below) and by the UI update noticing, per controller, a change of its
// rectangle or of its children (added, removed, reordered, shown, hidden, resized); nothing is recomputed
// otherwise. A marked root's rebuild lays out the changed elements' subtrees and the paths up to the root,
// and below those only children whose size their parent changed.
#include <cstdint>

#include "engine/object/game_object.h"
#include "engine/ui/rect_util.h"

namespace engine {

// Reports sizes to layout (values below 0 mean "no opinion").
class LayoutInput {
 public:
  virtual ~LayoutInput() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  // The highest priority with an opinion wins.
  virtual int layoutPriority() const { return 0; }
};

class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};
// Controls its own rectangle.
class LayoutSelfController : public LayoutController {};
// Controls its children's rectangles.
class LayoutGroupController : public LayoutController {};

// Left out of its parent group's layout when ignoreLayout() says so.
class LayoutIgnorer {
 public:
  virtual ~LayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct LayoutRebuilder {
  // Queues the layout root of `rt` (the group placing it, or its own controllers, and up while the layout
  // above reads that size) for the next UI update; nothing when there is no controller to run.
  static void MarkLayoutForRebuild(RectTransform* rt);
  // Rebuilds the whole subtree of `rt` now.
  static void ForceRebuildLayoutImmediate(RectTransform* rt);
  // Layout roots rebuilt since the engine's reset (for tests and cost checks).
  static int rebuildCount();
};

struct LayoutUtility {
  // Min and preferred default to 0, flexible to 0; preferred is at least min.
  static float GetMinSize(const RectTransform* rt, int axis);
  static float GetPreferredSize(const RectTransform* rt, int axis);
  static float GetFlexibleSize(const RectTransform* rt, int axis);
  static float GetMinWidth(const RectTransform* rt) { return GetMinSize(rt, 0); }
  static float GetPreferredWidth(const RectTransform* rt) { return GetPreferredSize(rt, 0); }
  static float GetFlexibleWidth(const RectTransform* rt) { return GetFlexibleSize(rt, 0); }
  static float GetMinHeight(const RectTransform* rt) { return GetMinSize(rt, 1); }
  static float GetPreferredHeight(const RectTransform* rt) { return GetPreferredSize(rt, 1); }
  static float GetFlexibleHeight(const RectTransform* rt) { return GetFlexibleSize(rt, 1); }
  // The winning value of `property` over the enabled layout inputs on the object: highest priority, then
  // largest; `defaultValue` when none has an opinion.
  template <class F>
  static float GetLayoutProperty(const RectTransform* rt, F&& property, float defaultValue);
  // The enabled layout inputs on the object, in component order.
  static void CollectInputs(const RectTransform* rt, std::vector<LayoutInput*>& out);
  // The same into `out` (up to `cap` of them); returns how many there are in all. Layout asks this for
  // every child and axis, so it must not allocate.
  static size_t CollectInputs(const RectTransform* rt, LayoutInput** out, size_t cap);
};

// The enabled layout inputs on an object, held on the stack for the usual few (layout asks for them for
// every child and axis, so the common case must not allocate).
class LayoutInputs {
 public:
  explicit LayoutInputs(const RectTransform* rt) : n_(LayoutUtility::CollectInputs(rt, few_, kFew)) {
    if (n_ > kFew) {
      LayoutUtility::CollectInputs(rt, many_);
      data_ = many_.data();
      n_ = many_.size();
    }
  }
  LayoutInputs(const LayoutInputs&) = delete;
  LayoutInputs& operator=(const LayoutInputs&) = delete;

  size_t size() const { return n_; }
  LayoutInput* operator[](size_t i) const { return data_[i]; }

 private:
  static constexpr size_t kFew = 8;
  LayoutInput* few_[kFew];
  std::vector<LayoutInput*> many_;
  LayoutInput** data_ = few_;
  size_t n_;
};

template <class F>
float LayoutUtility::GetLayoutProperty(const RectTransform* rt, F&& property, float defaultValue) {
  if (!rt) return 0;
  float value = defaultValue;
  int best = INT32_MIN;
  const LayoutInputs inputs(rt);
  const size_t n = inputs.size();
  for (size_t i = 0; i < n; ++i) {
    LayoutInput* e = inputs[i];
    int priority = e->layoutPriority();
    if (priority < best) continue;
    float v = property(*e);
    if (v < 0) continue;
    if (priority > best) {
      value = v;
      best = priority;
    } else if (v > value) {
      value = v;
    }
  }
  return value;
}

// Overrides the sizes reported for its object.
class LayoutElement : public Component, public LayoutInput, public LayoutIgnorer {
 public:
  bool ignoreLayout() const override { return ignoreLayout_; }
  void ignoreLayout(bool on);
  float minWidth() const override { return minWidth_; }
  void minWidth(float v) { Set(minWidth_, v); }
  float minHeight() const override { return minHeight_; }
  void minHeight(float v) { Set(minHeight_, v); }
  float preferredWidth() const override { return preferredWidth_; }
  void preferredWidth(float v) { Set(preferredWidth_, v); }
  float preferredHeight() const override { return preferredHeight_; }
  void preferredHeight(float v) { Set(preferredHeight_, v); }
  float flexibleWidth() const override { return flexibleWidth_; }
  void flexibleWidth(float v) { Set(flexibleWidth_, v); }
  float flexibleHeight() const override { return flexibleHeight_; }
  void flexibleHeight(float v) { Set(flexibleHeight_, v); }
  int layoutPriority() const override { return layoutPriority_; }
  void layoutPriority(int p);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Set(float& field, float v);
  void Dirty();
  float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int layoutPriority_ = 1;
  bool ignoreLayout_ = false;
};

// Base of the layout groups: padding, child alignment, the children taking part and the placement helpers.
class LayoutGroup : public Component, public LayoutInput, public LayoutGroupController {
 public:
  const RectOffset& padding() const { return padding_; }
  void padding(const RectOffset& p);
  TextAnchor childAlignment() const { return childAlignment_; }
  void childAlignment(TextAnchor a);

  // Children taking part: active, with a rectangle, not ignoring layout; in sibling order.
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }
  int layoutPriority() const override { return 0; }

  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  RectTransform* rectTransform() const;
  void SetDirty();
  template <class V>
  void SetProperty(V& field, const V& v) {
    if (field == v) return;
    field = v;
    SetDirty();
  }
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  // Where a block of that size starts inside the padding, by the child alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  // Anchors the child to the top-left corner and places (and sizes) it along the axis.
  void SetChildAlongAxis(RectTransform* child, int axis, float pos) const;
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const;
  void SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float scaleFactor) const;
  void SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float size, float scaleFactor) const;

 private:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> rectChildren_;
  float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void spacing(float v) { SetProperty(spacing_, v); }
  bool childForceExpandWidth() const { return forceExpand_[0]; }
  void childForceExpandWidth(bool on) { SetProperty(forceExpand_[0], on); }
  bool childForceExpandHeight() const { return forceExpand_[1]; }
  void childForceExpandHeight(bool on) { SetProperty(forceExpand_[1], on); }
  bool childControlWidth() const { return control_[0]; }
  void childControlWidth(bool on) { SetProperty(control_[0], on); }
  bool childControlHeight() const { return control_[1]; }
  void childControlHeight(bool on) { SetProperty(control_[1], on); }
  bool childScaleWidth() const { return scale_[0]; }
  void childScaleWidth(bool on) { SetProperty(scale_[0], on); }
  bool childScaleHeight() const { return scale_[1]; }
  void childScaleHeight(bool on) { SetProperty(scale_[1], on); }
  bool reverseArrangement() const { return reverse_; }
  void reverseArrangement(bool on) { SetProperty(reverse_, on); }

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                     float& flexible) const;
  float spacing_ = 0;
  bool forceExpand_[2] = {true, true};
  bool control_[2] = {true, true};
  bool scale_[2] = {false, false};
  bool reverse_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner : uint8_t { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis : uint8_t { Horizontal, Vertical };
  enum class Constraint : uint8_t { Flexible, FixedColumnCount, FixedRowCount };

  Corner startCorner() const { return startCorner_; }
  void startCorner(Corner c) { SetProperty(startCorner_, c); }
  Axis startAxis() const { return startAxis_; }
  void startAxis(Axis a) { SetProperty(startAxis_, a); }
  const Vector2& cellSize() const { return cellSize_; }
  void cellSize(const Vector2& v) { SetProperty(cellSize_, v); }
  const Vector2& spacing() const { return spacing_; }
  void spacing(const Vector2& v) { SetProperty(spacing_, v); }
  Constraint constraint() const { return constraint_; }
  void constraint(Constraint c) { SetProperty(constraint_, c); }
  // At least 1.
  int constraintCount() const { return constraintCount_; }
  void constraintCount(int n) { SetProperty(constraintCount_, n < 1 ? 1 : n); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  void SetCellsAlongAxis(int axis);
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Vector2 cellSize_{100, 100};
  Vector2 spacing_{0, 0};
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

// Sizes its own rectangle to its minimum or preferred size.
class ContentSizeFitter : public Component, public LayoutSelfController {
 public:
  enum class FitMode : uint8_t { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit() const { return fit_[0]; }
  void horizontalFit(FitMode m);
  FitMode verticalFit() const { return fit_[1]; }
  void verticalFit(FitMode m);

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Fit(int axis);
  void SetDirty();
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine
