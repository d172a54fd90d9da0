#pragma once
// The maths of UI rectangles over the data RectTransform holds, and the conversions between screen
// pixels, world space and a rectangle's local space.
//
// A rectangle's local position follows its anchored position: localPosition.xy = the anchor reference
// point in the parent's rectangle + anchoredPosition (z is left alone). The two are kept in step by
// Sync: whichever of the two changed since the last sync wins (the anchored position when both did), and a
// change of the parent's rectangle or of the anchors or pivot moves the local position. The UI's queries
// below sync the chain they read, and the UI update syncs every rectangle under an active canvas each frame
// (its Layout phase), so Transform::position() reads the new place from then on.
// A rectangle seen for the first time keeps its anchored position unless its local position was set to
// something else than zero or the anchored position (an element made or copied this frame and placed
// through localPosition).
#include <cstdint>

#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace engine {

// A camera as the UI sees it: orthographic and unrotated, looking along +z from `position`, showing
// `orthographicSize` world units from the view's centre to its top edge over `pixelHeight` pixels.
// The render module's camera hands one of these out through CanvasCameraSource.
struct CanvasCamera {
  Vector3 position{0, 0, -10};
  float orthographicSize = 5.0f;
  int pixelWidth = 0;   // 0: the screen's width
  int pixelHeight = 0;  // 0: the screen's height

  int PixelWidth() const;
  int PixelHeight() const;
  // World units per screen pixel.
  float WorldPerPixel() const;
  // Pixels from the bottom-left corner; z is the distance in front of the camera.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // `screen.z` is the distance in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
};

// Implemented by a component that can be a canvas's camera.
class CanvasCameraSource {
 public:
  virtual ~CanvasCameraSource() = default;
  virtual CanvasCamera GetCanvasCamera() const = 0;
};

enum class RectAxis : uint8_t { Horizontal, Vertical };
enum class RectEdge : uint8_t { Left, Right, Top, Bottom };

struct RectTransformUtil {
  // The rectangle in its own local space, relative to its pivot, from its anchors, pivot and size delta
  // inside the parent's rectangle (a rectangle whose parent has none is its size delta alone).
  static Rect GetRect(const RectTransform* rt);
  // The same, given the parent's rectangle (for walks that already have it).
  static Rect GetRect(const RectTransform* rt, const Rect& parentRect);
  // The parent's rectangle, or an empty one at the origin.
  static Rect GetParentRect(const RectTransform* rt);
  // Where the anchored position is measured from, in the parent's local space.
  static Vector2 AnchorReference(const RectTransform* rt, const Rect& parentRect);

  // Corners bottom-left, top-left, top-right, bottom-right.
  static void GetLocalCorners(const RectTransform* rt, Vector3 corners[4]);
  static void GetWorldCorners(RectTransform* rt, Vector3 corners[4]);
  // The world matrix after syncing the chain.
  static Matrix4x4 LocalToWorld(RectTransform* rt);

  // Sets the size along an axis keeping the anchors (the size delta absorbs the anchors' span).
  static void SetSizeWithCurrentAnchors(RectTransform* rt, RectAxis axis, float size);
  // Anchors the rectangle to one edge of its parent, `inset` from it, with that size along the edge's axis.
  static void SetInsetAndSizeFromParentEdge(RectTransform* rt, RectEdge edge, float inset, float size);
  // Moves the pivot without moving the rectangle (the anchored position makes up the difference).
  static void SetPivotKeepingPosition(RectTransform* rt, Vector2 pivot);

  // Brings localPosition and anchoredPosition in step (see the top of this file). The chain form syncs
  // the ancestors first.
  static void Sync(RectTransform* rt);
  static void Sync(RectTransform* rt, const Rect& parentRect);
  static void SyncChain(Transform* t);
  // While one lives, setters do not sync on each change; the writer calls Sync once when it is done
  // (layout places each child with several writes, all of them from the same parent rectangle).
  struct DeferSync {
    DeferSync();
    ~DeferSync();
    DeferSync(const DeferSync&) = delete;
    DeferSync& operator=(const DeferSync&) = delete;
  };
  // What a rectangle does when one of its values is set: syncs at once, unless a DeferSync lives.
  static void SyncOnChange(RectTransform* rt);

  // Screen pixels to world space: with no camera (a screen-space overlay canvas) the canvas's world space is
  // the screen's pixel space; a camera maps through CanvasCamera.
  static Vector2 WorldToScreenPoint(const CanvasCamera* camera, const Vector3& world);
  static Vector3 ScreenToWorldPoint(const CanvasCamera* camera, Vector2 screen, float depth = 0);

  // Where the screen point's line of sight meets the rectangle's plane; false when it does not (the plane
  // edge-on or, with a camera, behind it).
  static bool ScreenPointToWorldPointInRectangle(RectTransform* rt, Vector2 screen, const CanvasCamera* camera,
                                                 Vector3& world);
  static bool ScreenPointToLocalPointInRectangle(RectTransform* rt, Vector2 screen, const CanvasCamera* camera,
                                                 Vector2& local);
  // Edges count as inside. `padding` (left, bottom, right, top) shrinks the rectangle; negative values grow it.
  static bool RectangleContainsScreenPoint(RectTransform* rt, Vector2 screen, const CanvasCamera* camera,
                                           const Vector4& padding = Vector4::zero());
  // The screen-space bounds of the rectangle's corners.
  static Rect GetScreenRect(RectTransform* rt, const CanvasCamera* camera);

  // The same, with the camera of the rectangle's root canvas (none for overlay and for no canvas).
  static bool ScreenPointToLocalPoint(RectTransform* rt, Vector2 screen, Vector2& local);
  static bool ContainsScreenPoint(RectTransform* rt, Vector2 screen);
  static Rect GetScreenRect(RectTransform* rt);
  static Vector2 WorldToScreenPoint(const RectTransform* rt, const Vector3& world);
};

}  // namespace engine
