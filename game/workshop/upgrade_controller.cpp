/*
 * Drives the outfit growth screen: a picked outfit is handed to the stat and material controls,
 * its big icon is shown, and its level and star decide whether the level or the star panel opens.
 * Tab switches go through SwitchTo, which asks the function service and plays timelines, while the
 * "2" variants cross-fade two panels with tweens and ask nobody. Both routes keep a panel's state
 * in its canvas group, and later switches read it from there. Enabling and disabling pair up the
 * tutorial signals and the gold listener. A separate component slides the item bar and the upgrade
 * button past each other.
 */
#include <string>

#include "config/level_walk.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "frame/function/function_service.h"
#include "game/outfits/outfits_joins.h"
#include "game/workshop/workshop_panels.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

constexpr int kLevelUpFunction = 305, kStarUpFunction = 302, kSkillUpFunction = 306;
// At this star a full level no longer leads to the star panel.
constexpr int kTopStar = 5;

// Reads the raycast flag, not alpha, because alpha passes through values in between during a fade.
// An unset panel counts as hidden.
bool Shown(const engine::Ref<engine::CanvasGroup>& panel) { return panel && panel->blocksRaycasts(); }

void Play(const engine::Ref<engine::TimelinePlayer>& timeline) {
  if (timeline) timeline->Play();
}
void Stop(const engine::Ref<engine::TimelinePlayer>& timeline) {
  if (timeline) timeline->Stop();
}

// Sets all three values together, because Shown reads the raycast flag while FadeBetween and
// DecideUpgradeOrStarUp read alpha; if they disagreed, a hidden panel could pass for a shown one.
void SetPanel(engine::CanvasGroup* panel, bool shown) {
  if (!panel) return;
  panel->alpha(shown ? 1.0f : 0.0f);
  panel->interactable(shown);
  panel->blocksRaycasts(shown);
}

}  // namespace

void UpgradeController::InitUpgradeItemStats(const std::shared_ptr<EquipItem>& item) {
  // Stored before the controls run, so whatever they reach through the controller sees the new
  // pick. RefreshPanel later redraws from it as well.
  m_equipItem = item;
  if (starItemStatsControl) starItemStatsControl->InitStarItemStats(item);
  if (starUpMaterialControl) starUpMaterialControl->Init(item);
  if (upgradeEXPItemControl) upgradeEXPItemControl->Init();
  if (itemStatsControl) itemStatsControl->InitItemStats(item);
  if (skillLevelUpMaterialControl) skillLevelUpMaterialControl->Init(item);
  if (skillLevelUpStatsControl) skillLevelUpStatsControl->Init(item);
  DecideUpgradeOrStarUp(item);
  if (upgradeStarJibanReward) upgradeStarJibanReward->InitJibanReward(item);
  // Both buttons go off first, so the early returns below, for no item or no table row, leave them
  // hidden.
  if (BeforeAfterBtn) BeforeAfterBtn->SetActive(false);
  if (WatchRewardBtn) WatchRewardBtn->SetActive(false);
  if (!item) {
    if (CenterItemImage) CenterItemImage->sprite(SpriteLoader::loadEmptyTransparentSprite());
    lastEquipCenterImagePath.clear();
    return;
  }
  ShowCenterIcon(*item);
  auto outfits = ItemEquipDB::gi();
  auto row = outfits ? outfits->GetDataById(item->id) : nullptr;
  if (!row) {
    engine::console::Error("UpgradeController: outfit " + std::to_string(item->id) + " has no ItemEquip row");
    return;
  }
  if (BeforeAfterBtn) BeforeAfterBtn->SetActive(row->Position == 1 || row->Position == 3);
  if (WatchRewardBtn) WatchRewardBtn->SetActive(!row->CGId.empty());
}

// Swaps the big centre icon and remembers its path so that the next call can unload it. When the
// item has no small icon, the image is scaled to zero and the path is kept, since it still names
// the sprite the image holds.
void UpgradeController::ShowCenterIcon(const EquipItem& item) {
  engine::Image* image = CenterItemImage.get();
  if (!image) return;
  if (!SpriteLoader::loadItemIconSprite(item.id)) {
    // The old sprite stays, out of sight.
    image->transform()->localScale({0, 0, 0});
    return;
  }
  // One big icon at a time: the shown one goes before the next is loaded.
  if (!lastEquipCenterImagePath.empty())
    if (auto resources = ResourceManager::gi()) resources->UnloadResource(lastEquipCenterImagePath);
  image->sprite(SpriteLoader::loadBigIconSprite(item));
  auto items = ItemDB::gi();
  auto itemRow = items ? items->GetDataById(item.id) : nullptr;
  auto outfits = ItemEquipDB::gi();
  auto outfitRow = outfits ? outfits->GetDataById(item.id) : nullptr;
  // Works out which file the big icon came from, since the loader hands back only a sprite. With
  // BigIcon 120, BigAdvancedIcon 121 and MaxSkillLevel 3, skill level 2 gives 120.png and level 3
  // gives 121.png; an advanced icon of 0 means there is none. The choice has to match the
  // loader's, or the next unload names the wrong file.
  int icon = itemRow ? itemRow->BigIcon : 0;
  if (itemRow && outfitRow && item.skilllevel == outfitRow->MaxSkillLevel && itemRow->BigAdvancedIcon != 0)
    icon = itemRow->BigAdvancedIcon;
  lastEquipCenterImagePath = std::string(BIGICONPATH) + std::to_string(icon) + ".png";
  image->SetNativeSize();
  // Undoes the zero scale left by an earlier item without an icon.
  image->transform()->localScale({1, 1, 1});
}

// Picks the panel for an outfit. No item always asks for the level panel, even from the skill
// panel, because that check comes first here.
void UpgradeController::DecideUpgradeOrStarUp(const std::shared_ptr<EquipItem>& item) {
  if (!item) {
    ShowUpgradePanel();
    // SwitchTo does not replay the show timeline of a panel that is already up, so it is started
    // here explicitly.
    if (ShowUpgradeTimeline) {
      // From its start, without ending the run in progress (its end is a tutorial signal).
      ShowUpgradeTimeline->time(0);
      ShowUpgradeTimeline->Play();
    }
    return;
  }
  // A player on the skill panel stays there whatever is picked.
  if (SkillUpPanel && SkillUpPanel->alpha() > 0.01f) return;
  auto stars = EquipExtraAttributeDB::gi();
  // The key joins outfit and star, so MaxLevel is the cap for the present star only.
  auto row = stars ? stars->GetDataById(std::to_string(level_walk::Key(item->id, 100, item->star))) : nullptr;
  if (!row) {
    engine::console::Error("UpgradeController: outfit " + std::to_string(item->id) + " has no star row for star " +
                           std::to_string(item->star));
    ShowUpgradePanel();
    return;
  }
  // With MaxLevel 20 at star 2, level 19 opens the level panel and level 20 goes on to the star
  // panel. At star 5, level 20 stays on the level panel.
  if (item->level < row->MaxLevel || item->star == kTopStar) {
    ShowUpgradePanel();
    return;
  }
  auto functions = FunctionService::gi();
  // Asked here first because SwitchTo's own check can raise a popup, which merely picking an
  // outfit should not do. While the function is closed, the panels stay as they are.
  if (functions && functions->IsFunctionOpen(kStarUpFunction)) ShowStarUpPanel();
}

// Common path of the three tab methods. The function check comes before everything else, so a
// refused switch changes neither the highlighted tab nor a panel.
void UpgradeController::SwitchTo(int functionId, Panel tab) {
  auto functions = FunctionService::gi();
  if (!functions || !functions->CheckFunctionWithPopupMessage(functionId)) return;
  // The handler is found by this string, so renaming it on the view's side must be matched here.
  if (upgradeView) upgradeView->SendMessage("HighlightTheSwitchBtn", static_cast<int>(tab));
  // Holds references to the controller's own members, so a Slot must not outlive this call.
  struct Slot {
    Panel tab;
    const engine::Ref<engine::CanvasGroup>& group;
    const engine::Ref<engine::TimelinePlayer>& show;
    const engine::Ref<engine::TimelinePlayer>& hide;
  };
  const Slot slots[] = {{UpgradePanelTab, UpgradePanel, ShowUpgradeTimeline, HideUpgradeTimeline},
                        {StarPanelTab, StarUpPanel, ShowStarTimeline, HideStarTimeline},
                        {SkillLevelUpTab, SkillUpPanel, ShowSkillUpTimeline, HideSkillUpTimeline}};
  // The timelines animate; the panel's shown state is set with them, since later switches read it.
  for (const Slot& slot : slots)
    if (slot.tab != tab && Shown(slot.group)) {
      Play(slot.hide);
      Stop(slot.show);
      SetPanel(slot.group.get(), false);
    }
  for (const Slot& slot : slots)
    if (slot.tab == tab && !Shown(slot.group)) {
      Play(slot.show);
      SetPanel(slot.group.get(), true);
    }
}

void UpgradeController::ShowUpgradePanel() { SwitchTo(kLevelUpFunction, UpgradePanelTab); }
void UpgradeController::ShowStarUpPanel() { SwitchTo(kStarUpFunction, StarPanelTab); }
void UpgradeController::ShowSkillLevelUpPanel() { SwitchTo(kSkillUpFunction, SkillLevelUpTab); }

// Fades one panel out and then the other in, so a full change takes twice TRANSDURATION. The
// outgoing panel keeps taking input until its fade ends; the incoming one takes it from the start
// of its own.
void UpgradeController::FadeBetween(engine::CanvasGroup* from, engine::CanvasGroup* to) {
  // Completes running tweens everywhere, not just on these two panels. If the star panel is being
  // brought in and the player turns back, this ends the level panel's fade-out, whose callback
  // starts the star panel's fade-in; the Complete calls below finish that one.
  engine::Tweens::KillAll(true);
  if (!from || !to) return;
  // A completed fade-out starts its fade-in: finish that too, or it would bring its panel in over this one.
  engine::Tweens::Complete(from);
  engine::Tweens::Complete(to);
  // The callbacks run later, when a panel may already be destroyed, so they hold checked
  // references instead of the raw pointers.
  engine::Ref<engine::CanvasGroup> fromRef(from), toRef(to);
  auto fadeIn = [toRef] {
    if (!toRef) return;
    toRef->interactable(true);
    toRef->blocksRaycasts(true);
    auto show = [toRef] { SetPanel(toRef.get(), true); };
    // Hooked to both endings, so a killed fade does not leave the panel half transparent. Running
    // it twice does no harm, as it sets the same values.
    engine::DoFade(toRef.get(), 1.0f, TRANSDURATION)->OnComplete(show).OnKill(show);
  };
  if (from->alpha() > 0) {
    engine::DoFade(from, 0.0f, TRANSDURATION)->OnComplete([fromRef, fadeIn] {
      SetPanel(fromRef.get(), false);
      fadeIn();
    });
    return;
  }
  SetPanel(from, false);
  // Nothing is left to fade in, but the input flags may still be off, so the full state is set
  // directly.
  if (to->alpha() >= 0.99f) {
    SetPanel(to, true);
    return;
  }
  fadeIn();
}

// Unlike ShowUpgradePanel, this leaves the tab highlight, the timelines and the skill panel alone.
void UpgradeController::ShowUpgradePanel2() { FadeBetween(StarUpPanel.get(), UpgradePanel.get()); }
void UpgradeController::ShowStarUpPanel2() { FadeBetween(UpgradePanel.get(), StarUpPanel.get()); }

// Runs on every gold update while enabled, so m_equipItem may be null here.
void UpgradeController::RefreshPanel() {
  if (starItemStatsControl) starItemStatsControl->InitStarItemStats(m_equipItem);
  if (starUpMaterialControl) starUpMaterialControl->Init(m_equipItem);
}

bool UpgradeController::ShowSkillLevelRedDot() const {
  return m_skillLevelUpRedDotControl && m_skillLevelUpRedDotControl->NeedShowItemBtnRedDot;
}

void UpgradeController::GuideSignal1(engine::TimelinePlayer*) { OutfitsJoins::Get().AnimationFinished(1); }
void UpgradeController::GuideSignal3(engine::TimelinePlayer*) { OutfitsJoins::Get().AnimationFinished(3); }

// One list serves both adding and removing, so a timeline added here is unhooked too. The level
// and skill timelines share signal 1; the star timeline sends 3.
void UpgradeController::HookGuideSignals(bool on) {
  auto hook = [on](const engine::Ref<engine::TimelinePlayer>& timeline, engine::Delegate<engine::TimelinePlayer*> d) {
    if (!timeline) return;
    if (on)
      timeline->stopped.Add(d);
    else
      timeline->stopped.Remove(d);
  };
  hook(ShowUpgradeTimeline, ENGINE_BIND(this, UpgradeController::GuideSignal1));
  hook(ShowSkillUpTimeline, ENGINE_BIND(this, UpgradeController::GuideSignal1));
  hook(ShowStarTimeline, ENGINE_BIND(this, UpgradeController::GuideSignal3));
}

void UpgradeController::OnEnabled() {
  if (upgradeEXPItemControl) upgradeEXPItemControl->Init();
  HookGuideSignals(true);
  // Registered under this, the same key OnDisabled clears by; the lambda holds a raw this, so that
  // clearing must happen before the controller goes away.
  Messenger::AddEventListener(Notif::GOLD_UPDATE, this, CallBack<>([this] { RefreshPanel(); }));
}

void UpgradeController::OnDisabled() {
  if (WatchRewardBtn) WatchRewardBtn->SetActive(false);
  HookGuideSignals(false);
  Messenger::ClearListener(this);
}

// ---- bar swap

namespace {
// Moves only vertically: x is read when the move starts and kept as the target.
engine::TweenRef MoveY(engine::RectTransform* rect, float y, float seconds) {
  return engine::DoAnchorPos(rect, {rect->anchoredPosition().x, y}, seconds);
}
}  // namespace

// Puts the item bar back at its resting height of 0, wherever an earlier swap left it.
void UpgradeBarSwap::OnEnabled() {
  if (engine::RectTransform* bar = items.get()) bar->anchoredPosition({bar->anchoredPosition().x, 0});
}

// The button starts only once the bar has reached its hiding place, so the two never cross. With
// either reference unset nothing moves, which avoids hiding the bar with nothing to replace it.
void UpgradeBarSwap::SwapToUpgradeBtn() {
  if (!items || !upgradeBtn) return;
  engine::Ref<UpgradeBarSwap> self(this);
  // The callback checks the component and the button again, since either may be gone by the time
  // the move ends.
  MoveY(items.get(), static_cast<float>(itemsHidePisition), itemMovetime)->OnComplete([self] {
    if (self && self->upgradeBtn) MoveY(self->upgradeBtn.get(), 0, self->upgradeMovetime);
  });
}

// The reverse order: the button leaves first, then the bar returns to 0, the height OnEnabled also
// uses.
void UpgradeBarSwap::SwapToItems() {
  if (!items || !upgradeBtn) return;
  engine::Ref<UpgradeBarSwap> self(this);
  MoveY(upgradeBtn.get(), static_cast<float>(upgradeHidePisition), upgradeMovetime)->OnComplete([self] {
    if (self && self->items) MoveY(self->items.get(), 0, self->itemMovetime);
  });
}

}  // namespace varel::game

// Members are registered under string names, which a rename of the member does not carry along.
// Keep the spellings, odd ones included, in step with whatever refers to them by name.
ENGINE_REGISTER(varel::game::UpgradeController, engine::Component) {
  using T = varel::game::UpgradeController;
  t.Field("upgradeView", &T::upgradeView);
  t.Field("itemStatsControl", &T::itemStatsControl);
  t.Field("starItemStatsControl", &T::starItemStatsControl);
  t.Field("starUpMaterialControl", &T::starUpMaterialControl);
  t.Field("upgradeStarJibanReward", &T::upgradeStarJibanReward);
  t.Field("upgradeEXPItemControl", &T::upgradeEXPItemControl);
  t.Field("skillLevelUpMaterialControl", &T::skillLevelUpMaterialControl);
  t.Field("skillLevelUpStatsControl", &T::skillLevelUpStatsControl);
  t.Field("m_skillLevelUpRedDotControl", &T::m_skillLevelUpRedDotControl);
  t.Field("WatchRewardBtn", &T::WatchRewardBtn);
  t.Field("BeforeAfterBtn", &T::BeforeAfterBtn);
  t.Field("CenterItemImage", &T::CenterItemImage);
  t.Field("UpgradePanel", &T::UpgradePanel);
  t.Field("StarUpPanel", &T::StarUpPanel);
  t.Field("SkillUpPanel", &T::SkillUpPanel);
  t.Field("ShowUpgradeTimeline", &T::ShowUpgradeTimeline);
  t.Field("HideUpgradeTimeline", &T::HideUpgradeTimeline);
  t.Field("ShowStarTimeline", &T::ShowStarTimeline);
  t.Field("HideStarTimeline", &T::HideStarTimeline);
  t.Field("ShowSkillUpTimeline", &T::ShowSkillUpTimeline);
  t.Field("HideSkillUpTimeline", &T::HideSkillUpTimeline);
  t.Method("ShowUpgradePanel", &T::ShowUpgradePanel);
  t.Method("ShowStarUpPanel", &T::ShowStarUpPanel);
  t.Method("ShowSkillLevelUpPanel", &T::ShowSkillLevelUpPanel);
  t.Method("ShowUpgradePanel2", &T::ShowUpgradePanel2);
  t.Method("ShowStarUpPanel2", &T::ShowStarUpPanel2);
  t.Method("refreshStarUpBtn", &T::refreshStarUpBtn);
  t.Method("refreshSelectItem", &T::refreshSelectItem);
}
ENGINE_REGISTER(varel::game::UpgradeBarSwap, engine::Component) {
  using T = varel::game::UpgradeBarSwap;
  t.Field("items", &T::items);
  t.Field("upgradeBtn", &T::upgradeBtn);
  t.Field("itemsHidePisition", &T::itemsHidePisition);
  t.Field("upgradeHidePisition", &T::upgradeHidePisition);
  t.Field("itemMovetime", &T::itemMovetime);
  t.Field("upgradeMovetime", &T::upgradeMovetime);
  t.Method("SwapToUpgradeBtn", &T::SwapToUpgradeBtn);
  t.Method("SwapToItems", &T::SwapToItems);
}
// Known to the reflection system as a type, but not to be created by itself.
ENGINE_REGISTER(varel::game::UpgradeStarJibanRewardBase, engine::Component) { t.NotCreatable(); }
