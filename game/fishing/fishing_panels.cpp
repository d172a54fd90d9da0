/*
 * Fills the fishing screen's panels and list entries from config tables, the fishing manager's
 * state and the rewards it is handed. The filling methods call EnsureBound first, which runs the
 * class's Bind once to find its child objects; after that, lists are emptied and rebuilt by
 * cloning a template entry per reward, round or text line. The activity panel works out start
 * times and states into maps keyed by round and passes each round's values to its own entry. Tool
 * entries report a click through a messenger event whose name must be set beforehand, and the
 * rare-fish panel counts down by itself each frame once it has been given an expiry time.
 */
#include "game/fishing/fishing_panels.h"

#include <cstdio>
#include <memory>

#include "config/tables/activity_tables.h"
#include "config/tables/fishing_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "core/utils/rewards.h"
#include "core/utils/time_text.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "game/characters/character_service.h"
#include "game/fishing/fishing_manager.h"
#include "game/guide/player_guide_manager.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/panel_controller.h"
#include "ui/widgets/ui_game_item.h"
#include "game/fishing/fishing_parts.h"
#include "ui/widgets/view_parts.h"

ENGINE_REGISTER(varel::game::FishingPart, engine::Component) {}
ENGINE_REGISTER(varel::game::FishResultListObj, varel::game::FishingPart) {}
ENGINE_REGISTER(varel::game::FishGotPanel, varel::game::FishingPart) {
  using P = varel::game::FishGotPanel;
  // The rarity sprites are registered as fields because Bind does not look for them: they are
  // assets assigned on the template, not child objects.
  t.Field("NTagSp", &P::NTagSp);
  t.Field("RTagSp", &P::RTagSp);
  t.Field("SRTagSp", &P::SRTagSp);
  t.Field("SSRTagSp", &P::SSRTagSp);
  t.Field("URTagSp", &P::URTagSp);
  // The string is the name the method is reached by, so a rename of the C++ method must leave it
  // alone unless its users change too.
  t.Method("closeFishGotPanel", &P::closeFishGotPanel);
}
ENGINE_REGISTER(varel::game::FishingToolBtn, varel::game::FishingPart) {
  using B = varel::game::FishingToolBtn;
  // Indexed by item quality minus one, so the order of the assigned sprites matters.
  t.Field("ObtainMatQualitySP", &B::ObtainMatQualitySP);
  t.Method("OnClickThisBtn", &B::OnClickThisBtn);
}
ENGINE_REGISTER(varel::game::FishActRoundItem, varel::game::FishingPart) {}
ENGINE_REGISTER(varel::game::FishActivityPanel, varel::game::FishingPart) {
  t.Method("HideFishActPanel", &varel::game::FishActivityPanel::HideFishActPanel);
}
ENGINE_REGISTER(varel::game::FishGuancePanel, varel::game::FishingPart) {
  // Registered as a field, so a template can replace the default text id without a code change.
  t.Field("desTextid", &varel::game::FishGuancePanel::desTextid);
  t.Method("HidePanel", &varel::game::FishGuancePanel::HidePanel);
}

namespace varel::game {

using namespace fishing_parts;
using parts::Show;

namespace {

// Gives the item widget inside a cloned entry, with its Init already run so callers can chain the
// With calls directly. A null entry or one without the widget gives null, and the callers then
// skip that reward.
ui::UIGameItem* ItemOf(engine::GameObject* entry) {
  if (!entry) return nullptr;
  auto* item = entry->GetComponentInChildren<ui::UIGameItem>(true);
  if (item) item->Init();
  return item;
}

}  // namespace

// Id 0 means no text and is not looked up, so callers can pass 0 for an absent title, as the
// activity panel does for a round without one.
std::string FishingText(int id) {
  auto texts = TextDB::gi();
  auto row = texts && id != 0 ? texts->GetDataById(id) : nullptr;
  return row ? row->ReturnText() : std::string();
}

// The flag is set before Bind runs, so a Bind that leads back here returns at once instead of
// recursing. It also means binding is tried a single time: a part that was not found then stays
// unset, which is why the code below tests its parts before using them.
void FishingPart::EnsureBound() {
  if (bound_) return;
  bound_ = true;
  Bind();
}

// ---- result list entry

void FishResultListObj::Bind() {
  icon = Find<engine::Image>(this, "Icon");
  GoldText = Find<engine::Text>(this, "GoldText");
  SizeText = Find<engine::Text>(this, "SizeText");
  ItemLoadTarget = FindPlace(this, "Items");
  // Template for the reward entries; Init clones it under ItemLoadTarget.
  UIItem = FindObject(this, "UIItem");
}

// Can be called again on the same entry: the gold text is reset and the old reward entries are
// removed before the new ones are added. Items become widgets, coins go into the gold text, and
// other reward types are not shown. For example, two items and 30 coins give two widgets and
// "+30".
void FishResultListObj::Init(const Fish& fish, const std::vector<FishingReward>& itemList) {
  EnsureBound();
  // Without a sprite for this fish the icon keeps the picture it had.
  if (engine::Sprite* sprite = SpriteLoader::loadItemIconSprite(fish.id); sprite && icon) icon->sprite(sprite);
  // Stands for a catch without a coin reward; the loop overwrites it when there is one.
  SetText(GoldText.get(), "+0");
  SetText(SizeText.get(), Fish::SizeName(static_cast<int>(fish.size)));
  if (ItemLoadTarget) UGUITools::ClearCurrentChildren(ItemLoadTarget.get());
  for (const FishingReward& reward : itemList) {
    if (reward.ItemType == GAME_ELE_T_ITEM) {
      auto* item = ItemOf(NewEntry(UIItem.get(), ItemLoadTarget.get()));
      if (!item) continue;
      item->WithResource(Resource(reward.ItemID, reward.Amount))->WithoutName()->WithAmount(reward.Amount);
      // Set on each clone, since the widget is shown here at 55% of its normal size.
      item->transform()->localScale({0.55f, 0.55f, 0.55f});
    } else if (reward.ItemType == GAME_ELE_T_COIN) {
      SetText(GoldText.get(), "+" + std::to_string(reward.Amount));  // a later coin reward replaces an earlier one
    }
  }
}

// ---- catch panel

void FishGotPanel::Bind() {
  NormalGroup = FindObject(this, "NormalGroup");
  FishDropGroup = FindObject(this, "FishDropGroup");
  FishShareObj = FindObject(this, "FishShareObj");
  FishDropContent = FindPlace(this, "FishDropGroup/Content");
  UIItemPrefab = FindObject(this, "FishDropGroup/UIItem");
  ItemNameText = Find<engine::Text>(this, "NormalGroup/ItemNameText");
  ItemDescText = Find<engine::Text>(this, "NormalGroup/ItemDescText");
  ItemIcon = Find<engine::Image>(this, "NormalGroup/ItemIcon");
  RalityTagImage = Find<engine::Image>(this, "NormalGroup/RalityTagImage");
  TitleText = Find<engine::Text>(this, "NormalGroup/TitleText");
  EngTitleText = Find<engine::Text>(this, "NormalGroup/EngTitleText");
  FishSizeTag = FindObject(this, "NormalGroup/FishSizeTag");
  FishSizeText = Find<engine::Text>(this, "NormalGroup/FishSizeTag/FishSizeText");
  FishLengthText = Find<engine::Text>(this, "NormalGroup/FishLengthText");
  flash = FindObject(this, "flash");
  MaxSizeTag = FindObject(this, "NormalGroup/MaxSizeTag");
  NewFishTag = FindObject(this, "NormalGroup/NewFishTag");
  RefreshRecordFishTag = FindObject(this, "NormalGroup/RefreshRecordFishTag");
  blackBG = Find<engine::CanvasGroup>(this, "blackBG");
  // The timeline player sits on the panel's own object, not on a child.
  showFishGotPanelTimeline = engine::Ref<engine::TimelinePlayer>(gameObject()->GetComponent<engine::TimelinePlayer>());
}

// Activates the panel and its groups, lists the drops, then fills in the fish itself from its item
// row. The timeline starts last, so it plays over finished content. An id without an item row is
// logged and ends the call once the drops are listed.
void FishGotPanel::LoadFish(int ItemID, const std::string& sizeText, bool maxSize, bool newFish, bool refreshRecord,
                            int length, const SingleFishingResult& fishDropList) {
  EnsureBound();
  gameObject()->SetActive(true);
  Show(NormalGroup.get(), true);
  Show(FishDropGroup.get(), true);
  Show(FishShareObj.get(), true);
  if (FishDropContent) UGUITools::ClearCurrentChildren(FishDropContent.get());
  for (const FishingReward& reward : fishDropList.FishingRewards) {
    // Both kinds of experience are left out of the drop list; the other reward types each get an
    // entry.
    if (reward.ItemType == GAME_ELE_T_PROTAGONIST_EXP || reward.ItemType == GAME_ELE_T_FISHING_EXP) continue;
    if (auto* item = ItemOf(NewEntry(UIItemPrefab.get(), FishDropContent.get())))
      item->WithResourceType(reward.ItemType, reward.ItemID)->WithAmount(reward.Amount);
  }
  auto row = ItemRow(ItemID);
  if (!row) {
    engine::console::Log("Item表中未找到id： " + std::to_string(ItemID));
    return;
  }
  SetText(ItemNameText.get(), FishingText(row->Name));
  SetText(ItemDescText.get(), FishingText(row->Desc));
  engine::Sprite* big = SpriteLoader::loadBigIconSprite(ItemID);
  // The big icon is preferred, with the ordinary item icon as the fallback for items that have
  // none.
  SetSprite(ItemIcon.get(), big ? big : SpriteLoader::loadItemIconSprite(ItemID), true);
  if (RalityTagImage) {
    Show(RalityTagImage.get(), true);
    engine::Sprite* tag = nullptr;
    // Keeps two cases apart: a known quality whose tag sprite is unassigned still reaches
    // SetSprite with null, while an unknown quality must not touch the image.
    bool known = true;
    switch (row->Quality) {
      // Quality 0 has no tag, so a transparent sprite clears whatever an earlier fish left there.
      case 0: tag = SpriteLoader::loadEmptyTransparentSprite(); break;
      case 1: tag = NTagSp.get(); break;
      case 2: tag = RTagSp.get(); break;
      case 3: tag = SRTagSp.get(); break;
      case 4: tag = SSRTagSp.get(); break;
      case 5: tag = URTagSp.get(); break;
      default: known = false;  // another quality keeps the tag shown before
    }
    if (known) SetSprite(RalityTagImage.get(), tag, true);
  }
  SetText(TitleText.get(), FishingText(106));
  SetText(EngTitleText.get(), FishingText(306));
  Show(FishSizeTag.get(), true);
  SetText(FishSizeText.get(), FishingText(114) + "：" + sizeText);
  // The unit is drawn smaller through a rich-text size tag: a length of 42 becomes
  // "42<size=26>CM</size>".
  SetText(FishLengthText.get(), std::to_string(length) + "<size=26>CM</size>");
  Show(MaxSizeTag.get(), maxSize);
  if (blackBG) blackBG->alpha(1);
  Show(flash.get(), true);
  Show(NewFishTag.get(), newFish);
  Show(RefreshRecordFishTag.get(), refreshRecord);
  if (newFish || refreshRecord) {
    // The callback runs after the delay, when the panel may be gone, so it holds a Ref and tests
    // it rather than capturing a raw pointer.
    engine::Ref<FishGotPanel> self(this);
    engine::Tweens::DelayedCall(kNewSoundDelay, [self] {
      if (auto audio = AudioManager::gi(); self && audio) audio->PlayUISound("sound_effect_ItemDown.ogg");
    });
  }
  if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) group->interactable(true);
  // A player without an assigned timeline asset is left alone, and the panel then simply appears.
  if (showFishGotPanelTimeline && showFishGotPanelTimeline->asset()) showFishGotPanelTimeline->Play();
}

// The player guide gets its signal before the object is deactivated.
void FishGotPanel::closeFishGotPanel() {
  PlayerGuideManager::AnimationFinishSignal(5);
  gameObject()->SetActive(false);
}

// ---- tool page entry

void FishingToolBtn::Bind() {
  MatIcon = Find<engine::Image>(this, "MatIcon");
  QualityImage = Find<engine::Image>(this, "QualityImage");
  SelectedImage = Find<engine::Image>(this, "SelectedImage");
  SelectedOutline = FindObject(this, "SelectedOutline");
  ItemNameText = Find<engine::Text>(this, "ItemNameText");
  ToolDescText = Find<engine::Text>(this, "ToolDescText");
  CountText = Find<engine::Text>(this, "CountText");
  ToolManBg = FindObject(this, "ToolManBg");
  FavorLevel = FindObject(this, "FavorLevel");
  FavorLevelText = Find<engine::Text>(this, "FavorLevel/Text");
  NomanImage = FindObject(this, "NomanImage");
  // Added in Bind, which runs once, so calling Init or InitToolMan again on the same entry does
  // not stack listeners. The Ref makes a click do nothing when the component no longer exists.
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.AddListener([self = engine::Ref<FishingToolBtn>(this)] {
      if (self) self->OnClickThisBtn();
    });
}

// Sets the entry up for a rod or bait; the two flags are kept and decide later what a click does.
// An id of 0 has no row, which leaves the description empty and the count hidden.
void FishingToolBtn::Init(int matID, int matCount, bool OnClickSendMsg, bool OnClickUnSelectOtherChildren) {
  EnsureBound();
  _matID = matID;
  _matCount = matCount;
  _onClickSendMsg = OnClickSendMsg;
  _onClickUnSelectOtherChildren = OnClickUnSelectOtherChildren;
  auto row = matID != 0 ? ItemRow(matID) : nullptr;
  if (row && QualityImage) {
    // Qualities count from 1 and the sprites from 0, so quality 3 takes sprite 2. A quality of 0
    // gives -1 and, like one beyond the list, keeps the sprite already shown.
    const int index = row->Quality - 1;
    if (index >= 0 && index < static_cast<int>(ObtainMatQualitySP.size())) QualityImage->sprite(ObtainMatQualitySP[index].get());
  }
  if (engine::Sprite* sprite = SpriteLoader::loadItemIconSprite(matID); sprite && MatIcon) MatIcon->sprite(sprite);
  // The count is shown for item type 10 alone, whose rows are then looked up in the bait table.
  const bool bait = row && row->Type == 10;
  Show(CountText.get(), bait);
  if (bait) {
    auto baits = FishingBaitDB::gi();
    auto baitRow = baits ? baits->GetDataById(matID) : nullptr;
    // Bait type 2 is used up and shows the number held; type 1 shows the infinity sign whatever
    // matCount says.
    if (baitRow && baitRow->Type == 2) SetText(CountText.get(), std::to_string(matCount));
    else if (baitRow && baitRow->Type == 1) SetText(CountText.get(), "∞");
  }
  if (row) SetText(ItemNameText.get(), FishingText(row->Name));
  // Undoes what InitToolMan shows and hides, so one entry can change between a tool and a
  // companion.
  Show(ToolManBg.get(), false);
  Show(FavorLevel.get(), false);
  Show(NomanImage.get(), false);
  Show(QualityImage.get(), true);
  SetText(ToolDescText.get(), row ? FishingText(row->Desc) : std::string());
}

// Sets the entry up for a companion character, where role id 0 is the choice of having none: it
// shows NomanImage, a transparent icon and its own description. The counterpart of Init, it hides
// the quality frame and the count, which have no meaning for a character.
void FishingToolBtn::InitToolMan(int roleID, bool OnClickSendMsg, bool OnClickUnSelectOtherChildren) {
  EnsureBound();
  Show(ToolManBg.get(), true);
  _onClickSendMsg = OnClickSendMsg;
  _onClickUnSelectOtherChildren = OnClickUnSelectOtherChildren;
  // The role id also goes into _matID because that is the field a click sends.
  _matID = _roleID = roleID;
  SetText(ItemNameText.get(), "");
  if (roleID != 0) {
    Show(FavorLevel.get(), true);
    Show(QualityImage.get(), false);
    Show(NomanImage.get(), false);
    auto characters = CharacterService::gi();
    // Without the character service the level reads 1.
    SetText(FavorLevelText.get(), std::to_string(characters ? characters->GetFavorabilityLevelByCharacterId(roleID) : 1));
    SetSprite(MatIcon.get(), SpriteLoader::LoadSquareRoleAvatarSprite(roleID));
    auto accessories = FishAccessoryDB::gi();
    auto row = accessories ? accessories->GetDataById(roleID) : nullptr;
    SetText(ToolDescText.get(), row ? FishingText(row->Desc) : std::string());
  } else {
    Show(FavorLevel.get(), false);
    Show(QualityImage.get(), false);
    Show(NomanImage.get(), true);
    SetSprite(MatIcon.get(), SpriteLoader::loadEmptyTransparentSprite());
    SetText(ToolDescText.get(), FishingText(2079));
  }
  Show(CountText.get(), false);
}

// The message is sent before the selection marks move. Each of the two steps checks its own flag,
// so an entry may do either, both or neither.
void FishingToolBtn::OnClickThisBtn() {
  OnclickMessenger();
  OnClickUnSelectOtherChildren();
}

// Needs both the flag from Init or InitToolMan and a name from SetMessenger; otherwise a click
// sends nothing. The payload is the item id, or the role id for a companion entry, with 0 standing
// for no companion.
void FishingToolBtn::OnclickMessenger() {
  if (_onClickSendMsg && !_m_messenger.empty()) Messenger::DispatchEvent(_m_messenger, _matID);
}

// The loop unselects every sibling entry, this one included, so SelectThis has to come after it or
// the new mark would be cleared again. Siblings without this component are passed over.
void FishingToolBtn::OnClickUnSelectOtherChildren() {
  if (!_onClickUnSelectOtherChildren) return;
  engine::Transform* parent = transform()->parent();
  if (parent)
    for (int i = 0; i < parent->childCount(); ++i)
      if (auto* other = parent->GetChild(i)->gameObject()->GetComponent<FishingToolBtn>()) other->UnSelectThis();
  SelectThis();
}

void FishingToolBtn::SelectThis() {
  EnsureBound();
  Show(SelectedOutline.get(), true);
  // Colour channels run from 0 to 1, hence the division: 250 of 255 is about 0.98, a near white
  // that sets the description apart from the duller tone of unselected entries.
  if (ToolDescText) ToolDescText->color(engine::Color(250 / 255.0f, 250 / 255.0f, 250 / 255.0f, 1));
}

void FishingToolBtn::UnSelectThis() {
  EnsureBound();
  Show(SelectedImage.get(), false);
  Show(SelectedOutline.get(), false);
  if (ToolDescText) ToolDescText->color(engine::Color(197 / 255.0f, 199 / 255.0f, 218 / 255.0f, 1));
}

// ---- activity round entry

void FishActRoundItem::Bind() {
  RoundNumText = Find<engine::Text>(this, "RoundNumText");
  TitleText = Find<engine::Text>(this, "TitleText");
  StartTimeText = Find<engine::Text>(this, "StartTimeText");
  ItemContent = FindPlace(this, "ItemContent");
  ItemPrefab = FindObject(this, "ItemPrefab");
  CurrentRound = FindObject(this, "CurrentRound");
  ReachedObj = FindObject(this, "ReachedObj");
  NotReachedObj = FindObject(this, "NotReachedObj");
  fadeGroup = engine::Ref<engine::CanvasGroup>(gameObject()->GetComponent<engine::CanvasGroup>());
}

// The caption follows the time without a separator, so any space or break must be part of the
// text. For 5 March, 09:07, the result is "03.05", a line break, then "09:07" and the caption.
std::string FishActRoundItem::StartText(int64_t startTimeStamp, const std::string& caption) {
  const DateTime at = Utils::ConvertIntDateTime(static_cast<double>(startTimeStamp));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d.%02d\n%02d:%02d", at.Month(), at.Day(), at.Hour(), at.Minute());
  return buffer + caption;
}

// Shows one round; all marks are derived from the single state, so they cannot contradict each
// other. Old reward entries are cleared first, which lets the same entry be filled again.
void FishActRoundItem::InitItem(int roundNum, int roundTitle, int rewardGroupId, int64_t startTimeStamp,
                                FishRoundState curState) {
  EnsureBound();
  SetText(RoundNumText.get(), std::to_string(roundNum));
  SetText(TitleText.get(), FishingText(roundTitle));
  SetText(StartTimeText.get(), StartText(startTimeStamp, FishingText(2690)));
  if (StartTimeText) {
    StartTimeText->alignment(engine::TextAnchor::UpperRight);
    // Size and position are set here and override the template's layout. The cast skips this for a
    // transform that is not a rectangle.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(StartTimeText->transform())) {
      rect->sizeDelta({443, 71});
      rect->anchoredPosition({-113, 35});
    }
  }
  using S = FishRoundState;
  // Rounds that are over are faded to 60%; the running round and future ones stay at full
  // strength.
  const bool past = curState == S::NotReached || curState == S::Reached;
  if (fadeGroup) fadeGroup->alpha(past ? 0.6f : 1.0f);
  // ActingAndReached turns on both the current and the reached mark, while Future turns on none of
  // the three.
  Show(CurrentRound.get(), curState == S::Acting || curState == S::ActingAndReached);
  Show(ReachedObj.get(), curState == S::Reached || curState == S::ActingAndReached);
  Show(NotReachedObj.get(), curState == S::NotReached);
  if (ItemContent) UGUITools::ClearCurrentChildren(ItemContent.get());
  for (const PTGameElement& reward : Utils::DecodeRewardGroupID(rewardGroupId))
    if (auto* item = ItemOf(NewEntry(ItemPrefab.get(), ItemContent.get())))
      item->WithResourceType(reward.etype(), reward.nid())->WithAmount(reward.ncount())->WithoutName()->WithClothinTipsView();
}

// ---- activity rounds panel

void FishActivityPanel::Bind() {
  FishActPanel = engine::Ref<PanelControlWithActive>(gameObject()->GetComponent<PanelControlWithActive>());
  ActTitleText1 = Find<engine::Text>(this, "ActTitleText1");
  ActTitleText2 = Find<engine::Text>(this, "ActTitleText2");
  ActTitleText3 = Find<engine::Text>(this, "ActTitleText3");
  DesText = Find<engine::Text>(this, "DesText");
  RoundContent = FindPlace(this, "RoundContent");
  RoundItemPrefab = FindObject(this, "RoundItemPrefab");
  ExtraRewardContent = FindPlace(this, "ExtraRewardContent");
  ExtraRewardItemPrefab = FindObject(this, "ExtraRewardItemPrefab");
}

// Chains the rounds: each starts when the one before it ends. With a start of 1000 and durations
// of 600 and 300 for rounds 1 and 2, rounds 1 to 3 start at 1000, 1600 and 1900. A round without a
// duration counts as 0, so the next one gets the same start. startTimeStamp and RoundDuration must
// be filled before the call.
void FishActivityPanel::InitRoundStartTimeStamp(int totalRound) {
  RoundStartTimeStamp.clear();
  RoundStartTimeStamp[1] = startTimeStamp;
  for (int round = 2; round <= totalRound; ++round) {
    auto duration = RoundDuration.find(round - 1);
    RoundStartTimeStamp[round] = RoundStartTimeStamp[round - 1] + (duration == RoundDuration.end() ? 0 : duration->second);
  }
}

// Derives each round's state from the manager's current round and results. With round 3 of 5
// running and results true, false, true for rounds 1 to 3, the states are Reached, NotReached,
// ActingAndReached, Future, Future. Without the manager the current round is 0, so all rounds are
// Future.
void FishActivityPanel::InitRoundState(int totalRound) {
  RoundFinishDic.clear();
  auto fishing = FishingManager::gi();
  const int current = fishing ? fishing->curRound : 0;
  for (int round = 1; round <= totalRound; ++round) {
    const bool* result = fishing ? fishing->roundResults.Find(round) : nullptr;
    const bool reached = result && *result;  // a round the server did not list counts unreached
    using S = FishActRoundItem::FishRoundState;
    S state;
    // A reached result is tested first, so it wins over the comparison with the current round,
    // even for a later one.
    if (reached) state = round == current ? S::ActingAndReached : S::Reached;
    else if (round > current) state = S::Future;
    else if (round == current) state = S::Acting;
    else state = S::NotReached;
    RoundFinishDic[round] = state;
  }
}

// Needs a row for the activity in both tables; if either is absent it logs an error and leaves the
// panel as it was. States are taken from the manager at this moment, so later changes show after
// another call.
void FishActivityPanel::InitAndShow(int actID) {
  EnsureBound();
  auto activities = FishingActivityDB::gi();
  auto row = activities ? activities->GetDataById(actID) : nullptr;
  auto summaries = ActivitySummaryDB::gi();
  auto summary = summaries ? summaries->GetDataById(actID) : nullptr;
  if (!row || !summary) {
    engine::console::Error("FishActivityPanel: fishing activity " + std::to_string(actID) + " has no rows");
    return;
  }
  startTimeStamp = summary->ActivityBeginDate;
  const std::string name = FishingText(summary->ActivityName);
  SetText(ActTitleText1.get(), name);
  SetText(ActTitleText2.get(), name);
  SetText(ActTitleText3.get(), name);
  SetText(DesText.get(), FishingText(summary->ActivityDesc));
  // Turns a table cell into a map from round to value; key and value are the positions within each
  // entry of the cell. When a round occurs twice, the later entry wins.
  auto pairs = [&](const std::string& cell, int key, int value) {
    std::map<int, int> out;
    for (const auto& [k, v] : CellPairs(cell, key, value, "FishingActivity " + std::to_string(actID))) out[k] = v;
    return out;
  };
  RoundTextDic = pairs(row->RoundText, 0, 1);
  // The duration is taken from position 2 of an entry, unlike the titles and rewards, which use
  // position 1.
  RoundDuration = pairs(row->RoundLimitTime, 0, 2);
  // Has to follow the two assignments it reads, startTimeStamp and RoundDuration.
  InitRoundStartTimeStamp(row->TotalRound);
  InitRoundState(row->TotalRound);
  RoundRewardDic = pairs(row->RoundReward, 0, 1);
  if (RoundContent) UGUITools::ClearCurrentChildren(RoundContent.get());
  for (int round = 1; round <= row->TotalRound; ++round) {
    engine::GameObject* entry = NewEntry(RoundItemPrefab.get(), RoundContent.get());
    auto* item = entry ? entry->GetComponent<FishActRoundItem>() : nullptr;
    if (!item) continue;
    // A round missing from a column shows no title or rewards rather than another round's.
    item->InitItem(round, RoundTextDic.count(round) ? RoundTextDic[round] : 0,
                   RoundRewardDic.count(round) ? RoundRewardDic[round] : 0, RoundStartTimeStamp[round],
                   RoundFinishDic[round]);
  }
  if (ExtraRewardContent) UGUITools::ClearCurrentChildren(ExtraRewardContent.get());
  for (const PTGameElement& reward : Utils::DecodeRewardGroupID(row->ActivityExtraReward))
    if (auto* item = ItemOf(NewEntry(ExtraRewardItemPrefab.get(), ExtraRewardContent.get())))
      item->WithResourceType(reward.etype(), reward.nid())->WithoutName()->WithAmount(reward.ncount())->WithClothinTipsView();
  // Without a panel controller on the object, it is simply activated; HideFishActPanel mirrors
  // this choice.
  if (FishActPanel) FishActPanel->ShowPanel();
  else gameObject()->SetActive(true);
}

// Binds first, since hiding may be the first call this panel gets.
void FishActivityPanel::HideFishActPanel() {
  EnsureBound();
  if (FishActPanel) FishActPanel->HidePanel();
  else gameObject()->SetActive(false);
}

// ---- rare-fish observation panel

void FishGuancePanel::Bind() {
  _panelControlWithActive = engine::Ref<PanelControlWithActive>(gameObject()->GetComponent<PanelControlWithActive>());
  DesText = Find<engine::Text>(this, "DesText");
  RemainTimeText = Find<engine::Text>(this, "RemainTimeText");
  UpContent = FindPlace(this, "UpContent");
  UpPrefab = FindObject(this, "UpPrefab");
}

// Loads the unit names that RemainText appends; InitPanel calls it on each opening, before the
// count-down can run.
void FishGuancePanel::GetString() {
  DAY = FishingText(278);
  HOUR = FishingText(2483);
  MIUNITE = FishingText(2484);
  SEC = FishingText(2478);
}

// Fills the panel and arms the count-down without showing anything. The space's name is accepted
// but not used. One text line is cloned per id in upTextIDs, after the lines of an earlier opening
// are removed.
void FishGuancePanel::InitPanel(const std::string&, const std::vector<int>& upTextIDs, int64_t expireTime) {
  EnsureBound();
  GetString();
  SetText(DesText.get(), FishingText(desTextid));
  if (UpContent) UGUITools::ClearCurrentChildren(UpContent.get());
  for (int id : upTextIDs)
    if (engine::GameObject* line = NewEntry(UpPrefab.get(), UpContent.get()))
      if (auto* text = line->GetComponent<engine::Text>()) text->text(FishingText(id));
  if (UpContent) {
    // The content is laid out before its parent, because the parent's layout depends on the size
    // of what it holds.
    Rebuild(UpContent.get());
    Rebuild(UpContent->parent());
  }
  _expireTimeStamp = expireTime;
  counting = true;
  // No real clock value equals -1, so the first frame writes the time at once instead of waiting
  // for the next second.
  lastTime = -1;
  remainString = FishingText(2611);
}

void FishGuancePanel::InitAndShow(const std::string& fishingSpaceName, const std::vector<int>& upTextIDs,
                                  int64_t expireTime) {
  InitPanel(fishingSpaceName, upTextIDs, expireTime);
  if (_panelControlWithActive) _panelControlWithActive->ShowPanel();
  else gameObject()->SetActive(true);
}

// Stops the count-down as well, so OnFrame does nothing until InitPanel arms it again.
void FishGuancePanel::HidePanel() {
  EnsureBound();
  counting = false;
  if (_panelControlWithActive) _panelControlWithActive->HidePanel();
  else gameObject()->SetActive(false);
}

// Shows the largest unit that fits, rounded down. The comparisons are strict, so an exact boundary
// stays in the smaller unit: 90000 gives 1 day, 86400 gives 24 hours, 3600 gives 60 minutes and 60
// gives 60 seconds.
std::string FishGuancePanel::RemainText(int64_t remaining) const {
  if (remaining > 86400) return std::to_string(remaining / 86400) + DAY + remainString;
  if (remaining > 3600) return std::to_string(remaining / 3600) + HOUR + remainString;
  if (remaining > 60) return std::to_string(remaining / 60) + MIUNITE + remainString;
  if (remaining < 1) return {};
  return std::to_string(remaining) + SEC + remainString;
}

// Runs each frame but rewrites the text at most once per second, when the whole-second clock value
// has changed. The expiry time must be on the same clock as ConvertDateTimeInt gives.
void FishGuancePanel::OnFrame() {
  if (!counting) return;
  const int64_t now = static_cast<int64_t>(Utils::ConvertDateTimeInt(DateTime::Now()));
  if (now == lastTime) return;
  lastTime = now;
  const int64_t remaining = _expireTimeStamp - now;
  // With an expiry of 1000, the panel still shows 1 second at 999 and closes itself at 1000.
  // HidePanel clears counting, so this happens once.
  if (remaining < 1) {
    HidePanel();
    return;
  }
  SetText(RemainTimeText.get(), RemainText(remaining));
}

}  // namespace varel::game
