/*
 * Fills a result panel from the view model given to OnSetData: the awards are summed, the totals
 * and drop cells are written, and the favour gained is handed to StartExpAnim. That method shows
 * one level's progress and calls itself again for the next level when the bar is full. Init has to
 * find the widgets first. Later steps test their widget before using it, so a missing one leaves
 * its part of the panel unfilled and the rest still works.
 */
#include "game/towers/individual_awards_view.h"

#include <string>

#include "config/level_walk.h"
#include "config/tables/character_tables.h"
#include "engine/base/math.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "game/stages/sweep_response.h"
#include "game/towers/tower_ui_parts.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/view_parts.h"

ENGINE_REGISTER(varel::game::ui::IndividualAwardsViewModel, varel::game::VModel) {
  using M = varel::game::ui::IndividualAwardsViewModel;
  // Awards is not registered here, so reflection sees the three numbers only.
  t.Field("RoleID", &M::RoleID);
  t.Field("OldLevel", &M::OldLevel);
  t.Field("OldExp", &M::OldExp);
}
ENGINE_REGISTER(varel::game::ui::IndividualAwardsView, varel::game::View) {
  t.Field("model", &varel::game::ui::IndividualAwardsView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::IndividualAwardsViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

constexpr const char* kAwardsScreen = "IndividualAwardsView";

// The favour a level needs; 0 without its row.
int FavourNeed(int level) {
  // The rows are searched by their Level column, not by id. StartExpAnim treats a result of 0 as
  // "no next level": full bar, no animation.
  auto table = FavorabilityExpDB::gi();
  if (!table) return 0;
  for (const auto& row : table->GetAllData())
    if (row && row->Level == level) return row->Exp;
  engine::console::Error("FavorabilityExp 缺少等级: " + std::to_string(level));
  return 0;
}

// Only the needed amount sits inside the colour tag: 30 of 100 gives "30<color=#>/100</color>".
std::string ExpText(int exp, int need) { return std::to_string(exp) + "<color=#>/" + std::to_string(need) + "</color>"; }

}  // namespace

void IndividualAwardsView::Init() {
  View::Init();
  engine::Transform* root = transform();
  // Content has to be found first, because the paths below are looked up from it and not from the
  // view's root.
  if (auto* go = parts::PartObject(root, "Content", kAwardsScreen)) content = go->transform();
  engine::Transform* panel = content.get();
  btnOk = parts::Part<engine::Button>(panel, "BtnOk", kAwardsScreen);
  head = parts::Part<engine::Image>(panel, "Head/Mask/Icon", kAwardsScreen);
  level = parts::Part<engine::Text>(panel, "Head/Level/Text", kAwardsScreen);
  expBar = parts::Part<engine::Image>(panel, "Exp/Bar", kAwardsScreen);
  expValue = parts::Part<engine::Text>(panel, "Exp/Value", kAwardsScreen);
  totalExp = parts::Part<engine::Text>(panel, "AllResultPanel/Exp", kAwardsScreen);
  totalGold = parts::Part<engine::Text>(panel, "AllResultPanel/Gold", kAwardsScreen);
  if (auto* go = parts::PartObject(panel, "AllResultPanel/View/Port/Content", kAwardsScreen)) dropList = go->transform();
  if (btnOk) btnOk->onClick.AddListener([this] { Close(); });
}

void IndividualAwardsView::OnEnabled() {
  View::OnEnabled();
  if (!content) return;
  engine::Ref<engine::Transform> shown = content;
  // The panel pops up from scale 0 to 1 in 0.2 seconds. The lambdas hold a checked reference, so a
  // panel destroyed during the tween is not touched.
  shown->localScale({0, 0, 0});
  engine::Tweens::To(
      content.get(), [shown] { return shown ? shown->localScale().x : 1.0f; },
      [shown](float s) {
        if (shown) shown->localScale({s, s, s});
      },
      1.0f, 0.2f);
}

void IndividualAwardsView::OnSetData(std::any value) {
  // The awards are protocol records, which a model copy does not carry: the given model is read as it is.
  model = DataAs<IndividualAwardsViewModel>(value);
  if (!model) {
    engine::console::Error("IndividualAwardsView: no IndividualAwardsViewModel");
    return;
  }
  SweepResponseResult sums;
  sums.Init(model->Awards);
  if (head) head->sprite(SpriteLoader::loadHeadIcon(model->RoleID));
  auto favour = sums.favourites.find(model->RoleID);
  // A character without favour among the awards counts as 0, which shows the old level without
  // animation. The 64-bit sum is capped before it becomes an int.
  const int64_t gained = favour == sums.favourites.end() ? 0 : favour->second;
  StartExpAnim(model->OldExp, static_cast<int>(std::min<int64_t>(gained, INT32_MAX)), model->OldLevel);
  if (totalExp) totalExp->text(std::to_string(sums.exp));
  if (totalGold) totalGold->text(std::to_string(sums.gold));
  if (!dropList) return;
  auto* prefab = ResourceManager::LoadByResources<engine::GameObject>("Prefabs/UI/Common/UIGameItem");
  auto cells = ScrollViewUtil::CreatePrefab<UIGameItem>(nullptr, dropList.get(), prefab, static_cast<int>(sums.drops.size()));
  for (size_t i = 0; i < cells.size() && i < sums.drops.size(); ++i) {
    auto server = std::make_shared<ResourceServerData>();
    server->type = static_cast<ResourceType>(sums.drops[i].type);
    server->id = sums.drops[i].id;
    server->amount = static_cast<int>(std::min<int64_t>(sums.drops[i].amount, INT32_MAX));
    cells[i]->WithResource(Resource(server))->WithName();
  }
}

// Shows a level's state, then animates the gain. With 80 of 100 and a gain of 50, the tween runs
// from 80 towards 130 in 0.5 seconds. On reaching 100 it restarts as level + 1, from 0, with 50 +
// 80 - 100 = 30 left.
void IndividualAwardsView::StartExpAnim(int startExp, int addExp, int curLevel) {
  const int need = FavourNeed(curLevel);
  if (level) level->text(std::to_string(curLevel));
  if (expValue) expValue->text(ExpText(startExp, need));
  // Without a need (past the last level) the bar stands full: no level-ups from nothing.
  if (expBar) expBar->fillAmount(need > 0 ? static_cast<float>(startExp) / static_cast<float>(need) : 1.0f);
  // Also reached from the running tween's own setter at a level crossing: the old tween has to end
  // before a new one drives the same bar and text.
  if (expTween) expTween->Kill();
  expTween = {};
  // This ends the chain of calls. A gain that fills the level exactly leaves 0, so the next level
  // is shown empty and stands still.
  if (addExp < 1 || need <= 0) return;
  engine::Ref<IndividualAwardsView> self(this);
  auto value = std::make_shared<float>(static_cast<float>(startExp));
  expTween = engine::Tweens::To(
      gameObject(), [value] { return *value; },
      [self, value, startExp, addExp, curLevel, need](float v) {
        *value = v;
        if (!self) return;
        if (self->expValue) self->expValue->text(ExpText(engine::mathf::CeilToInt(v), need));
        const float ratio = v / static_cast<float>(need);
        if (self->expBar) self->expBar->fillAmount(ratio);
        // What is left past this level goes on into the next; both held to the int's range.
        if (ratio >= 1)
          self->StartExpAnim(0, level_walk::ToInt(int64_t{addExp} + startExp - need),
                             level_walk::Plus(curLevel, 1));
      },
      static_cast<float>(int64_t{startExp} + addExp), static_cast<float>(addExp) * 0.01f);
}

}  // namespace varel::game::ui
