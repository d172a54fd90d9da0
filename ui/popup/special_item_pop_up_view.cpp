/*
 * Shows the result card for an item or a caught fish. LoadItem and LoadFish set which parts are
 * visible, fill the shared fields through FillItem and end in OpenAnimation, which keeps input
 * locked until the window has landed. OnHidePopUpBtnClicked plays the scaling in reverse and then
 * calls Close, while the timer of SetAutoClose calls Close directly. The view's own CanvasGroup is
 * the input lock that opening and closing share.
 */
#include "ui/popup/special_item_pop_up_view.h"

#include "config/item_db.h"
#include "core/guide_signal.h"
#include "core/ugui_tools.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/fishing_result.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_texts.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game::ui {

namespace {

// Handed to the guide once the card's closing animation has ended.
constexpr int kGuideCardClosed = 5;
constexpr int kFishSizeText = 114;
constexpr const char* kTransparentSprite = "Icons/transparent.png";

// Accepts null, so a part that is not assigned is passed over and callers need no test of their
// own.
void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Looks on the component's own object only; the result is null when that object has no
// CanvasGroup, and callers test for it.
engine::CanvasGroup* GroupOf(engine::Component* c) {
  return c ? c->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
}

engine::TweenRef Fade(engine::CanvasGroup* group, float to, float duration) {
  return engine::DoFade(group, to, duration);
}

}  // namespace

void SpecialItemPopUpView::OnSetData(std::any value) {
  View::OnSetData(value);
  // The model carries no card content: what is shown comes from the LoadItem or LoadFish call.
  model = VModel::CopyData<SpecialItemPopUpViewModel>(this, value);
}

void SpecialItemPopUpView::OnDisabled() {
  // Ends a pending wait with this showing, so that it cannot close the view during a later one.
  engine::StopRoutine(autoClose_);
  View::OnDisabled();
}

void SpecialItemPopUpView::CloseCompleted() {
  // The base finishes its part of the close first; the callback may then act on a view that is
  // already closed.
  View::CloseCompleted();
  if (closeCallCack) closeCallCack();
}

// The row is looked up before anything is written, so a false result leaves the texts, icon and
// tag as they were.
bool SpecialItemPopUpView::FillItem(int ItemID) {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(ItemID) : nullptr;
  if (!row) {
    engine::console::Log("Item表中未找到id： " + std::to_string(ItemID));
    return false;
  }
  if (ItemNameText) ItemNameText->text(TextById(row->Name));
  if (ItemDescText) ItemDescText->text(TextById(row->Desc));
  if (ItemIcon) {
    ItemIcon->sprite(SpriteLoader::loadItemIconSprite(ItemID));
    // Has to follow the sprite change, because the size is taken from the sprite now set.
    ItemIcon->SetNativeSize();
  }
  if (RalityTagImage) {
    engine::Sprite* tag = nullptr;
    // Tells a quality without a case apart from a tag sprite that is null. Quality 3 picks
    // SRTagSp; quality 9 clears the flag and the image keeps the sprite it has.
    bool known = true;
    switch (row->Quality) {
      // The tag object is switched on below for every quality, so quality 0 needs a sprite that
      // shows nothing.
      case 0: tag = LoadSprite(kTransparentSprite); break;
      case 1: tag = NTagSp.get(); break;
      case 2: tag = RTagSp.get(); break;
      case 3: tag = SRTagSp.get(); break;
      case 4: tag = SSRTagSp.get(); break;
      case 5: tag = URTagSp.get(); break;
      default: known = false; break;
    }
    RalityTagImage->gameObject()->SetActive(true);
    if (known) RalityTagImage->sprite(tag);
    RalityTagImage->SetNativeSize();
  }
  return true;
}

// Each outcome with table texts pairs a title row with an English row 200 higher: Fail reads 108
// and 308. CommonTitle uses fixed strings, and a value without a case leaves both lines unchanged.
void SpecialItemPopUpView::SetTitle(TitleType titleType) {
  auto set = [this](const std::string& title, const std::string& english) {
    if (TitleText) TitleText->text(title);
    if (EngTitleText) EngTitleText->text(english);
  };
  switch (titleType) {
    case TitleType::NormalSuccess: set(TextById(106), TextById(306)); break;
    case TitleType::PerfectSuccess: set(TextById(107), TextById(307)); break;
    case TitleType::Fail: set(TextById(108), TextById(308)); break;
    case TitleType::Accident: set(TextById(109), TextById(309)); break;
    case TitleType::FirstGet: set(TextById(105), TextById(305)); break;
    case TitleType::CommonTitle: set("物品获得", "OBTAIN GOOD"); break;
    default: break;
  }
}

void SpecialItemPopUpView::LoadItem(int ItemID, TitleType titleType) {
  // Sets both groups and the fish-only parts explicitly, since an earlier LoadFish or ShowFishDrop
  // on the same view may have left them the other way round.
  SetActive(NormalGroup.get(), true);
  SetActive(FishDropGroup.get(), false);
  SetActive(ShowFishDropBtn.get(), false);
  SetActive(FishShareObj.get(), false);
  SetActive(FirstTimeGetObj.get(), true);
  // An unknown item ends here, before the title is set and the opening animation starts.
  if (!FillItem(ItemID)) return;
  SetTitle(titleType);
  SetActive(FishSizeTag.get(), false);
  SetActive(NewFishTag.get(), false);
  SetActive(RefreshRecordFishTag.get(), false);
  // Nothing has to happen on landing, so the callback is empty; OpenAnimation tests it before the
  // call.
  OpenAnimation({});
}

void SpecialItemPopUpView::LoadFish(int ItemID, const std::string& sizeText, bool maxSize, bool newFish,
                                    bool refreshRecord, int length, const SingleFishingResult& fishDropList) {
  // Starts on the card with the drop list hidden. The list is still built during this call, so
  // ShowFishDrop only has to switch groups and fishDropList is not kept.
  SetActive(NormalGroup.get(), true);
  SetActive(FishDropGroup.get(), false);
  SetActive(ShowFishDropBtn.get(), true);
  SetActive(FishShareObj.get(), true);
  SetActive(FirstTimeGetObj.get(), false);
  if (FishDropContent) {
    // Removes the cells of an earlier fish, so that the new rewards do not join them.
    UGUITools::ClearCurrentChildren(FishDropContent.get());
    for (const FishingReward& reward : fishDropList.FishingRewards) {
      // Experience gets no cell: two items and one fishing experience reward give two cells.
      if (reward.ItemType == GAME_ELE_T_PROTAGONIST_EXP || reward.ItemType == GAME_ELE_T_FISHING_EXP) continue;
      // Without the prefab no reward can get a cell, so the loop ends instead of trying the rest.
      if (!UIItemPrefab) break;
      engine::GameObject* copy = engine::Instantiate(UIItemPrefab.get(), FishDropContent.get());
      // Switched on explicitly, so the cell shows even if the prefab object is kept inactive.
      copy->SetActive(true);
      if (auto* cell = copy->GetComponent<UIGameItem>())
        cell->WithResourceType(reward.ItemType, reward.ItemID)->WithAmount(reward.Amount);
    }
  }
  if (!FillItem(ItemID)) return;
  // The same two rows that SetTitle uses for NormalSuccess.
  if (TitleText) TitleText->text(TextById(106));
  if (EngTitleText) EngTitleText->text(TextById(306));
  SetActive(FishSizeTag.get(), true);
  if (FishSizeText) FishSizeText->text(TextById(kFishSizeText) + "：" + sizeText);
  // The unit is set smaller by a rich text tag: a length of 35 gives "35<size=26>CM</size>".
  if (FishLengthText) FishLengthText->text(std::to_string(length) + "<size=26>CM</size>");
  if (maxSize) SetActive(MaxSizeTag.get(), true);
  // Both tags start hidden and are switched on by the callback below, so they appear only after
  // the window has landed.
  SetActive(NewFishTag.get(), false);
  SetActive(RefreshRecordFishTag.get(), false);
  // The callback captures Refs to the two tags rather than the view, and tests each one when it
  // runs.
  engine::Ref<engine::GameObject> newTag = NewFishTag, recordTag = RefreshRecordFishTag;
  OpenAnimation(CallBack<>([newTag, recordTag, newFish, refreshRecord] {
    if (newFish && newTag) newTag->SetActive(true);
    if (refreshRecord && recordTag) recordTag->SetActive(true);
  }));
}

void SpecialItemPopUpView::LoadFish(int ItemID, const std::string& sizeText, bool maxSize, int length, int /*spaceID*/,
                                    SingleFishingResult& fishDropList) {
  // Empties the caller's own list, which is taken by non-const reference; a caller that still
  // needs the rewards must keep a copy. The seven-argument call below selects the other overload,
  // which then builds no cells.
  fishDropList.FishingRewards.clear();
  LoadFish(ItemID, sizeText, maxSize, false, false, length, fishDropList);
}

// Two chained tweens: the window grows from 0 to 1.1 in 0.25 s, then settles to 1.0 in 0.01 s. The
// flash, the input and landed wait for the second to end, about 0.26 s after the start. The
// background fades in alongside the first.
void SpecialItemPopUpView::OpenAnimation(CallBack<> landed) {
  engine::CanvasGroup* group = GroupOf(this);
  if (blackBG) {
    blackBG->alpha(0);
    Fade(blackBG.get(), 1, outtime1);
  }
  SetActive(flash.get(), false);
  // Blocks the card's buttons while it opens, so a tap cannot start the closing tweens on a window
  // that is still growing.
  if (group) group->interactable(false);
  if (!window) return;
  // A window shown before stands at another scale, so the growth has to be given its starting
  // point.
  window->localScale({0, 0, 0});
  engine::Ref<engine::RectTransform> win = window;
  engine::Ref<engine::GameObject> flashRef = flash;
  engine::Ref<engine::CanvasGroup> groupRef(group);
  engine::DoScale(window.get(), 1.1f, outtime1)->OnComplete([win, flashRef, groupRef, landed] {
    if (!win) return;
    engine::DoScale(win.get(), 1.0f, outtime2)->OnComplete([flashRef, groupRef, landed] {
      if (flashRef) flashRef->SetActive(true);
      if (groupRef) groupRef->interactable(true);
      if (landed) landed();
    });
  });
}

void SpecialItemPopUpView::ShowFishDrop() {
  // Only a hook that is set and answers false closes the card; an unset hook counts as the normal
  // mode.
  if (auto& normalMode = PopupJoins::Get().fishingNormalMode; normalMode && !normalMode()) {
    OnHidePopUpBtnClicked();
    return;
  }
  SetActive(NormalGroup.get(), false);
  SetActive(FishDropGroup.get(), true);
  SetActive(ShowFishDropBtn.get(), false);
}

// Scales the window from 1 to 1.1 in 0.01 s and then down to 0 in 0.25 s, the opening times in
// reverse order. Close waits for the second tween, so the shrinking stays visible.
void SpecialItemPopUpView::OnHidePopUpBtnClicked() {
  engine::CanvasGroup* group = GroupOf(this);
  if (blackBG) Fade(blackBG.get(), 0, outtime2);
  if (group) group->interactable(false);
  engine::Ref<SpecialItemPopUpView> self(this);
  engine::Ref<engine::CanvasGroup> groupRef(group);
  // Shared by the animated and the immediate path. Input is unlocked before Close, so the group is
  // not left locked on the closed view. The guide signal comes last and does not depend on the
  // view still existing.
  auto closed = [self, groupRef] {
    if (groupRef) groupRef->interactable(true);
    if (self) self->Close();
    GuideAnimationFinished(kGuideCardClosed);
  };
  // With no window there is no tween to wait for, so the close follows at once.
  if (!window) {
    closed();
    return;
  }
  window->localScale({1, 1, 1});
  engine::Ref<engine::RectTransform> win = window;
  engine::DoScale(window.get(), 1.1f, outtime2)->OnComplete([win, closed] {
    if (!win) return;
    engine::DoScale(win.get(), 0.0f, outtime1)->OnComplete(closed);
  });
}

void SpecialItemPopUpView::SetAutoClose(float time) {
  // A new time replaces the old one: 3 s, followed one second later by a call with 5 s, closes 5 s
  // after the second call.
  engine::StopRoutine(autoClose_);
  autoClose_ = engine::StartRoutine(this, WaitForClose(time));
}

engine::Routine SpecialItemPopUpView::WaitForClose(float time) {
  co_await engine::WaitSeconds(time);
  // Closes without the scale-out and the guide signal of OnHidePopUpBtnClicked.
  Close();
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::SpecialItemPopUpViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::SpecialItemPopUpView, varel::game::View) {
  using V = varel::game::ui::SpecialItemPopUpView;
  // closeCallCack and autoClose_ are not registered: both are run-time state set from code.
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("NormalGroup", &V::NormalGroup);
  t.Field("FishDropGroup", &V::FishDropGroup);
  t.Field("UIItemPrefab", &V::UIItemPrefab);
  t.Field("ShowFishDropBtn", &V::ShowFishDropBtn);
  t.Field("FishDropContent", &V::FishDropContent);
  t.Field("ItemNameText", &V::ItemNameText);
  t.Field("ItemDescText", &V::ItemDescText);
  t.Field("blackBG", &V::blackBG);
  t.Field("ItemIcon", &V::ItemIcon);
  t.Field("RalityTagImage", &V::RalityTagImage);
  t.Field("NTagSp", &V::NTagSp);
  t.Field("RTagSp", &V::RTagSp);
  t.Field("SRTagSp", &V::SRTagSp);
  t.Field("SSRTagSp", &V::SSRTagSp);
  t.Field("URTagSp", &V::URTagSp);
  t.Field("TitleText", &V::TitleText);
  t.Field("EngTitleText", &V::EngTitleText);
  t.Field("window", &V::window);
  t.Field("flash", &V::flash);
  t.Field("FishSizeTag", &V::FishSizeTag);
  t.Field("FishSizeText", &V::FishSizeText);
  t.Field("FishLengthText", &V::FishLengthText);
  t.Field("MaxSizeTag", &V::MaxSizeTag);
  t.Field("NewFishTag", &V::NewFishTag);
  t.Field("RefreshRecordFishTag", &V::RefreshRecordFishTag);
  t.Field("FishShareObj", &V::FishShareObj);
  t.Field("FirstTimeGetObj", &V::FirstTimeGetObj);
  t.Method("OnHidePopUpBtnClicked", &V::OnHidePopUpBtnClicked);
  t.Method("ShowFishDrop", &V::ShowFishDrop);
}
ENGINE_REGISTER(varel::game::ui::SpecialItemPopUpViewController, varel::game::IUIController) {}
