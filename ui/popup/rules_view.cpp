/*
 * Fills and runs a rule sheet. OnCreated looks the parts up by path and wires the mask to Close,
 * OnEnabled plays the pop-in, and OnSetData writes the texts from the rule row. A part that is not
 * found is logged and stays null, so the text writes test for it.
 */
#include "ui/popup/rules_view.h"

#include "config/tables/function_tables.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/widgets/pop_in.h"
#include "ui/popup/popup_texts.h"

namespace varel::game::ui {

namespace {

constexpr float kRulesOpenTime = 0.2f;
constexpr float kRulesMaskAlpha = 0.85f;

// A null start, a missing node and a missing component all end as a null part, so they share one
// error naming the path.
template <class T>
T* RulesPartAt(engine::Transform* from, const char* path) {
  engine::Transform* t = from ? from->Find(path) : nullptr;
  T* part = t ? t->gameObject()->GetComponent<T>() : nullptr;
  if (!part) engine::console::Error(std::string("RulesView: no ") + path);
  return part;
}

// The details keep the table's line breaks written as backslash-n; a missing text row leaves them empty.
}  // namespace

void RulesView::OnCreated() {
  View::OnCreated();
  maskBtn = RulesPartAt<engine::Button>(transform(), "Mask");
  maskBg = RulesPartAt<engine::Image>(transform(), "Mask");
  content = transform()->Find("Content");
  if (!content) engine::console::Error("RulesView: no Content");
  // A null content is accepted here: each of the four lookups then logs its own path and returns
  // null.
  title = RulesPartAt<engine::Text>(content.get(), "Bg/ImgMid/UIHeader/TxtMain");
  enTitle = RulesPartAt<engine::Text>(content.get(), "Bg/ImgMid/UIHeader/TxtSub");
  summary = RulesPartAt<engine::Text>(content.get(), "Scroll/Port/Content/Summary");
  rules = RulesPartAt<engine::Text>(content.get(), "Scroll/Port/Content/Details");
  if (maskBtn) {
    // The listener holds a Ref and tests it on the tap, so it does not depend on a bare pointer to
    // the view.
    engine::Ref<RulesView> self(this);
    maskBtn->onClick.AddListener(CallBack<>([self] {
      if (self) self->Close();
    }));
  }
}

void RulesView::OnEnabled() {
  View::OnEnabled();
  PlayPopIn(content.get(), maskBg.get(), kRulesMaskAlpha, kRulesOpenTime);
}

void RulesView::OnSetData(std::any value) {
  View::OnSetData(value);
  // The row is no reflected member: the private copy takes it from the caller's model.
  std::shared_ptr<RuleInfoModel> rule;
  // The pointer form of any_cast gives null on another type instead of throwing. The type must
  // match exactly: a shared_ptr to the VModel base would not be recognised.
  if (auto* given = std::any_cast<std::shared_ptr<RulesViewModel>>(&value); given && *given) rule = (*given)->RuleCfg;
  model = VModel::CopyData<RulesViewModel>(this, value);
  // Only the pointer is copied, so the view's model and the caller's model share one row.
  if (model) model->RuleCfg = rule;
  // Written before the rule is checked, so a sheet opened without one still has its heading.
  if (title) title->text(kTitle);
  if (!rule) {
    engine::console::Error("RulesView: opened without a rule");
    return;
  }
  if (summary) summary->text(TextById(rule->Content));
  // Unlike the summary, which is shown as stored, this text has each written backslash-n turned
  // into a line break.
  if (rules) rules->text(ReturnTextById(rule->Rule));
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::RulesViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::RulesView, varel::game::View) {
  using V = varel::game::ui::RulesView;
  t.Field("model", &V::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::RulesViewController, varel::game::IUIController) {}
