#pragma once
// Masks. RectMask2D clips the graphics below it to its rectangle: the UI update marks those wholly outside
// as culled and gives the rest the clip rectangle, and pointers outside it pass by everything below it.
// Mask clips by stencil through its object's graphic (which draws only when showMaskGraphic): its graphic
// writes the stencil, the maskable graphics below test it; pointers outside its rectangle pass by.
#include "engine/object/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {

class Sprite;

class RectMask2D : public Component, public RaycastFilter {
 public:
  // Left, bottom, right, top insets of the clip rectangle.
  const Vector4& padding() const { return padding_; }
  void padding(const Vector4& p);
  bool IsRaycastLocationValid(Vector2 screenPoint, const CanvasCamera* camera) override;
  // The clipping rectangle in the root canvas's space, as of the last UI update (nested masks intersected).
  const Rect& canvasRect() const { return canvasRect_; }

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend struct UiSystem;
  Vector4 padding_{0, 0, 0, 0};
  Rect canvasRect_{};
};

class Mask : public Component, public MaterialModifier, public RaycastFilter {
 public:
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void showMaskGraphic(bool on);
  Graphic* graphic() const { return GetComponent<Graphic>(); }
  // Has a graphic to mask with and is active and enabled.
  bool MaskEnabled() const;

  Material* GetModifiedMaterial(Material* baseMaterial) override;
  bool IsRaycastLocationValid(Vector2 screenPoint, const CanvasCamera* camera) override;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Dirty();
  Ref<Material> maskMaterial_;
  Ref<Material> maskBase_;
  uint32_t maskBaseVersion_ = 0;
  int maskDepth_ = -1;
  bool maskShow_ = true;
  bool showMaskGraphic_ = true;
};

// A mask shaped by a sprite's alpha: kept as data (the sprite) for renderers; for pointers it clips like a
// Mask, to its rectangle.
class SoftMask : public Component, public RaycastFilter {
 public:
  Sprite* sprite() const;
  void sprite(Sprite* s);
  bool IsRaycastLocationValid(Vector2 screenPoint, const CanvasCamera* camera) override;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Ref<Sprite> sprite_;
};

// Stencil depth of a graphic: the enabled masks on its ancestors (its own object not counted), up to its
// root canvas.
int StencilDepthOf(const Transform* t);

}  // namespace engine
