#pragma once
// Internal to the UI toolkit: the registries and the per-frame UI update behind canvases, layout and
// graphics. The update runs in the loop's Layout phase (and on Canvas::ForceUpdateCanvases):
//   1. cross-fades step; 2. root canvases take their size from the screen and their scaler;
//   3. layout controllers whose rectangle or children changed mark their layout roots;
//   4. dirty layout roots rebuild, shallowest first, each only as far as its changes reach;
//   5. the walk syncs rectangles, orders graphics, applies canvas-group alpha and RectMask2D clipping,
//      and dirties graphics whose rectangle changed;
//   6. dirty graphics rebuild their meshes; 7. sorting canvases take their draw order (and the number of
//      the graphics their root canvas draws before them).
// Steps 3 and 5 visit only what changed: transforms report their changes (Transform::SetObserver) and
// the UI components theirs (the Note calls), into dirty lists the update drains. A change of placement
// is walked again from the changed transform down; a change of structure (children, activation, a
// graphic enabled or disabled) walks its root canvas whole, since graphics' draw order may move.
#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/object/game_object.h"

namespace engine {

class Canvas;
class Graphic;

struct UiSystem {
  // Registers the phase and reset handlers (once).
  static void Ensure();
  static void Update();
  static bool updating();

  // Sizes and places a root canvas for the screen (or its camera) and its scaler, as each update does.
  static void PlaceRootCanvas(Canvas* c);
  static void AddCanvas(Canvas* c);
  static void RemoveCanvas(Canvas* c);
  // Enabled canvases on active objects.
  static std::vector<Canvas*> Canvases();
  static void QueueGraphic(Graphic* g);
  // Layout groups and content size fitters watched for changes of their rectangle and children.
  static void Watch(Component* controller);
  static void Unwatch(Component* controller);
  // Queues the layout root for the next update; its rebuild lays out `changed` (at or below it) and its
  // subtree again, and of the rest only what that change reaches.
  static void QueueLayoutRoot(RectTransform* root, RectTransform* changed);
  // What changed on a component's object for the walk: clipping, group alpha, a new raycast target
  // (walked from there down); a graphic enabled or disabled (its root canvas walked whole).
  static void NoteWalk(Component* c);
  static void NoteStructure(Component* c);
  // A canvas enabled, disabled or changed in how it sorts: every root canvas walked whole.
  static void NoteCanvases();
  // Something a raycast reads changed without moving a transform (filters, groups, raycasters).
  static void NoteRaycastState();
  // Changes whenever a raycast may answer differently, together with Transform::changeCount().
  static uint64_t raycastState();
  // Lays out the whole subtree now.
  static void RebuildLayout(RectTransform* root);
  static int layoutRebuilds();
  // The number of the last UI update while no transform has changed since, else 0: bounds a graphic got
  // in that update still hold.
  static uint64_t currentPlacement();
  // The graphic's place in the draw order of its root canvas (the root's sorting canvases in draw order,
  // each one's graphics in hierarchy order; 0 is drawn first), as of now: comparable between any two
  // graphics of one root canvas. -1 when it is not drawn. Reads the numbers of the last UI update while
  // nothing has changed since, else numbers the root canvas afresh (kept until the next change).
  static int DrawNumber(const Graphic* g);

  static void StartFade(Graphic* g, const Color& target, float duration, bool ignoreTimeScale, bool useRGB,
                        bool useAlpha);
  static void StopFade(Graphic* g);

 private:
  static void RunUpdate(bool stepFades);
  static void WalkCanvas(Canvas* root, Transform* from);
  static bool WalkChanged(const std::vector<Canvas*>& canvases);
  static void OrderCanvases();
};

}  // namespace engine
