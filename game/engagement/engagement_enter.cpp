// The ways into the dating screen: from a view (the character screen, the bond entrance, the workshop's
// bond reward) or after a date story, each once the character's date pictures are on the device.
#include "config/tables/engagement_tables.h"
#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/engagement_view.h"
#include "game/guide/player_guide_manager.h"
#include "resources/resource_downloader_manager.h"

namespace varel::game {

namespace {

// Gives null both for a null origin and for an object that carries no BaseView; OpenScreen has its
// own path for a null origin.
BaseView* AsView(engine::GameObject* origin) { return origin ? origin->GetComponent<BaseView>() : nullptr; }

bool KnownRole(int roleID) {
  if (roleID > 0) return true;
  engine::console::Error("当前男士不能识别：" + std::to_string(roleID));
  return false;
}

// Returns the 0-based position of the first entry whose row has this group, or -1 for a null list
// or no match. Callers must test for >= 0, because 0 is a valid hit.
int GroupPosition(const EngagementManager::InfoList* list, int groupId) {
  if (!list) return -1;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i]->LocalData && (*list)[i]->LocalData->GroupId == groupId) return static_cast<int>(i);
  return -1;
}

}  // namespace

void EngagementManager::EnterEngagementView(engine::GameObject* origin, int roleID) {
  EnterEngagementView(AsView(origin), roleID);
}

// SelectRoleID is set before InitData and before the role check, so a role of 0 or less is logged
// and opens nothing but still becomes the selected one.
void EngagementManager::EnterEngagementView(BaseView* origin, int roleID) {
  SelectRoleID = roleID;
  InitData();
  if (!KnownRole(SelectRoleID)) return;
  engine::Ref<EngagementManager> self = this;
  // Once the pictures are on the device, it opens only while the screen that asked is still shown.
  const Opening<BaseView> from(origin);
  // The bool only tells whether a resource check took place, so it is ignored here. The callback
  // can run inside this call or much later, which is why it holds `self` and `from` and tests both
  // before opening.
  EnterEngagementWithLoadRes(roleID, CallBack<bool>([self, from](bool) {
    if (self && from.OpensFor("EngagementView")) self->OpenScreen(from.get(), [](ui::EngagementView& view) {
      view.EnteRoleView();
      if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_ChooseFemale.ogg");
    });
  }));
}

void EngagementManager::EnterEngagementViewWithCG(engine::GameObject* origin, int roleID, int groupId) {
  EnterEngagementViewWithCG(AsView(origin), roleID, groupId);
}

// Looks for the group in three lists in a fixed order: the scene chapters, then the plain fixed
// dates, then the clothing ones. The first list that has it decides which type and which tab the
// screen opens with.
void EngagementManager::EnterEngagementViewWithCG(BaseView* origin, int roleID, int groupId) {
  SelectRoleID = roleID;
  InitData();
  engine::Ref<EngagementManager> self = this;
  const Opening<BaseView> from(origin);
  const int chapter = GroupPosition(CurRoleClothingData(), groupId);
  if (chapter >= 0) {
    // The carousel counts from 1 while GroupPosition counts from 0: a group found at position 2
    // selects chapter 3.
    SelectSceneClothingIndex(chapter + 1);
    if (!KnownRole(SelectRoleID)) return;
    EnterEngagementWithLoadRes(roleID, CallBack<bool>([self, from](bool) {
      if (self && from.OpensFor("EngagementView")) self->OpenScreen(from.get(), [self](ui::EngagementView& view) {
        self->SetSelectType(self->SelectRoleID, EngagementType::SceneDate);
        view.EnteRoleView();
        if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_ChooseFemale.ogg");
      });
    }));
    return;
  }
  const bool plain = GroupPosition(&GetCurConstData(), groupId) >= 0;
  // Searched only when the plain list lacks the group, so a group present in both opens on the
  // plain tab and `clothing` stays false.
  const bool clothing = !plain && GroupPosition(&GetCurConstClothData(), groupId) >= 0;
  if (!plain && !clothing) {
    engine::console::Error("未识别的约会跳转：" + std::to_string(groupId));
    return;
  }
  if (!KnownRole(SelectRoleID)) return;
  EnterEngagementWithLoadRes(roleID, CallBack<bool>([self, from, clothing](bool) {
    if (self && from.OpensFor("EngagementView")) self->OpenScreen(from.get(), [self, clothing](ui::EngagementView& view) {
      self->SetSelectType(self->SelectRoleID, EngagementType::ConstDate);
      view.EnteRoleView();
      view.SetToggleStageWithCLoth(clothing);
      if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_ChooseFemale.ogg");
    });
  }));
}

// Calls back with false at once when a guide is running or the role is already loaded, and with
// true after a successful resource check. When the role has no picture list, the downloader is
// absent or the check is not ready, the callback is not called at all, so callers must not rely on
// it for cleanup.
void EngagementManager::EnterEngagementWithLoadRes(int roleID, CallBack<bool> callBack) {
  auto guide = PlayerGuideManager::gi();
  if ((guide && guide->isInGuideProgressing()) || IsLoaded(roleID)) {
    if (callBack) callBack(false);
    return;
  }
  const auto* paths = cgLists.Find(roleID);
  if (!paths) {
    engine::console::Warning("EngagementManager: role " + std::to_string(roleID) + " has no date pictures");
    return;
  }
  auto downloads = ResourceDownloaderManager::gi();
  if (!downloads) {
    engine::console::Error("EngagementManager: no resource check for the date pictures");
    return;
  }
  engine::Ref<EngagementManager> self = this;
  downloads->ResourceCheckPaths(*paths, CallBack<bool>([self, roleID, callBack](bool ready) {
                                  if (!ready || !self) return;
                                  // The role is recorded before the callback, so the record is
                                  // made even if no callback was given or the screen that asked
                                  // has gone.
                                  self->SaveLoadCacha(roleID);
                                  if (callBack) callBack(true);
                                }));
}

// `opened` runs synchronously on the new screen and is skipped when none could be created, so it
// may take the view by reference.
void EngagementManager::OpenScreen(engine::Ref<BaseView> origin, std::function<void(ui::EngagementView&)> opened) {
  ui::EngagementView* view = origin ? origin->NextView<ui::EngagementView>(std::any{}, nullptr)
                                    : ViewMgr::ShowView<ui::EngagementView>();
  if (!view) {
    engine::console::Error("EngagementManager: the dating screen could not be opened");
    return;
  }
  opened(*view);
}

}  // namespace varel::game
