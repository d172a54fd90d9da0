// The home view's banner carousel: one banner per active gacha pool, then one per open activity with a
// banner picture, each leading to its pool or its activity's place.
#include <string>
#include <vector>

#include "app/home/main_view.h"
#include "config/activity_summary_db.h"
#include "config/gacha_pool_info_db.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "frame/function/function_service.h"
#include "frame/view/opening.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/activities/activity_state_service.h"
#include "game/fishing/fishing_manager.h"
#include "game/gacha/gacha_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/zhixian_manager.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/my_scroll_rect.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"

namespace varel::game::ui {

namespace {

using FT = FunctionService::FunctionType;
using Action = CallBack<>;

constexpr int kCarouselRefreshLength = 530;
constexpr const char* kUnknownTarget = "主界面轮播图点击未处理参数:";

bool Gate(int functionId) {
  auto functions = FunctionService::gi();
  return functions && functions->CheckFunctionWithPopupMessage(functionId);
}

void Tip(ActivityInfo& info) { PopupMessageManager::ShowInfo(info.Tip()); }

// The places a banner can lead to. Each checks its own gate; a tap on a banner whose activity cannot be
// entered yet shows what is still missing. A place whose screen comes after an answer opens it only while the
// home screen's opening whose banner was tapped is shown.
Action MainMapAction(std::shared_ptr<ActivityInfo> info, engine::Ref<MainView> home) {
  return Action([info, home] {
    if (!Gate(FT::CommonRaids)) return;
    if (!info->CanEnter()) return Tip(*info);
    if (auto maps = StageMapManager::gi()) maps->EnterMainStage(true, home.get());
  });
}

Action HardMapAction(std::shared_ptr<ActivityInfo> info, engine::Ref<MainView> home) {
  return Action([info, home] {
    if (!Gate(FT::HardRaids)) return;
    if (!info->CanEnter()) return Tip(*info);
    auto chapters = ChapterService::gi();
    if (!chapters || !chapters->IsHardChapterOpen(1)) return;
    if (auto maps = StageMapManager::gi())
      maps->OpenStageMapWithLoading(StageMapType::Main, chapters->MaxHardChapter(), true, 0, false,
                                    home.get());
  });
}

Action SideStageAction(std::shared_ptr<ActivityInfo> info, engine::Ref<MainView> home) {
  return Action([info, home] {
    if (!Gate(FT::DailyRaids)) return;
    if (!info->CanEnter()) return Tip(*info);
    if (auto hub = ZhixianManager::gi()) hub->OpenZhixian(true, home.get());
  });
}

// The place named by a summary's Param2 ("1" main map, "2" hard map, "3" side stages); empty when the
// value names none.
Action PlaceAction(const std::string& param2, std::shared_ptr<ActivityInfo> info,
                   engine::Ref<MainView> home) {
  if (param2 == "1") return MainMapAction(std::move(info), home);
  if (param2 == "2") return HardMapAction(std::move(info), home);
  if (param2 == "3") return SideStageAction(std::move(info), home);
  return {};
}

// The entry's answer closes the home screen only in the opening whose banner was tapped.
Action FishingAction(std::shared_ptr<ActivityInfo> info, engine::Ref<MainView> home) {
  return Action([info, home] {
    if (!Gate(FT::FishingMatch)) return;
    if (!info->CanEnter()) return Tip(*info);
    if (auto fishing = FishingManager::gi())
      fishing->EnterFishActivity(info->Model->Id, home ? home->CloseOnceOpened() : Action(), {}, home.get());
  });
}

Action RareFishAction(std::shared_ptr<ActivityInfo> info, engine::Ref<MainView> home) {
  return Action([info, home] {
    if (!Gate(FT::FishingMatch)) return;
    if (!info->CanEnter()) return Tip(*info);
    Action place = PlaceAction(info->Model->Param2, info, home);
    if (place)
      place();
    else
      engine::console::Error(kUnknownTarget + info->Model->Param2);
  });
}

Action ActivityMapAction(std::shared_ptr<ActivityInfo> info, engine::Ref<MainView> home) {
  return Action([info, home] {
    if (!Gate(FT::DailyRaids)) return;
    if (!info->CanEnter()) return Tip(*info);
    auto maps = ActivityStageMapService::gi();
    if (!maps) return;
    // The map opens from the opening whose banner was tapped; one left meanwhile opens nothing (the service
    // keeps the map's records).
    Opening<MainView> asked = home.get();
    maps->RequestActivityMapData(info, Action([asked] {
                                   if (!asked) return;
                                   asked->Close();
                                   if (auto stageMaps = StageMapManager::gi()) stageMaps->EnterActivityStage(true);
                                 }));
  });
}

std::shared_ptr<ActivitySummaryModel> SummaryOf(const ActivityInfo& info) {
  if (info.Model) return info.Model;
  auto table = ActivitySummaryDB::gi();
  return table ? table->GetDataById(info.Id) : nullptr;
}

engine::Sprite* LoadSprite(const std::string& path) {
  auto resources = ResourceManager::gi();
  return resources && !path.empty() ? resources->LoadResources<engine::Sprite>(path) : nullptr;
}

}  // namespace

void MainView::RefreshGachaPool() {
  if (!GachaPoolScroll) return;
  auto* scroll = GachaPoolScroll->GetComponent<engine::ScrollRect>();
  engine::RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!content || content->childCount() == 0) {
    engine::console::Error("MainView: the banner carousel has no banner template");
    return;
  }
  auto* snap = GachaPoolScroll->GetComponent<TailorScrollRectSnap>();
  auto* myScroll = GachaPoolScroll->GetComponent<MyScrollRect>();
  if (snap) snap->enabled(false);
  engine::GameObject* banner0 = content->GetChild(0)->gameObject();
  while (content->childCount() > 1) engine::Object::DestroyImmediate(content->GetChild(content->childCount() - 1)->gameObject());

  std::vector<engine::Ref<engine::GameObject>> banners;
  auto place = [&](const std::string& picture, Action tap) {
    engine::GameObject* banner = banners.empty() ? banner0 : engine::Instantiate(banner0, content);
    engine::Transform* face = banner->transform()->childCount() > 0 ? banner->transform()->GetChild(0) : nullptr;
    if (face) {
      if (auto* image = face->gameObject()->GetComponent<engine::Image>()) image->sprite(LoadSprite(picture));
      if (auto* button = face->gameObject()->GetComponent<engine::Button>()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(tap));
      }
    }
    banners.emplace_back(banner);
  };

  engine::Ref<MainView> self(this);
  if (auto gacha = GachaService::gi()) {
    auto pools = GachaPoolInfoDB::gi();
    for (int poolId : gacha->viewModel->activePools) {
      auto row = pools ? pools->GetDataById(poolId) : nullptr;
      if (!row) continue;  // a pool the table does not know has no banner to show
      place(row->BannerPath, Action([self, poolId] {
              if (self) self->OnGachaPoolClick(poolId);
            }));
    }
  }

  if (auto activities = ActivityStateService::gi()) {
    std::vector<std::shared_ptr<ActivityInfo>> all;
    for (const auto& [type, list] : activities->ActivityStates) all.insert(all.end(), list.begin(), list.end());
    for (const auto& info : all) {
      if (!info || !info->IsAcess()) continue;
      auto summary = SummaryOf(*info);
      if (!summary || summary->Param1.empty()) continue;
      if (!info->Model) info->Model = summary;
      Action tap;
      switch (static_cast<ActivityType>(summary->ActivityType)) {
        case ActivityType::ThemeFishing:
          tap = FishingAction(info, self);
          break;
        case ActivityType::RareFishObservation:
          tap = RareFishAction(info, self);
          break;
        case ActivityType::StageDropAdd:
          tap = PlaceAction(summary->Param2, info, self);
          if (!tap) {
            // One row that names no known place costs only its own banner.
            engine::console::Error(kUnknownTarget + summary->Param2);
            continue;
          }
          break;
        case ActivityType::ActivityStageMap:
          tap = ActivityMapAction(info, self);
          break;
        default:
          engine::console::Log("不支持的活动类型");
          continue;
      }
      place(summary->Param1, std::move(tap));
    }
  }

  // With nothing to show, the template must not keep offering the previous build's banner.
  banner0->SetActive(!banners.empty());

  if (snap) {
    snap->bttn = banners;
    snap->Refresh();
    snap->enabled(true);
  }
  bool rolls = banners.size() >= 2;
  if (snap) snap->enabled(rolls);
  scroll->enabled(rolls);
  if (myScroll) myScroll->enabled(rolls);
  if (rolls && snap) snap->refreshLength = kCarouselRefreshLength;
}

}  // namespace varel::game::ui
