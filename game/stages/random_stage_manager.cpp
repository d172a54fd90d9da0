/*
 * Answers lookups over the held offers and decides when the screen for a newly added one may
 * appear. While enabled, the manager listens to screens opening and closing, and both events run
 * the same check in ViewClose. That check passes through a chain of conditions and shows the
 * random-stage screen only if all of them hold. The offers and the tip queue it reads are filled
 * by the server message handlers in random_stage_service.cpp.
 */
#include "game/stages/random_stage_manager.h"

#include <algorithm>
#include <string>

#include "account/account_joins.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/scene/scene.h"
#include "frame/view/base_view.h"
#include "frame/view/view_mgr.h"
#include "game/stages/random/random_stage_view.h"

namespace varel::game {

std::shared_ptr<RandomStageClientInfo> RandomStageManager::GetRandomStageData(int id) const {
  for (const auto& info : dataList)
    if (info && info->id() == id) return info;
  return nullptr;
}

// If two offers share a place, the one that arrived first is returned.
std::shared_ptr<RandomStageClientInfo> RandomStageManager::GetRandomStageData(int chapter, int posIndex) const {
  for (const auto& info : dataList)
    if (info && info->chapter() == chapter && info->Position() == posIndex) return info;
  return nullptr;
}

std::vector<std::shared_ptr<RandomStageClientInfo>> RandomStageManager::GetRandomStageDatas(int chapter) const {
  std::vector<std::shared_ptr<RandomStageClientInfo>> out;
  for (const auto& info : dataList)
    if (info && info->chapter() == chapter) out.push_back(info);
  return out;
}

float RandomStageManager::GetRandomStageTime() const {
  float least = 0;
  // A separate flag is needed because 0 is also a real answer: an expired offer has 0 left and
  // must win over one with 20.
  bool any = false;
  for (const auto& info : dataList) {
    if (!info) continue;
    if (!any || info->countTime() < least) least = info->countTime();
    any = true;
  }
  return least;
}

bool RandomStageManager::HaveRandomStageInOneChapter(int chapter) const {
  if (chaptersWithRandomStage.count(chapter)) return true;
  return std::any_of(dataList.begin(), dataList.end(),
                     [chapter](const auto& info) { return info && info->chapter() == chapter; });
}

// True as soon as one chapter qualifies, not when all do. An offer in chapter 11 does not count.
bool RandomStageManager::HaveRandomStageInAllChapter() const {
  for (int chapter = 1; chapter <= max_Chapter; ++chapter)
    if (HaveRandomStageInOneChapter(chapter)) return true;
  return false;
}

void RandomStageManager::OnEnabled() {
  // Both events are registered under this object, which is what lets OnDisabled drop them with one
  // call.
  auto heard = [this](engine::GameObject* go) { ViewClose(go); };
  Messenger::AddEventListener(Notif::VIEW_OPEN, this, CallBack<engine::GameObject*>(heard));
  Messenger::AddEventListener(Notif::VIEW_CLOSE, this, CallBack<engine::GameObject*>(heard));
}

void RandomStageManager::OnDisabled() { Messenger::ClearListener(this); }

void RandomStageManager::ViewClose(engine::GameObject* obj) {
  engine::Transform* holder = ViewMgr::vMidHolder.get();
  // The screen's own opening comes back here: while the trigger runs or a tip shows it starts nothing.
  if (!holder || inTrigger) return;
  if (auto* shown = ViewMgr::GetView<ui::RandomStage>(); shown && shown->isShowing) return;
  // The name filter applies only to an object that carries a BaseView; a null or a plain object
  // goes on to the checks below.
  if (obj) {
    if (auto* view = obj->GetComponent<BaseView>()) {
      const std::string name = detail::SimpleTypeName(typeid(*view));
      if (std::find(objTypeName.begin(), objTypeName.end(), name) == objTypeName.end()) return;
    }
  }
  // The last active child counts as the top screen. The random-stage screen is skipped so that it
  // cannot hide the view beneath it, and an active child without a BaseView leaves top null, which
  // ends the check.
  BaseView* top = nullptr;
  for (int i = 0; i < holder->childCount(); ++i) {
    engine::GameObject* child = holder->GetChild(i)->gameObject();
    if (!child->activeSelf() || child->GetComponent<ui::RandomStage>()) continue;
    top = child->GetComponent<BaseView>();
  }
  if (!top) return;
  const std::string topName = detail::SimpleTypeName(typeid(*top));
  if (topName != "MainView" && topName != "StageMapView") return;
  engine::Scene* scene = engine::scenes::GetActiveScene();
  // The queue is only tested here; taking the tip out is left to the screen.
  if (!scene || !scene->isLoaded() || newTip.empty() || scene->name() != "MainStage") return;
  if (AccountJoins::Get().GuideRunning()) return;
  // The flag covers ShowView alone. It is lowered before ContinueEnterNewTip, so events raised
  // from there are left to the isShowing test above.
  inTrigger = true;
  auto* view = ViewMgr::ShowView<ui::RandomStage>();
  inTrigger = false;
  if (view) view->ContinueEnterNewTip();
  else engine::console::Error("RandomStage: the random-stage screen could not be shown");
}

}  // namespace varel::game
