/*
 * Opens the daily stage screen of one kind as soon as that kind's data is in. Both switching kinds
 * and coming back from a fight end in ShowDailyMissionView, which claims the opening, asks
 * DailyMissionService for the data and shows the view from its answer. CurType is set in that
 * answer and is the place the next switch steps from.
 */
#include "game/stages/daily_mission_manager.h"

#include <algorithm>
#include <string>

#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "frame/function/function_service.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "frame/view/vmodel.h"
#include "game/stages/daily/daily_mission_view.h"
#include "game/stages/daily_mission_service.h"

namespace varel::game {
namespace {

bool KnownKind(int type) { return type >= 1 && type <= 3; }

}  // namespace

void DailyMissionManager::ShowDailyMissionView(int dailyType, CallBack<> onEnd,
                                               Opening<engine::Component> asker) {
  if (!KnownKind(dailyType)) {
    engine::console::Error("DailyMissionManager: no daily kind " + std::to_string(dailyType));
    return;
  }
  auto service = DailyMissionService::gi();
  if (!service) return;
  // The screen comes with the answer: until then no other entrance opens a screen under it.
  if (!ViewMgr::ClaimOpening("DailyMissionView")) return;
  // The answer may arrive after this manager has gone, so the callback holds a reference it can
  // test instead of a bare `this`.
  engine::Ref<DailyMissionManager> self(this);
  service->RequestDailyMissionData(
      CallBack<>([self, dailyType, onEnd, asker] {
        // A hub left meanwhile keeps its place, and no daily view comes over wherever the player went.
        if (!self ||
            !asker.OpensFor("DailyMissionManager: the daily stages of kind " + std::to_string(dailyType))) {
          // The claim was taken before the request, so each way out that shows no view has to give
          // it back, or the name would stay claimed.
          ViewMgr::ReleaseOpening("DailyMissionView");
          return;
        }
        auto model = VModel::New<ui::DailyMissionViewModel>();
        model->CurType = static_cast<DailyStageType>(dailyType);
        if (!ViewMgr::ShowView("DailyMissionView", std::any(model))) {
          ViewMgr::ReleaseOpening("DailyMissionView");
          engine::console::Error("DailyMissionManager: the daily view could not be opened");
        }
        self->CurType = dailyType;
        if (ViewMgr::GetShownView("ZhixianView")) ViewMgr::CloseView("ZhixianView");
        if (onEnd) onEnd();
      }),
      CallBack<>([] { ViewMgr::ReleaseOpening("DailyMissionView"); }));
}

void DailyMissionManager::SwitchDailyMissionView(bool next, Opening<engine::Component> asker) {
  std::vector<int> open;
  auto functions = FunctionService::gi();
  // Built afresh on each call and in ascending order, so a kind whose function has opened since
  // the last switch is included.
  for (int type = 1; type <= 3; ++type)
    if (functions && functions->IsFunctionAllOpen(kFunctionDaily + type)) open.push_back(type);
  if (open.empty()) return;
  auto at = std::find(open.begin(), open.end(), CurType);
  int index = at == open.end() ? 0 : static_cast<int>(at - open.begin());
  const int count = static_cast<int>(open.size());
  // A C++ remainder keeps the sign of the dividend, hence the added count. With three open kinds,
  // previous from index 0 gives -1, then 2, and next from index 2 gives 0. A single open kind
  // leads back to itself.
  index = ((index + (next ? 1 : -1)) % count + count) % count;
  ShowDailyMissionView(open[index], {}, asker);
}

void DailyMissionManager::BackToMainDaily(int dailyType, CallBack<> onEnd) {
  engine::Ref<DailyMissionManager> self(this);
  // Runs after the scene change, or at once when there is no transition service. A refused change
  // skips it, and `onEnd` with it.
  auto loaded = [self, dailyType, onEnd](engine::Scene*, std::any) {
    if (auto audio = AudioManager::gi()) audio->PlayFolderBgm("sound_story_bgm01.mp3", true);
    if (self) self->ShowDailyMissionView(dailyType, onEnd);
  };
  auto transition = SceneTransition::gi();
  if (!transition)
    loaded(nullptr, {});
  else if (!transition->ToScene("MainStage", engine::LoadSceneMode::Single, {},
                                SceneTransition::SceneCallBack(loaded)))
    engine::console::Warning(
        "DailyMissionManager: not back to the daily stages: another scene change is under way");
}

}  // namespace varel::game
