#include "game/minigames/mini_game_cloth_change_view.h"

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"

namespace varel::game {

void MiniGameClothChangeView::LoadHintText(const std::string& title, const std::vector<HintLine>& lines) {
  if (hintTitle) hintTitle->text(title);
  std::string text;
  for (const HintLine& line : lines) {
    if (!text.empty()) text += "\n";
    text += line.actorName + "：" + line.dialog;
  }
  if (hintText) hintText->text(text);
}

void MiniGameClothChangeView::OnSetData(std::any value) {
  if (auto* given = std::any_cast<std::shared_ptr<MiniGameClothChangeViewModel>>(&value)) {
    model = *given;
    miniGameID = model ? model->miniGameID : 0;
  }
}

void MiniGameClothChangeView::ClickBack() { CloseAs(true); }
void MiniGameClothChangeView::ClickConfirm() { CloseAs(false); }

void MiniGameClothChangeView::CloseAs(bool byBack) {
  if (closing) closing(byBack);
  Close();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::MiniGameClothChangeViewModel, varel::game::VModel) {
  t.Field("miniGameID", &varel::game::MiniGameClothChangeViewModel::miniGameID);
}

ENGINE_REGISTER(varel::game::MiniGameClothChangeView, varel::game::View) {
  using V = varel::game::MiniGameClothChangeView;
  t.Field("hintTitle", &V::hintTitle);
  t.Field("hintText", &V::hintText);
  t.Field("btnBack", &V::btnBack);
  t.Field("btnConfirm", &V::btnConfirm);
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Method("ClickBack", &V::ClickBack);
  t.Method("ClickConfirm", &V::ClickConfirm);
}
