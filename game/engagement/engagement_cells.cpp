
/*
 * Draws the cells that show dates and starts a date when its cell is tapped. Data comes in through
 * a setter, which binds the child parts on first use and then redraws, so a cell can be filled
 * before OnCreated has run. A chapter card hands its dates to its slots and stamps each with the
 * card's index, by which a slot later recognises the ENGAGEMENT_SELECT event meant for it. Taps on
 * an unlocked date store its id in EngagementManager and go through a vitality check to PlayDate,
 * while taps on a locked one are sent out as Messenger events.
 */
#include "account/account_data_service.h"
#include "config/tables/engagement_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "frame/items/resource.h"
#include "game/engagement/engagement_cells.h"
#include "game/engagement/engagement_info.h"
#include "game/engagement/engagement_joins.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/engagement_ui.h"
#include "game/items/inventory_service.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/ui_alpha_effect.h"

namespace varel::game {

using namespace dates_ui;

namespace {

// Message id given to PopupMessageManager::ShowInfo when vitality is below a date's cost.
constexpr int kNoVitality = 91;

void Sound(const char* clip) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(clip);
}

// Sets the tint to white along with the alpha. An alpha of 0 hides the picture but leaves its
// object active, unlike Show.
void Colour(engine::Image* image, float alpha) {
  if (image) image->color({1, 1, 1, alpha});
}

}  // namespace

// Checks neither the lock nor the vitality, so callers must do both first. The selected id is set
// before EnterStory is called.
void PlayDate(const EngagementInfo& info, engine::Component* cell) {
  auto dates = EngagementManager::gi();
  if (!dates || !info.LocalData) return;
  dates->SelectEngagementID = info.LocalData->Id;
  dates->EnterStory(info.LocalData->StoryId, info.LocalData->Id, cell);
}

// Without an account service the answer is 0, so a date with a cost is refused and a free one
// still passes.
int PlayerVitality() {
  auto account = AccountDataService::gi();
  return account ? account->getAccountData().vitality : 0;
}

// ---- fixed date

void ConstDataItemUI::OnCreated() {
  ViewComponent::OnCreated();
  Bind();
}

void ConstDataItemUI::Bind() {
  // A found itemName marks the binding as done, so the repeated calls from CurData and Reresh
  // don't add the click listeners again.
  if (itemName) return;
  itemName = Part<engine::Text>(this, "Name");
  newTip = PartAt(this, "Glow");
  power = Part<engine::Text>(this, "Power/Power");
  powerRoot = PartAt(this, "Power");
  clickBtn = Part<engine::Button>(this, "");
  bg = Part<engine::Image>(this, "Img/Img (1)");
  lockBg = Part<engine::Image>(this, "Lock");
  lockTips = Part<engine::Text>(this, "LockTips");
  kuang = PartAt(this, "Kuang");
  engine::Ref<ConstDataItemUI> self = this;
  auto click = CallBack<>([self] {
    if (self) self->ClickButton();
  });
  if (clickBtn) clickBtn->onClick.AddListener(click);
  // The lock picture has a button of its own. Both share one handler, and ClickButton decides by
  // the date's state what the tap means.
  if (auto* lockButton = Part<engine::Button>(this, "Lock")) lockButton->onClick.AddListener(click);
}

void ConstDataItemUI::OnDisabled() {
  ViewComponent::OnDisabled();
  engine::console::Log("OnDisable");
}

// Null blanks the cell: the pictures and texts listed here are hidden, the button stops reacting,
// and nothing is redrawn.
void ConstDataItemUI::CurData(std::shared_ptr<EngagementInfo> value) {
  Bind();
  const bool some = value != nullptr;
  for (engine::Component* part : std::initializer_list<engine::Component*>{bg.get(), lockBg.get(), lockTips.get(), itemName.get()})
    if (part) Show(part->transform(), some);
  Show(kuang.get(), some);
  if (clickBtn) clickBtn->interactable(some);
  Show(newTip.get(), false);
  if (!some) return;
  curData = std::move(value);
  Reresh();
}

void ConstDataItemUI::Reresh() {
  Bind();
  if (!curData || !curData->LocalData) return;
  const auto& state = *curData->SerData;
  // A date counts as new while it is unlocked but not yet entered.
  Show(newTip.get(), state.unlocked() && !state.Enterd());
  // The checked download path; a missing picture clears the cell's, so a reused cell never shows another
  // date's.
  if (bg)
    bg->sprite(SpriteLoader::LoadSpriteWithFullPath("Atlas/UI/场景/ConstDataBackground/" +
                                                    curData->LocalData->BackgroundCG + ".png"));
  if (bg) Show(bg->transform(), state.unlocked());
  if (lockBg) Show(lockBg->transform(), !state.unlocked());
  SetText(itemName.get(), curData->Name());
  if (itemName) Show(itemName->transform(), state.unlocked());
  SetText(lockTips.get(), curData->constDataLockTip());
  if (lockTips) Show(lockTips->transform(), !state.unlocked());
  SetText(power.get(), "-" + std::to_string(curData->LocalData->Cost));
  // A cost of 5 reads "-5". A free date would read "-0", so the whole block is hidden instead.
  Show(powerRoot.get(), curData->LocalData->Cost > 0);
}

// Runs the effect back and forth: the callback starts the next run with the ends swapped, so 0 to
// 1 is followed by 1 to 0 and so on. The chain ends when the effect is gone, which is why the
// callback tests its Ref.
void ConstDataItemUI::Loop(UIAlphaEffect* effect, float start, float end) {
  if (!effect) return;
  engine::Ref<UIAlphaEffect> ref = effect;
  effect->StartEffect(start, end, CallBack<>([ref, start, end] {
                        if (ref) Loop(ref.get(), end, start);
                      }));
}

void ConstDataItemUI::ClickButton() {
  if (curData && curData->LocalData) {
    if (curData->SerData->unlocked()) {
      if (auto dates = EngagementManager::gi()) dates->SelectEngagementID = curData->LocalData->Id;
      // Vitality equal to the cost is enough. A date entered before gets no exception here, unlike
      // in SceneDateItemUI::Click.
      if (PlayerVitality() < curData->LocalData->Cost) PopupMessageManager::ShowInfo(kNoVitality);
      else PlayDate(*curData, this);
    } else {
      Messenger::DispatchEvent("ENGAGEMENT_CLICKCONSTITEM", curData);
    }
  }
  Sound("sound_effect_ClickLong.ogg");
}

// ---- scene-date slot

void SceneDateItemUI::OnCreated() {
  ViewComponent::OnCreated();
  Bind();
}

void SceneDateItemUI::Bind() {
  if (bound) return;
  bound = true;
  backGround = PartAt(this, "Background");
  checkMark = PartAt(this, "Checkmark");
  lockTip = Part<engine::Image>(this, "Lock");
  lockMask = Part<engine::Image>(this, "LockMask");
  effect = PartAt(this, "Effect");
  engine::Ref<SceneDateItemUI> self = this;
  // Both pictures lead to the same Click. The mask is shown only for an unlocked date, and the
  // lock is then merely transparent.
  for (const char* target : {"Lock", "LockMask"})
    if (auto* button = Part<engine::Button>(this, target)) button->onClick.AddListener(CallBack<>([self] {
        if (self) self->Click();
      }));
}

void SceneDateItemUI::OnEnabled() {
  ViewComponent::OnEnabled();
  // The callback is kept in a field because OnDisabled has to pass the same one to remove the
  // listener.
  onSelect = CallBack<int>::Bind(this, &SceneDateItemUI::ShowUnlockEffect);
  Messenger::AddEventListener("ENGAGEMENT_SELECT", this, onSelect);
}

void SceneDateItemUI::OnDisabled() {
  ViewComponent::OnDisabled();
  Messenger::RemoveEventListener("ENGAGEMENT_SELECT", onSelect);
  Show(effect.get(), false);
  StopAllRoutines();
}

void SceneDateItemUI::CurData(std::shared_ptr<EngagementInfo> value) {
  Bind();
  curData = std::move(value);
  if (!curData) return;
  const auto& state = *curData->SerData;
  // A freshly unlocked date whose reveal hasn't played is left undrawn here. UnlockEffect redraws
  // it once ENGAGEMENT_SELECT arrives with this card's index; drawing now would give the reveal
  // away.
  if (state.unlocked() && !state.Enterd() && !curData->IsShowUnlockEffect()) return;
  Reresh();
}

void SceneDateItemUI::Reresh() {
  Bind();
  if (!curData || !curData->LocalData) return;
  const auto& state = *curData->SerData;
  Colour(lockTip.get(), state.unlocked() ? 0.0f : 1.0f);
  if (lockMask) Show(lockMask->transform(), state.unlocked());
  Show(backGround.get(), state.unlocked());
  // State 0 sets the mark at once. A locked date also gets it when it is ready to be unlocked: the
  // date before it is finished and enough of the item is held. With an Amount of 3, holding 3 sets
  // the mark and holding 2 doesn't.
  bool mark = state.state == 0;
  if (!mark && !state.unlocked()) {
    auto dates = EngagementManager::gi();
    auto item = curData->UnlockItem();
    auto front = dates ? dates->GetInfo(curData->FrontID()) : nullptr;
    mark = item && front && front->SerData->isFinish() && InventoryService::GetItemNum(item->id) >= item->Amount;
  }
  Show(checkMark.get(), mark);
}

void SceneDateItemUI::ShowUnlockEffect(int selectIndex) {
  // Tag is the index of the card, written by RefreshSceneDataChapter, so slots on other cards
  // ignore the event.
  if (!curData || selectIndex != curData->Tag) return;
  const auto& state = *curData->SerData;
  if (!state.unlocked() || state.Enterd() || curData->IsShowUnlockEffect()) return;
  engine::StartRoutine(this, UnlockEffect(this));
}

// Takes the slot as a Ref held by value, because the slot may be destroyed during the wait and
// must be tested again before it is touched.
engine::Routine SceneDateItemUI::UnlockEffect(engine::Ref<SceneDateItemUI> self) {
  // Marked before the wait, so a second ENGAGEMENT_SELECT within the 0.8 seconds doesn't start
  // another reveal.
  self->curData->SetShowUnlockEffectIsShow(true);
  co_await engine::WaitSeconds{0.8f};
  if (!self) co_return;
  // Turned off first, since an effect object that is still active would see no change from being
  // turned on alone.
  Show(self->effect.get(), false);
  Show(self->effect.get(), true);
  Sound("sound_effect_Result.ogg");
  Colour(self->lockTip.get(), 0.0f);
  self->Reresh();
}

void SceneDateItemUI::Click() {
  if (!curData || !curData->LocalData) return;
  if (curData->SerData->unlocked()) {
    if (auto dates = EngagementManager::gi()) dates->SelectEngagementID = curData->LocalData->Id;
    // A date entered before plays again without its vitality cost.
    if (PlayerVitality() >= curData->LocalData->Cost || curData->SerData->Enterd()) PlayDate(*curData, this);
    else PopupMessageManager::ShowInfo(kNoVitality);
    Sound("sound_effect_ClickLong.ogg");
  } else {
    // The whole info goes with the event, so a listener can tell which date was tapped.
    Messenger::DispatchEvent("ENGAGEMENT_SCENEDATALOCKTIP", curData);
    Sound("sound_effect_Cancel.ogg");
  }
}

// ---- chapter card

void EngageRoleItemUI::OnCreated() {
  ViewComponent::OnCreated();
  Bind();
}

void EngageRoleItemUI::Bind() {
  if (bound) return;
  bound = true;
  des = Part<engine::Text>(this, "Role/BgBottom/MaskText");
  cgPlayer = PartAt(this, "Role");
  feeObj = PartAt(this, "Role/Fee");
  FeeText = Part<engine::Text>(this, "Role/Fee/Fee");
  effect = Part<engine::Image>(this, "Role/Effect");
  // Each card dissolves on a material of its own.
  if (effect)
    if (auto* shared = ResourceManager::LoadByResources<engine::Material>("Materials/Engagement_Dis"))
      effect->material(engine::Material::CreateInstance(shared));
  sceneDataChapters.clear();
  if (engine::Transform* slots = PartAt(this, "Role/Content"))
    for (int i = 0; i < slots->childCount(); ++i) {
      engine::GameObject* slot = slots->GetChild(i)->gameObject();
      auto* cell = slot->GetComponent<SceneDateItemUI>();
      // Slots come from the children of Role/Content in their order there, and a child without the
      // component is given one.
      sceneDataChapters.push_back(cell ? cell : slot->AddComponent<SceneDateItemUI>());
    }
}

void EngageRoleItemUI::OnDisabled() {
  ViewComponent::OnDisabled();
  // The hook may be unset, so it is tested before each call. Null replaces the sprite list that
  // SetData passed in.
  if (auto& loopPictures = EngagementJoins::Get().loopPictures) loopPictures(cgPlayer.get(), nullptr);
}

void EngageRoleItemUI::SetData(std::shared_ptr<EngagementInfo> value, int index) {
  Bind();
  curData = std::move(value);
  if (!curData || !curData->LocalData) return;
  // Two different tags meet here: LocalData->Tag is the chapter's key in the tables, while the Tag
  // on an EngagementInfo is the index of the card showing it.
  const int key = curData->LocalData->Tag;
  SetText(des.get(), curData->Des());
  if (auto dates = EngagementManager::gi()) {
    dates->InitData();
    if (auto& loopPictures = EngagementJoins::Get().loopPictures)
      loopPictures(cgPlayer.get(), &dates->GetClothingSprites(key));
  }
  if (effect) Show(effect->transform(), false);
  RefreshSceneDataChapter(index);
}

// Fills the slots from the chapter and shows the fee of the date that can be unlocked next. With 5
// slots and 3 dates, the dates go into slots 4, 3 and 2, and slots 1 and 0 keep what they had.
// Dates beyond the number of slots are skipped.
void EngageRoleItemUI::RefreshSceneDataChapter(int index) {
  auto dates = EngagementManager::gi();
  if (!dates || !curData || !curData->LocalData) return;
  const auto chapter = dates->GetCurSceneData(curData->LocalData->Tag, false);
  const int slots = static_cast<int>(sceneDataChapters.size());
  std::shared_ptr<EngagementInfo> next;
  for (int i = 0; i < slots && i < static_cast<int>(chapter.size()); ++i) {
    const auto& date = chapter[i];
    date->Index = i + 1;
    // Must be set before CurData, as the slot compares this value with the index in
    // ENGAGEMENT_SELECT.
    date->Tag = index;
    // The first date goes into the last slot.
    if (auto* slot = sceneDataChapters[slots - 1 - i].get()) slot->CurData(date);
    auto front = dates->GetInfo(date->FrontID());
    // Picks a locked date whose preceding date is unlocked and already entered. If several
    // qualify, the last one in the chapter wins.
    if (front && date->FrontIDIsUnLocked() && front->SerData->Enterd() && !date->SerData->unlocked()) next = date;
  }
  auto item = next ? next->UnlockItem() : nullptr;
  Show(feeObj.get(), item != nullptr);
  if (item) SetText(FeeText.get(), std::to_string(item->Amount));
}

// ---- fast-enter card

void SceneDataFastEnter::OnCreated() {
  ViewComponent::OnCreated();
  Bind();
}

void SceneDataFastEnter::Bind() {
  if (bound) return;
  bound = true;
  rootCanvas = Part<engine::CanvasGroup>(this, "Item");
  headIcon = Part<engine::Image>(this, "Item/Icon/mask/Image");
  processTxt = Part<engine::Text>(this, "Item/Count");
  finishTxt = Part<engine::Text>(this, "Item/Count_Finish");
  dataName = Part<engine::Text>(this, "Item/Name");
  newTip = PartAt(this, "Item/New");
  lockTip = PartAt(this, "Lock");
  checkMark = PartAt(this, "Checkmark");
  toggle = transform()->GetComponentInChildren<engine::Toggle>(true);
  engine::Ref<SceneDataFastEnter> self = this;
  if (toggle) toggle->onValueChanged.AddListener(CallBack<bool>([self](bool on) {
      if (self) self->ClickToggle(on);
    }));
}

void SceneDataFastEnter::info(std::shared_ptr<EngagementInfo> value) {
  Bind();
  tempInfo = std::move(value);
  Refresh();
}

void SceneDataFastEnter::Refresh() {
  auto dates = EngagementManager::gi();
  if (!dates || !tempInfo || !tempInfo->LocalData) return;
  SetText(dataName.get(), tempInfo->ClothName());
  if (headIcon)
    if (auto* sprite = SpriteLoader::LoadSpriteWithFullPath(tempInfo->SceneDateRoleFastEnterBgPath())) headIcon->sprite(sprite);
  const auto chapter = dates->GetCurSceneData(tempInfo->LocalData->Tag, false);
  int finished = 0;
  // Both stay false for an empty chapter, which then shows as locked and faded with nothing new.
  bool anyUnlocked = false, anyNew = false;
  for (const auto& date : chapter) {
    const auto& state = *date->SerData;
    finished += state.isFinish() ? 1 : 0;
    anyUnlocked = anyUnlocked || state.unlocked();
    anyNew = anyNew || (state.unlocked() && !state.Enterd());
  }
  const std::string all = std::to_string(chapter.size());
  // With 2 of 5 dates finished this reads "2/5", while the finished text reads "5/5" whatever the
  // progress.
  SetText(processTxt.get(), std::to_string(finished) + "/" + all);
  SetText(finishTxt.get(), all + "/" + all);
  Show(newTip.get(), anyNew);
  Show(lockTip.get(), !anyUnlocked);
  if (rootCanvas) rootCanvas->alpha(anyUnlocked ? 1.0f : 0.3f);
  // Exactly one of the two counts is shown: the progress text up to 4 finished dates, the finished
  // text from 5 on.
  if (processTxt) Show(processTxt->transform(), finished < 5);
  if (finishTxt) Show(finishTxt->transform(), finished > 4);
}

void SceneDataFastEnter::ClickToggle(bool on) {
  Show(checkMark.get(), on);
  // Only switching on sends the event. Switching off just clears the check mark, so moving from
  // one card to another reports the new card alone.
  if (on && tempInfo) Messenger::DispatchEvent("ENGAGEMENT_FASTENTER", tempInfo->Tag);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ConstDataItemUI, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::SceneDateItemUI, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::EngageRoleItemUI, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::SceneDataFastEnter, varel::game::ViewComponent) {}
