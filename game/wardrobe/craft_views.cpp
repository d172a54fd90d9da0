#include "game/wardrobe/craft_views.h"

#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/guide/player_guide_manager.h"

namespace varel::game {

void ClothingCraftView::Init() {
  View::Init();
  // The timeline is the hall's own: it goes with the hall. A tutorial step waits for the opening's end.
  if (initTimeline)
    initTimeline->stopped.Add(engine::Delegate<engine::TimelinePlayer*>(
        [](engine::TimelinePlayer* timeline) { PlayerGuideManager::AnimationFinishSignal2(timeline); }));
}

void ClothingCraftView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<ClothingCraftViewModel>(this, value);
}

void ClothingCraftView::OnBackBtnClick() {
  // Home is the hall's way back in the home scene; elsewhere (a story's screens led here) the hall only
  // closes, back onto that scene's own screen it was opened over.
  if (ViewMgr::OpensHere(ViewMap::MainView) && !ViewMgr::ShowView(std::string(ViewMap::MainView)))
    engine::console::Error("ClothingCraftView: the home screen did not open");
  ViewMgr::CloseView("ClothingCraftView");
}

void ClothingChangeTipsView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<ClothingChangeTipsViewModel>(this, value);
}

void UpgradeTipsView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<UpgradeTipsViewModel>(this, value);
}

void StarView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<StarViewModel>(this, value);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ClothingCraftViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ClothingCraftViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::ClothingCraftView, varel::game::View) {
  using V = varel::game::ClothingCraftView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("initTimeline", &V::initTimeline);
  t.Method("OnBackBtnClick", &V::OnBackBtnClick);
}
ENGINE_REGISTER(varel::game::ClothingChangeTipsViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ClothingChangeTipsViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::ClothingChangeTipsView, varel::game::BattleTipsView) {}
ENGINE_REGISTER(varel::game::UpgradeTipsViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::UpgradeTipsViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::UpgradeTipsView, varel::game::BattleTipsView) {}
ENGINE_REGISTER(varel::game::StarViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::StarViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::StarView, varel::game::View) {
  t.Field("model", &varel::game::StarView::model, engine::Visibility::Private);
}
