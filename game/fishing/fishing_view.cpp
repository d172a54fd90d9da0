/*
 * Runs the fishing screen: it finds the screen's parts once, loads a fishing space into them, and
 * moves the player between preparation, a round, the results and the fish manual. Taps and
 * broadcast events arrive as method calls. The view passes each choice to FishingManager and
 * redraws the chosen rod, bait or accessory when the matching update event arrives.
 * LoadTargetFishingSpace sets the space's row and activity flag before InitFishView, because the
 * tool lists, the swimming fish and the activity box read them. FishList gathers the catches since
 * the space was loaded, and it decides what the back button does.
 */
#include "game/fishing/fishing_view.h"

#include <algorithm>
#include <random>
#include <string>

#include "account/account_data_service.h"
#include "config/level_walk.h"
#include "config/tables/activity_tables.h"
#include "config/tables/fishing_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/text_localization.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "core/utils/time_text.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/anim/timeline.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/input/input.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activity_state_service.h"
#include "game/characters/character_service.h"
#include "game/fishing/fish_manual.h"
#include "game/fishing/fishing_parts.h"
#include "game/fishing/fishing_tips_view.h"
#include "game/fishing/fishing_manager.h"
#include "game/fishing/fishing_panels.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/inventory_service.h"
#include "game/models/live2_d_capture.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/stages/random_stage_client_info.h"
#include "game/stages/stage_data.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/zhixian_manager.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/special_item_pop_up_view.h"
#include "ui/widgets/asset_name.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/panel_controller.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/view_parts.h"

ENGINE_REGISTER(varel::game::FishingViewModel, varel::game::VModel) {}
// Only the model field and Close are exposed by name here. The cast picks the overload of Close
// that takes no arguments, since a bare member pointer to an overloaded name would not resolve.
ENGINE_REGISTER(varel::game::FishingView, varel::game::View) {
  using V = varel::game::FishingView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
}
ENGINE_REGISTER(varel::game::FishingViewController, varel::game::IUIController) {}

namespace varel::game {

using namespace fishing_parts;
using parts::Show;

namespace {

// The swim animation's path is this folder, the fish's animation name as a subfolder, and the name
// again with a suffix: "abc" gives "SpineAnimation/Fishing/swimfish/abc/abc_SkeletonData".
constexpr const char* kSwimFolder = "SpineAnimation/Fishing/swimfish/";
constexpr int kVitalityTip = 91;
// This tip asks before an activity space is left with its round unreached; its callback goes on to
// the result panel.
constexpr int kLeaveUnreachedTip = 2691;

engine::Ref<FishingManager> Fishing() { return FishingManager::gi(); }

// The count and the -1 answer separate questions. The tool lists test for more than 0, while
// InitSelectBaitBtn treats 0 as a count to draw and -1 as a bait that has to be replaced.
int Owned(int itemId) {
  const int* count = InventoryService::MaterialInventory.Find(itemId);
  return count ? *count : -1;  // -1: the inventory has no entry
}

// Pieces that do not read as a number are dropped without a log, so "5|x|7" gives 5 and 7. Callers
// get an empty list when nothing reads.
std::vector<int> IdList(const std::string& cell) {
  std::vector<int> ids;
  for (const std::string& part : engine::Split(cell, '|'))
    if (auto id = Utils::TryParseInt(part)) ids.push_back(*id);
  return ids;
}

// The lookups below are used while the view is set up. A part that is not found becomes a null
// reference, so later code tests a part before using it or goes through a setter that accepts
// null.
template <class T>
engine::Ref<T> Part(engine::Component* owner, const char* path) {
  T* part = parts::Part<T>(owner->transform(), path, "FishingView");
  return engine::Ref<T>(part);
}
engine::Ref<engine::GameObject> PartObject(engine::Component* owner, const char* path) {
  engine::GameObject* go = parts::ObjectAt(owner->transform(), path);
  if (!go) engine::console::Warning(std::string("FishingView: no ") + path);
  return engine::Ref<engine::GameObject>(go);
}
engine::Ref<engine::Transform> PartPlace(engine::Component* owner, const char* path) {
  engine::Transform* at = parts::ChildAt(owner->transform(), path);
  if (!at) engine::console::Warning(std::string("FishingView: no ") + path);
  return engine::Ref<engine::Transform>(at);
}

// Listeners are added, not replaced, so calling this twice for one path would run the action twice
// per tap. A missing button is logged and the rest of the screen still works.
void OnClick(engine::Component* owner, const char* path, std::function<void()> action) {
  if (auto* button = parts::At<engine::Button>(owner->transform(), path)) button->onClick.AddListener(std::move(action));
  else engine::console::Warning(std::string("FishingView: no button ") + path);
}
int64_t Seconds() { return Utils::SecondsTimeStamp(); }

}  // namespace

// ---- life cycle

void FishingView::Init() {
  // The base is initialised first, then each part is looked up by its path under this view. The
  // paths must match the template's hierarchy exactly; a renamed node turns the field to null and
  // its feature goes quiet.
  View::Init();
  FishingBG = Part<engine::Image>(this, "BGImage");
  BGImage = PartPlace(this, "BGImage");
  bowenObj = PartPlace(this, "BGImage/Bowen");
  FloatAndRipple = PartPlace(this, "FloatAndRipple");
  // The swim code places this node by its anchored position, which only a RectTransform has. A
  // plain transform here gives null, and StartFishSwim then does nothing.
  SwimFishLoadTarget = engine::Ref<engine::RectTransform>(
      dynamic_cast<engine::RectTransform*>(parts::ChildAt(transform(), "SwimFishLoadTarget")));
  rippleParticle = PartObject(this, "Effects/rippleParticle");
  sprayParticle = PartObject(this, "Effects/sprayParticle");
  _FocusNoticeParticle = PartObject(this, "Effects/FocusNotice");
  _WarningNoticeParticle = PartObject(this, "Effects/WarningNotice");
  shanggouParticle1 = PartObject(this, "Effects/shanggouParticle1");
  InitTimeline = engine::Ref<engine::TimelinePlayer>(gameObject()->GetComponent<engine::TimelinePlayer>());

  FishingPreparePanel = Part<PanelController>(this, "FishPreparePanel");
  FishingGamePanel = Part<PanelController>(this, "FishGamePanel");
  FishingResultPanel = Part<PanelController>(this, "FishResultPanel");
  FishingpediaPanel = Part<PanelControlWithActive>(this, "Fishingpedia");
  // The round's controller sits on the same node as FishingGamePanel: the panel shows and hides
  // it, the controller plays the round.
  fishingGameController = Part<FishingGameController>(this, "FishGamePanel");
  if (fishingGameController) fishingGameController->Set(fishingGameController.get());

  FishingSpaceNameCHNText = Part<engine::Text>(this, "FishPreparePanel/SpaceName/CHN");
  FishingSpaceNameENGText = Part<engine::Text>(this, "FishPreparePanel/SpaceName/ENG");
  FatigueCostText = Part<engine::Text>(this, "FishPreparePanel/FatigueCost");
  FishLevelText = Part<engine::Text>(this, "FishPreparePanel/Level/Text");
  FishLevelBg = Part<engine::Image>(this, "FishPreparePanel/Level/Bg");
  FishEXPADDEDText = Part<engine::Text>(this, "FishPreparePanel/Level/ExpAdded");
  FishEXPADDEDGroup = Part<engine::CanvasGroup>(this, "FishPreparePanel/Level/ExpAdded");
  FishingLevelEXPBar = Part<UpgradeEXPBar>(this, "FishPreparePanel/Level/ExpBar");
  BtnTipsGlow = PartObject(this, "FishPreparePanel/HelpBtn/Glow");
  GuanceBtn = PartObject(this, "FishPreparePanel/GuanceBtn");

  RodSelectedItem = Part<engine::Image>(this, "FishPreparePanel/Tools/Rod/Icon");
  BaitSelectedItem = Part<engine::Image>(this, "FishPreparePanel/Tools/Bait/Icon");
  AccessorySelectedItem = Part<engine::Image>(this, "FishPreparePanel/Tools/Accessory/Icon");
  BaitCountText = Part<engine::Text>(this, "FishPreparePanel/Tools/Bait/Count");
  ToolManFavorLevel = PartObject(this, "FishPreparePanel/Tools/Accessory/Favor");
  ToolManFavorLevelText = Part<engine::Text>(this, "FishPreparePanel/Tools/Accessory/Favor/Text");
  RodSelectBtnHighlight = PartObject(this, "FishPreparePanel/Tools/Rod/Highlight");
  BaitSelectBtnHighlight = PartObject(this, "FishPreparePanel/Tools/Bait/Highlight");
  AccessorySelectBtnHighlight = PartObject(this, "FishPreparePanel/Tools/Accessory/Highlight");
  FishingFloat = Part<engine::Image>(this, "FishPreparePanel/FishingFloat");
  ToolSelectPage = PartObject(this, "ToolSelectPage");
  ToolSelectBlock = PartObject(this, "ToolSelectBlock");
  ToolSelectPageTitleText = Part<engine::Text>(this, "ToolSelectPage/Title");
  ToolSelectPageLoadTarget = PartPlace(this, "ToolSelectPage/Content");
  ToolSelectBtnPrefab = PartObject(this, "ToolSelectPage/ToolBtnPrefab");

  FishResultLoadTarget = PartPlace(this, "FishResultPanel/Content");
  FishResultListObjPrefab = PartObject(this, "FishResultPanel/EntryPrefab");
  FishResultTimeline = engine::Ref<engine::TimelinePlayer>(parts::At<engine::TimelinePlayer>(transform(), "FishResultPanel"));
  randomStageFishRoot = PartObject(this, "FishPreparePanel/RandomStage");
  randomStageScrollRect = Part<engine::ScrollRect>(this, "FishPreparePanel/RandomStage/Scroll");
  randomStageVerticalLayoutGroup = Part<engine::VerticalLayoutGroup>(this, "FishPreparePanel/RandomStage/Scroll/Viewport/Content");
  randomStageFishPrefab = PartObject(this, "FishPreparePanel/RandomStage/Entry");
  fishGotPanel = Part<FishGotPanel>(this, "FishGotPanel");
  // The controller needs the catch panel for its rounds, so this hand-over has to come after both
  // lookups.
  if (fishingGameController) fishingGameController->m_fishGotPanel = fishGotPanel;

  FisingSpaceTagBtnLoadTarget = PartPlace(this, "Fishingpedia/Tags");
  FisingSpaceTagBtnPrefab = PartObject(this, "Fishingpedia/TagPrefab");
  _fishManualSpawnFishBtn = Part<FishManualSpawnFishBtn>(this, "Fishingpedia/Grid");
  FishBallBigFishIcon = Part<engine::Image>(this, "Fishingpedia/Info/BigIcon");
  Crown = Part<engine::Image>(this, "Fishingpedia/Info/Crown");
  FishNameText = Part<engine::Text>(this, "Fishingpedia/Info/Name");
  FishIntroText = Part<engine::Text>(this, "Fishingpedia/Info/Intro");
  MaxSizeText = Part<engine::Text>(this, "Fishingpedia/Info/MaxSize");
  MaxLengthText = Part<engine::Text>(this, "Fishingpedia/Info/MaxLength");
  MinSizeText = Part<engine::Text>(this, "Fishingpedia/Info/MinSize");
  MinLengthText = Part<engine::Text>(this, "Fishingpedia/Info/MinLength");
  HistoryGotNumText = Part<engine::Text>(this, "Fishingpedia/Info/GotNum");

  FishActivityInfoRoot = PartObject(this, "FishPreparePanel/FishActivity");
  FishActivityInfoTitleText = Part<engine::Text>(this, "FishPreparePanel/FishActivity/Title");
  FishActivityInfoRemainTimeText = Part<ui::CountTimeUI>(this, "FishPreparePanel/FishActivity/RemainTime/TimeValue");
  FishActivityInfoCanvaGroup = Part<engine::CanvasGroup>(this, "FishPreparePanel/FishActivity");
  FishActivityReachedImage = PartObject(this, "FishPreparePanel/FishActivity/ReachedImage");
  FishActivityInfoScrollRect = Part<engine::ScrollRect>(this, "FishPreparePanel/FishActivity/Tasks");
  FishActivityInfoLayoutGroup = Part<engine::VerticalLayoutGroup>(this, "FishPreparePanel/FishActivity/Tasks/Viewport/Content");
  FishActivityInfoPrefab = PartObject(this, "FishPreparePanel/FishActivity/TaskPrefab");
  m_fishActivityPanel = Part<FishActivityPanel>(this, "FishActivityPanel");
  _fishGuancePanel = Part<FishGuancePanel>(this, "FishGuancePanel");
  BindButtons();
}

// Each button captures a guarded reference to the view instead of a bare pointer, so a tap that
// arrives after the view is gone does nothing. The member pointer is stored by value, which lets
// one lambda serve all the buttons.
void FishingView::BindButtons() {
  engine::Ref<FishingView> self(this);
  auto bind = [&](const char* path, void (FishingView::*method)()) {
    OnClick(this, path, [self, method] {
      if (self) (self.get()->*method)();
    });
  };
  bind("FishPreparePanel/StartBtn", &FishingView::OnStartFishGameClick);
  bind("FishPreparePanel/BackBtn", &FishingView::OnQuitFishViewBtnClick);
  bind("FishPreparePanel/ManualBtn", &FishingView::OnManualBtnClick);
  bind("FishPreparePanel/HelpBtn", &FishingView::ShowFishingTipsView);
  bind("FishPreparePanel/GuanceBtn", &FishingView::ShowFishGuancePanel);
  bind("FishPreparePanel/FishActivity", &FishingView::ShowFishActivityPanel);
  bind("FishPreparePanel/Tools/Rod", &FishingView::OnSelectRodBtnClick);
  bind("FishPreparePanel/Tools/Bait", &FishingView::OnSelectBaitClick);
  bind("FishPreparePanel/Tools/Accessory", &FishingView::OnSelectAccessoryClick);
  bind("FishGamePanel/BackBtn", &FishingView::OnFishGamePanelBackBtnClick);
  bind("FishResultPanel/ConfirmBtn", &FishingView::OnResultPanelComfirmBtnClick);
  bind("Fishingpedia/CloseBtn", &FishingView::HideFishingpediaPanel);
  // A tap beside the page keeps the tools as they are: with no bait owned the page lists nothing to choose.
  bind("ToolSelectBlock", &FishingView::CloseToolSelectPage);
}

// These listeners last from here to RemoveListener, unlike the three activity events that
// OnEnabled adds. The strings are the keys the senders use, so a changed letter on either side
// silently cuts the connection.
void FishingView::InitListener() {
  View::InitListener();
  Messenger::AddEventListener("FISHING_SELECT_ROD", this, ENGINE_BIND(this, FishingView::RodSelected));
  Messenger::AddEventListener("FISHING_SELECT_BAIT", this, ENGINE_BIND(this, FishingView::BaitSelected));
  Messenger::AddEventListener("FISHING_SELECT_ACCESSORY", this, ENGINE_BIND(this, FishingView::AccessorySelected));
  Messenger::AddEventListener("FISHING_SINGLE_GAME_SUCCESS", this, ENGINE_BIND(this, FishingView::SingleFishGameEnd));
  Messenger::AddEventListener("FISHING_SINGLE_GAME_FAIL", this, ENGINE_BIND(this, FishingView::SingleGameFail));
  Messenger::AddEventListener("FISHING_LEVEL_UPDATED", this, ENGINE_BIND(this, FishingView::RefreshFishingLevel));
  Messenger::AddEventListener("FISHING_EXP_UPDATED", this, ENGINE_BIND(this, FishingView::RefreshFishingEXP));
  Messenger::AddEventListener("FISHING_MANAUL_FISH_BTN_CLICKED", this, ENGINE_BIND(this, FishingView::ShowFishInfo));
  Messenger::AddEventListener("FISHING_MANAUL_FISHSPACETAG_BTN_CLICKED", this,
                              ENGINE_BIND(this, FishingView::ManualLoadTargetFishPage));
  Messenger::AddEventListener("FISHING_ROD_UPDATED", this, ENGINE_BIND(this, FishingView::RodSelectUpdate));
  Messenger::AddEventListener("FISHING_BAIT_UPDATED", this, ENGINE_BIND(this, FishingView::BaitSelectUpdate));
  Messenger::AddEventListener("FISHING_ACCESSORY_UPDATED", this, ENGINE_BIND(this, FishingView::AccessorySelectUpdate));
  Messenger::AddEventListener("ITEM_INFO_UPDATED", this, ENGINE_BIND(this, FishingView::refreshBaitCount));
  Messenger::AddEventListener("FISHING_RANDOM_STAGE_GAME_SUCCESS", this, ENGINE_BIND(this, FishingView::RandomStageResult));
  Messenger::AddEventListener("FISHING_RANDOM_STAGE_GAME_FAIL", this,
                              ENGINE_BIND(this, FishingView::SetRandomStageFishProcess));
  Messenger::AddEventListener("FAVOR_LEVEL_UPDATE", this, ENGINE_BIND(this, FishingView::updateFavorLevelText));
  // The delegate is kept in a field because RemoveListener has to hand the same one back to the
  // timeline to detach it.
  timelineDone = engine::Delegate<engine::TimelinePlayer*>(&PlayerGuideManager::AnimationFinishSignal1);
  if (InitTimeline) InitTimeline->stopped.Add(timelineDone);
}

// Clearing by owner drops every messenger entry registered for this view, whatever its event. The
// timeline keeps a list of its own and so needs its own removal.
void FishingView::RemoveListener() {
  Messenger::ClearListener(this);
  if (InitTimeline) InitTimeline->stopped.Remove(timelineDone);
  View::RemoveListener();
}

void FishingView::OnEnabled() {
  View::OnEnabled();
  // Multi-touch is off while the screen is enabled and OnDisabled turns it on again. The setting
  // belongs to the whole input system, so the two calls have to stay paired.
  engine::Input::multiTouchEnabled(false);
  if (auto capture = Live2DCapture::gi()) capture->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  // The width is a fixed reference of 1080 and the height comes from the UI root. Both feed the
  // swim path and the background's shift, so they must be set before a space is loaded. Without a
  // root the height keeps the value it had.
  UIRootWidth = 1080;
  if (auto* root = ViewMgr::uiRoot ? ViewMgr::uiRoot->gameObject()->rectTransform() : nullptr)
    UIRootHeight = root->sizeDelta().y;
  auto store = NativeDataManager::gi();
  // The glow shows until the help has been opened once: the stored flag defaults to false, and
  // ShowFishingTipsView sets it.
  Show(BtnTipsGlow.get(), !(store && store->GetBool("FishingViewHelp", false)));
  Messenger::AddEventListener("FISHING_ACTIVITY_END", this, ENGINE_BIND(this, FishingView::FishActivityEnd));
  Messenger::AddEventListener("FISHING_ACTIVITY_TASK_UPD", this, ENGINE_BIND(this, FishingView::taskUpd));
  Messenger::AddEventListener("FISHING_ACTIVITY_ROUND_UPD", this, ENGINE_BIND(this, FishingView::roundudp));
}

void FishingView::OnDisabled() {
  View::OnDisabled();
  engine::Input::multiTouchEnabled(true);
  // A finished swim starts the next one, so the tween must be killed here or the chain would go on
  // behind a disabled view.
  if (tweener) tweener->Kill();
  tweener = nullptr;
  if (auto fishing = Fishing()) fishing->ResetRandomStage();
  // These three undo the additions in OnEnabled. Leaving one in would let the handler run on a
  // disabled view, and a second enable would add it again.
  Messenger::RemoveEventListener("FISHING_ACTIVITY_END", ENGINE_BIND(this, FishingView::FishActivityEnd));
  Messenger::RemoveEventListener("FISHING_ACTIVITY_TASK_UPD", ENGINE_BIND(this, FishingView::taskUpd));
  Messenger::RemoveEventListener("FISHING_ACTIVITY_ROUND_UPD", ENGINE_BIND(this, FishingView::roundudp));
}

void FishingView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<FishingViewModel>(this, value);
}

void FishingView::LoadTargetFishingSpace(int fishingSpaceID) {
  // The requested id is taken first and then overridden by kGuideSpace while the fishing guide is
  // in progress, so a player in the guide lands in its space whatever was asked for. The result is
  // also the id sent when a round starts.
  m_fishingSpaceID = fishingSpaceID;
  auto guide = PlayerGuideManager::gi();
  if (guide && guide->isInGuideProgressing() && guide->ProgressingGuideID() == FishingGameController::kGuideFishing)
    m_fishingSpaceID = kGuideSpace;
  auto spaces = FishingSpaceDB::gi();
  auto row = spaces ? spaces->GetDataById(m_fishingSpaceID) : nullptr;
  // An unknown id stops here, before the model, the texts and the tool lists are touched.
  if (!row) {
    engine::console::Error("钓场ID不存在 ID：" + std::to_string(m_fishingSpaceID));
    return;
  }
  // The row and the flag have to be in place before InitFishView: it reads the fish list and the
  // allowed bait from the row, and the flag decides the bait filter and the activity box.
  fishingSpaceModel = row;
  isActFishingSpace = row->Type == 2;
  // The background is swapped only when the new picture loads, so a missing asset leaves the
  // earlier one instead of a blank screen.
  if (engine::Sprite* bg = SpriteLoader::loadFishingViewBGImage(row->Background)) SetSprite(FishingBG.get(), bg);
  if (bowenObj) bowenObj->localPosition(Utils::ParseEncodedVec3(row->WaterPosition, '_'));
  SetText(FishingSpaceNameCHNText.get(), FishingText(row->Name));
  SetText(FishingSpaceNameENGText.get(), FishingText(row->EnglishName));
  SetText(FatigueCostText.get(), std::to_string(row->Cost));
  if (fishingGameController) fishingGameController->setFishSpace(m_fishingSpaceID);
  InitFishView();
  // Catches belong to one loaded space. With the list empty, the back button closes the screen
  // without showing results.
  FishList.clear();
}

void FishingView::InitFishView() {
  // While this is false, SetFishActivity draws the tasks' timers paused. StartWithFish sets it on
  // the first round after the load.
  hasStartFirstGame = false;
  if (FishingPreparePanel) FishingPreparePanel->ShowPanel();
  if (FishingGamePanel) FishingGamePanel->HidePanel();
  if (FishingResultPanel) FishingResultPanel->HidePanel();
  if (FishingpediaPanel) FishingpediaPanel->HidePanel();
  for (auto* effect : {rippleParticle.get(), sprayParticle.get(), _FocusNoticeParticle.get(), _WarningNoticeParticle.get(),
                       shanggouParticle1.get()})
    Show(effect, false);
  Show(SwimFishLoadTarget.get(), true);
  SpaceFishList = FishManualSpawnFishBtn::ParseFishList(fishingSpaceModel ? fishingSpaceModel->FishWeight : "");
  StartFishSwim();
  RefreshFishingLevel();
  RefreshFishingEXP();
  auto fishing = Fishing();
  // The equipped ids are read before any button is drawn. Without a manager they are 0, which the
  // table lookups treat as no row.
  CurrentSelectRod = fishing ? fishing->EquipingRod() : 0;
  CurrentSelectBait = fishing ? fishing->EquipingBait() : 0;
  CurrentSelectAccessory = fishing ? fishing->EquipingAccessory() : 0;
  // BaitList must be filled before the bait button is drawn and before CheckBaitLegality runs,
  // because both may pick a replacement from it.
  UpdateOwningFishingTools();
  InitSelectRodBtn(CurrentSelectRod);
  InitSelectBaitBtn(CurrentSelectBait);
  InitSelectAccessoryBtn(CurrentSelectAccessory);
  if (engine::Sprite* cork = CurrentSelectRod ? SpriteLoader::loadFishingFloatSprite(CurrentSelectRod) : nullptr)
    SetSprite(FishingFloat.get(), cork);
  CheckGuanceAvailable();
  SetFishActivity();
  // In an ordinary space any bait will do, so the equipped one is tested against the allowed list
  // only for an activity space.
  if (isActFishingSpace) CheckBaitLegality();
  SetRandomStageFishProcess();
}

void FishingView::RefreshFishingLevel() {
  // A refresh does more than draw: it also calls ReopenStartGuard on the manager. This happens on
  // each level event and each time a space is loaded.
  if (auto fishing = Fishing()) fishing->ReopenStartGuard();
  auto fishing = Fishing();
  const int level = fishing ? fishing->fishingLevel : 0;
  SetText(FishLevelText.get(), std::to_string(level));
  if (engine::Sprite* badge = SpriteLoader::loadFishLevelBg(level)) SetSprite(FishLevelBg.get(), badge);
  if (auto* reached = parts::At<engine::Image>(transform(), "FishPreparePanel/FishActivity/ReachedImage"))
    if (engine::Sprite* mark = SpriteLoader::LoadSpriteWithFullPath("Atlas/UI/Fishing/sps/已达成2.png")) reached->sprite(mark);
}

void FishingView::RefreshFishingEXP() {
  // The gain label starts invisible and fades in only when there is a gain to show.
  if (FishEXPADDEDGroup) FishEXPADDEDGroup->alpha(0);
  auto fishing = Fishing();
  auto levels = FishingLevelDB::gi();
  // The named empty table gives the reference below something to bind to when the level table is
  // absent. It has to live as long as that reference.
  const FishingLevelDB::Rows none;
  const FishingLevelDB::Rows& rows = levels ? levels->GetAllData() : none;
  auto levelOf = [](const FishingLevelModel& row) { return row.Level; };
  auto needOf = [](const FishingLevelModel& row) { return row.FishExp; };
  // The server's level is held to the table, and the experience before it is one pass over the table.
  const int level = level_walk::Clamp(fishing ? fishing->fishingLevel : 0, level_walk::Top(rows, levelOf));
  const int64_t exp = fishing ? fishing->fishingExp : 0;
  // The server counts experience from the beginning, while the bar shows the current level alone.
  // With 350 in all, 300 needed before this level and 200 needed within it, 50 are left over and
  // the bar stands at 0.25.
  const int64_t inLevel = exp - level_walk::NeedBefore(rows, level, levelOf, needOf);
  auto row = levels ? levels->GetDataByProperty("Level", level) : nullptr;
  const int total = row ? row->FishExp : 0;
  // A level without its need shows a full bar rather than dividing by zero.
  if (FishingLevelEXPBar)
    FishingLevelEXPBar->ExpPercentage = total > 0 ? static_cast<float>(inLevel) / static_cast<float>(total) : 1.0f;
  // The gain is counted on the whole experience, not within the level, so that a catch that raises the level
  // shows what it brought.
  if (lastEXP && exp > *lastEXP && FishEXPADDEDGroup) {
    SetText(FishEXPADDEDText.get(), "+" + std::to_string(exp - *lastEXP));
    // Both fades run after this method has returned, so the lambdas hold their own copy of the
    // reference. The label takes a second to appear, and the completion callback then fades it out
    // over another second.
    engine::Ref<engine::CanvasGroup> group = FishEXPADDEDGroup;
    auto fade = [group](float to) { return engine::DoFade(group.get(), to, 1.0f); };
    fade(1)->OnComplete([fade] { fade(0); });
  }
  // The total is remembered on every refresh, gain or not. On the first one nothing was
  // remembered, so the experience the player already had is not shown as a gain.
  lastEXP = exp;
}

// Sends one random fish of the space across the screen and, when it arrives, calls itself for the
// next. Killing the running tween first keeps a reload from leaving two tweens pulling the same
// node.
void FishingView::StartFishSwim() {
  if (tweener) tweener->Kill();
  tweener = nullptr;
  // A space without fish has nothing to swim.
  if (SpaceFishList.empty() || !SwimFishLoadTarget) return;
  auto& random = engine::SharedRandom();
  // The list's size is passed as the upper bound, so the draw relies on the integer Range leaving
  // that bound out: with 3 fish the indexes are 0 to 2.
  const int fish = SpaceFishList[random.Range(0, static_cast<int>(SpaceFishList.size()))];
  lastSwimFish = fish;
  auto fishes = FishDB::gi();
  auto row = fishes ? fishes->GetDataById(fish) : nullptr;
  // The name comes from a table and becomes part of a resource path, so it has to pass the
  // plain-name check before the path is built.
  if (row && AssetName::IsPlain(row->SwimAnimation, "FishingView: the swim animation")) {
    const std::string path = kSwimFolder + row->SwimAnimation + "/" + row->SwimAnimation + "_SkeletonData";
    if (auto* data = engine::resources::Load<engine::GameObject>(path)) {
      // The old fish is cleared only once the new one has loaded. If the load fails, the earlier
      // model makes the next crossing as well.
      UGUITools::ClearCurrentChildren(SwimFishLoadTarget.get());
      engine::GameObject* swim = engine::Instantiate(data, SwimFishLoadTarget.get());
      swim->SetActive(true);
      // A negative x scale mirrors the model so that it faces the way it travels, from the left
      // edge to the right.
      swim->transform()->localScale({-1, 1, 1});
      // The animation is looked up by name before it is played; a skeleton without "swim" still
      // crosses the screen, only unanimated.
      if (auto* skeleton = swim->GetComponent<engine::SkeletonAnimation>(); skeleton && skeleton->animations.count("swim"))
        skeleton->SetAnimation(0, "swim", true);
    }
  }
  // One random number sets both height and size, so fish placed lower are larger. At r = -0.2 the
  // scale is 0.6 + 0.4 = 1.0, and at r = 0.16 it is 0.6 - 0.32 = 0.28.
  const float r = random.Range(-0.2f, 0.16f);
  const float d = random.Range(6.0f, 10.0f);
  SwimFishLoadTarget->localScale({0.6f - 2 * r, 0.6f - 2 * r, 0.6f - 2 * r});
  // The path runs from -0.8 to 0.8 of the width, which at 1080 is from -864 to 864. That puts both
  // ends beyond the edges at 540, so the fish can be swapped out of sight.
  SwimFishLoadTarget->anchoredPosition({-0.8f * UIRootWidth, r * UIRootHeight});
  engine::Ref<FishingView> self(this);
  tweener = engine::DoAnchorPos(SwimFishLoadTarget.get(), {0.8f * UIRootWidth, r * UIRootHeight}, d);
  tweener->OnComplete([self] {
    if (self) self->StartFishSwim();
  });
}

void FishingView::ShowFishingTipsView() {
  Show(BtnTipsGlow.get(), false);
  // The flag is stored as soon as the help is opened, not when it has been read to the end, and
  // OnEnabled reads it the next time.
  if (auto store = NativeDataManager::gi()) store->SetBool("FishingViewHelp", true);
  ViewMgr::ShowView<FishingTipsView>();
}

// ---- tools

void FishingView::UpdateOwningFishingTools() {
  // Rebuilds the three lists the selection page offers, from what the player owns now. They are
  // not updated when an item is used up, which is why RefreshToolSelectPage counts the bait again.
  RodList.clear();
  if (auto rods = FishingRodDB::gi())
    for (const auto& row : rods->GetAllData())
      if (Owned(row->Id) > 0) RodList.push_back(row->Id);
  // In an activity space a bait must be both owned and named in the row's AvailableBait. In other
  // spaces this list is read but does not filter anything.
  legallist = fishingSpaceModel ? IdList(fishingSpaceModel->AvailableBait) : std::vector<int>{};
  BaitList.clear();
  if (auto baits = FishingBaitDB::gi())
    for (const auto& row : baits->GetAllData())
      if (Owned(row->Id) > 0 &&
          (!isActFishingSpace || std::find(legallist.begin(), legallist.end(), row->Id) != legallist.end()))
        BaitList.push_back(row->Id);
  SortBaitList();
  // The leading 0 is the choice of no companion, which InitSelectAccessoryBtn draws as an empty
  // picture. The ids 2 to 8 are characters and are offered only once unlocked.
  AccessoryList = {0};
  auto characters = CharacterService::gi();
  for (int id = 2; id <= 8; ++id)
    if (characters && characters->GetIsUnlockedById(id)) AccessoryList.push_back(id);
}

// Sorts by type and then by quality, both from high to low: type 2 with quality 1 comes before
// type 1 with quality 5, which comes before type 1 with quality 3. The stable sort keeps table
// order between equals, and an id without a row counts as 0.
void FishingView::SortBaitList() {
  auto key = [](int id) {
    auto bait = BaitRow(id);
    auto item = ItemRow(id);
    return std::pair{bait ? bait->Type : 0, item ? item->Quality : 0};
  };
  std::stable_sort(BaitList.begin(), BaitList.end(), [&](int a, int b) { return key(a) > key(b); });
}

// Picks the bait to fall back on: the best quality among type 1, the kind drawn as unlimited, and
// the lowest id on a tie. From 12 (quality 2), 15 (quality 3) and 11 (quality 3) it takes 12, then
// 15, then 11. It returns 0 if no candidate is of type 1.
int FishingView::ReplacementBait(const std::vector<int>& candidates) {
  int best = 0, bestQuality = 0;
  for (int id : candidates) {
    auto bait = BaitRow(id);
    if (!bait || bait->Type != 1) continue;
    auto item = ItemRow(id);
    const int quality = item ? item->Quality : 0;
    // Testing best for 0 lets the first candidate in even when its quality is 0. The comma joins
    // both assignments under the one condition, so the id and its quality always change together.
    if (best == 0 || quality > bestQuality || (quality == bestQuality && id < best)) best = id, bestQuality = quality;
  }
  return best;
}

// The three InitSelect methods draw a tool's button and close the selection page. They leave the
// CurrentSelect fields alone; the update handlers set those.
void FishingView::InitSelectRodBtn(int rodid) {
  SetSprite(RodSelectedItem.get(), SpriteLoader::loadItemIconSprite(rodid));
  Show(ToolSelectPage.get(), false);
  Show(ToolSelectBlock.get(), false);
  Show(RodSelectBtnHighlight.get(), false);
}

void FishingView::InitSelectBaitBtn(int baitid) {
  // Type 2 bait is counted and shows a cost of 0, while type 1 shows no limit and the space's own
  // cost. The cost text is therefore rewritten on each change of bait and cannot be left as
  // LoadTargetFishingSpace set it.
  if (auto bait = BaitRow(baitid); !bait) {
    SetSprite(BaitSelectedItem.get(), SpriteLoader::loadEmptyTransparentSprite());
  } else {
    SetSprite(BaitSelectedItem.get(), SpriteLoader::loadItemIconSprite(baitid));
    if (bait->Type == 2) {
      const int owned = Owned(baitid);
      if (owned >= 0) {
        SetText(BaitCountText.get(), std::to_string(owned));
        SetText(FatigueCostText.get(), "0");
      } else {
        engine::console::Error("一个鱼饵容错, 服务器加了容错后应不该到这");
        // Reached when counted bait is equipped but the inventory has no entry for it. The view
        // asks the manager for a fallback instead of drawing a count of -1.
        if (auto fishing = Fishing()) fishing->setBait(ReplacementBait(BaitList));
      }
    } else if (bait->Type == 1) {
      SetText(BaitCountText.get(), "∞");
      SetText(FatigueCostText.get(), std::to_string(fishingSpaceModel ? fishingSpaceModel->Cost : 0));
    }
  }
  Show(ToolSelectPage.get(), false);
  Show(ToolSelectBlock.get(), false);
  Show(BaitSelectBtnHighlight.get(), false);
}

void FishingView::InitSelectAccessoryBtn(int accessoryid) {
  // The range matches the characters offered in UpdateOwningFishingTools. Any other id, 0
  // included, shows an empty picture and hides the favour level.
  if (accessoryid >= 2 && accessoryid <= 8) {
    SetSprite(AccessorySelectedItem.get(), SpriteLoader::LoadSquareRoleAvatarSprite(accessoryid));
    Show(ToolManFavorLevel.get(), true);
    auto characters = CharacterService::gi();
    SetText(ToolManFavorLevelText.get(),
            std::to_string(characters ? characters->GetFavorabilityLevelByCharacterId(accessoryid) : 1));
  } else {
    SetSprite(AccessorySelectedItem.get(), SpriteLoader::loadEmptyTransparentSprite());
    Show(ToolManFavorLevel.get(), false);
  }
  Show(ToolSelectPage.get(), false);
  Show(ToolSelectBlock.get(), false);
  Show(AccessorySelectBtnHighlight.get(), false);
}

void FishingView::CheckBaitLegality() {
  LegalBaitsList = fishingSpaceModel ? IdList(fishingSpaceModel->AvailableBait) : std::vector<int>{};
  // An empty list of allowed bait restricts nothing, so the equipped bait stays. It also stays
  // when the list names it.
  if (LegalBaitsList.empty() ||
      std::find(LegalBaitsList.begin(), LegalBaitsList.end(), CurrentSelectBait) != LegalBaitsList.end())
    return;
  // The replacement has to be owned as well as allowed, so the search goes through BaitList and
  // not through the allowed ids. With no type 1 bait among the candidates the manager is given 0.
  std::vector<int> candidates;
  for (int id : BaitList)
    if (std::find(LegalBaitsList.begin(), LegalBaitsList.end(), id) != LegalBaitsList.end()) candidates.push_back(id);
  if (auto fishing = Fishing()) fishing->setBait(ReplacementBait(candidates));
}

void FishingView::RefreshToolSelectPage(FishToolType type) {
  // The page is shared by the three tools and rebuilt each time it opens, so the entries of the
  // last tool have to go first.
  if (ToolSelectPageLoadTarget) UGUITools::ClearCurrentChildren(ToolSelectPageLoadTarget.get());
  int title = 0, current = 0;
  // Each entry gets the name of the event it is to send when chosen. InitListener ties these names
  // to RodSelected, BaitSelected and AccessorySelected, so both places must change together.
  const char* event = "";
  std::vector<int> entries;
  switch (type) {
    case FishToolType::Rod: title = 153, current = CurrentSelectRod, event = "FISHING_SELECT_ROD", entries = RodList; break;
    case FishToolType::Bait:
      title = 152, current = CurrentSelectBait, event = "FISHING_SELECT_BAIT";
      for (int id : BaitList)
        if (Owned(id) >= 1) entries.push_back(id);  // used up since the space was loaded
      break;
    case FishToolType::ToolMan:
      title = 154, current = CurrentSelectAccessory, event = "FISHING_SELECT_ACCESSORY", entries = AccessoryList;
      break;
  }
  SetText(ToolSelectPageTitleText.get(), FishingText(title));
  if (!ToolSelectBtnPrefab || !ToolSelectPageLoadTarget) return;
  for (int id : entries) {
    engine::GameObject* copy = engine::Instantiate(ToolSelectBtnPrefab.get(), ToolSelectPageLoadTarget.get());
    copy->SetActive(true);
    auto* button = copy->GetComponent<FishingToolBtn>();
    if (!button) continue;
    // Companions have their own setup because they are characters and not items. Of the others
    // only bait has a count to pass; rods get 0.
    if (type == FishToolType::ToolMan) button->InitToolMan(id, true, true);
    else button->Init(id, type == FishToolType::Bait ? Owned(id) : 0, true, true);
    button->SetMessenger(event);
    if (id == current) button->SelectThis();
    else button->UnSelectThis();
  }
}

namespace {
// Opens the shared page for one tool and lights that tool's button alone. The block behind the
// page is shown with it, so that a tap elsewhere closes the page.
void OpenPage(FishingView& view, FishingView::FishToolType type) {
  Show(view.ToolSelectPage.get(), true);
  view.RefreshToolSelectPage(type);
  Show(view.ToolSelectBlock.get(), true);
  Show(view.RodSelectBtnHighlight.get(), type == FishingView::FishToolType::Rod);
  Show(view.BaitSelectBtnHighlight.get(), type == FishingView::FishToolType::Bait);
  Show(view.AccessorySelectBtnHighlight.get(), type == FishingView::FishToolType::ToolMan);
}
// Used when an entry was chosen, where the caller knows which button was lit. CloseToolSelectPage
// does not know, so it puts out all three.
void ClosePage(FishingView& view, const engine::Ref<engine::GameObject>& highlight) {
  Show(view.ToolSelectPage.get(), false);
  Show(view.ToolSelectBlock.get(), false);
  Show(highlight.get(), false);
}
}  // namespace

void FishingView::CloseToolSelectPage() {
  Show(ToolSelectPage.get(), false);
  Show(ToolSelectBlock.get(), false);
  for (const auto& highlight : {RodSelectBtnHighlight, BaitSelectBtnHighlight, AccessorySelectBtnHighlight})
    Show(highlight.get(), false);
}

void FishingView::OnSelectRodBtnClick() { OpenPage(*this, FishToolType::Rod); }
void FishingView::OnSelectBaitClick() { OpenPage(*this, FishToolType::Bait); }
void FishingView::OnSelectAccessoryClick() { OpenPage(*this, FishToolType::ToolMan); }

// A choice only closes the page and tells the manager. The icon and CurrentSelectRod change in
// RodSelectUpdate, so the screen shows what the manager reports and not what was tapped; bait and
// accessory work the same way.
void FishingView::RodSelected(int id) {
  ClosePage(*this, RodSelectBtnHighlight);
  if (auto fishing = Fishing()) fishing->setRod(id);
}
void FishingView::BaitSelected(int id) {
  ClosePage(*this, BaitSelectBtnHighlight);
  if (auto fishing = Fishing()) fishing->setBait(id);
}
void FishingView::AccessorySelected(int id) {
  ClosePage(*this, AccessorySelectBtnHighlight);
  if (auto fishing = Fishing()) fishing->setAccessory(id);
}

void FishingView::RodSelectUpdate(int id) {
  InitSelectRodBtn(id);
  CurrentSelectRod = id;
  // The float's picture belongs to the rod. It is resized to the sprite's own size because floats
  // can differ in shape, and when no sprite loads the old picture stays.
  if (engine::Sprite* cork = SpriteLoader::loadFishingFloatSprite(id); cork && FishingFloat) {
    FishingFloat->sprite(cork);
    FishingFloat->SetNativeSize();
  }
}
void FishingView::BaitSelectUpdate(int id) {
  InitSelectBaitBtn(id);
  CurrentSelectBait = id;
}
void FishingView::AccessorySelectUpdate(int id) {
  InitSelectAccessoryBtn(id);
  CurrentSelectAccessory = id;
}

void FishingView::refreshBaitCount(std::shared_ptr<Materials>, std::shared_ptr<Materials> newmat) {
  // The event comes for any item, so all but the equipped bait are dropped. The first argument,
  // the item's earlier state, is not needed.
  if (!newmat || newmat->id != CurrentSelectBait) return;
  auto bait = BaitRow(newmat->id);
  if (bait && bait->Type == 2) SetText(BaitCountText.get(), std::to_string(newmat->amount));
  else if (bait && bait->Type == 1) SetText(BaitCountText.get(), "∞");
  // When the last piece is used the view falls back to type 1 bait. BaitList may still name the
  // spent bait at this point, but ReplacementBait passes over counted bait.
  if (newmat->amount == 0)
    if (auto fishing = Fishing()) fishing->setBait(ReplacementBait(BaitList));
}

void FishingView::updateFavorLevelText(int id, int) {
  // Favour can change for a character who is not the chosen companion, and the label belongs to
  // the chosen one alone.
  if (id != CurrentSelectAccessory) return;
  auto characters = CharacterService::gi();
  SetText(ToolManFavorLevelText.get(), std::to_string(characters ? characters->GetFavorabilityLevelByCharacterId(id) : 1));
}

// ---- a round on screen

void FishingView::OnStartFishGameClick() {
  auto fishing = Fishing();
  if (!fishing || !fishingSpaceModel) return;
  auto bait = BaitRow(fishing->EquipingBait());
  auto account = AccountDataService::gi();
  // Only type 1 bait costs vitality, which matches the 0 shown for type 2. With a cost of 10, a
  // player with 9 gets the tip and one with 10 goes on.
  if (bait && bait->Type == 1 && account && account->getAccountData().vitality < fishingSpaceModel->Cost) {
    PopupMessageManager::ShowInfo(kVitalityTip);
    return;
  }
  // Testing mode starts the round with a fixed fish and never asks the manager for one.
  if (fishingGameController && fishingGameController->isTestingMode) {
    StartWithFish(fishingGameController->TestingFishID);
    return;
  }
  // The answer may come after the player has left the screen, so the callback holds a guard and
  // tests it before touching the view.
  Opening<FishingView> self = this;
  fishing->StartFishing(m_fishingSpaceID, CallBack<int, int>([self](int fishId, int remainSecs) {
                          if (!self) return;
                          // The remaining seconds are stored before the round begins because
                          // SetRandomStageFishProcess starts its timer from them.
                          self->randomStageRemainSecs = remainSecs;
                          self->StartWithFish(fishId);
                        }));
}

void FishingView::StartWithFish(int fishId) {
  // An id of 0 means no fish was given. Stopping before anything is hidden or moved leaves the
  // player on the preparation panel.
  if (fishId == 0) {
    engine::console::Error("返回的鱼ID为0， 错误！");
    return;
  }
  ScaleAndMoveBg();
  Messenger::DispatchEvent("FISHING_SINGLE_GAME_START", fishId);
  if (FishingPreparePanel) FishingPreparePanel->HidePanel();
  Show(SwimFishLoadTarget.get(), false);
  Show(sprayParticle.get(), false);
  if (FishingGamePanel) FishingGamePanel->ShowPanel();
  hasStartFirstGame = true;
  // The activity's task timers stand still until a round is played, and they are not started again
  // once the activity round is reached.
  if (isActFishingSpace && !RoundReached()) startTimeCount();
}

// Zooms the background to 1.3 and slides it so that the point under the pointer moves towards the
// middle. The shift is limited so the picture's edge stays out of view: if k is 0.3, a width of
// 1080 allows 162 either way, and a pointer at x = 100 asks for 440 and gets 162.
void FishingView::ScaleAndMoveBg() {
  if (!BGImage) return;
  const float W = UIRootWidth, H = UIRootHeight, k = StartFishingImageScale;
  engine::Transform* parent = BGImage->parent();
  float s = parent ? parent->localScale().x : 1.0f;
  // The parent's scale is a divisor below, so 0 is replaced by 1.
  if (s == 0) s = 1;
  const engine::Vector3 pointer = engine::Input::mousePosition();
  // Not std::clamp: the bounds are computed and a zero-sized root would make them meet.
  auto limit = [](float v, float bound) { return v < -bound ? -bound : (v > bound ? bound : v); };
  const float ox = limit(W / s * 0.5f - pointer.x, W * k / s * 0.5f);
  const float oy = limit(H / s * 0.5f - pointer.y, H * k / s * 0.5f);
  engine::DoLocalMove(BGImage.get(), {ox, oy, 0}, TransTime);
  // The float moves against the background, divided by the zoom factor: a shift of 130 places it
  // at -100. It jumps there at once, while the background takes TransTime.
  if (FloatAndRipple) FloatAndRipple->localPosition({-ox / 1.3f, -oy / 1.3f, 0});
  engine::DoScale(BGImage.get(), {1.3f, 1.3f, 1.3f}, TransTime);
}

void FishingView::ResetBg() {
  if (!BGImage) return;
  engine::DoLocalMove(BGImage.get(), {0, 0, 0}, TransTime);
  engine::DoScale(BGImage.get(), {1, 1, 1}, TransTime);
}

namespace {
// Undoes what StartWithFish did to the panels, the swimming fish and the background. A catch, a
// loss and a quit all come through here.
void BackToPreparation(FishingView& view) {
  if (view.FishingPreparePanel) view.FishingPreparePanel->ShowPanel();
  Show(view.SwimFishLoadTarget.get(), true);
  if (view.FishingGamePanel) view.FishingGamePanel->HidePanel();
  view.ResetBg();
}
void FavourPopup(const FishingView& view) {
  // Favour is gained only with a companion along, so other ids, 0 among them, show nothing. The
  // popup takes the character and the space's favour value.
  if (view.CurrentSelectAccessory >= 2 && view.CurrentSelectAccessory <= 8)
    PopupMessageManager::ShowInfo(PanelType::LikingValue,
                                  {view.CurrentSelectAccessory, view.fishingSpaceModel ? view.fishingSpaceModel->Favor : 0});
}
}  // namespace

void FishingView::SingleFishGameEnd(FishViewSingleResult result) {
  BackToPreparation(*this);
  // The catch is stored before the mode is looked at, since the back button goes by this list in a
  // random stage too.
  FishList.push_back(result);
  auto fishing = Fishing();
  // A random stage shows its progress in place of the favour and experience popups and gives its
  // rewards at the end.
  if (fishing && !fishing->IsNormalMode()) {
    SetRandomStageFishProcess();
    return;
  }
  FavourPopup(*this);
  for (const FishingReward& reward : result.singleFishingResult.FishingRewards)
    if (reward.ItemType == GAME_ELE_T_PROTAGONIST_EXP) PopupMessageManager::ShowInfo(PanelType::RoleAddEXP, {1, reward.Amount});
}

void FishingView::SingleGameFail() {
  // The panels go back before the reason for the failure is examined, so even a round handed back
  // without an outcome returns the player to preparation.
  BackToPreparation(*this);
  // A round handed back without an outcome (a refused catch) is no loss to report.
  if (fishingGameController && fishingGameController->handingBack) return;
  auto fishing = Fishing();
  // In a random stage the loss is reported to the manager and no favour popup follows. In normal
  // mode a loss still shows the favour.
  if (fishing && !fishing->IsNormalMode()) {
    fishing->RandomStageFishingResult(false);
    return;
  }
  FavourPopup(*this);
}

void FishingView::OnFishGamePanelBackBtnClick() {
  // Quitting is treated as a loss. The event tells the listeners of the round, and the direct call
  // then brings back the panels without waiting for a fail event.
  Messenger::DispatchEvent("FISHING_SINGLE_GAME_QUIT");
  SingleGameFail();
}

// True only when the manager has an entry for the current round and that entry says so. A missing
// manager or entry counts as not reached.
bool FishingView::RoundReached() const {
  auto fishing = Fishing();
  const bool* reached = fishing ? fishing->roundResults.Find(fishing->curRound) : nullptr;
  return reached && *reached;
}

void FishingView::OnQuitFishViewBtnClick() {
  auto fishing = Fishing();
  // With nothing caught there is nothing to show and the screen closes, in any mode. Otherwise an
  // activity space asks first if its round is unreached, a random stage goes to its own result,
  // and a normal space shows the catches.
  if (FishList.empty()) {
    CloseAndGoBack();
  } else if (isActFishingSpace) {
    engine::Ref<FishingView> self(this);
    if (!RoundReached())
      PopupMessageManager::ShowSmallTip(kLeaveUnreachedTip, {}, CallBack<>([self] {
                                          if (self) self->showResultPanel();
                                        }));
    else showResultPanel();
  } else if (fishing && !fishing->IsNormalMode()) {
    RandomStageResult();
  } else {
    showResultPanel();
  }
}

void FishingView::showResultPanel() {
  // The entries are rebuilt from FishList, so the old ones go first; otherwise opening the panel
  // twice would list each catch twice.
  if (FishResultLoadTarget) UGUITools::ClearCurrentChildren(FishResultLoadTarget.get());
  if (FishResultListObjPrefab && FishResultLoadTarget)
    for (const FishViewSingleResult& entry : FishList) {
      engine::GameObject* copy = engine::Instantiate(FishResultListObjPrefab.get(), FishResultLoadTarget.get());
      copy->SetActive(true);
      if (auto* item = copy->GetComponent<FishResultListObj>())
        item->Init(entry.fish, entry.singleFishingResult.FishingRewards);
    }
  if (FishingResultPanel) FishingResultPanel->ShowPanel();
  // A player without an asset has nothing to play, so the panel then appears without its
  // animation.
  if (FishResultTimeline && FishResultTimeline->asset()) FishResultTimeline->Play();
}

void FishingView::OnResultPanelComfirmBtnClick() { CloseAndGoBack(); }

void FishingView::CloseAndGoBack() {
  // What decides the way back is copied before Close, so nothing is read from the view once it may
  // be on its way out.
  const bool activity = isActFishingSpace;
  const int chapter = fishingSpaceModel ? fishingSpaceModel->Chapter : 0;
  Close();
  if (activity) {
    if (auto hub = ZhixianManager::gi()) hub->OpenZhixian(false);
  } else if (auto maps = StageMapManager::gi()) {
    // Chapter 0 stands for a space tied to no chapter; the player then returns to the last stage
    // map.
    if (chapter != 0) maps->OpenStageMapWithLoading(StageMapType::Main, chapter, false, 0, false);
    else maps->EnterLastStageMap(false);
  }
}

void FishingView::RandomStageResult() {
  auto fishing = Fishing();
  if (!fishing || !fishing->randomStage) return;
  // Without success there is no reward to present and the view just closes.
  if (!fishing->randomSuccess) {
    Close();
    return;
  }
  std::vector<PTGameElement> rewards;
  // The manager's list may hold null entries; they are left out before the rewards are copied for
  // the popup.
  for (const auto& reward : fishing->randomRewards)
    if (reward) rewards.push_back(*reward);
  engine::Ref<FishingView> self(this);
  // The view stays open under the reward panel. It closes in the panel's callback, after the popup
  // itself, and the guard covers a view that has gone in the meantime.
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(rewards), FishingText(2247), CallBack<>([self] {
                                                           ViewMgr::CloseView<ui::SpecialItemPopUpView>();
                                                           if (self) self->Close();
                                                         })});
}

void FishingView::SetRandomStageFishProcess() {
  auto fishing = Fishing();
  // The box shows only when the manager is out of normal mode and has a stage. It is hidden in all
  // other cases, so this can be called on any load.
  const bool random = fishing && !fishing->IsNormalMode() && fishing->randomStage;
  Show(randomStageFishRoot.get(), random);
  if (!random) return;
  RandomStageClientInfo stage(*fishing->randomStage);
  // The current progress is written into this local stage before its texts are asked for. The
  // descriptions are bound by reference, so the stage has to stay alive until the loop ends.
  stage.fishCount = fishing->randomProcess;
  const auto& descriptions = stage.CondionsDes();
  if (!randomStageVerticalLayoutGroup || !randomStageFishPrefab) return;
  auto entries = ScrollViewUtil::CreatePrefabInVerticalLayoutGroup<engine::Transform>(
      randomStageScrollRect.get(), randomStageVerticalLayoutGroup.get(), randomStageFishPrefab.get(),
      static_cast<int>(descriptions.size()));
  const bool timed = stage.IsNeedCountTime();
  // The loop stops at the shorter of the two lists, as the helper may return fewer entries than
  // were asked for.
  for (size_t i = 0; i < entries.size() && i < descriptions.size(); ++i) {
    engine::Transform* entry = entries[i];
    if (auto* text = parts::At<engine::Text>(entry, "Process")) text->text(descriptions[i]);
    auto* count = parts::At<ui::CountTimeUI>(entry, "Time/TimeValue");
    if (count) {
      Show(count->transform()->parent()->gameObject(), timed);
      // Once the stage has been started the timer runs from the seconds received with the last
      // fish. Before that it stands still at the full time.
      if (timed && fishing->randomStartCount > 0) count->StartCountTime(static_cast<float>(randomStageRemainSecs));
      else count->SetTimeAndPause(stage.MaxRemainTime());
      // A new text changes the width, and the layout is rebuilt at once so that the line does not
      // show its old spacing for a frame.
      Rebuild(count->transform());
    }
    if (auto* value = parts::At<engine::Text>(entry, "Value")) value->text("( " + stage.Process() + " )");
    Rebuild(parts::ChildAt(entry, "Process"));
  }
}

// ---- the manual

void FishingView::OnManualBtnClick() { ShowFishingpediaPanel(); }

void FishingView::ShowFishingpediaPanel() {
  if (FishingpediaPanel) FishingpediaPanel->ShowPanel();
  InitFishingManual();
}

void FishingView::HideFishingpediaPanel() {
  if (FishingpediaPanel) FishingpediaPanel->HidePanel();
}

void FishingView::InitFishingManual() {
  // The tags come first, because choosing the first tag also sets the page of fish. The info side
  // is then blanked, since no fish is chosen yet.
  RefreshFishingSpaceTagBtn();
  if (FishBallBigFishIcon) {
    FishBallBigFishIcon->sprite(SpriteLoader::loadEmptyTransparentSprite());
    if (FishBallBigFishIcon->sprite()) FishBallBigFishIcon->SetNativeSize();
  }
  for (auto* text : {FishNameText.get(), FishIntroText.get(), MaxSizeText.get(), MinSizeText.get()})
    if (text) text->text("");
  SetText(MaxLengthText.get(), "-");
  SetText(MinLengthText.get(), "-");
  SetText(HistoryGotNumText.get(), "0");
  Show(Crown.get(), false);
}

// Builds a tag for 0 and one for each space whose row does not hide it. The old tags are cleared
// first, as the manual rebuilds them each time it opens.
void FishingView::RefreshFishingSpaceTagBtn() {
  if (!FisingSpaceTagBtnLoadTarget || !FisingSpaceTagBtnPrefab) return;
  UGUITools::ClearCurrentChildren(FisingSpaceTagBtnLoadTarget.get());
  auto make = [&](int space) {
    engine::GameObject* copy = engine::Instantiate(FisingSpaceTagBtnPrefab.get(), FisingSpaceTagBtnLoadTarget.get());
    copy->SetActive(true);
    auto* tag = copy->GetComponent<FishingSpaceTagBtn>();
    if (tag) tag->InitSpaceBtn(space);
    return tag;
  };
  // The first tag is clicked from code so that the manual opens with a page chosen. This happens
  // before the other tags exist, so the click's handler must not count on them.
  if (auto* all = make(0)) all->OnFishingSpaceBtnClick();
  if (auto spaces = FishingSpaceDB::gi())
    for (const auto& row : spaces->GetAllData())
      if (row->Nondisplay == 0) make(row->Id);
}

void FishingView::ManualLoadTargetFishPage(int fishingSpaceID) {
  if (_fishManualSpawnFishBtn) _fishManualSpawnFishBtn->SpawnFishBtn(fishingSpaceID);
}

void FishingView::ShowFishInfo(int fishID) {
  auto fishes = FishDB::gi();
  auto row = fishes ? fishes->GetDataById(fishID) : nullptr;
  // The fish row is required, as it holds the size that earns the crown. Without it the panel
  // keeps what it showed.
  if (!row) {
    engine::console::Log("未找到鱼：" + std::to_string(fishID));
    return;
  }
  if (FishBallBigFishIcon) {
    FishBallBigFishIcon->sprite(SpriteLoader::loadBigIconSprite(fishID));
    if (FishBallBigFishIcon->sprite()) FishBallBigFishIcon->SetNativeSize();
  }
  auto item = ItemRow(fishID);
  SetText(FishNameText.get(), item ? FishingText(item->Name) : std::string());
  SetText(FishIntroText.get(), item ? FishingText(item->Desc) : std::string());
  auto fishing = Fishing();
  auto* found = fishing ? fishing->fishRecords.Find(fishID) : nullptr;
  // Two tests are needed: the fish may have no entry at all, or an entry that holds no record.
  if (found && *found) {
    const FishRecordData& record = **found;
    // The record stores lengths, and the size name is worked out from the length for this
    // particular fish.
    SetText(MaxSizeText.get(), Fish::SizeName(Fish::GetSizeBaseOnLength(fishID, record.max_size())));
    SetText(MaxLengthText.get(), std::to_string(record.max_size()));
    SetText(MinSizeText.get(), Fish::SizeName(Fish::GetSizeBaseOnLength(fishID, record.min_size())));
    SetText(MinLengthText.get(), std::to_string(record.min_size()));
    SetText(HistoryGotNumText.get(), std::to_string(record.amount()));
    // The crown goes by the largest catch, and reaching the limit is enough: with a SpecialSize of
    // 80, a record of 80 shows it and 79 does not.
    Show(Crown.get(), record.max_size() >= row->SpecialSize);
  } else {
    // A fish never caught has to overwrite every record field, or the values of the fish viewed
    // before would remain.
    SetText(MaxSizeText.get(), "");
    SetText(MinSizeText.get(), "");
    SetText(MaxLengthText.get(), "-");
    SetText(MinLengthText.get(), "-");
    SetText(HistoryGotNumText.get(), "0");
    Show(Crown.get(), false);
  }
}

// ---- the activity

void FishingView::SetFishActivity() {
  // Draws the whole activity box again from the manager's state. It runs on load, on each task
  // update and after a round is won, so it must give the same result however often it is called.
  Show(FishActivityInfoRoot.get(), isActFishingSpace);
  if (!isActFishingSpace) return;
  createGotoStoreBtn();
  // The list refers to the timers of the entries drawn last time. It is emptied here and refilled
  // in the loop, so that startTimeCount reaches only the present ones.
  CountTimeUIList.clear();
  auto fishing = Fishing();
  if (!fishing) return;
  const bool reached = RoundReached();
  if (FishActivityInfoCanvaGroup) FishActivityInfoCanvaGroup->alpha(reached ? 0.4f : 1.0f);
  Show(FishActivityReachedImage.get(), reached);
  auto activities = FishingActivityDB::gi();
  auto row = activities ? activities->GetDataById(fishing->curActivityId) : nullptr;
  int title = 0;
  if (row)
    for (const auto& [round, text] : CellPairs(row->RoundText, 0, 1, "FishingActivity RoundText"))
      if (round == fishing->curRound) title = text;
  SetText(FishActivityInfoTitleText.get(), FishingText(title));
  if (FishActivityInfoRemainTimeText) {
    // The end is a time stamp in seconds and the timer wants a duration: an end at 1000 seen at
    // 940 gives 60.
    FishActivityInfoRemainTimeText->StartCountTime(static_cast<float>(fishing->roundEndTime - Seconds()));
    if (engine::Transform* line = FishActivityInfoRemainTimeText->transform()->parent()) {
      // The line's second child is its caption. It is refreshed before the rebuild so that the
      // layout measures the final text.
      if (line->childCount() > 1)
        if (auto* label = line->GetChild(1)->gameObject()->GetComponent<TextLocalization>()) label->RefreshText();
      Rebuild(line);
    }
  }
  if (!FishActivityInfoLayoutGroup || !FishActivityInfoPrefab) return;
  auto entries = ScrollViewUtil::CreatePrefabInVerticalLayoutGroup<engine::Transform>(
      FishActivityInfoScrollRect.get(), FishActivityInfoLayoutGroup.get(), FishActivityInfoPrefab.get(),
      static_cast<int>(fishing->tasks.size()));
  auto taskRows = FishingActivityTaskDB::gi();
  size_t i = 0;
  for (const auto& [taskId, value] : fishing->tasks) {
    if (i >= entries.size()) break;
    engine::Transform* entry = entries[i++];
    auto task = taskRows ? taskRows->GetDataById(taskId) : nullptr;
    if (auto* text = parts::At<engine::Text>(entry, "Process")) text->text(task ? FishingText(task->TargetText) : "");
    if (auto* count = parts::At<ui::CountTimeUI>(entry, "Time/TimeValue")) {
      CountTimeUIList.emplace_back(count);
      // For task type 1 the value is the time stamp at which the task ends; for types 3 to 7 it is
      // the progress so far. The same number therefore feeds either the timer or the counter.
      const bool timed = task && task->TaskType == 1;
      Show(count->transform()->parent()->gameObject(), timed);
      if (timed) {
        count->StartCountTime(static_cast<float>(value - Seconds()));
        // Starting the timer sets it running, so the pause has to follow. It runs on only after a
        // first round and while the activity round is unreached; startTimeCount wakes it later.
        count->SetCounting(hasStartFirstGame && !reached);
      }
      Rebuild(count->transform());
    }
    if (auto* progress = parts::At<engine::Text>(entry, "Value")) {
      std::string target;
      const int type = task ? task->TaskType : 0;
      // Types 3 to 5 keep the amount in the second part of the target, so "3_10" with a value of 4
      // shows "(4/10)". Types 6 and 7 use the whole target, and other types hide the counter.
      if (type >= 3 && type <= 5) {
        auto pieces = engine::Split(task->Target, '_');
        target = pieces.size() > 1 ? pieces[1] : "";
      } else if (type == 6 || type == 7) {
        target = task->Target;
      }
      const bool shown = type >= 3 && type <= 7;
      Show(progress->gameObject(), shown);
      if (shown) progress->text("(" + std::to_string(value) + "/" + target + ")");
    }
    Rebuild(parts::ChildAt(entry, "Process"));
  }
}

// Builds the store button in code the first time and finds it by name afterwards, so repeated
// redraws add no second one. Its visibility is set on each call, since the activity may have
// changed.
void FishingView::createGotoStoreBtn() {
  engine::Transform* buttons = parts::ChildAt(FishActivityInfoRoot.get(), "Bg/Button");
  if (!buttons) return;
  engine::Transform* store = parts::ChildAt(buttons, "StoreBtn");
  if (!store) {
    auto* go = engine::GameObject::Create("StoreBtn", true);
    go->transform()->SetParent(buttons, false);
    auto* image = go->AddComponent<engine::Image>();
    if (engine::Sprite* sprite = SpriteLoader::LoadSpriteWithFullPath("Atlas/UI/Fishing/钓鱼兑换商店1.png")) {
      image->sprite(sprite);
      image->SetNativeSize();
    }
    auto* button = go->AddComponent<engine::Button>();
    go->transform()->localPosition({6.7f, -155, 0});
    go->transform()->localScale({1, 1, 1});
    if (engine::Transform* label = parts::ChildAt(buttons, "Text")) {
      // The caption is a copy of the neighbouring label, so it takes over that label's look; only
      // its name, place and text id are changed.
      engine::GameObject* copy = engine::Instantiate(label->gameObject(), go->transform());
      copy->name("storetext");
      copy->transform()->localPosition({0, -50, 0});
      copy->transform()->localScale({1, 1, 1});
      if (auto* text = copy->GetComponent<TextLocalization>()) text->SetAndRefreshText(192009);
    }
    engine::Ref<FishingView> self(this);
    button->onClick.AddListener([self] {
      if (self) self->goToStore();
    });
    store = go->transform();
  }
  auto fishing = Fishing();
  auto summaries = ActivitySummaryDB::gi();
  auto summary = summaries && fishing ? summaries->GetDataById(fishing->curActivityId) : nullptr;
  const std::string storeId = summary ? summary->Param3 : "";
  // A blank id or "0" means the activity has no store.
  Show(store->gameObject(), !storeId.empty() && storeId != "0");
}

void FishingView::goToStore() {
  auto fishing = Fishing();
  auto summaries = ActivitySummaryDB::gi();
  auto summary = summaries && fishing ? summaries->GetDataById(fishing->curActivityId) : nullptr;
  // The id is read again at the tap, so the button follows the current activity and not the one it
  // was built for.
  auto store = summary ? Utils::TryParseInt(summary->Param3) : std::nullopt;
  if (!store) {  // an unreadable store id opens nothing
    engine::console::Error("FishingView: the activity's store id does not read");
    return;
  }
  // An id of -1 reads correctly but opens nothing, and unlike an unreadable one it is not logged.
  if (*store == -1) return;
  if (auto mall = ShoppingMallManager::gi()) mall->EnterActivityShop(*store, "FishingView");
}

void FishingView::ShowFishActivityPanel() {
  auto fishing = Fishing();
  if (m_fishActivityPanel && fishing) m_fishActivityPanel->InitAndShow(fishing->curActivityId);
}

void FishingView::startTimeCount() {
  // The conditions are tested here as well as in StartWithFish, so the method holds them for any
  // caller. Each reference is tested because an entry may have been destroyed since it was listed.
  if (!isActFishingSpace || RoundReached()) return;
  for (auto& count : CountTimeUIList)
    if (count) count->SetCounting(true);
}

// The update names the task and its value, but the box is redrawn as a whole from the manager, so
// neither is used.
void FishingView::taskUpd(int, int64_t) { SetFishActivity(); }

void FishingView::roundudp(int oldroundNum, int newroundNum) {
  // A negative round means that no further round follows: the player gets a tip and is led out the
  // same way as by the back button. A different round enters the activity again, and an unchanged
  // one does nothing.
  if (newroundNum < 0) {
    PopupMessageManager::ShowInfo(2664);
    OnQuitFishViewBtnClick();
  } else if (oldroundNum != newroundNum) {
    PopupMessageManager::ShowInfo(2665);
    if (auto fishing = Fishing()) fishing->EnterFishActivity(fishing->curActivityId, {}, {}, this);
  }
}

void FishingView::FishActivityEnd(int actid, bool result, std::vector<PTGameElement> reward) {
  // A won round shows its tip and rewards and redraws the box where the player is. A lost one
  // enters the activity again, using the id that came with the event.
  if (result) {
    PopupMessageManager::ShowInfo(2666);
    PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(reward)});
    SetFishActivity();
  } else {
    PopupMessageManager::ShowInfo(2667);
    if (auto fishing = Fishing()) fishing->EnterFishActivity(actid, {}, {}, this);
  }
}

bool FishingView::CheckGuanceAvailable() {
  // The flag and the texts are reset first because this runs on each load and again on each tap of
  // the button.
  ThisPoolGuanceActiviting = false;
  actTextList.clear();
  auto activities = ActivityStateService::gi();
  auto infos = activities ? activities->GetActivityInfoList(ActivityType::RareFishObservation, false) : std::nullopt;
  auto observations = RareFishObserveDB::gi();
  if (infos)
    for (const auto& info : *infos) {
      // At least one whole second must remain: an end at 1000 counts at 999 and no longer at 1000.
      if (!info || info->EndTimeStamp - Seconds() < 1) continue;
      auto row = observations ? observations->GetDataById(info->Id) : nullptr;
      if (!row) continue;
      const auto pools = IdList(row->PoolId);
      if (std::find(pools.begin(), pools.end(), m_fishingSpaceID) == pools.end()) continue;
      ThisPoolGuanceActiviting = true;
      // If several activities cover this space, their texts are gathered together while the end
      // time is that of the last match.
      GuanceActExpireTimeStamp = info->EndTimeStamp;
      for (int id : IdList(row->TextDisplay)) actTextList.push_back(id);
    }
  Show(GuanceBtn.get(), ThisPoolGuanceActiviting);
  return ThisPoolGuanceActiviting;
}

void FishingView::ShowFishGuancePanel() {
  // The activity may have ended since the button was drawn, so it is checked again at the tap. The
  // check also hides the button when nothing is left.
  if (!CheckGuanceAvailable()) {
    engine::console::Log("无开着的活动");
    return;
  }
  if (_fishGuancePanel)
    _fishGuancePanel->InitAndShow(fishingSpaceModel ? FishingText(fishingSpaceModel->Name) : std::string(), actTextList,
                                  GuanceActExpireTimeStamp);
}

}  // namespace varel::game
