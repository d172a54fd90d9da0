/*
 * Switches a button between two looks, each made of a label colour, the gradient effect and the
 * mark object. Highlighting first resets the whole row and then applies the bright look to this
 * button.
 */
#include "ui/widgets/position_btn_highlight.h"

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/text.h"
#include "ui/widgets/mesh_gradients.h"

namespace varel::game::ui {
namespace {

void Look(engine::GameObject* text, engine::GameObject* mark, const engine::Color& colour, bool on) {
  if (text) {
    if (auto* label = text->GetComponent<engine::Text>()) label->color(colour);
    if (auto* gradient = text->GetComponent<Gradient>()) gradient->enabled(on);
  }
  if (mark) mark->SetActive(on);
}

}  // namespace

void PositionBtnHighlight::HighlightThis() {
  // The search starts at the parent and so finds this button too when it is active; the Look call
  // must therefore come last. Without a parent only this button changes.
  if (engine::Transform* parent = transform()->parent())
    for (auto* sibling : parent->gameObject()->GetComponentsInChildren<PositionBtnHighlight>(false)) sibling->unHighlightThis();
  Look(mText.get(), MarkImage.get(), {1, 1, 1, 1}, true);
}

void PositionBtnHighlight::unHighlightThis() {
  // The gradient is off in this look, so the label shows this plain colour.
  Look(mText.get(), MarkImage.get(), {114 / 255.0f, 119 / 255.0f, 170 / 255.0f, 1}, false);
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::PositionBtnHighlight, engine::Component) {
  using varel::game::ui::PositionBtnHighlight;
  t.Field("mText", &PositionBtnHighlight::mText);
  t.Field("MarkImage", &PositionBtnHighlight::MarkImage);
  t.Method("HighlightThis", &PositionBtnHighlight::HighlightThis);
  t.Method("unHighlightThis", &PositionBtnHighlight::unHighlightThis);
}
