/*
 * Runs a carousel over the current team's characters and hands the screen to the share service.
 * OnStart builds the id list and shows the first one; an arrow click works out a wrapped index and
 * calls DoChangeRoleAnim, which slides the picture out, swaps the character through ShowRole and
 * slides the new one in, with the arrows off meanwhile. curRT is the single borrowed texture,
 * returned before the next is fetched and again on destruction.
 */
#include "game/battle/view/battle_cut_in_show_view.h"

#include <algorithm>
#include <string>

#include "config/tables/battle_talk_tables.h"
#include "core/logger.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/data.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/battle/view/battle_rt_mgr.h"
#include "game/battle/view/battle_view_util.h"
#include "game/characters/character_service.h"
#include "game/notices/share_service.h"

namespace varel::game {

void BattleCutInShowView::Init() {
  View::Init();
  // A content type missing from this map makes SetDialog log an error and leave the slots blank,
  // so a new type needs its slots added here.
  typeTextDict = {{1, {OneWords}}, {2, {TwoWords1, TwoWords2}}};
  engine::Ref<BattleCutInShowView> self(this);
  if (auto* b = LeftBtn.get()) b->onClick.AddListener(CallBack<>([self] { if (self) self->OnClickLeft(); }));
  if (auto* b = RightBtn.get()) b->onClick.AddListener(CallBack<>([self] { if (self) self->OnClickRight(); }));
  if (auto* b = ConfirmBtn.get()) b->onClick.AddListener(CallBack<>([self] { if (self) self->OnClickConfirm(); }));
}

void BattleCutInShowView::OnStart() {
  View::OnStart();
  model = DataAs<BattleCutInShowViewModel>(data());
  // OnDisabled may have killed a slide halfway, so the picture is put back in the middle.
  if (auto* rect = RoleMoveTrans.get()) rect->anchoredPosition({0, 0});
  if (auto characters = CharacterService::gi(); characters && characters->CurTeam)
    for (int id : *characters->CurTeam)
      if (id != 0 && std::find(canShowRoleIds.begin(), canShowRoleIds.end(), id) == canShowRoleIds.end())
        canShowRoleIds.push_back(id);
  curRoleIdx = 0;
  if (canShowRoleIds.empty()) {
    Logger::LogError("BattleCutInShowView: no team character to show");
    SetArrows(false);
    return;
  }
  ShowRole(canShowRoleIds[0]);
  SetArrows(true);
}

void BattleCutInShowView::ShowRole(int roleId) {
  // One texture at a time: a showing again after the screen was hidden gives the earlier one back first.
  GiveBackRT();
  if (auto rigs = BattleRTMgr::gi()) curRT = rigs->GetRT(BattleRTMgr::RTType::ActiveSkill, roleId, {0, 0, 0});
  // Without a texture the image is cleared, so the previous character does not stay beside the new
  // one's line.
  if (auto* img = RoleImg.get()) img->texture(curRT ? curRT->RT.get() : nullptr);
  SetDialog(roleId);
}

void BattleCutInShowView::SetDialog(int roleId) {
  auto lines = CutInDialogDB::gi();
  auto line = lines ? lines->GetCutInDialogCfg(roleId) : nullptr;
  battle_view::SwitchOn(Words, line != nullptr);
  if (!line) return;
  // The slots of all types are blanked first, or the second half of a two-part line would remain
  // next to a one-part line.
  for (const auto& [type, slots] : typeTextDict)
    for (const auto& slot : slots)
      if (auto* t = slot.get()) t->text("");
  auto slots = typeTextDict.find(line->ContentType);
  if (slots == typeTextDict.end()) {
    Logger::LogError("BattleCutInShowView: line " + std::to_string(line->Id) + " has content type " +
                     std::to_string(line->ContentType) + ", which has no text slots");
    return;
  }
  battle_view::ShowCutInLine(*line, slots->second);
}

void BattleCutInShowView::OnClickLeft() {
  if (canShowRoleIds.empty()) {
    Logger::LogError("BattleCutInShowView: no characters to turn to");
    return;
  }
  // Wraps at the start: with three characters, left from index 0 goes to 2.
  DoChangeRoleAnim(true, curRoleIdx == 0 ? static_cast<int>(canShowRoleIds.size()) - 1 : curRoleIdx - 1);
}

void BattleCutInShowView::OnClickRight() {
  if (canShowRoleIds.empty()) {
    Logger::LogError("BattleCutInShowView: no characters to turn to");
    return;
  }
  // Wraps at the end: with three characters, right from index 2 goes to 0.
  DoChangeRoleAnim(false, curRoleIdx + 1 >= static_cast<int>(canShowRoleIds.size()) ? 0 : curRoleIdx + 1);
}

void BattleCutInShowView::DoChangeRoleAnim(bool isLeft, int newRoleIdx) {
  if (newRoleIdx < 0 || newRoleIdx >= static_cast<int>(canShowRoleIds.size())) {
    Logger::LogError("BattleCutInShowView: no character at " + std::to_string(newRoleIdx));
    return;
  }
  SetArrows(false);
  // The old picture leaves towards `out` and the new one enters from the opposite side: left means
  // out to 1500 and in from -1500.
  const float out = isLeft ? kSlideX : -kSlideX;
  engine::Ref<BattleCutInShowView> self(this);
  auto slideIn = [self, out, newRoleIdx] {
    if (!self) return;
    // The index changes only once the old picture is out. It is still valid by then, because this
    // class only ever appends to the list.
    self->curRoleIdx = newRoleIdx;
    self->ShowRole(self->canShowRoleIds[newRoleIdx]);
    auto* rect = self->RoleMoveTrans.get();
    if (!rect) {
      self->SetArrows(true);
      return;
    }
    rect->anchoredPosition({-out, rect->anchoredPosition().y});
    self->slide_ = engine::DoAnchorPos(rect, {0, rect->anchoredPosition().y}, kSlideTime);
    self->slide_->OnComplete([self] {
      if (self) self->SetArrows(true);
    });
  };
  auto* rect = RoleMoveTrans.get();
  // With nothing to slide, the character is swapped at once, and slideIn turns the arrows back on
  // itself.
  if (!rect) {
    slideIn();
    return;
  }
  // Kept in slide_, as is the second slide, so that OnDisabled can stop whichever one is running.
  slide_ = engine::DoAnchorPos(rect, {out, rect->anchoredPosition().y}, kSlideTime);
  slide_->OnComplete(slideIn);
}

void BattleCutInShowView::OnClickConfirm() {
  SetButtons(false);
  auto share = ShareService::gi();
  // The share ends after the platform's answer: a screen closed or shown again meanwhile is not hidden, only
  // given its buttons back.
  Opening<BattleCutInShowView> self = this;
  CallBack<> finish([self] {
    if (!self) {
      if (auto* screen = self.screen()) screen->SetButtons(true);
      return;
    }
    self->SetButtons(true);
    self->gameObject()->SetActive(false);
  });
  if (!share) {
    Logger::LogError("BattleCutInShowView: no share service");
    // Called directly so that the buttons hidden above come back and the screen closes as it would
    // after a share.
    finish();
    return;
  }
  // The panel sits over this screen, which is in the top holder.
  share->Share(ShareService::ShareSource::BATTLE, finish, ViewMgr::vTopHolder.get());
}

// The arrows stay visible and only stop reacting; SetButtons, in contrast, hides the buttons
// entirely.
void BattleCutInShowView::SetArrows(bool on) {
  if (auto* b = LeftBtn.get()) b->interactable(on);
  if (auto* b = RightBtn.get()) b->interactable(on);
}

void BattleCutInShowView::SetButtons(bool on) {
  for (auto* b : {ConfirmBtn.get(), LeftBtn.get(), RightBtn.get()})
    if (b) b->gameObject()->SetActive(on);
}

// Can be called repeatedly: curRT is emptied even when the manager is gone, so the same texture is
// not returned twice.
void BattleCutInShowView::GiveBackRT() {
  if (!curRT) return;
  if (auto rigs = BattleRTMgr::gi()) rigs->ReturnRT(curRT);
  curRT.reset();
}

// Stops the slide with the screen. The arrows it had turned off are set again by OnStart, and the
// borrowed texture is kept until the next ShowRole or OnDestroyed.
void BattleCutInShowView::OnDisabled() {
  if (slide_) slide_->Kill();
  slide_.reset();
  View::OnDisabled();
}

void BattleCutInShowView::OnDestroyed() {
  GiveBackRT();
  View::OnDestroyed();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleCutInShowViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::BattleCutInShowView, varel::game::View) {
  using V = varel::game::BattleCutInShowView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("FightBg", &V::FightBg);
  t.Field("RoleMoveTrans", &V::RoleMoveTrans);
  t.Field("RoleImg", &V::RoleImg);
  t.Field("Words", &V::Words);
  t.Field("OneWords", &V::OneWords);
  t.Field("TwoWords1", &V::TwoWords1);
  t.Field("TwoWords2", &V::TwoWords2);
  t.Field("LeftBtn", &V::LeftBtn);
  t.Field("RightBtn", &V::RightBtn);
  t.Field("ConfirmBtn", &V::ConfirmBtn);
}
ENGINE_REGISTER(varel::game::BattleCutInShowViewController, varel::game::IUIController) {}
