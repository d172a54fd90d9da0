/*
 * Draws one node of a stage map from its view model and decides what a tap on it does. SetData
 * takes the model, switches off what an earlier look left on, lets the node's state pick a Show
 * routine and ends with the drop-in effect. The Show routines add to a blank look and hand a tap
 * action to OnTap, so they rely on the reset having run first. An end node's tap passes a row of
 * gates to the next chapter, and the first gate that fails ends it.
 */
#include "game/stages/maps/stage_map_node_view.h"

#include <string>

#include "account/account_data_service.h"
#include "account/sdk_manager.h"
#include "config/activity_stage_data_db.h"
#include "config/stage_data_db.h"
#include "config/tables/activity_tables.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/nation_tables.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "core/text_localization.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/platform/app.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/view/view_mgr.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/maps/map_parts.h"
#include "game/stages/maps/stage_map_view_models.h"
#include "game/stages/random_stage_client_info.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/stages_joins.h"
#include "game/stages/stage_map_manager.h"
#include "net/auth_processor.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/ui_position_effect.h"

// The c parts draw an open or random stage and the p parts a passed one. ShowStage picks between
// the two sets, so a part added to either also needs a line in ResetParts, or it stays on when the
// node is reused.
ENGINE_REGISTER(varel::game::ui::StageMapNodeView, varel::game::ViewComponent) {
  using T = varel::game::ui::StageMapNodeView;
  t.Field("btnEnter", &T::btnEnter);
  t.Field("group", &T::group);
  t.Field("posEff", &T::posEff);
  t.Field("dots", &T::dots);
  t.Field("miniEff", &T::miniEff);
  t.Field("minis", &T::minis);
  t.Field("bottomEff", &T::bottomEff);
  t.Field("curTrans", &T::curTrans);
  t.Field("cStoryIcon", &T::cStoryIcon);
  t.Field("cStoryEndIcon", &T::cStoryEndIcon);
  t.Field("cBattleIcon", &T::cBattleIcon);
  t.Field("cRandomIcon", &T::cRandomIcon);
  t.Field("cStarParent", &T::cStarParent);
  t.Field("cStars", &T::cStars);
  t.Field("cContentFlags", &T::cContentFlags);
  t.Field("cTitle", &T::cTitle);
  t.Field("cRandomTime", &T::cRandomTime);
  t.Field("passTrans", &T::passTrans);
  t.Field("pStoryIcon", &T::pStoryIcon);
  t.Field("pStoryEndIcon", &T::pStoryEndIcon);
  t.Field("pBattleIcon", &T::pBattleIcon);
  t.Field("pStarParent", &T::pStarParent);
  t.Field("pStars", &T::pStars);
  t.Field("pContentFlags", &T::pContentFlags);
  t.Field("pTitle", &T::pTitle);
  t.Field("unknownUI", &T::unknownUI);
  t.Field("startEndUI", &T::startEndUI);
  t.Field("startEnd", &T::startEnd);
  t.Field("roleEndUI", &T::roleEndUI);
  t.Field("costNum", &T::costNum);
}

namespace varel::game::ui {
namespace {

using map_parts::kTapSound;

void NodeShow(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// An index into a part list; outside it is logged and skipped.
void NodeShowAt(const std::vector<engine::Ref<engine::GameObject>>& list, int index, const char* what) {
  // The size is cast to int so that a negative index is compared as a negative number and not as a
  // huge unsigned one.
  if (index < 0 || index >= static_cast<int>(list.size())) {
    engine::console::Error(std::string("StageMapNodeView: no ") + what + " " + std::to_string(index));
    return;
  }
  NodeShow(list[index], true);
}

// An empty parameter selects the plain text, so a text with a placeholder must be given a
// non-empty one to have it filled.
void NodeTip(int id, const std::string& parameter = {}) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  if (!row) {
    engine::console::Error("StageMapNodeView: text " + std::to_string(id) + " is missing");
    return;
  }
  PopupMessageManager::ShowInfo(parameter.empty() ? row->ReturnText() : row->ReplaceParms(parameter));
}

// A missing constant reads as 0. For MaxChapterNum that makes every positive chapter number count
// as past the end.
int NodeConstant(const char* key) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(key) : nullptr;
  return row ? row->Value : 0;
}

// Names the game object of a node that has no stage record; a node with one is named by its stage
// id.
const char* NodeStateName(StageMapNodeState state) {
  switch (state) {
    case StageMapNodeState::Start: return "Start";
    case StageMapNodeState::End: return "End";
    case StageMapNodeState::RandomStage: return "RandomStage";
    case StageMapNodeState::Fish: return "Fish";
    case StageMapNodeState::ClawMachine: return "ClawMachine";
    case StageMapNodeState::Speech: return "Speech";
    default: return "Node";
  }
}

// Without a known level the player counts as level 1, so chapters that ask for more stay shut.
int NodePlayerLevel() { return FrameJoins::Get().PlayerLevel().value_or(1); }

// The titles of stages, joined for the unlock tip.
template <class Table>
std::string NodeTitles(const std::vector<int>& ids, const std::shared_ptr<Table>& table) {
  // A stage without a row is listed by its number, so the tip still names every stage that is
  // needed.
  std::string joined;
  for (int id : ids) {
    auto row = table ? table->GetDataById(id) : nullptr;
    if (!joined.empty()) joined += "、";
    joined += row ? ReturnTextById(row->Title) : std::to_string(id);
  }
  return joined;
}

}  // namespace

// Everything is filled in one go or not at all: without a config row of the matching kind, data
// stays null and the state stays Close. Callers can therefore test data alone to learn whether the
// stage was found.
StageMapNodeViewModel::StageMapNodeViewModel(std::shared_ptr<StageData> stage, const engine::Vector3& position) {
  if (!stage) return;
  // The lambda is generic because the main and activity tables have different row types that share
  // these column names.
  auto fill = [&](const auto& row) {
    data = stage;
    pos = position;
    state = stage->NodeState;
    type = static_cast<StageType>(row.Type);
    nodeIndex = row.Sorting;
    titleId = row.Title;
    enterCost = row.Cost;
    IsRoleNode = row.StageRoleId != 0;
    isEndStory = row.StageSign == 2;
    // A StageSign of 1 wins over the stage type: a StoryNFight stage with that sign gets the Guide
    // flag, and the StoryNFight flag is set only without it.
    if (row.StageSign == 1) nodeFlag = StageMapNodeFlag::Guide;
    else if (type == StageType::StoryNFight) nodeFlag = StageMapNodeFlag::StoryNFight;
  };
  if (stage->MapType == StageMapType::Main) {
    if (auto row = stage->GetCfg<StageDataModel>()) fill(*row);
  } else if (stage->MapType == StageMapType::Activity) {
    if (auto row = stage->GetCfg<ActivityStageDataModel>()) fill(*row);
  }
}

std::shared_ptr<StageMapNodeViewModel> StageMapNodeViewModel::Make(std::shared_ptr<StageData> stage,
                                                                   const engine::Vector3& position) {
  auto model = std::make_shared<StageMapNodeViewModel>(stage, position);
  auto& ask = StagesJoins::Get().hasClothingGame;
  // A flag already set is kept: the question is asked only for a node that has none, so the answer
  // cannot overwrite Guide or StoryNFight.
  if (!model->data || model->nodeFlag != StageMapNodeFlag::None || !ask) return model;
  // The answer may come after the look was set: the flag shows from the node's next showing.
  std::weak_ptr<StageMapNodeViewModel> asked = model;
  ask(*stage, [asked](bool yes) {
    if (auto held = asked.lock(); held && yes) held->nodeFlag = StageMapNodeFlag::ClothingGame;
  });
  return model;
}

// Can be called again on the same view, which is how pooled nodes are reused; each call rebuilds
// the look and the tap from the model.
void StageMapNodeView::SetData(std::any value) {
  ViewComponent::SetData(value);
  gameObject()->SetActive(true);
  // The pointer form of any_cast gives null on another type instead of throwing, and the earlier
  // model is then kept and drawn again. The type must match exactly, so callers wrap a shared_ptr
  // of this very model class.
  if (auto* given = std::any_cast<std::shared_ptr<StageMapNodeViewModel>>(&value)) model = *given;
  if (!model) return;
  gameObject()->name(model->data ? std::to_string(model->data->StageID) : NodeStateName(model->state));
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform()))
    rect->anchoredPosition({model->pos.x, model->pos.y});
  // Must come before the switch: the branches below switch parts on and add a tap listener, but do
  // not undo those of the former state.
  ResetParts();
  switch (model->state) {
    case StageMapNodeState::Finish: ShowStage(true); break;
    case StageMapNodeState::Open: ShowStage(false); break;
    case StageMapNodeState::Start: ShowStartEnd(true); break;
    case StageMapNodeState::End: ShowStartEnd(false); break;
    case StageMapNodeState::RandomStage: ShowRandomStage(); break;
    // A locked stage stays tappable, and the tap explains what is missing instead of entering.
    case StageMapNodeState::Lock:
      NodeShow(unknownUI, true);
      Dot(0);
      OnTap(CallBack<>(ENGINE_BIND(this, StageMapNodeView::ShowUnlockTips)));
      break;
    case StageMapNodeState::Fish:
    case StageMapNodeState::ClawMachine:
    case StageMapNodeState::Speech: ShowMiniGame(); break;
    default: break;
  }
  DropIn();
}

void StageMapNodeView::ResetParts() {
  // The lists are walked through pointers, so the vectors themselves are not copied.
  for (auto* list : {&dots, &cContentFlags, &pContentFlags, &minis, &miniEff})
    for (auto& go : *list) NodeShow(go, false);
  for (auto* go : {&bottomEff, &curTrans, &cStoryIcon, &cStoryEndIcon, &cBattleIcon, &cRandomIcon, &cStarParent,
                   &passTrans, &pStoryIcon, &pStoryEndIcon, &pBattleIcon, &pStarParent, &unknownUI, &startEndUI,
                   &roleEndUI})
    NodeShow(*go, false);
  for (auto* part : {cTitle.get(), pTitle.get()})
    if (part) part->gameObject()->SetActive(false);
  if (cRandomTime) cRandomTime->gameObject()->SetActive(false);
  if (costNum) costNum->gameObject()->SetActive(false);
  if (btnEnter) {
    // The old tap goes first, or a reused node would run both its former action and the new one.
    // The sound is set after the clearing, so the clearing cannot take it away.
    btnEnter->onClick.RemoveAllListeners();
    UIExtension::AddSound(btnEnter.get(), kTapSound);
  }
}

// Nodes of a character's map carry no dot, so every call is skipped there, whatever the index. The
// model must be set.
void StageMapNodeView::Dot(int index) {
  if (!model->IsRoleNode) NodeShowAt(dots, index, "dot");
}

void StageMapNodeView::OnTap(CallBack<> action) {
  // A node tapped while another screen is on its way (an accepted random stage's pre-battle screen) or over
  // a screen the map cannot be entered under does nothing: one tap's worth of input opens one screen.
  if (btnEnter) btnEnter->onClick.AddListener(CallBack<>([action] {
    if (!MapEntranceRefused("a node of the map") && action) action();
  }));
}

void StageMapNodeView::ShowStage(bool passed) {
  NodeShow(passed ? passTrans : curTrans, true);
  // A passed stage takes dot 0 and an open one dot 1; the bottom effect marks the open one alone.
  Dot(passed ? 0 : 1);
  if (!passed) NodeShow(bottomEff, true);
  // The tap holds its own share of the record, so it enters the stage that was drawn even if the
  // model is replaced later.
  std::shared_ptr<StageData> stage = model->data;
  // The tap's own opening: the node's button lives and dies with the node.
  OnTap(CallBack<>([this, stage] {
    if (auto maps = StageMapManager::gi()) maps->EnterNode(stage, this);
  }));
  // References bind to the members of the chosen look, so the drawing below is written once for
  // both.
  auto& storyIcon = passed ? pStoryIcon : cStoryIcon;
  auto& storyEndIcon = passed ? pStoryEndIcon : cStoryEndIcon;
  auto& battleIcon = passed ? pBattleIcon : cBattleIcon;
  auto& starParent = passed ? pStarParent : cStarParent;
  auto& stars = passed ? pStars : cStars;
  auto& flags = passed ? pContentFlags : cContentFlags;
  auto* title = (passed ? pTitle : cTitle).get();
  const bool hasFight = stage && stage->HasFightResult;
  // Sets each toggle from the stage's star states; a toggle past the end of that list is switched
  // off. With three toggles and states {true, false} the result is on, off, off. An open stage
  // without a fight result is left untouched.
  auto light = [&] {
    if (!stage || (!passed && !hasFight)) return;
    for (size_t i = 0; i < stars.size(); ++i)
      if (stars[i]) stars[i]->isOn(i < stage->StarStates.size() && stage->StarStates[i]);
  };
  auto showTitle = [&] {
    if (!title) return;
    title->gameObject()->SetActive(true);
    title->SetAndRefreshText(model->titleId);
  };
  switch (model->type) {
    case StageType::Fight:
      NodeShow(battleIcon, true);
      NodeShow(starParent, true);
      light();
      showTitle();
      break;
    case StageType::Story:
    case StageType::StoryNFight:
      NodeShow(model->isEndStory ? storyEndIcon : storyIcon, true);
      showTitle();
      // The flag's enum value is the index into the mark list, so the enum's order and the order
      // of the list's parts must agree.
      if (model->nodeFlag != StageMapNodeFlag::None) NodeShowAt(flags, static_cast<int>(model->nodeFlag), "content mark");
      // The star row appears for a stage with a fight even before it is fought, while lighting the
      // stars waits for a fight result.
      if (model->type == StageType::StoryNFight) NodeShow(starParent, true);
      if (hasFight) light();
      // The cost shows until the stage is paid for, passed or not: an enterCost of 5 reads "-5".
      if (stage && !stage->Paid && costNum) {
        costNum->gameObject()->SetActive(true);
        costNum->text("-" + std::to_string(model->enterCost));
      }
      break;
    default: break;
  }
}

void StageMapNodeView::ShowStartEnd(bool start) {
  auto maps = StageMapManager::gi();
  if (start) {
    NodeShow(startEndUI, true);
    if (startEnd) startEnd->text(ReturnTextById(2333));
    OnTap(CallBack<>(ENGINE_BIND(this, StageMapNodeView::OnClickLastChapterNode)));
  } else {
    // The end node has a separate picture when the next chapter is a character's map. Without a
    // manager the common one is used.
    if (maps && maps->NextChapterIsRoleMap()) {
      NodeShow(roleEndUI, true);
    } else {
      NodeShow(startEndUI, true);
      if (startEnd) startEnd->text(ReturnTextById(2334));
    }
    OnTap(CallBack<>(ENGINE_BIND(this, StageMapNodeView::OnClickNextChapter)));
  }
  Dot(0);
}

void StageMapNodeView::ShowRandomStage() {
  auto random = RandomStageManager::gi();
  auto info = random ? random->GetRandomStageData(model->funcId) : nullptr;
  // The frame is drawn before the offer is checked, so a node whose offer is gone still has its
  // look but gets no timer and no tap.
  NodeShow(curTrans, true);
  Dot(1);
  NodeShow(bottomEff, true);
  NodeShow(cRandomIcon, true);
  if (!info) {
    engine::console::Error("StageMapNodeView: no random stage " + std::to_string(model->funcId));
    return;
  }
  if (cRandomTime) {
    cRandomTime->gameObject()->SetActive(true);
    cRandomTime->StartCountTime(info->countTime());
  }
  // Kind 0 has no mark. Other kinds sit one place further on in the shared mark list: kind 1 uses
  // entry 2.
  if (info->stageType() != 0) NodeShowAt(cContentFlags, info->stageType() + 1, "random stage mark");
  // The tap keeps the id and asks the manager again, because the offer may be withdrawn while the
  // node is on screen.
  const int id = info->id();
  OnTap(CallBack<>([this, id] {
    auto manager = RandomStageManager::gi();
    if (auto stage = manager ? manager->GetRandomStageData(id) : nullptr) stage->Enter(this);
    else engine::console::Error("StageMapNodeView: random stage " + std::to_string(id) + " is gone");
  }));
}

void StageMapNodeView::ShowMiniGame() {
  // The enum's numbers take part in the choice: the dot is the value minus 3, the picture and
  // effect the value minus 5. A state of value 6 would use dot 3 and picture 1, so reordering the
  // enum changes what is drawn.
  const int state = static_cast<int>(model->state);
  Dot(state - 3);
  NodeShowAt(minis, state - 5, "mini-game picture");
  NodeShowAt(miniEff, state - 5, "mini-game effect");
  const int funcId = model->funcId;
  const int activityId = model->activityId;
  if (model->state == StageMapNodeState::Fish) {
    OnTap(CallBack<>([funcId, activityId] {
      auto service = ActivityStageMapService::gi();
      // Activity 0 means the spot belongs to no activity and skips the check. For any other, a
      // missing service refuses the entry.
      if (activityId != 0 && (!service || !service->ActivityCanEnter(activityId, false))) return;
      if (auto maps = StageMapManager::gi()) maps->EnterFishSpace(funcId);
    }));
  } else if (model->state == StageMapNodeState::ClawMachine) {
    OnTap(CallBack<>([funcId] {
      if (auto& open = StagesJoins::Get().openClawMachine) open(funcId);
      else engine::console::Error("StageMapNodeView: no claw machine screen for " + std::to_string(funcId));
    }));
  } else {
    auto table = SpeechDB::gi();
    auto row = table ? table->GetDataById(funcId) : nullptr;
    if (!row) {
      engine::console::Error("StageMapNodeView: no speech " + std::to_string(funcId));
      return;
    }
    // Story and cost are read when the node is drawn and kept for the tap; without a row the spot
    // has its picture but no action.
    const int story = row->LoadFile;
    const int cost = row->Cost;
    OnTap(CallBack<>([this, story, cost] {
      if (auto maps = StageMapManager::gi()) maps->EnterSpeechGame(story, cost, this);
    }));
  }
}

// Hides the node, lets it fall in after its delay and then reports the end through
// onStartAnimOver. Without a position effect the node shows at once and the report still goes out,
// so whoever waits for it is not left hanging.
void StageMapNodeView::DropIn() {
  if (group) group->alpha(0.0f);
  if (!posEff) {
    if (group) group->alpha(1.0f);
    if (model->onStartAnimOver) model->onStartAnimOver();
    return;
  }
  // Nodes arrive one after another, 0.15 seconds apart: index 4 starts after 0.6 seconds and index
  // 0 at once.
  posEff->delayTime = model->nodeIndex * kDropDelay;
  engine::Ref<StageMapNodeView> self(this);
  // A reused node still carries the listeners of its last drop; left in place, they would report
  // the end twice.
  posEff->DelayOverEvent.RemoveAllListeners();
  posEff->DelayOverEvent.AddListener([self] {
    if (self && self->group) self->group->alpha(1.0f);
  });
  posEff->EndEvent.RemoveAllListeners();
  posEff->EndEvent.AddListener([self] {
    // The model is read when the effect ends, so after a change of model in mid-drop the newer one
    // gets the report.
    if (self && self->model && self->model->onStartAnimOver) self->model->onStartAnimOver();
  });
  posEff->StartEffect();
}

void StageMapNodeView::OnDisabled() {
  // Leaves the node invisible for its next showing, so it does not flash in place before DropIn
  // moves it.
  if (group) group->alpha(0.0f);
  ViewComponent::OnDisabled();
}

void StageMapNodeView::ShowUnlockTips() {
  if (!model || !model->data) return;
  if (auto& tips = StagesJoins::Get().showUnlockTips) tips(model->data);
  else engine::console::Error("StageMapNodeView: nothing to show why stage " + std::to_string(model->data->StageID) +
                              " is locked");
}

void StageMapNodeView::OnClickLastChapterNode() {
  if (auto maps = StageMapManager::gi()) maps->EnterLastChapter();
}

// The map type picks the tables and service for the gates; a map of any other type ignores the
// tap.
void StageMapNodeView::OnClickNextChapter() {
  auto maps = StageMapManager::gi();
  if (!maps) return;
  if (maps->CurMapType == StageMapType::Activity) EnterNextActivityChapter();
  else if (maps->CurMapType == StageMapType::Main) EnterNextMainChapter();
}

// The gates run in a fixed order: store review, last chapter, player level, hard mode, stages
// still needed, then the character choice. Each one that stops the tap returns, so the player sees
// one reason at a time.
void StageMapNodeView::EnterNextMainChapter() {
  auto maps = StageMapManager::gi();
  auto chapters = ChapterService::gi();
  if (!maps || !chapters) return;
  const int cur = maps->CurChapterID;
  const bool hard = maps->CurIsHard;
  auto sdk = SDKManager::gi();
  if (sdk && sdk->SDKParams.SDKType == SDKType::Native && engine::app::Platform() == "iOS") {
    // The account id is part of the key, so each account on a device is asked once.
    const std::string key = std::to_string(AuthProcessor::ID) + "ShowedEvaluateView";
    if (engine::Prefs::GetInt(key, 0) != 1 && cur == NodeConstant("EvaluateChapter")) {
      // Stored before the screen opens, so even a failed opening is not tried again. This tap ends
      // here and the next one goes on to the chapter.
      engine::Prefs::SetInt(key, 1);
      if (!ViewMgr::ShowView("EvaluationView")) engine::console::Error("StageMapNodeView: no store review screen");
      return;
    }
  }
  const int next = maps->NextChapterID();
  if (next > NodeConstant("MaxChapterNum")) {
    NodeTip(148);
    return;
  }
  auto table = ChapterInfoDB::gi();
  auto nextRow = table ? table->GetDataById(next) : nullptr;
  if (!nextRow) {
    engine::console::Error("StageMapNodeView: no chapter " + std::to_string(next));
    return;
  }
  if (NodePlayerLevel() < nextRow->Level) {
    NodeTip(24, std::to_string(nextRow->Level));
    return;
  }
  if (hard && !chapters->IsHardChapterOpen(next)) {
    NodeTip(2154, std::to_string(next));
    return;
  }
  // The list holds the stages that still block the chapter; empty means the way is free.
  const auto needed = maps->UnlockChapterNeedStages(StageMapType::Main, next, hard);
  if (!needed.empty()) {
    NodeTip(241, NodeTitles(needed, StageDataDB::gi()));
    return;
  }
  auto curRow = table->GetDataById(cur);
  // The choice is needed only when stepping from an ungrouped chapter into a grouped one. With
  // BelongTo 0 now and 5 next it opens; with 5 now, or 0 next, the map moves straight on. A
  // current chapter without a row counts as ungrouped.
  if ((curRow && curRow->BelongTo != 0) || nextRow->BelongTo == 0) {
    maps->EnterNextChapter(this);
    return;
  }
  auto choose = VModel::New<StageRoleChooseViewModel>();
  choose->MapType = StageMapType::Main;
  choose->CurChapterIndex = cur;
  choose->IsHard = hard;
  // The model is wrapped as its base pointer because std::any remembers the exact type, and a
  // reader asking for a VModel pointer would not find the derived one.
  if (!ViewMgr::ShowView("StageRoleChooseView", std::any(std::shared_ptr<VModel>(choose))))
    engine::console::Error("StageMapNodeView: the character choice could not be opened");
}

// Runs the level, hard-mode and needed-stages gates of the main chapters on the activity's own
// data. The end of the activity shows as missing chapter info, not as a limit on the number.
void StageMapNodeView::EnterNextActivityChapter() {
  auto maps = StageMapManager::gi();
  auto service = ActivityStageMapService::gi();
  if (!maps || !service) return;
  const int cur = maps->CurChapterID;
  const bool hard = maps->CurIsHard;
  const int next = maps->NextChapterID();
  auto info = maps->GetActivityNextChapterInfo(cur);
  if (!info) {
    engine::console::Error("StageMapNodeView: the activity has no chapter after " + std::to_string(cur));
    return;
  }
  if (NodePlayerLevel() < info->Level) {
    NodeTip(24, std::to_string(info->Level));
    return;
  }
  if (hard && !service->IsHardChapterOpen(next)) {
    NodeTip(2154, std::to_string(next));
    return;
  }
  const auto needed = maps->UnlockChapterNeedStages(StageMapType::Activity, next, hard);
  if (!needed.empty()) {
    NodeTip(241, NodeTitles(needed, ActivityStageDataDB::gi()));
    return;
  }
  std::shared_ptr<ActivityChapterInfoModel> curRow;
  // The current chapter is searched for by id; if it is not found, curRow stays null and the
  // chapter counts as ungrouped below.
  for (const auto& row : service->GetActivityChapterInfos(-1))
    if (row && row->ChapterId == cur) {
      curRow = row;
      break;
    }
  if ((curRow && curRow->BelongTo != 0) || info->BelongTo == 0) {
    maps->EnterNextChapter();
    return;
  }
  auto choose = VModel::New<StageRoleChooseViewModel>();
  choose->MapType = StageMapType::Activity;
  choose->CurChapterIndex = cur;
  choose->IsHard = hard;
  if (!ViewMgr::ShowView("StageRoleChooseView", std::any(std::shared_ptr<VModel>(choose))))
    engine::console::Error("StageMapNodeView: the character choice could not be opened");
}

}  // namespace varel::game::ui
