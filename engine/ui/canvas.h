#pragma once
// Canvases (the roots UI draws under), their scaler, and canvas groups.
//
// A root canvas in screen space owns its rectangle, whatever its template gave: it is sized to the screen
// in canvas units (screen pixels / scale factor) as it is enabled and at each UI update, and placed so
// that, for an overlay canvas, world space is screen pixel space; a screen-space camera canvas sits
// planeDistance in front of its camera, scaled so that it fills the camera's view. World-space canvases are placed by their users.
//
// Draw order: sorting canvases (root canvases and nested ones with overrideSorting) draw camera and world
// canvases first, then overlay ones, each group by sortingOrder and then hierarchy order; inside a sorting
// canvas graphics draw in hierarchy order (pre-order), nested canvases without overrideSorting included.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/ui/rect_util.h"

namespace engine {

class Graphic;

enum class RenderMode : uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
 public:
  RenderMode renderMode() const { return renderMode_; }
  void renderMode(RenderMode mode);
  // A component implementing CanvasCameraSource (anything else is refused with a warning); read null once
  // destroyed.
  Component* worldCamera() const { return worldCamera_.get(); }
  void worldCamera(Component* camera);
  // The camera this canvas's rectangles and pointer events map through: none for overlay canvases (and for a
  // screen-space camera canvas without a camera); nested canvases answer with their root's.
  std::optional<CanvasCamera> eventCamera() const;

  int sortingOrder() const { return sortingOrder_; }
  void sortingOrder(int order);
  bool overrideSorting() const { return overrideSorting_; }
  void overrideSorting(bool on);
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void sortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
  float planeDistance() const { return planeDistance_; }
  void planeDistance(float d) { planeDistance_ = d; }
  // Screen pixels per canvas unit (set by a CanvasScaler on the root canvas when there is one).
  float scaleFactor() const { return scaleFactor_; }
  void scaleFactor(float f);
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void referencePixelsPerUnit(float ppu) { referencePixelsPerUnit_ = ppu; }

  // No enabled canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The canvas whose place in the draw order this one's graphics take: itself when root or overriding.
  Canvas* sortingCanvas() const;
  // Position of its sorting canvas in the draw order of the last UI update (0 first); -1 before any.
  int renderOrder() const;

  // Active, enabled graphics this canvas draws (nested canvases without overrideSorting included), in draw
  // order, walked now.
  std::vector<Graphic*> GetGraphics() const;

  // Runs the UI update now: canvas sizes, dirty layouts, rectangle sync, clipping, meshes.
  static void ForceUpdateCanvases();
  // Enabled sorting canvases in draw order (first drawn first), as of now.
  static std::vector<Canvas*> SortingCanvasesInDrawOrder();

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend struct UiSystem;
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Component> worldCamera_;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  std::string sortingLayerName_ = "Default";
  float planeDistance_ = 100.0f;
  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;
  int renderOrder_ = -1;
  int walkCounter_ = 0;  // next graphic depth during the UI walk; after a whole walk, the graphics drawn
  int drawBase_ = 0;     // graphics its root canvas draws before this sorting canvas's
};

// The nearest enabled canvas at or above the object, and the outermost one.
Canvas* CanvasOf(const GameObject* go);
Canvas* RootCanvasOf(const GameObject* go);

enum class CanvasScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode : uint8_t { MatchWidthOrHeight, Expand, Shrink };

// On a root canvas: picks the canvas's scale factor from the screen size.
// ScaleWithScreenSize blends the width and height ratios to the reference resolution in log space
// (match 0: width, 1: height); Expand takes the smaller ratio, Shrink the larger.
class CanvasScaler : public Component {
 public:
  CanvasScaleMode uiScaleMode() const { return mode_; }
  void uiScaleMode(CanvasScaleMode m) { mode_ = m; }
  float scaleFactor() const { return scaleFactor_; }  // ConstantPixelSize
  void scaleFactor(float f) { scaleFactor_ = f; }
  const Vector2& referenceResolution() const { return referenceResolution_; }
  void referenceResolution(const Vector2& r) { referenceResolution_ = r; }
  ScreenMatchMode screenMatchMode() const { return matchMode_; }
  void screenMatchMode(ScreenMatchMode m) { matchMode_ = m; }
  float matchWidthOrHeight() const { return match_; }
  void matchWidthOrHeight(float m) { match_ = mathf::Clamp01(m); }
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void referencePixelsPerUnit(float ppu) { referencePixelsPerUnit_ = ppu; }
  // ConstantPhysicalSize: the screen's dpi over this (the dpi sprites are drawn for).
  float defaultSpriteDPI() const { return defaultSpriteDPI_; }
  void defaultSpriteDPI(float dpi) { defaultSpriteDPI_ = dpi; }

  // The factor for a screen of that size.
  float ComputeScaleFactor(Vector2 screenSize) const;
  // Sets its canvas's scale factor and reference pixels per unit (the UI update does this each frame).
  void Apply();

 private:
  CanvasScaleMode mode_ = CanvasScaleMode::ScaleWithScreenSize;
  float scaleFactor_ = 1.0f;
  Vector2 referenceResolution_{1080, 1920};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0.0f;
  float referencePixelsPerUnit_ = 100.0f;
  float defaultSpriteDPI_ = 96.0f;
};

// Alpha and interaction settings for a subtree. Effective values multiply (alpha) or AND (interactable,
// blocksRaycasts) over the enabled groups on the object and its ancestors, stopping after the first group
// with ignoreParentGroups.
class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void alpha(float a);
  bool interactable() const { return interactable_; }
  void interactable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void blocksRaycasts(bool on);
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void ignoreParentGroups(bool on);

  static float EffectiveAlpha(const GameObject* go);
  static bool EffectiveInteractable(const GameObject* go);
  static bool EffectiveBlocksRaycasts(const GameObject* go);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
