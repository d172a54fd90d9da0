#pragma once
// Graphics: UI components that build a mesh over their rectangle.
//
// A graphic's mesh is rebuilt in the UI update (the Layout phase, after layout) when its vertices were made
// dirty or its rectangle changed: OnPopulateMesh fills a VertexHelper, then every enabled component on
// the same object that implements MeshModifier gets ModifyMesh, in component order, and the result becomes
// mesh(). A modifier whose settings change calls SetVerticesDirty on its graphic.
#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/object/game_object.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/vertex_helper.h"

namespace engine {

class Canvas;
class Material;
class Texture2D;

// Components that change the mesh of the graphic on their object.
class MeshModifier {
 public:
  virtual ~MeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// Components that change the material the graphic on their object renders with (masks).
class MaterialModifier {
 public:
  virtual ~MaterialModifier() = default;
  virtual Material* GetModifiedMaterial(Material* baseMaterial) = 0;
};

// Components that can turn a pointer away from the graphics on their object and below it.
class RaycastFilter {
 public:
  virtual ~RaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const CanvasCamera* camera) = 0;
};

// What the renderer of a graphic holds: the built mesh and the values applied on top of it at draw time.
class CanvasRenderer {
 public:
  float GetAlpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a; }
  // A tint over the vertex colours (white by default); cross-fades animate it.
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  // The product of the canvas groups' alphas above, as of the last UI update.
  float GetInheritedAlpha() const { return inheritedAlpha_; }
  // Outside every clipping rectangle above it (nothing would be drawn, and pointers pass by).
  bool cull() const { return cull_; }
  void cull(bool on) { cull_ = on; }
  bool hasRectClipping() const { return hasClip_; }
  // In the root canvas's local space.
  const Rect& clipRect() const { return clipRect_; }
  void EnableRectClipping(const Rect& r) {
    hasClip_ = true;
    clipRect_ = r;
  }
  void DisableRectClipping() { hasClip_ = false; }
  const UIMesh& mesh() const { return mesh_; }
  // Draw position within its sorting canvas (-1: not drawn).
  int absoluteDepth() const { return depth_; }
  // Bounds of its rectangle in the root canvas's space, placed by the UI update numbered boundsUpdate()
  // (0: not placed since it became a raycast target). They hold until a transform changes: the update
  // places again every graphic below a changed transform.
  const Rect& canvasBounds() const { return bounds_; }
  uint64_t boundsUpdate() const { return boundsUpdate_; }

 private:
  friend class Graphic;
  friend struct UiSystem;
  UIMesh mesh_;
  Color color_ = Color::white();
  float alpha_ = 1.0f;
  float inheritedAlpha_ = 1.0f;
  Rect clipRect_{};
  Rect bounds_{};
  uint64_t boundsUpdate_ = 0;
  bool cull_ = false;
  bool hasClip_ = false;
  int depth_ = -1;
};

class Graphic : public Component {
 public:
  Graphic();
  ~Graphic() override;

  // The material graphics use when none is set: one shared "UI/Default" material.
  static Material* defaultGraphicMaterial();

  const Color& color() const { return color_; }
  void color(const Color& c);
  // The set material, or the default one.
  Material* material() const;
  void material(Material* m);
  // The material set on it (null: the default one).
  Material* assignedMaterial() const;
  virtual Material* defaultMaterial() const { return defaultGraphicMaterial(); }
  // After the material modifiers on the object and, under stencil masks, the mask's stencil settings.
  Material* materialForRendering();
  // What it draws from: white unless a subclass has a texture.
  virtual Texture2D* mainTexture() const;

  bool raycastTarget() const { return raycastTarget_; }
  void raycastTarget(bool on);
  // Active and enabled graphics that are raycast targets, in no particular order; kept up to date by
  // the graphics themselves, so raycasts never walk a canvas.
  static const std::vector<Graphic*>& raycastTargets();
  // Left, bottom, right, top: positive values shrink the area pointers hit.
  const Vector4& raycastPadding() const { return raycastPadding_; }
  void raycastPadding(const Vector4& p);
  // Whether masks above clip it.
  bool maskable() const { return maskable_; }
  void maskable(bool on);

  CanvasRenderer& canvasRenderer() { return renderer_; }
  const CanvasRenderer& canvasRenderer() const { return renderer_; }
  RectTransform* rectTransform() const;
  // The nearest enabled canvas at or above it.
  Canvas* canvas() const;
  // Draw position within its sorting canvas as of the last UI update; -1 when not drawn.
  int depth() const { return renderer_.depth_; }

  void SetAllDirty();
  void SetLayoutDirty();
  void SetVerticesDirty();
  void SetMaterialDirty();
  bool verticesDirty() const { return verticesDirty_; }
  bool materialDirty() const { return materialDirty_; }
  // Rebuilds what is dirty now (the UI update calls this).
  void Rebuild();
  // Mesh rebuilds so far (tests and cost checks).
  int rebuildCount() const { return rebuildCount_; }
  const UIMesh& mesh() const { return renderer_.mesh_; }
  // The rectangle the mesh was last built for.
  const Rect& builtRect() const { return builtRect_; }

  // Whether a pointer at that screen point lands on this graphic: active and enabled, a raycast target, not
  // culled, inside its padded rectangle, and let through by the canvas groups above (blocksRaycasts) and by
  // every raycast filter on its object and its ancestors (masks, alpha hit tests), up to and including the
  // first object with an overrideSorting canvas. Whether it is drawn at all (depth() >= 0) and what lies on
  // top is the raycaster's business.
  virtual bool Raycast(Vector2 screenPoint, const CanvasCamera* camera);
  // The same with its canvas's event camera.
  bool Raycast(Vector2 screenPoint);

  // Animates the renderer's tint (and/or its alpha) to `target` over `duration` seconds, scaled or not;
  // a duration of 0 or less sets it now. A new fade replaces a running one.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  // The colour with the renderer's tint, canvas-group alpha and renderer alpha applied.
  Color EffectiveColor() const;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 protected:
  // Default: one quad over the rectangle in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // Called before populating, with the rectangle it will be built for.
  virtual void OnRectChanged() {}

  Rect GetPixelAdjustedRect() const;

 private:
  friend struct UiSystem;
  void UpdateGeometry();
  void UpdateMaterial();
  void Queue();
  void Track(bool on);

  Color color_ = Color::white();
  Ref<Material> material_;
  Ref<Material> maskMaterial_;  // a per-graphic copy with stencil settings
  Vector4 raycastPadding_{0, 0, 0, 0};
  Rect builtRect_{};
  int rebuildCount_ = 0;
  int stencilDepth_ = -1;
  uint32_t maskBaseVersion_ = 0;
  Ref<Material> maskBase_;
  CanvasRenderer renderer_;
  bool raycastTarget_ = true;
  bool maskable_ = true;
  bool verticesDirty_ = true;
  bool materialDirty_ = true;
  bool queued_ = false;
  int targetIndex_ = -1;  // place in raycastTargets()
};

}  // namespace engine
