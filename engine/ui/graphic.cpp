/*
 * Turns a graphic's settings into a mesh, a material and an answer to pointers. Setters raise
 * dirty flags and queue the graphic with UiSystem; Rebuild later does the flagged work, running
 * the mesh modifiers over the populated vertices before the renderer's mesh is filled. Tint and
 * fades live in the renderer and rebuild nothing. A shared list holds the raycast targets, and
 * each graphic stores its own index in it. OnEnabled marks everything dirty, which makes up for
 * requests dropped while inactive.
 */
#include "engine/ui/graphic.h"
#include "engine/ui/ui_kinds.h"

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
Ref<Material>& DefaultMaterialRef() {
  static Ref<Material> m;
  return m;
}

// Stencil comparison and operation values as the usual shaders read them.
constexpr int kCompareEqual = 3;
constexpr int kStencilKeep = 0;

std::vector<Graphic*>& Targets() {
  static std::vector<Graphic*> list;
  return list;
}
}  // namespace

Graphic::Graphic() { UiSystem::Ensure(); }
// An engine reset destroys objects without their hooks.
Graphic::~Graphic() { Track(false); }

const std::vector<Graphic*>& Graphic::raycastTargets() { return Targets(); }

// The stored index counts only if that slot really holds this graphic, so repeated calls change
// nothing: OnDisabled, OnDestroyed and the destructor can each ask for removal.
void Graphic::Track(bool on) {
  auto& list = Targets();
  bool listed = targetIndex_ >= 0 && static_cast<size_t>(targetIndex_) < list.size() && list[static_cast<size_t>(targetIndex_)] == this;
  if (on == listed) return;
  if (on) {
    targetIndex_ = static_cast<int>(list.size());
    list.push_back(this);
    // Its bounds were not kept while it was no target: placed again by the next update.
    renderer_.boundsUpdate_ = 0;
    UiSystem::NoteWalk(this);
    return;
  }
  // The last entry fills the gap, so nothing else moves: removing A from [A, B, C] gives [C, B],
  // with C's index now 0. If this graphic is itself the last, these lines write to it, so the -1
  // must come after them.
  Graphic* last = list.back();
  list[static_cast<size_t>(targetIndex_)] = last;
  last->targetIndex_ = targetIndex_;
  list.pop_back();
  targetIndex_ = -1;
}

void Graphic::raycastPadding(const Vector4& p) {
  raycastPadding_ = p;
  UiSystem::NoteRaycastState();
}

void Graphic::raycastTarget(bool on) {
  raycastTarget_ = on;
  // A flag set on an inactive graphic takes effect later, when OnEnabled passes it to Track.
  Track(on && isActiveAndEnabled());
  UiSystem::NoteRaycastState();
}

Material* Graphic::defaultGraphicMaterial() {
  Ref<Material>& m = DefaultMaterialRef();
  if (!m) {
    Material* made = Material::Create("UI/Default");
    made->name("Default UI Material");
    m = Ref<Material>(made);
  }
  return m.get();
}

void Graphic::color(const Color& c) {
  if (c.r == color_.r && c.g == color_.g && c.b == color_.b && c.a == color_.a) return;
  color_ = c;
  SetVerticesDirty();
}

Material* Graphic::material() const {
  Material* m = material_.get();
  return m ? m : defaultMaterial();
}

Material* Graphic::assignedMaterial() const { return material_.get(); }

void Graphic::material(Material* m) {
  if (material_.get() == m) return;
  material_ = Ref<Material>(m);
  SetMaterialDirty();
}

// The stencil copy is cached, but the modifiers run on every call, each enabled one receiving the
// previous one's result in component order.
Material* Graphic::materialForRendering() {
  Material* m = material();
  bool ownMask = false;
  for (Component* c : gameObject()->components())
    if (auto* mk = ui_detail::Cast<Mask>(c, ui_detail::kMask); mk && mk->enabled()) ownMask = true;
  int depth = maskable_ && !ownMask ? StencilDepthOf(transform()) : 0;
  if (depth > 0 && m) {
    // The version check makes edits to the base material reach the copy. The old copy is destroyed
    // here because this graphic made it.
    if (!maskMaterial_ || maskBase_.get() != m || maskBaseVersion_ != m->version() || stencilDepth_ != depth) {
      if (Material* old = maskMaterial_.get()) Object::Destroy(old);
      Material* inst = Material::CreateInstance(m);
      // One low bit per enclosing mask: depth 1 gives 1, depth 3 gives 7. Pixels pass where all
      // those bits are set, and the zero write mask keeps the graphic from changing them.
      int bits = (1 << depth) - 1;
      inst->SetInt("_Stencil", bits);
      inst->SetInt("_StencilComp", kCompareEqual);
      inst->SetInt("_StencilOp", kStencilKeep);
      inst->SetInt("_StencilReadMask", bits);
      inst->SetInt("_StencilWriteMask", 0);
      maskMaterial_ = Ref<Material>(inst);
      maskBase_ = Ref<Material>(m);
      maskBaseVersion_ = m->version();
      stencilDepth_ = depth;
    }
    m = maskMaterial_.get();
  }
  for (Component* c : gameObject()->components())
    if (auto* mod = ui_detail::Cast<MaterialModifier>(c, ui_detail::kMaterialModifier); mod && c->enabled()) m = mod->GetModifiedMaterial(m);
  return m;
}

Texture2D* Graphic::mainTexture() const { return Texture2D::whiteTexture(); }

void Graphic::maskable(bool on) {
  if (maskable_ == on) return;
  maskable_ = on;
  SetMaterialDirty();
  UiSystem::NoteWalk(this);
}

RectTransform* Graphic::rectTransform() const { return gameObject() ? gameObject()->rectTransform() : nullptr; }

Canvas* Graphic::canvas() const { return CanvasOf(gameObject()); }

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

void Graphic::SetLayoutDirty() {
  if (!isActiveAndEnabled()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::SetVerticesDirty() {
  verticesDirty_ = true;
  Queue();
}

void Graphic::SetMaterialDirty() {
  materialDirty_ = true;
  Queue();
}

void Graphic::Queue() {
  // Several setters in a row add one entry. An inactive graphic stops here with its dirty flag
  // already set, and OnEnabled queues it.
  if (queued_ || !isActiveAndEnabled()) return;
  queued_ = true;
  UiSystem::QueueGraphic(this);
}

void Graphic::Rebuild() {
  if (verticesDirty_) UpdateGeometry();
  if (materialDirty_) UpdateMaterial();
}

void Graphic::UpdateGeometry() {
  RectTransform* rt = rectTransform();
  builtRect_ = rt ? RectTransformUtil::GetRect(rt) : Rect{};
  OnRectChanged();
  VertexHelper vh;
  OnPopulateMesh(vh);
  for (Component* c : gameObject()->components())
    if (auto* mod = ui_detail::Cast<MeshModifier>(c, ui_detail::kMeshModifier); mod && c->enabled()) mod->ModifyMesh(vh);
  vh.FillMesh(renderer_.mesh_);
  verticesDirty_ = false;
  ++rebuildCount_;
}

void Graphic::UpdateMaterial() { materialDirty_ = false; }

Rect Graphic::GetPixelAdjustedRect() const {
  RectTransform* rt = rectTransform();
  return rt ? RectTransformUtil::GetRect(rt) : Rect{};
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  Color32 c(color_);
  vh.Clear();
  vh.AddVert(Vector3{r.xMin(), r.yMin(), 0}, c, Vector2{0, 0});
  vh.AddVert(Vector3{r.xMin(), r.yMax(), 0}, c, Vector2{0, 1});
  vh.AddVert(Vector3{r.xMax(), r.yMax(), 0}, c, Vector2{1, 1});
  vh.AddVert(Vector3{r.xMax(), r.yMin(), 0}, c, Vector2{1, 0});
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

bool Graphic::Raycast(Vector2 screenPoint, const CanvasCamera* camera) {
  if (!isActiveAndEnabled() || !raycastTarget_ || renderer_.cull_) return false;
  RectTransform* rt = rectTransform();
  if (!rt || !RectTransformUtil::RectangleContainsScreenPoint(rt, screenPoint, camera, raycastPadding_)) return false;
  bool groupsDone = false;
  // The climb ends after the first object with an overriding canvas, but that object's other
  // components are still asked.
  for (Transform* t = transform(); t; t = t->parent()) {
    bool lastStop = false;
    bool ignoreParents = false;
    for (Component* c : t->gameObject()->components()) {
      if (!c->enabled()) continue;
      if (auto* cv = ui_detail::Cast<Canvas>(c, ui_detail::kCanvas); cv && cv->overrideSorting()) lastStop = true;
      if (auto* g = ui_detail::Cast<CanvasGroup>(c, ui_detail::kCanvasGroup)) {
        if (groupsDone) continue;
        if (!g->blocksRaycasts()) return false;
        if (g->ignoreParentGroups()) ignoreParents = true;
        continue;
      }
      if (auto* f = ui_detail::Cast<RaycastFilter>(c, ui_detail::kRaycastFilter))
        if (!f->IsRaycastLocationValid(screenPoint, camera)) return false;
    }
    // Set only after the whole object was checked, so other groups on it still count. Groups
    // higher up are then skipped, while raycast filters there are still asked.
    if (ignoreParents) groupsDone = true;
    if (lastStop) break;
  }
  return true;
}

bool Graphic::Raycast(Vector2 screenPoint) {
  Canvas* c = canvas();
  // Kept in a local because the call below receives a pointer into it; null stands for no camera.
  std::optional<CanvasCamera> cam = c ? c->eventCamera() : std::nullopt;
  return Raycast(screenPoint, cam ? &*cam : nullptr);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
  if (!useRGB && !useAlpha) return;
  if (duration <= 0) {
    // A fade still running would overwrite the value set below.
    UiSystem::StopFade(this);
    Color now = renderer_.color_;
    // RGB keeps the current alpha: tint (1, 1, 1, 0.5) with target (1, 0, 0, 1) and RGB alone
    // becomes (1, 0, 0, 0.5).
    if (useRGB) now = Color{target.r, target.g, target.b, now.a};
    if (useAlpha) now.a = target.a;
    renderer_.color_ = now;
    return;
  }
  UiSystem::StartFade(this, target, duration, ignoreTimeScale, useRGB, useAlpha);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  CrossFadeColor(Color{1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

Color Graphic::EffectiveColor() const {
  Color c = color_ * renderer_.color_;
  c.a *= renderer_.alpha_ * renderer_.inheritedAlpha_;
  return c;
}

void Graphic::OnEnabled() {
  Track(raycastTarget_);
  SetAllDirty();
  UiSystem::NoteStructure(this);
}

void Graphic::OnDisabled() {
  Track(false);
  renderer_.depth_ = -1;
  UiSystem::NoteStructure(this);
  UiSystem::StopFade(this);
  // Called directly because SetLayoutDirty does nothing once the graphic is not active and
  // enabled.
  if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void Graphic::OnDestroyed() {
  Track(false);
  // Only the stencil copy belongs to this graphic; the default and assigned materials can be
  // shared.
  if (Material* m = maskMaterial_.get()) Object::Destroy(m);
}

}  // namespace engine
