#pragma once
// Images: a sprite (Image) or a texture region (RawImage) over the rectangle.
//
// Sprites here carry no nine-slice borders, so Sliced draws as Simple and Tiled repeats the whole sprite at
// its native size (in canvas units: pixels * referencePixelsPerUnit / pixelsPerUnit) from the rectangle's
// bottom-left corner, cropping the last row and column. Filled cuts the rectangle: Horizontal and Vertical
// from fillOrigin's edge; the radial methods sweep fillAmount of 90, 180 or 360 degrees around a corner, an
// edge's middle or the centre, clockwise when fillClockwise.
#include "engine/object/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine {

class RenderTexture;
class Sprite;
class Texture2D;

class Image : public Graphic, public LayoutInput, public RaycastFilter {
 public:
  enum class Type : uint8_t { Simple, Sliced, Tiled, Filled };
  enum class FillMethod : uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin values per method.
  enum OriginHorizontal { OriginLeft = 0, OriginRight = 1 };
  enum OriginVertical { OriginBottom = 0, OriginTop = 1 };
  enum Origin90 { Origin90BottomLeft = 0, Origin90TopLeft = 1, Origin90TopRight = 2, Origin90BottomRight = 3 };
  enum Origin180 { Origin180Bottom = 0, Origin180Left = 1, Origin180Top = 2, Origin180Right = 3 };
  enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

  Sprite* sprite() const;
  void sprite(Sprite* s);
  // Drawn instead of sprite while set.
  Sprite* overrideSprite() const;
  void overrideSprite(Sprite* s);
  // overrideSprite, else sprite.
  Sprite* activeSprite() const;

  Type type() const { return type_; }
  void type(Type t);
  FillMethod fillMethod() const { return fillMethod_; }
  void fillMethod(FillMethod m);
  int fillOrigin() const { return fillOrigin_; }
  void fillOrigin(int origin);
  float fillAmount() const { return fillAmount_; }
  // Clamped to [0, 1].
  void fillAmount(float amount);
  bool fillClockwise() const { return fillClockwise_; }
  void fillClockwise(bool on);
  bool fillCenter() const { return fillCenter_; }
  void fillCenter(bool on);
  bool preserveAspect() const { return preserveAspect_; }
  void preserveAspect(bool on);
  // Pointers hit only where the sprite's alpha is at least this (0: everywhere in the rectangle).
  float alphaHitTestMinimumThreshold() const { return alphaHitTestMinimumThreshold_; }
  void alphaHitTestMinimumThreshold(float t);

  // Sprite pixels per canvas unit: the sprite's pixelsPerUnit over the canvas's reference (100 without one).
  float pixelsPerUnit() const;
  // Sizes the rectangle to the sprite's native size (anchors collapsed to anchorMin first when they stretch).
  void SetNativeSize();

  Texture2D* mainTexture() const override;

  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }

  bool IsRaycastLocationValid(Vector2 screenPoint, const CanvasCamera* camera) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  Rect DrawingRect() const;
  Rect OuterUV() const;
  void GenerateSimple(VertexHelper& vh, const Rect& r, const Rect& uv) const;
  void GenerateTiled(VertexHelper& vh, const Rect& r, const Rect& uv) const;
  void GenerateFilled(VertexHelper& vh, const Rect& r, const Rect& uv) const;

  Ref<Sprite> sprite_;
  Ref<Sprite> overrideSprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1.0f;
  float alphaHitTestMinimumThreshold_ = 0;
  bool fillClockwise_ = true;
  bool fillCenter_ = true;
  bool preserveAspect_ = false;
};

class RawImage : public Graphic {
 public:
  // What it shows: a plain texture or a render target (a camera's picture), one at a time; setting either
  // clears the other.
  Texture2D* texture() const;
  void texture(Texture2D* t);
  RenderTexture* renderTexture() const;
  void texture(RenderTexture* t);
  // The part of the texture shown, in normalised coordinates.
  const Rect& uvRect() const { return uvRect_; }
  void uvRect(const Rect& r);
  // The texture's size times the uv rectangle's.
  void SetNativeSize();

  Texture2D* mainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  Ref<Texture2D> texture_;
  Ref<RenderTexture> renderTexture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
