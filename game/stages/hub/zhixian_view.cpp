/*
 * Draws the side-stage hub and routes its taps. OnSetData takes the server's counters and hands
 * the same reply object to the Zhixian component, which writes the counts, dims the closed entries
 * and opens their screens. ZhixianView itself builds one button per entry in the activity
 * registry, keyed by list index, and reuses those buttons when an activity update arrives or a
 * count-down ends. Because the reply is shared, a pushed attempt count is written once and shows
 * at the next RefreshZhixian. Screens outside the hub are reached mostly through the StagesJoins
 * hooks, which are tested before each call.
 */
#include "game/stages/hub/zhixian_view.h"

#include <algorithm>
#include <string>

#include "config/tables/activity_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/guide_signal.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activity_state_service.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/daily_mission_manager.h"
#include "game/stages/maps/map_parts.h"
#include "game/stages/stages_joins.h"
#include "game/stages/stage_map_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/ui_alpha_effect.h"
#include "ui/widgets/ui_position_effect.h"

ENGINE_REGISTER(varel::game::ZhixianViewModel, varel::game::VModel) {}
// The strings are the names by which the template's parts and buttons find these members, so they
// must stay as they are, odd spellings such as clohtingStageNUm included.
ENGINE_REGISTER(varel::game::Zhixian, engine::Component) {
  using T = varel::game::Zhixian;
  t.Field("goldStage", &T::goldStage);
  t.Field("clothingStage", &T::clothingStage);
  t.Field("experienceStage", &T::experienceStage);
  t.Field("goIndividualTower", &T::goIndividualTower);
  t.Field("claw", &T::claw);
  t.Field("yulun", &T::yulun);
  t.Field("goldStageNum", &T::goldStageNum);
  t.Field("clohtingStageNUm", &T::clohtingStageNUm);
  t.Field("experienceStageNum", &T::experienceStageNum);
  t.Field("individualRoleNum", &T::individualRoleNum);
  t.Method("EnterCoinsRaid", &T::EnterCoinsRaid);
  t.Method("EnterExpRaid", &T::EnterExpRaid);
  t.Method("EnterHechengRaid", &T::EnterHechengRaid);
  t.Method("EnterIndividualTower", &T::EnterIndividualTower);
  t.Method("EnterYuLun", &T::EnterYuLun);
  t.Method("EnterClaw", &T::EnterClaw);
  t.Method("EnterPvp", &T::EnterPvp);
  t.Method("EnterXianshi", &T::EnterXianshi);
  t.Method("Exit", &T::Exit);
}
ENGINE_REGISTER(varel::game::ZhixianAnimationHelper, engine::Component) {
  t.Method("EmitFinishSignal", &varel::game::ZhixianAnimationHelper::EmitFinishSignal);
}
ENGINE_REGISTER(varel::game::ZhixianView, varel::game::View) {}
ENGINE_REGISTER(varel::game::ZhixianViewController, varel::game::IUIController) {}

namespace varel::game {

namespace {

using ui::map_parts::kTapSound;
using ui::map_parts::Part;
using ui::map_parts::SafeResourcePath;

constexpr const char* kHubSound = "sound_effect_Branch.ogg";
constexpr const char* kClosedTip = "暂未开放";
// These match DailyStageType and are also added to kDailyFunction to get a raid's own function:
// kStrengthen gives 700 + 2 = 702.
constexpr int kGold = 1, kStrengthen = 2, kFavor = 3;
constexpr int kHomeRoles = 8;  // the characters the home screen can show
// The count-down's two labels, whose place and colours a stage-map activity changes.
constexpr const char* kTimeLabels[] = {"Time", "Time/Time"};

// The time labels' place and colours of `from` (the button template) onto `to`.
void CopyTimeLook(engine::Transform& from, engine::Transform& to) {
  // Only the outer "Time" label is moved, since "Time/Time" is its child and goes with it; the
  // colours are copied for both. A part absent on either side is skipped.
  auto* place = dynamic_cast<engine::RectTransform*>(from.Find("Time"));
  if (auto* label = dynamic_cast<engine::RectTransform*>(to.Find("Time")); label && place)
    label->anchoredPosition(place->anchoredPosition());
  for (const char* path : kTimeLabels) {
    engine::Transform* source = from.Find(path);
    engine::Transform* target = to.Find(path);
    if (!source || !target) continue;
    auto* text = source->gameObject()->GetComponent<engine::Text>();
    if (auto* label = target->gameObject()->GetComponent<engine::Text>(); label && text) label->color(text->color());
    auto* outline = source->gameObject()->GetComponent<engine::Outline>();
    if (auto* line = target->gameObject()->GetComponent<engine::Outline>(); line && outline)
      line->effectColor(outline->effectColor());
  }
}

void Tap() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kTapSound);
}

// Every function open, each closed one's lock tip shown.
bool FunctionsOpen(std::initializer_list<int> functions) {
  auto service = FunctionService::gi();
  if (!service) return false;
  // Stops at the first closed function, so one tap brings up one tip even when several are closed.
  // The order of the list therefore decides which tip the player sees.
  for (int f : functions)
    if (!service->CheckFunctionWithPopupMessage(f)) return false;
  return true;
}

// The silent check, used for drawing: RefreshZhixian asks it for each entry at every redraw, where
// FunctionsOpen would pop up tips nobody tapped for.
bool FunctionOpen(int function) {
  auto service = FunctionService::gi();
  return service && service->IsFunctionOpen(function);
}

void Dim(const engine::Ref<engine::CanvasGroup>& group, bool available) {
  if (group) group->alpha(available ? 1.0f : 0.3f);
}

// Takes the first row of the type, so rows of one kind are expected to carry the same limit. With
// no table or no such row the limit is 0, and the label reads for example "2/0".
int DailyLimit(int type) {
  auto table = DailyStageDB::gi();
  if (!table) return 0;
  for (const auto& row : table->GetAllData())
    if (row && row->Type == type) return row->DailyLimit + row->ExtraDailyLimit();
  return 0;
}

std::string CountText(int remaining, int limit) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(Zhixian::kCountText) : nullptr;
  // Without the text row the label falls back to bare numbers: 2 left of 3 gives "2/3".
  if (!row) return std::to_string(remaining) + "/" + std::to_string(limit);
  return row->ReplaceParms({std::to_string(remaining), std::to_string(limit)});
}

void SetSprite(engine::Image* image, const std::string& path) {
  // An empty path leaves the picture already on the image in place; a refused one does too, but is
  // logged.
  if (!image || path.empty()) return;
  if (!SafeResourcePath(path)) {
    engine::console::Error("ZhixianView: the picture path \"" + path + "\" is refused");
    return;
  }
  image->sprite(SpriteLoader::LoadSpriteWithFullPath(path));
}

}  // namespace

// ---- entries

int Zhixian::Weekday() {
  // Whole days since the epoch, which was a Monday, so the remainder 0 is Monday and becomes 1; a
  // remainder of 6 is Sunday and becomes 7. The result is compared with the server's opendays, so
  // both must count this way.
  const int64_t days = DateTime::Now().ticks / DateTime::TicksPerDay;  // from Monday 0001-01-01
  return static_cast<int>(days % 7) + 1;
}

// Can be called again at any time, as it only reads the reply and rewrites labels and alphas.
// Before OnSetData has handed over a reply it does nothing.
void Zhixian::RefreshZhixian() {
  if (!branchModel) return;
  const int today = Weekday();
  // Ties each daily type to its part of the reply, its group and its label. Member names are no
  // guide here: clothingStage shows expraid, and experienceStage shows huchengraid. The members
  // are references, so the table must not outlive this call.
  struct Raid {
    int type;
    const BranchmodelDailyRaid& data;
    engine::Ref<engine::CanvasGroup>& group;
    engine::Ref<engine::Text>& label;
  } raids[] = {{kGold, branchModel->coinraid(), goldStage, goldStageNum},
               {kStrengthen, branchModel->expraid(), clothingStage, clohtingStageNUm},
               {kFavor, branchModel->huchengraid(), experienceStage, experienceStageNum}};
  for (auto& raid : raids) {
    if (raid.label) raid.label->text(CountText(raid.data.remainingtimes(), DailyLimit(raid.type)));
    const auto& days = raid.data.opendays();
    // An empty opendays list means closed on every day, not open on every day.
    const bool openToday = std::find(days.begin(), days.end(), today) != days.end();
    const bool left = raid.data.remainingtimes() >= 1;
    const bool function = FunctionOpen(kDailyFunction + raid.type);
    if (raid.type == kGold) {
      if (!openToday) engine::console::Log("金币副本关闭，因为不在开放日");
      else if (!left) engine::console::Log("金币副本关闭，剩余次数不足, 当前剩余次数为" + std::to_string(raid.data.remainingtimes()));
      else if (!function) engine::console::Log("金币副本关闭，因为功能未开启");
    } else if (raid.type == kFavor) {
      if (!openToday) engine::console::Log("合成副本不在开放日,关闭");
      else if (!left) engine::console::Log("合成副本剩余次数不足,关闭");
    }
    // All three conditions must hold for full brightness: a raid open today with its function
    // unlocked but 0 attempts left is still drawn at 0.3.
    Dim(raid.group, openToday && left && function);
  }
  const auto& tower = branchModel->individualraid();
  if (individualRoleNum)
    individualRoleNum->text(std::to_string(tower.choosed_num()) + "/" + std::to_string(tower.max_num()));
  Dim(goIndividualTower, FunctionOpen(kTowerFunction));
  Dim(claw, FunctionOpen(kClawFunction));
  if (yulun)
    if (auto* group = yulun->GetComponent<engine::CanvasGroup>()) group->alpha(FunctionOpen(kOpinionFunction) ? 1.0f : 0.3f);
}

// The hub leads to one screen at a time: an entrance tapped while another's screen is on its way (its answer
// not in yet), or over one the maps cannot be entered under, does nothing, or both would be open at once.
void Zhixian::EnterRaid(int dailyType) {
  // Asked before the tap sound, so a refused tap stays silent and shows no lock tip.
  if (MapEntranceRefused("the hub's daily stages")) return;
  Tap();
  // The daily stages as a whole (700) are checked before the single raid, so gold needs both 700
  // and 701. Opening day and attempts left are not checked here; they only dim the entry.
  if (!FunctionsOpen({kDailyFunction, kDailyFunction + dailyType})) return;
  if (auto daily = DailyMissionManager::gi())
    daily->ShowDailyMissionView(dailyType, {}, this);
  else engine::console::Error("Zhixian: no daily stages to open");
}

void Zhixian::EnterCoinsRaid() { EnterRaid(kGold); }
void Zhixian::EnterExpRaid() { EnterRaid(kStrengthen); }
void Zhixian::EnterHechengRaid() { EnterRaid(kFavor); }

void Zhixian::EnterIndividualTower() {
  if (MapEntranceRefused("the individual tower")) return;
  Tap();
  if (!FunctionsOpen({kTowerFunction})) return;
  // Closing the hub is handed to the hook as a callback instead of being done here, so the hub
  // stays up until the hook runs it. A missing hook and one that returns false end in the same
  // logged error.
  auto& open = StagesJoins::Get().openIndividualTower;
  if (!open || !open(CallBack<>([] { ViewMgr::CloseView("ZhixianView"); }), this))
    engine::console::Error("Zhixian: no tower to open");
}

void Zhixian::EnterYuLun() {
  if (MapEntranceRefused("the hub's public opinion")) return;
  Tap();
  if (!FunctionsOpen({kOpinionFunction})) return;
  ViewMgr::CloseView("ZhixianView");
  if (auto& open = StagesJoins::Get().openPublicOpinionFromHub) open();
  else engine::console::Error("Zhixian: no public-opinion screen");
}

void Zhixian::EnterClaw() {
  if (MapEntranceRefused("the hub's claw machine")) return;
  Tap();
  if (!FunctionsOpen({kClawFunction})) return;
  // Which machine to open comes from the constants table, so it is looked up at each tap; without
  // the row the hook is not called. The hub is not closed here.
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById("ClawMachineId") : nullptr;
  if (!row) {
    engine::console::Error("Zhixian: no constant ClawMachineId");
    return;
  }
  if (auto& open = StagesJoins::Get().openClawMachine) open(row->Value);
  else engine::console::Error("Zhixian: no claw machine screen for " + std::to_string(row->Value));
}

void Zhixian::EnterPvp() { PopupMessageManager::ShowInfo(kClosedTip); }
void Zhixian::EnterXianshi() { PopupMessageManager::ShowInfo(kClosedTip); }

void Zhixian::Exit() {
  // OpenZhixian may have closed MainView when the hub came up, so it is shown again before the hub
  // goes away.
  ViewMgr::ShowView("MainView");
  ViewMgr::CloseView("ZhixianView");
}

void ZhixianAnimationHelper::EmitFinishSignal() {
  engine::console::Log("支线动画结束");
  GuideAnimationFinished(1);
}

// ---- view

void ZhixianView::Init() {
  View::Init();
  engine::Transform* root = transform();
  m_Zhixian = engine::Ref<Zhixian>(gameObject()->GetComponentInChildren<Zhixian>(true));
  scrollRect = Part<engine::ScrollRect>(root, "View");
  if (scrollRect) content = engine::Ref<engine::RectTransform>(scrollRect->content());
}

void ZhixianView::OnSetData(std::any data) {
  View::OnSetData(data);
  // The cast gives null unless the data holds exactly a shared_ptr to ZhixianViewModel; the model
  // of an earlier call is then kept and drawn again.
  if (auto* given = std::any_cast<std::shared_ptr<ZhixianViewModel>>(&data)) model = *given;
  if (!model) return;
  // Must come before RefreshZhixian, which returns at once without a branchModel. The pointer is
  // shared, not copied, and SetRaidRemaining relies on that.
  if (m_Zhixian) m_Zhixian->branchModel = model->constantModel;
  ShowHomeRole();
  if (m_Zhixian) m_Zhixian->RefreshZhixian();
  CreateActivityBtns();
}

void ZhixianView::OnEnabled() {
  View::OnEnabled();
  // Keeps a second enable without a disable between from adding the listener twice, which would
  // rebuild the buttons twice per update. The list sent with the message is ignored, since the
  // rebuild reads the registry.
  if (listening) return;
  listening = true;
  Messenger::AddEventListener(Notif::ACTIVITY_INFOS_UPDATE, this,
                              CallBack<std::vector<std::shared_ptr<ActivityInfo>>>(
                                  [this](std::vector<std::shared_ptr<ActivityInfo>>) { UpdateActivityBtns(); }));
}

void ZhixianView::OnDisabled() {
  // Drops every listener registered for this view, so `listening` has to be reset with it or the
  // next enable would not listen again.
  Messenger::ClearListener(this);
  listening = false;
  if (scrollRect) scrollRect->verticalNormalizedPosition(1);
  View::OnDisabled();
}

void ZhixianView::SetRaidRemaining(int dailyType, int remaining) {
  if (!model || !model->constantModel) return;
  auto& reply = *model->constantModel;
  // Picks the part of the shared reply to change. An unknown daily type gives null and is ignored,
  // and an unchanged count returns before any redraw.
  BranchmodelDailyRaid* raid = dailyType == kGold         ? reply.mutable_coinraid()
                               : dailyType == kStrengthen ? reply.mutable_expraid()
                               : dailyType == kFavor      ? reply.mutable_huchengraid()
                                                          : nullptr;
  if (!raid || raid->remainingtimes() == remaining) return;
  raid->set_remainingtimes(remaining);
  if (m_Zhixian) m_Zhixian->RefreshZhixian();
}

void ZhixianView::ShowHomeRole() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kHubSound);
  auto store = NativeDataManager::gi();
  int role = store ? store->GetInt(NativeDataManager::RoleAtMain, 0) : 0;
  // Roles run from 1 to kHomeRoles. A value never stored reads as 0 and, like a 9, falls back to
  // role 1; the stored value itself is not corrected.
  if (role < 1 || role > kHomeRoles) {
    engine::console::Error("ZhixianView: RoleAtMain " + std::to_string(role) + " names no character, role 1 shown");
    role = 1;
  }
  if (auto& show = StagesJoins::Get().showHubRole) show(role);
  else engine::console::Warning("ZhixianView: no character model hook installed");
}

// Buttons come in groups of three: one in the middle, then a pair 350 lower at the left and right,
// with each group 700 below the last. So k = 0 is at (0, 0), k = 2 at (300, -350) and k = 4 at
// (-300, -1050).
engine::Vector3 ZhixianView::GetBtnPos(int k) {
  static constexpr float kColumnX[] = {0, -300, 300};
  const int column = k % 3;
  const float y = (column != 0 ? -350.0f : 0.0f) - 700.0f * static_cast<float>(k / 3);
  return {kColumnX[column], y, 0};
}

float ZhixianView::ContentHeight(int n) {
  // Floors toward minus infinity, remainders with the dividend's sign: n = 0 gives 1300.
  auto floorDiv = [](int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
  // Past four buttons each full group adds 700 and a begun one 400: n = 5 and n = 6 give 3000, n =
  // 7 gives 3300. Up to four, n = 1 gives 1600, n = 2 and n = 3 give 2300, n = 4 gives 2600. The
  // steps have to follow GetBtnPos if the spacing there changes.
  if (n > 4) return 2600.0f + 700.0f * floorDiv(n - 4, 3) + ((n - 4) % 3 != 0 ? 400.0f : 0.0f);
  return 1600.0f + 1000.0f * floorDiv(n - 1, 3) + ((n - 1) % 3 != 0 ? 700.0f : 0.0f);
}

void ZhixianView::CreateActivityBtns() {
  // AddNewBtn2Content takes the next place from this count and raises it, so it has to start at 0
  // on each pass. A null entry uses up its list index but no place, which leaves no gap in the
  // layout.
  btnCount = 0;
  auto registry = ActivityStateService::gi();
  if (!registry || !content) return;
  const auto list = registry->GetAllActivityInfoList();  // a copy: the registry refills its list
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]) AddNewBtn2Content(static_cast<int>(i), list[i]);
  auto size = content->sizeDelta();
  size.y = ContentHeight(btnCount);
  content->sizeDelta(size);
}

void ZhixianView::AddNewBtn2Content(int index, const std::shared_ptr<ActivityInfo>& info) {
  // Loaded for a reused button too, because CopyTimeLook needs the template to restore the
  // original look.
  auto* prefab = ResourceManager::LoadByResources<engine::GameObject>(btnPaths.front());
  // Indexing adds an empty slot for a new index, which is why the failure path below erases it.
  // `reused` must be read before the slot is filled, or a new button would count as an old one.
  auto& held = createdBtns[index];
  const bool reused = static_cast<bool>(held);
  if (!held) {
    if (!prefab) {
      engine::console::Error(std::string("ZhixianView: no button template ") + btnPaths.front());
      createdBtns.erase(index);
      return;
    }
    held = engine::Ref<engine::GameObject>(engine::Instantiate(prefab, content.get(), false));
  }
  engine::GameObject* btn = held.get();
  btn->SetActive(true);
  auto row = info->GetModel();
  if (row) {
    SetSprite(Part<engine::Image>(btn->transform(), "Icon").get(), row->Pic);
    if (auto* button = btn->GetComponent<engine::Button>(); button && !row->Pic2.empty()) {
      if (SafeResourcePath(row->Pic2)) {
        auto state = button->spriteState();
        state.pressedSprite = engine::Ref<engine::Sprite>(SpriteLoader::LoadSpriteWithFullPath(row->Pic2));
        button->spriteState(state);
      } else {
        engine::console::Error("ZhixianView: the picture path \"" + row->Pic2 + "\" is refused");
      }
    }
  }
  // The count-down and click callbacks are kept by the button and may run after the view is gone,
  // so they hold this reference and test it before use.
  engine::Ref<ZhixianView> self(this);
  if (auto timer = Part<ui::CountTimeUI>(btn->transform(), "Time/Time")) {
    // An ended count-down rebuilds the buttons once, the next frame.
    timer->StartCountTime(std::max(0.0f, info->restTime()), CallBack<>([self] {
                            if (!self || self->rebuildQueued) return;
                            self->rebuildQueued = true;
                            engine::StartRoutine(self.get(), RebuildNextFrame(self));
                          }));
  }
  // A reused button may still wear the look of the activity it showed before.
  if (reused && prefab) CopyTimeLook(*prefab->transform(), *btn->transform());
  // Runs after CopyTimeLook, which would otherwise put the template's place and colours back over
  // these.
  if (row && row->ActivityType == static_cast<int>(ActivityType::ActivityStageMap)) {
    if (auto* label = dynamic_cast<engine::RectTransform*>(btn->transform()->Find("Time")))
      label->anchoredPosition({-52, -162});
    engine::Color text, outline;
    engine::ParseHtmlColor("#FFF7E6", text);
    engine::ParseHtmlColor("#3A3F85", outline);
    for (const char* path : kTimeLabels) {
      engine::Transform* t = btn->transform()->Find(path);
      if (!t) continue;
      if (auto* label = t->gameObject()->GetComponent<engine::Text>()) label->color(text);
      if (auto* line = t->gameObject()->GetComponent<engine::Outline>()) line->effectColor(outline);
    }
  }
  if (auto* button = btn->GetComponent<engine::Button>()) {
    // A reused button still holds the click of the activity it showed before; without this, one
    // tap would act on both.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self, row, info] {
      if (self) self->OnClickActivity(row, info);
    });
  }
  // Every button is moved to the front in turn, reused ones included, so the sibling order ends up
  // as the reverse of the list order on each pass.
  btn->transform()->SetAsFirstSibling();
  const int k = btnCount;
  const engine::Vector3 at = startPos + GetBtnPos(k);
  auto* rect = dynamic_cast<engine::RectTransform*>(btn->transform());
  auto* group = btn->GetComponent<engine::CanvasGroup>();
  auto* slide = btn->GetComponent<UIPositionEffect>();
  // The first four list entries slide in from y = 600, one after another: index 0 waits 0.5 and
  // index 3 waits 0.8. Later ones are put in place at once and fade in if they have the effect.
  // The choice goes by list index while the place goes by `k`, and the two differ after a null
  // entry.
  if (index < 4) {
    if (group) group->alpha(1);
    if (slide) {
      slide->delayTime = 0.5f + 0.1f * static_cast<float>(index);
      slide->StartEffect({at.x, 600, at.z}, at, CallBack<>(), 0);
    } else if (rect) {
      rect->anchoredPosition({at.x, at.y});
    }
  } else {
    if (rect) rect->anchoredPosition({at.x, at.y});
    if (auto* fade = btn->GetComponent<UIAlphaEffect>()) {
      // Hidden before the effect starts, or the button would be visible during the delay. Without
      // a fade effect the alpha is set to 1 instead.
      if (group) group->alpha(0);
      fade->rate = 1000;
      fade->delayTime = 1;
      fade->StartEffect();
    } else if (group) {
      group->alpha(1);
    }
  }
  ++btnCount;
}

engine::Routine ZhixianView::RebuildNextFrame(engine::Ref<ZhixianView> view) {
  // The rebuild restarts the count-downs, including the one whose callback queued it, so it waits
  // until that callback has returned. The view can go away during the wait and is tested again
  // after it.
  co_await engine::NextFrame{};
  if (!view) co_return;
  // Cleared before the rebuild, so that a count-down ending during it can queue another one.
  view->rebuildQueued = false;
  view->UpdateActivityBtns();
}

void ZhixianView::UpdateActivityBtns() {
  for (auto& [index, btn] : createdBtns) {
    if (!btn) continue;
    // A slide still running would go on moving the button after it has been put aside.
    if (auto* slide = btn->GetComponent<UIPositionEffect>()) slide->StopEffect();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(btn->transform()))
      rect->anchoredPosition({startPos.x + 5000, startPos.y});
  }
  // Buttons whose index is still in the list are brought back from 5000 to the right and filled
  // anew. Those beyond a shortened list stay out there, kept in createdBtns for when the list
  // grows again.
  CreateActivityBtns();
}

void ZhixianView::OnClickActivity(std::shared_ptr<ActivitySummaryModel> row, std::shared_ptr<ActivityInfo> info) {
  if (!row || !info) return;
  // An unmet condition stops the tap only when there is a tip to show; with an empty tip the
  // activity is entered as usual.
  if (!info->HasMetConditions && !info->Tip().empty()) {
    PopupMessageManager::ShowInfo(info->Tip());
    return;
  }
  // Only stage-map and fishing activities lead anywhere; a tap on any other type ends here without
  // a message. In both cases the hub is closed from a callback, not at the tap, so it stays up
  // while the other screen is being prepared.
  if (row->ActivityType == static_cast<int>(ActivityType::ActivityStageMap)) {
    auto service = ActivityStageMapService::gi();
    if (!service) return;
    // The map replaces this opening of the hub: left meanwhile, the player does not find it opened elsewhere.
    service->RequestActivityMapData(info, CallBack<>([self = Opening<ZhixianView>(this)] {
      if (!self) return;
      ViewMgr::CloseView("ZhixianView");
      if (ViewMgr::GetView("MainView")) ViewMgr::CloseView("MainView");
      if (auto maps = StageMapManager::gi()) maps->EnterActivityStage(true);
    }));
  } else if (row->ActivityType == static_cast<int>(ActivityType::ThemeFishing)) {
    // The fishing screen replaces this opening of the hub, and only while it is shown.
    if (auto& enter = StagesJoins::Get().enterFishActivity)
      enter(info->Id, CallBack<>([] { ViewMgr::CloseView("ZhixianView"); }), this);
    else engine::console::Error("ZhixianView: no fishing activity to enter " + std::to_string(info->Id));
  }
}

}  // namespace varel::game
