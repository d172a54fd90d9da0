/*
 * Keeps the state behind three kinds of UI mask and answers whether a pointer position gets past
 * each. The stencil mask hands its graphic a derived material whose stencil settings depend on how
 * many enabled masks sit above it, and it holds that one material until an input changes. Setters
 * and enable or disable hooks only mark work, through UiSystem or the graphic's material-dirty
 * flag; the derived material is built when GetModifiedMaterial is called.
 */
#include "engine/ui/mask.h"
#include "engine/ui/ui_kinds.h"

#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
constexpr int kCompareAlways = 8;
constexpr int kCompareEqual = 3;
constexpr int kStencilReplace = 2;
constexpr int kColorMaskAll = 15;
}  // namespace

int StencilDepthOf(const Transform* t) {
  int depth = 0;
  for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent()) {
    GameObject* go = p->gameObject();
    for (Component* c : go->components()) {
      if (auto* m = ui_detail::Cast<Mask>(c, ui_detail::kMask); m && m->MaskEnabled()) ++depth;
    }
    // Checked after the masks on this object are counted, so a mask sharing its object with the
    // stopping canvas still adds to the depth, while masks above that canvas do not.
    bool stop = false;
    for (Component* c : go->components())
      if (auto* cv = ui_detail::Cast<Canvas>(c, ui_detail::kCanvas); cv && cv->enabled() && (cv->isRootCanvas() || cv->overrideSorting()))
        stop = true;
    if (stop) break;
  }
  return depth;
}

void RectMask2D::padding(const Vector4& p) {
  if (p.x == padding_.x && p.y == padding_.y && p.z == padding_.z && p.w == padding_.w) return;
  padding_ = p;
  UiSystem::NoteWalk(this);
}

void RectMask2D::OnEnabled() { UiSystem::NoteWalk(this); }
void RectMask2D::OnDisabled() { UiSystem::NoteWalk(this); }

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const CanvasCamera* camera) {
  if (!isActiveAndEnabled()) return true;
  RectTransform* rt = gameObject()->rectTransform();
  if (!rt) return true;
  return RectTransformUtil::RectangleContainsScreenPoint(rt, screenPoint, camera, padding_);
}

void Mask::showMaskGraphic(bool on) {
  if (showMaskGraphic_ == on) return;
  showMaskGraphic_ = on;
  Dirty();
}

bool Mask::MaskEnabled() const { return isActiveAndEnabled() && graphic() != nullptr; }

void Mask::Dirty() {
  if (Graphic* g = graphic()) g->SetMaterialDirty();
}

void Mask::OnEnabled() {
  Dirty();
  UiSystem::NoteRaycastState();
}

void Mask::OnDisabled() {
  // Marks the graphic first; when its material is next asked for, MaskEnabled is false and the
  // base material comes back unchanged.
  Dirty();
  UiSystem::NoteRaycastState();
  if (Material* m = maskMaterial_.get()) Object::Destroy(m);
  maskMaterial_.reset();
}

Material* Mask::GetModifiedMaterial(Material* baseMaterial) {
  if (!MaskEnabled() || !baseMaterial) return baseMaterial;
  int depth = StencilDepthOf(transform());
  if (depth >= 8) return baseMaterial;  // eight stencil bits
  // The base's version is part of the key because a base material edited in place keeps its
  // pointer, and the instance would otherwise keep the old values.
  if (maskMaterial_ && maskBase_.get() == baseMaterial && maskBaseVersion_ == baseMaterial->version() &&
      maskDepth_ == depth && maskShow_ == showMaskGraphic_)
    return maskMaterial_.get();
  if (Material* old = maskMaterial_.get()) Object::Destroy(old);
  Material* m = Material::CreateInstance(baseMaterial);
  // Each depth owns one bit. At depth 2, bit is 4: the read mask 3 tests the two outer masks'
  // bits, and where both are set the value 7 is written, adding this mask's bit to theirs. At
  // depth 0 there is nothing to test, so the whole byte is replaced by 1.
  int bit = 1 << depth;
  if (depth == 0) {
    m->SetInt("_Stencil", 1);
    m->SetInt("_StencilComp", kCompareAlways);
    m->SetInt("_StencilReadMask", 255);
    m->SetInt("_StencilWriteMask", 255);
  } else {
    m->SetInt("_Stencil", bit | (bit - 1));
    m->SetInt("_StencilComp", kCompareEqual);
    m->SetInt("_StencilReadMask", bit - 1);
    m->SetInt("_StencilWriteMask", bit | (bit - 1));
  }
  m->SetInt("_StencilOp", kStencilReplace);
  // A zero colour mask hides the graphic's colour while its stencil write still happens.
  m->SetInt("_ColorMask", showMaskGraphic_ ? kColorMaskAll : 0);
  maskMaterial_ = Ref<Material>(m);
  maskBase_ = Ref<Material>(baseMaterial);
  maskBaseVersion_ = baseMaterial->version();
  maskDepth_ = depth;
  maskShow_ = showMaskGraphic_;
  return m;
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const CanvasCamera* camera) {
  // Without a usable graphic nothing is clipped, so no pointer is turned away either.
  if (!MaskEnabled()) return true;
  return RectTransformUtil::RectangleContainsScreenPoint(gameObject()->rectTransform(), screenPoint, camera);
}

Sprite* SoftMask::sprite() const { return sprite_.get(); }
void SoftMask::sprite(Sprite* s) { sprite_ = Ref<Sprite>(s); }
void SoftMask::OnEnabled() { UiSystem::NoteRaycastState(); }
void SoftMask::OnDisabled() { UiSystem::NoteRaycastState(); }

bool SoftMask::IsRaycastLocationValid(Vector2 screenPoint, const CanvasCamera* camera) {
  if (!isActiveAndEnabled()) return true;
  RectTransform* rt = gameObject()->rectTransform();
  return !rt || RectTransformUtil::RectangleContainsScreenPoint(rt, screenPoint, camera);
}

}  // namespace engine
