// Entering a random stage: through its tip when not accepted yet, else by its kind.
#include <memory>
#include <string>

#include "config/tables/stage_tables.h"
#include "core/callback.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "game/stages/random/random_stage_view.h"
#include "game/stages/random_stage_client_info.h"
#include "game/stages/stage_data.h"
#include "game/stages/stages_joins.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"

namespace varel::game {

namespace {

constexpr const char* kPreBattleReturn = "ON_CLICK_PREBATTLE_RETURN";

void Open(const std::shared_ptr<RandomStageClientInfo>& self) {
  auto& hooks = StagesJoins::Get();
  switch (static_cast<RandomStageClientInfo::StageType>(self->stageType())) {
    case RandomStageClientInfo::StageType::Fight:
      if (!hooks.openRandomPreBattle) {
        engine::console::Error("RandomStage: no pre-battle screen for random stage " + std::to_string(self->id()));
        break;
      }
      self->ListenPreBattleReturn();
      hooks.openRandomPreBattle(self);
      break;
    case RandomStageClientInfo::StageType::Fish: {
      auto space = self->FishIndex();
      if (!space) return;
      auto later = [self, space = *space] {
        if (auto& open = StagesJoins::Get().openRandomFishSpace) open(space, self);
        else engine::console::Error("RandomStage: no fishing screen for random stage " + std::to_string(self->id()));
      };
      // Asked again before the loading overlay: the files' check gave another screen the time to open.
      if (MapEntranceRefused("fishing space " + std::to_string(*space))) return;
      if (auto transition = SceneTransition::gi()) transition->ToView("FishingView", CallBack<>(later), CallBack<>());
      else later();
      break;
    }
    default: break;  // the claw machine and speech tasks are played elsewhere
  }
}

}  // namespace

void RandomStageClientInfo::ListenPreBattleReturn() {
  if (listensPreBattleReturn) return;
  listensPreBattleReturn = true;
  std::weak_ptr<RandomStageClientInfo> weak = weak_from_this();
  Messenger::AddEventListener(kPreBattleReturn, this, CallBack<>([weak] {
                                auto self = weak.lock();
                                if (!self || self->stageType() != static_cast<int>(StageType::Fight)) return;
                                engine::GameObject* home = ViewMgr::GetView("MainView");
                                if (!home || !home->activeInHierarchy()) return;
                                if (auto& reset = StagesJoins::Get().resetHomeRole) reset();
                                else engine::console::Error("RandomStage: nobody sets the home character up again");
                              }));
}

void RandomStageClientInfo::Enter(Opening<engine::Component> asker) {
  if (serviceData().is_accept()) {
    Go(asker);
    return;
  }
  auto* view = ViewMgr::ShowView<ui::RandomStage>();
  if (view) view->EnterNewTip(id());
  else engine::console::Error("RandomStage: the random-stage screen could not be shown");
}

void RandomStageClientInfo::Go(Opening<engine::Component> asker) {
  if (MapEntranceRefused("random stage " + std::to_string(id()))) return;
  auto row = stageDataModel();
  if (!row) {
    engine::console::Error("RandomStage: random stage " + std::to_string(id()) + " names no stage row");
    return;
  }
  auto self = weak_from_this().lock();
  if (!self) {
    engine::console::Error("RandomStage: random stage " + std::to_string(id()) + " is not on the list");
    return;
  }
  auto& key = StagesJoins::Get().battleResourceKey;
  auto downloader = ResourceDownloaderManager::gi();
  if (!key || !downloader) {
    // Nobody names or checks the stage's battle files: there is nothing to wait for.
    Open(self);
    return;
  }
  // The fight's screen comes once its files are checked: until then no other entrance opens a screen, and a
  // player who has gone on into another scene meanwhile finds the stage accepted on its map.
  const bool fight = stageType() == static_cast<int>(StageType::Fight);
  if (fight && !ViewMgr::ClaimOpening("UIPreBattle")) return;
  const std::string scene = SceneTransition::sceneName();
  const StageData stage(StageMapType::Main, row->Id);
  downloader->ResourceCheck_Battle({key(stage)}, CallBack<bool>([self, fight, scene, asker](bool ok) {
                                     if (fight) ViewMgr::ReleaseOpening("UIPreBattle");
                                     if (!ok) return;
                                     if (scene != SceneTransition::sceneName()) {
                                       engine::console::Log("RandomStage: stage " + std::to_string(self->id()) +
                                                            " stays accepted on its map: the player has left " + scene);
                                       return;
                                     }
                                     if (!asker.OpensFor("RandomStage: stage " + std::to_string(self->id()))) return;
                                     Open(self);
                                   }));
}

}  // namespace varel::game
