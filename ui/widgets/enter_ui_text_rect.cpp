/*
 * Recolours a gradient text as the pointer enters and leaves. Creation looks up the gradient and
 * the text on the same object, and both events go through Paint with their own pair of colours.
 */
#include "ui/widgets/enter_ui_text_rect.h"

#include "engine/reflect/register.h"
#include "engine/ui/text.h"
#include "ui/widgets/mesh_gradients.h"

namespace varel::game {

void EnterUITextRect::OnCreated() {
  gradient = GetComponent<UICustomTextGradient>();
  targetText = GetComponent<engine::Text>();
}

void EnterUITextRect::Paint(engine::Color32 top, engine::Color32 bottom) {
  if (UICustomTextGradient* g = gradient.get()) {
    g->topColor = top;
    g->bottomColor = bottom;
  }
  // The gradient's colours are set as plain fields, so the text is marked dirty to be rebuilt with
  // them.
  if (engine::Text* text = targetText.get()) text->SetAllDirty();
}

void EnterUITextRect::OnPointerEnter(engine::PointerEventData&) { Paint({255, 242, 204, 255}, {245, 203, 133, 255}); }

void EnterUITextRect::OnPointerExit(engine::PointerEventData&) { Paint({200, 199, 215, 255}, {195, 185, 192, 255}); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::EnterUITextRect, engine::Component) {}
