/*
 * Lets the player pick a character for a chapter and shows the branch of a character. The choice
 * screen copies the model it is given, takes its titles from the chapter table of the map type,
 * and hands the picked character to the stage map manager before closing. The role map screen
 * keeps a copy of its data as well and passes a second one to the stage map inside its template.
 * Picking a character does nothing until data has been set.
 */
#include "game/stages/maps/stage_role_views.h"

#include <string>

#include "config/tables/activity_tables.h"
#include "config/tables/chapter_tables.h"
#include "core/text_localization.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "frame/view/data.h"
#include "frame/view/view_mgr.h"
#include "game/stages/maps/stage_map_view.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/stages_joins.h"
#include "game/stages/zhixian_manager.h"

ENGINE_REGISTER(varel::game::ui::StageRoleChooseView, varel::game::View) {
  using T = varel::game::ui::StageRoleChooseView;
  t.Field("btnBack", &T::btnBack);
  t.Field("titleEn", &T::titleEn);
  t.Field("titleCn", &T::titleCn);
  t.Field("roleBtns", &T::roleBtns);
  t.Field("roleBtnCGs", &T::roleBtnCGs);
  t.Field("roleOverTips", &T::roleOverTips);
}
ENGINE_REGISTER(varel::game::ui::StageRoleMapViewModel, varel::game::ui::StageMapBaseViewModel) {}
ENGINE_REGISTER(varel::game::ui::StageRoleMapView, varel::game::View) {}
ENGINE_REGISTER(varel::game::ui::StageRoleChooseViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::ui::StageRoleMapViewController, varel::game::IUIController) {}

namespace varel::game::ui {

namespace {

// A view that exists but is switched off, itself or through a parent, does not count as shown.
bool MapShown(const char* name) {
  engine::GameObject* go = ViewMgr::GetView(name);
  return go && go->activeInHierarchy();
}

}  // namespace

void StageRoleChooseView::Init() {
  View::Init();
  engine::Ref<StageRoleChooseView> self(this);
  // The listener tests its reference first, since a click can arrive after the view is gone.
  if (btnBack) btnBack->onClick.AddListener([self] {
      if (self) self->OnClickBack();
    });
  for (size_t k = 0; k < roleBtns.size(); ++k) {
    // An empty entry is skipped without shifting the rest: with the second button missing, the
    // third still picks character 4.
    if (!roleBtns[k]) continue;
    const int role = kFirstRole + static_cast<int>(k);
    roleBtns[k]->onClick.AddListener([self, role] {
      if (self) self->OnSelectRole(role);
    });
  }
}

void StageRoleChooseView::OnSetData(std::any data) {
  View::OnSetData(data);
  auto given = DataAs<StageRoleChooseViewModel>(data);
  if (!given) return;
  // A copy of its own: the caller's model may change after the choice opened.
  model = VModel::New<StageRoleChooseViewModel>();
  model->MapType = given->MapType;
  model->CurChapterIndex = given->CurChapterIndex;
  model->IsHard = given->IsHard;
  // The model is already complete here, so a chapter without a row loses only its titles and a
  // character can still be picked.
  int title = 0, english = 0;
  if (model->MapType == StageMapType::Main) {
    auto table = ChapterInfoDB::gi();
    auto row = table ? table->GetDataById(model->CurChapterIndex) : nullptr;
    if (!row) {
      engine::console::Error("StageRoleChooseView: chapter " + std::to_string(model->CurChapterIndex) + " has no row");
      return;
    }
    title = row->Title;
    english = row->EnglishTitle;
  } else if (model->MapType == StageMapType::Activity) {
    auto table = ActivityChapterInfoDB::gi();
    auto row = table ? table->GetDataById(model->CurChapterIndex) : nullptr;
    if (!row) {
      engine::console::Error("StageRoleChooseView: activity chapter " + std::to_string(model->CurChapterIndex) +
                             " has no row");
      return;
    }
    title = row->Title;
    english = row->EnglishTitle;
  } else {
    return;
  }
  if (titleEn) titleEn->SetAndRefreshText(english);
  if (titleCn) titleCn->SetAndRefreshText(title);
}

// Opens the chapter after the one the model holds: a model at chapter 4 opens chapter 5 with the
// chosen character. A refused entrance returns before Close, so the choice stays on screen.
void StageRoleChooseView::OnSelectRole(int roleId) {
  if (!model || MapEntranceRefused("the map of character " + std::to_string(roleId))) return;
  if (auto maps = StageMapManager::gi())
    maps->OpenStageMapWithLoading(model->MapType, model->CurChapterIndex + 1, model->IsHard, roleId, false);
  Close();
}

void StageRoleChooseView::OnClickBack() {
  // While either map is still shown, closing this screen is enough to get back to it. Otherwise
  // the screen behind has to be opened first, by map type.
  if (model && !MapShown("StageMapView") && !MapShown("ActivityMapView")) {
    if (model->MapType == StageMapType::Main) {
      ViewMgr::ShowView("MainView");
    } else if (model->MapType == StageMapType::Activity) {
      if (auto hub = ZhixianManager::gi()) hub->OpenZhixian(false);
      else engine::console::Error("StageRoleChooseView: no side-stage hub to go back to");
    }
  }
  Close();
}

void StageRoleMapView::OnSetData(std::any data) {
  View::OnSetData(data);
  auto given = DataAs<StageMapBaseViewModel>(data);
  if (!given) return;
  model = VModel::New<StageRoleMapViewModel>();
  model->Set(given->MapType, given->ChapterIndex, given->IsHard, given->RoleId);
  model->SetLastPos = given->SetLastPos;
  // The branch itself is drawn by the map its template carries.
  auto* map = gameObject()->GetComponentInChildren<StageMapView>(true);
  if (!map) {
    engine::console::Error("StageRoleMapView: the template carries no stage map");
    return;
  }
  // The map gets a model of its own type, so what it later changes there does not reach this
  // view's model.
  auto shown = VModel::New<StageMapViewModel>();
  shown->Set(model->MapType, model->ChapterIndex, model->IsHard, model->RoleId);
  shown->SetLastPos = model->SetLastPos;
  map->SetData(std::any(shown));
}

}  // namespace varel::game::ui
