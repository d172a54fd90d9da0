/*
 * Runs the screen of one exploration task: an offer to plan (status 0), a running task (1) or one
 * ready to collect (2). OnSetData copies the model and Build lays the screen out by status;
 * messages later lead to UpdateUI, which rebuilds or closes it, and to UpdateUsingCards. The
 * chosen character and cards are held in the view model and mirrored in ExploreManager, through
 * which a changed card choice comes back. Build mainly shows parts, so it relies on OnDisabled
 * having hidden those of the last opening. Starting and ending go through ExploreService, whose
 * answers close the screen.
 */
#include "game/explore/explore_process_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "config/level_walk.h"
#include "engine/base/math.h"
#include "config/tables/character_tables.h"
#include "config/tables/explore_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/nation_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "core/utils/rewards.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/explore/explore_cards.h"
#include "game/explore/explore_manager.h"
#include "game/explore/explore_service.h"
#include "game/explore/explore_view.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/ui_position_effect.h"
#include "ui/widgets/view_parts.h"
#include "config/texts.h"
#include "frame/view/opening.h"

ENGINE_REGISTER(varel::game::ui::ExploreSubTask, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::ui::ExploreProcessViewModel, varel::game::VModel) {
  using M = varel::game::ui::ExploreProcessViewModel;
  // TaskInfo is not registered beside these two; OnSetData copies it by hand.
  t.Field("CurRoleID", &M::CurRoleID);
  t.Field("CurUsingCards", &M::CurUsingCards);
}
ENGINE_REGISTER(varel::game::ui::ExploreProcessView, varel::game::View) {
  t.Field("model", &varel::game::ui::ExploreProcessView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::ExploreProcessViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

constexpr int kOfferTimeText = 261;
constexpr int kRunningTimeText = 262;
constexpr int kNextEventText = 263;
constexpr int kReplacedOfferText = 264;
constexpr int kCardCountText = 265;
constexpr const char* kCancelSound = "sound_effect_Cancel.ogg";
constexpr const char* kClickLong = "sound_effect_ClickLong.ogg";
constexpr const char* kClickShort = "sound_effect_ClickShort.ogg";
constexpr const char* kUIItemTemplate = "Prefabs/UI/Common/UIGameItem";

std::shared_ptr<TextModel> TextRow(int id) {
  auto texts = TextDB::gi();
  return texts ? texts->GetDataById(id) : nullptr;
}
std::string ProcessText(int id) { return ReturnTextById(id); }
// Fills the text's placeholder with the parameter. A missing table or row gives an empty string,
// so a label goes blank rather than showing a raw pattern.
std::string ProcessText(int id, const std::string& parm) {
  auto row = TextRow(id);
  return row ? row->ReplaceParms(parm) : std::string();
}
std::string ProcessText(int id, const std::string& first, const std::string& second) {
  auto row = TextRow(id);
  return row ? row->ReplaceParms(first, second) : std::string();
}


// A missing row is logged here once, and the callers carry on with null by leaving texts empty or
// parts untouched.
std::shared_ptr<DiscoveryModel> MissionRow(int id) {
  auto table = DiscoveryDB::gi();
  auto row = table ? table->GetDataById(id) : nullptr;
  if (!row) engine::console::Error("Discovery: no row " + std::to_string(id));
  return row;
}
std::shared_ptr<DiscoveryEventModel> EventRow(int id) {
  auto table = DiscoveryEventDB::gi();
  auto row = table ? table->GetDataById(id) : nullptr;
  if (!row) engine::console::Error("DiscoveryEvent: no row " + std::to_string(id));
  return row;
}

// Keeps the order of the list, because a drop's position decides which cell shows it. A piece that
// is not a number is logged, unless it is empty, and does not stop the rest.
std::vector<int> DropIds(const std::string& shown) {
  std::vector<int> ids;
  for (const auto& piece : engine::Split(shown, '|'))
    if (auto id = Utils::TryParseInt(piece)) ids.push_back(*id);
    else if (!piece.empty()) engine::console::Error("DiscoveryEvent: bad drop \"" + piece + "\"");
  return ids;
}

// The sub-events by `event_idx`, message order among equals.
std::vector<std::shared_ptr<ExplorationInfo_ChildInfo>> SortedChildren(const ExplorationInfo& task) {
  std::vector<std::shared_ptr<ExplorationInfo_ChildInfo>> children;
  // Copies, so that a cell can hold on to its child after the task message it came from has been
  // replaced.
  for (const auto& child : task.children()) children.push_back(std::make_shared<ExplorationInfo_ChildInfo>(child));
  std::stable_sort(children.begin(), children.end(),
                   [](const auto& a, const auto& b) { return a->event_idx() < b->event_idx(); });
  return children;
}

// Both lists are joined before the call so that the combining step sees ordinary and special drops
// together.
std::vector<ExplorationInfo_ExplorationElement> MergedDrops(const ExplorationInfo_ChildInfo& child) {
  std::vector<ExplorationInfo_ExplorationElement> all(child.items().begin(), child.items().end());
  all.insert(all.end(), child.speicals().begin(), child.speicals().end());
  return Utils::ConbineExplorationItems(all);
}

std::string ClockText(int64_t unixSeconds) {
  const DateTime at = Utils::ConvertIntDateTime(static_cast<double>(unixSeconds));
  // A time such as "08:05:09" takes 8 characters and the terminator, so 16 leaves room; snprintf
  // would cut off anything longer.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", at.Hour(), at.Minute(), at.Second());
  return buffer;
}

}  // namespace

// ---- sub-event cell

void ExploreSubTask::Init() {
  btn = gameObject()->GetComponent<engine::Button>();
  picture = parts::Part<engine::Image>(this, "Pic");
  countryIcon = parts::Part<engine::Image>(this, "Country");
  title = parts::Part<engine::Text>(this, "Title");
  level = parts::Part<engine::Text>(this, "Level");
  // The drop cells are part of the template, so their number caps how many drops a sub-event can
  // show.
  if (auto* list = parts::PartObject(this, "Drops"))
    for (int i = 0; i < list->transform()->childCount(); ++i) drops.emplace_back(list->transform()->GetChild(i)->gameObject());
  stateOver = parts::PartObject(this, "State/Over");
  stateRunning = parts::PartObject(this, "State/Running");
  over = parts::PartObject(this, "Over");
  mask = parts::PartObject(this, "Mask");
  // Wired once. The listener reads the model at the moment of the tap, so a cell that SetData has
  // refilled reports its new sub-event.
  if (btn)
    UIExtension::AddSound(btn.get(), kClickShort)->onClick.AddListener([this] {
      if (model && model->OnClick && model->Info) model->OnClick(model->Info->mission_id());
    });
}

void ExploreSubTask::OnDisabled() {
  ViewComponent::OnDisabled();
  // The mask is put back on so that a cell used again starts covered, even if CloseMask had
  // uncovered it.
  parts::Show(mask, true);
}

// Tells whether a drop gets the up mark: with kinds 1 and 7, a drop of key 7 is marked and one of
// key 3 is not.
bool ExploreSubTask::DropRaised(int dropId, const std::vector<int>& kinds) {
  const int key = ExploreManager::DropKey(dropId);
  // Key 4 names every sub-event, not a drop: nothing is raised by it.
  return key != 0 && key != 4 && std::find(kinds.begin(), kinds.end(), key) != kinds.end();
}

void ExploreSubTask::SetData(std::any value) {
  ViewComponent::SetData(value);
  auto* given = std::any_cast<std::shared_ptr<ExploreSubTaskModel>>(&value);
  if (!given || !*given || !(*given)->Info) return;
  model = *given;
  const auto& info = *model->Info;
  auto row = EventRow(info.mission_id());
  // Kinds raised by the character for this sub-event's country come first, then those of the
  // cards, which count for any country. If country 5 maps to {1} and the cards give {7}, an event
  // in country 5 gets {1, 7} and one in country 6 gets {7}.
  std::vector<int> kinds;
  if (row)
    if (auto it = model->CountryDropAdd.find(row->CountryId); it != model->CountryDropAdd.end()) kinds = it->second;
  kinds.insert(kinds.end(), model->CardDropAdd.begin(), model->CardDropAdd.end());
  if (row) {
    if (picture) picture->sprite(ResourceManager::LoadByResources<engine::Sprite>(row->Icon));
    if (countryIcon)
      countryIcon->sprite(ResourceManager::LoadByResources<engine::Sprite>(
          "Atlas/UI/Explore/Atlas1/CountryIcon" + std::to_string(row->CountryId)));
    if (title) title->text(ProcessText(row->Title));
    if (level) level->text("Lv." + std::to_string(row->Level));
  }
  // Without a table row the list is empty, which hides all the drop cells.
  const std::vector<int> ids = row ? DropIds(row->DropDisplay) : std::vector<int>{};
  for (size_t i = 0; i < drops.size(); ++i) {
    if (!drops[i]) continue;
    const bool shown = i < ids.size();
    drops[i]->SetActive(shown);
    auto* item = drops[i]->GetComponent<UIGameItem>();
    if (!shown || !item) continue;
    item->WithDropId(ids[i])->WithoutAmount()->SwitchUpFlag(DropRaised(ids[i], kinds));
  }
  // Two fields give three cases. Both 0 is a sub-event not under way, shown without a mask; 30
  // seconds left means unfinished and masked; 0 left with an end time set means finished, also
  // masked. RefreshSubTasks then uncovers the current one through CloseMask.
  const bool finished = info.remain_secs() == 0 && info.end_time() != 0;
  parts::Show(stateOver, finished);
  parts::Show(over, finished);
  parts::Show(stateRunning, !finished);
  parts::Show(mask, info.remain_secs() != 0 || info.end_time() != 0);
}

void ExploreSubTask::CloseMask() { parts::Show(mask, false); }

// ---- task screen

void ExploreProcessView::Init() {
  View::Init();
  btnBack = parts::Part<engine::Button>(this, "BtnBack");
  title = parts::Part<engine::Text>(this, "Title");
  desc = parts::Part<engine::Text>(this, "Desc");
  head = parts::Part<engine::Image>(this, "Head");
  subTaskScroll = parts::Part<engine::ScrollRect>(this, "SubTasks");
  if (auto* go = parts::PartObject(this, "SubTasks/Viewport/Content")) subTaskContent = go->rectTransform();
  cardArea = parts::PartObject(this, "Cards");
  // A missing slot still adds an empty entry, so the index in cardSlots stays equal to the number
  // in the slot's name.
  for (int i = 0; i < kMaxCardSlots; ++i) {
    const std::string path = "Cards/Slot" + std::to_string(i);
    cardSlots.emplace_back(parts::Part<ExploreCard>(this, path.c_str()));
  }
  cardCount = parts::Part<engine::Text>(this, "Cards/Count");
  rolesPanel = parts::PartObject(this, "Roles");
  if (rolesPanel) roleSnap = rolesPanel->GetComponent<TailorScrollRectSnap>();
  if (auto* go = parts::PartObject(this, "Roles/Viewport/Content")) rolePanel = go->rectTransform();
  // The carousel buttons carry the character id as their object name; this map lets
  // RefreshBottomRoleBtns find the button to bring into view.
  for (int i = 0; rolePanel && i < rolePanel->childCount(); ++i) {
    engine::GameObject* child = rolePanel->GetChild(i)->gameObject();
    if (auto id = Utils::TryParseInt(child->name())) bottomRoleBtns[*id] = child;
    else engine::console::Error("ExploreProcessView: carousel button \"" + child->name() + "\" names no character");
  }
  // Dragging the carousel takes the same path as the opening selection: both end in OnChangedRole.
  if (roleSnap) roleSnap->onFocusChanged().AddListener([this](int id) { OnChangedRole(id); });
  timeText = parts::Part<engine::Text>(this, "Time");
  nextText = parts::Part<engine::Text>(this, "Log/Next");
  logPanel = parts::PartObject(this, "Log");
  logScroll = parts::Part<engine::ScrollRect>(this, "Log/View");
  if (auto* go = parts::PartObject(this, "Log/View/Viewport/Content")) logContent = go->rectTransform();
  logEntry = parts::PartObject(this, "Log/View/Viewport/Content/Entry");
  // The entry is a pattern to clone. It stays hidden, and RefreshLogs leaves it out when it
  // gathers the lines it may reuse.
  parts::Show(logEntry, false);
  dropsPanel = parts::PartObject(this, "Drops");
  if (auto* go = parts::PartObject(this, "Drops/Content")) dropsContent = go->rectTransform();
  btnStart = parts::Part<engine::Button>(this, "BtnStart");
  btnGray = parts::PartObject(this, "BtnGray");
  // It ends the running task, so it is named apart from the ways out (the question's cancel).
  btnCancel = parts::Part<engine::Button>(this, "BtnEndTask");
  btnCollect = parts::Part<engine::Button>(this, "BtnCollect");
  confirmPanel = parts::PartObject(this, "Confirm");
  btnConfirmCancel = parts::Part<engine::Button>(this, "Confirm/BtnCancel");
  btnConfirmOk = parts::Part<engine::Button>(this, "Confirm/BtnConfirm");
  descPanel = parts::Part<engine::Button>(this, "DescPanel");
  descText = parts::Part<engine::Text>(this, "DescPanel/Text");
  descClose = parts::Part<engine::Button>(this, "DescPanel/BtnClose");
  // A button absent from the template is passed over, so the remaining ones still get their sound
  // and action.
  auto wire = [](const engine::Ref<engine::Button>& button, const char* sound, std::function<void()> action) {
    if (button) UIExtension::AddSound(button.get(), sound)->onClick.AddListener(std::move(action));
  };
  wire(btnBack, kCancelSound, [this] { Close(); });
  wire(btnStart, kClickLong, [this] { OnClickStart(); });
  // Only opens the question; the request to end the task goes out from the question's confirm
  // button.
  wire(btnCancel, kClickLong, [this] { parts::Show(confirmPanel, true); });
  wire(btnConfirmCancel, kCancelSound, [this] { parts::Show(confirmPanel, false); });
  wire(btnConfirmOk, kClickLong, [this] { OnConfirmCancel(); });
  wire(btnCollect, kClickShort, [this] { OnClickCollect(); });
  // A tap anywhere on the description puts it away; its close button says so.
  for (const auto* button : {&descPanel, &descClose})
    wire(*button, kCancelSound, [this] { parts::Show(descPanel, false); });
}

// Both listeners are registered under this object, and OnDisabled clears them by it, so a closed
// screen no longer reacts to task messages.
void ExploreProcessView::OnEnabled() {
  View::OnEnabled();
  Messenger::AddEventListener("REFRESH_EXPLORE_CARDS", this, CallBack<>([this] { UpdateUsingCards(); }));
  Messenger::AddEventListener("UPDATE_EXPLORE_TASK", this,
                              CallBack<std::shared_ptr<ExplorationInfo>>(
                                  [this](std::shared_ptr<ExplorationInfo> info) { UpdateUI(std::move(info)); }));
}

// Hides all the parts that depend on the status, because the next Build shows what its own status
// needs and does not hide everything else.
void ExploreProcessView::OnDisabled() {
  View::OnDisabled();
  parts::Show(descPanel, false);
  for (const auto& go : {confirmPanel, logPanel, dropsPanel, rolesPanel, cardArea, btnGray}) parts::Show(go, false);
  parts::Show(timeText, false);
  parts::Show(btnStart, false);
  parts::Show(btnCancel, false);
  parts::Show(btnCollect, false);
  StopCountdowns();
  // Lets the sub-event cells play their entry effect on the next opening; Build clears the flag
  // when it has finished.
  needPlayAnim = true;
  Messenger::ClearListener(this);
  // Empty values tell other users of the manager that no task screen is open.
  if (auto manager = ExploreManager::gi()) {
    manager->CurTaskDropKeys.reset();
    manager->CurTaskRoleID.reset();
  }
}

// Kills and forgets both countdowns, so a second call finds nothing to do.
void ExploreProcessView::StopCountdowns() {
  for (auto* countdown : {&timeCountdown, &nextCountdown}) {
    if (*countdown) (*countdown)->Kill();
    countdown->reset();
  }
}

// Runs a number from the given seconds down to 0 over that many seconds, so it falls by one a
// second: 90 reaches 0 after 90. The text shows whole seconds, cut off rather than rounded, so
// 59.9 reads as 59.
engine::TweenRef ExploreProcessView::CountDown(engine::Text* text, int seconds, int format, bool hideAtEnd) {
  // Shared ownership keeps the number alive for both lambdas, which run long after this method has
  // returned.
  auto remaining = std::make_shared<float>(static_cast<float>(seconds));
  engine::Ref<engine::Text> shown(text);
  auto tween = engine::Tweens::To<float>(
      this, [remaining] { return *remaining; },
      [remaining, shown, format](float value) {
        *remaining = value;
        if (shown) shown->text(ProcessText(format, Utils::SecondsToDateFormat(engine::mathf::TruncToInt(value))));
      },
      0.0f, static_cast<float>(seconds));
  // The task's clock: a pause of the game does not stop it.
  tween->SetEase(engine::Ease::Linear).SetUpdate(true);
  // Used for the next-event line, which disappears at zero; the task's own time line stays.
  if (hideAtEnd) tween->OnComplete([shown] {
    if (shown) shown->gameObject()->SetActive(false);
  });
  return tween;
}

void ExploreProcessView::OnSetData(std::any value) {
  auto given = DataAs<ExploreProcessViewModel>(value);
  model = VModel::CopyData<ExploreProcessViewModel>(this, value);
  if (!model) return;
  // A copy of its own, so that a later change to the caller's task does not alter what this screen
  // shows between builds.
  if (given && given->TaskInfo) model->TaskInfo = std::make_shared<ExplorationInfo>(*given->TaskInfo);
  Build();
}

void ExploreProcessView::Build() {
  // Build also runs again from UpdateUI. A countdown left from the earlier pass would go on
  // writing into the same text as the new one.
  StopCountdowns();
  if (!model || !model->TaskInfo) return;
  const ExplorationInfo& task = *model->TaskInfo;
  auto row = MissionRow(task.mission_id());
  if (title) title->text(row ? ProcessText(row->Title) : std::string());
  if (desc) desc->text(row ? ProcessText(row->Desc) : std::string());
  // Filled from the task first, since RefreshSubTasks takes these cards to work out which drops
  // are raised.
  model->CurUsingCards.assign(task.skill_cards().begin(), task.skill_cards().end());
  if (auto manager = ExploreManager::gi()) manager->SetCurTaskDropKeys(task);
  RefreshSubTasks(task.character_id(), model->CurUsingCards);
  if (task.status() == 0) {
    parts::Show(cardArea, true);
    // The order matters. This call stores the task's cards in the manager; the next ends in
    // OnChangedRole, which reads the cards back from there and would otherwise pick up an earlier
    // choice.
    RefreshUsingCards(true);
    RefreshBottomRoleBtns();
    parts::Show(timeText, true);
    // Gives the text a value at once; the countdown then replaces it with the worded form.
    if (timeText) timeText->text(Utils::SecondsToDateFormat(task.refresh_secs()));
    timeCountdown = CountDown(timeText.get(), task.refresh_secs(), kOfferTimeText, false);
    parts::Show(btnStart, true);
  } else if (task.status() == 1 || task.status() == 2) {
    OnChangedRole(task.character_id());
    parts::Show(logPanel, true);
    RefreshLogs();
    parts::Show(dropsPanel, true);
    RefreshDrops();
    const bool running = task.status() == 1;
    parts::Show(timeText, running);
    parts::Show(btnCancel, running);
    if (running) {
      if (timeText) timeText->text(Utils::SecondsToDateFormat(task.finsh_secs()));
      timeCountdown = CountDown(timeText.get(), task.finsh_secs(), kRunningTimeText, false);
    }
    parts::Show(btnCollect, !running);
    // Undoes what OnChangedRole may have shown above: the button marks a busy character while
    // planning, and here the task has already been started.
    parts::Show(btnGray, false);
  }
  // Later refreshes, such as a change of card or character, redraw the cells without replaying
  // their entry effect.
  needPlayAnim = false;
}

// Takes a task message while the screen is open. Messages about another index are ignored; an
// offer whose refresh time changed has been replaced, so the screen says so and closes; a running
// task that moves on or finishes is rebuilt. Other changes are left alone.
void ExploreProcessView::UpdateUI(std::shared_ptr<ExplorationInfo> newInfo) {
  if (!newInfo || !model || !model->TaskInfo) return;
  const ExplorationInfo& shown = *model->TaskInfo;
  engine::console::Warning(std::to_string(newInfo->index()) + "==UpdateUI==" + std::to_string(shown.index()));
  if (newInfo->index() != shown.index()) return;
  if (shown.status() == 0 && newInfo->status() == 0 && shown.refresh_time() != newInfo->refresh_time()) {
    PopupMessageManager::ShowInfo(kReplacedOfferText);
    Close();
    return;
  }
  if (shown.status() == 1 && (newInfo->status() == 1 || newInfo->status() == 2)) {
    // The reference taken above points into the task being replaced here, so it must not be read
    // after this line.
    model->TaskInfo = std::make_shared<ExplorationInfo>(*newInfo);
    Build();
  }
}

void ExploreProcessView::UpdateUsingCards() {
  // Comes first because it brings the manager's card choice into CurUsingCards, which the
  // sub-event refresh then uses.
  RefreshUsingCards(false);
  if (model) RefreshSubTasks(model->CurRoleID, model->CurUsingCards);
}

// Shows the characters who can battle, hands them to the carousel and picks one. A character
// already set in the task wins over a free one found here.
void ExploreProcessView::RefreshBottomRoleBtns() {
  if (!model || !model->TaskInfo) return;
  auto characters = CharacterService::gi();
  auto service = ExploreService::gi();
  auto busy = [&](int id) { return service && service->DoingTaskRoles.count(id) != 0; };
  // Character 2 is the fallback when no shown character is free.
  int selection = 2;
  std::vector<std::pair<int, engine::GameObject*>> shown;
  if (rolePanel) {
    for (int i = 0; i < rolePanel->childCount(); ++i) {
      engine::GameObject* button = rolePanel->GetChild(i)->gameObject();
      auto id = Utils::TryParseInt(button->name());
      // A button whose name is not a number has no id and is therefore hidden.
      const bool canBattle = id && characters && characters->RoleCanBattle(*id);
      button->SetActive(canBattle);
      if (auto* doing = button->transform()->Find("Mask/Doing")) doing->gameObject()->SetActive(id && busy(*id));
      if (!canBattle) continue;
      shown.emplace_back(*id, button);
      if (selection == 2 && !busy(*id)) selection = *id;
    }
  }
  // The carousel gets its buttons by ascending id, whatever their order in the panel.
  std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (roleSnap) {
    roleSnap->bttn.clear();
    for (const auto& entry : shown) roleSnap->bttn.emplace_back(entry.second);
    roleSnap->refreshGapCount = shown.size() > 6 ? 3 : 0;
  }
  parts::Show(rolesPanel, true);
  if (model->TaskInfo->character_id() != 0) selection = model->TaskInfo->character_id();
  auto it = bottomRoleBtns.find(selection);
  // Moves the panel the opposite way to the button's own offset: a button at x 320 sets the panel
  // to x -320, and y is kept.
  if (rolePanel && it != bottomRoleBtns.end() && it->second && it->second->rectTransform())
    rolePanel->anchoredPosition({-it->second->rectTransform()->anchoredPosition().x, rolePanel->anchoredPosition().y});
  else if (it == bottomRoleBtns.end())
    engine::console::Error("ExploreProcessView: no carousel button for character " + std::to_string(selection));
  // Called directly, so the cells and cards match the selection whether or not the carousel
  // reports a change of focus.
  OnChangedRole(selection);
}

void ExploreProcessView::OnChangedRole(int roleId) {
  if (!model || !model->TaskInfo) return;
  // Has to be set before the refreshes below: RefreshUsingCards compares each card's RoleId with
  // it. The manager gets the same id for the card choice.
  model->CurRoleID = roleId;
  if (auto manager = ExploreManager::gi()) manager->CurTaskRoleID = roleId;
  auto service = ExploreService::gi();
  // Covers the start of a task with a character who is already out on one.
  parts::Show(btnGray, service && service->DoingTaskRoles.count(roleId) != 0);
  if (head)
    if (auto row = MissionRow(model->TaskInfo->mission_id())) {
      head->sprite(ResourceManager::LoadByResources<engine::Sprite>(row->HalfIcon));
      head->SetNativeSize();
    }
  RefreshSubTasks(roleId, model->CurUsingCards);
  RefreshUsingCards(false);
}

// With isInit the cards come from the task itself, otherwise from the manager, where the card
// choice leaves them. Either way the result goes to both the model and the manager, so the two
// agree afterwards.
void ExploreProcessView::RefreshUsingCards(bool isInit) {
  if (!model || !model->TaskInfo) return;
  const ExplorationInfo& task = *model->TaskInfo;
  auto manager = ExploreManager::gi();
  std::vector<int> cards;
  if (isInit) cards.assign(task.skill_cards().begin(), task.skill_cards().end());
  else if (manager) cards = manager->CurTaskCards;
  model->CurUsingCards = cards;
  auto row = MissionRow(task.mission_id());
  const int maximum = row ? row->SkillCardNum : 0;
  if (manager) {
    manager->MacCardCount = maximum;
    manager->RefreshTaskCards(cards);
  }
  auto skills = DiscoverySkillDB::gi();
  for (size_t i = 0; i < cardSlots.size(); ++i) {
    ExploreCard* slot = cardSlots[i].get();
    if (!slot) continue;
    // With SkillCardNum 3 and two cards, slots 0 and 1 hold cards, slot 2 is shown empty, later
    // slots are hidden, and the count reads "2/3".
    const bool shown = static_cast<int>(i) < maximum;
    slot->gameObject()->SetActive(shown);
    if (!shown) continue;
    auto form = std::make_shared<ExploreCardModel>();
    form->UIType = ExploereCardUIType::Process;
    // Cards can be exchanged while the task is still an offer, not once it has started.
    form->canChange = task.status() == 0;
    if (i < cards.size()) {
      form->Cfg = skills ? skills->GetDataById(cards[i]) : nullptr;
      if (!form->Cfg) engine::console::Error("DiscoverySkill: no card " + std::to_string(cards[i]));
      // A card with RoleId 0 suits any character; one with RoleId 5 counts only while character 5
      // is selected.
      form->isDropUp = form->Cfg && (form->Cfg->RoleId == 0 || form->Cfg->RoleId == model->CurRoleID);
    }
    slot->SetData(form);
  }
  if (cardCount)
    cardCount->text(ProcessText(kCardCountText) + " " + std::to_string(cards.size()) + "/" + std::to_string(maximum));
}

// Rebuilds the sub-event cells for a character and a set of cards. The raised kinds are worked out
// once into a pattern model, which each cell then gets as a copy.
void ExploreProcessView::RefreshSubTasks(int roleId, const std::vector<int>& cards) {
  if (!model || !model->TaskInfo || !subTaskContent) return;
  auto cell = std::make_shared<ExploreSubTaskModel>();
  auto skills = DiscoverySkillDB::gi();
  for (int id : cards)
    if (auto row = skills ? skills->GetDataById(id) : nullptr) cell->CardDropAdd.push_back(row->SkillType);
  if (roleId != 0)
    if (auto roles = DiscoveryRoleDB::gi())
      if (auto row = roles->GetDataById(roleId))
        for (const auto& pair : engine::Split(row->ReputationEffect, '|')) {
          auto parts = engine::Split(pair, '_');
          if (auto country = parts.empty() ? std::nullopt : Utils::TryParseInt(parts[0]))
            cell->CountryDropAdd[*country] = {1};
          else if (!pair.empty())
            engine::console::Error("DiscoveryRole " + std::to_string(roleId) + ": bad effect \"" + pair + "\"");
        }
  const auto children = SortedChildren(*model->TaskInfo);
  auto* prefab = ResourceManager::LoadByResources<engine::GameObject>(ExploreSubTask::kTemplate);
  // A missing template is an error only when there are sub-events to show.
  if (!prefab && !children.empty()) {
    engine::console::Error(std::string("ExploreProcessView: no template ") + ExploreSubTask::kTemplate);
    return;
  }
  auto cells = ScrollViewUtil::CreatePrefab<ExploreSubTask>(subTaskScroll.get(), subTaskContent.get(), prefab,
                                                            static_cast<int>(children.size()));
  // Set before the placing at the end of this method, so the current sub-event's position has the
  // last word.
  if (subTaskScroll) subTaskScroll->verticalNormalizedPosition(0);
  // The cells keep the tap action, so it holds a reference it can test rather than the bare
  // pointer.
  engine::Ref<ExploreProcessView> self(this);
  for (size_t i = 0; i < cells.size() && i < children.size(); ++i) {
    ExploreSubTask* sub = cells[i];
    if (needPlayAnim)
      if (auto* effect = sub->gameObject()->GetComponent<UIPositionEffect>()) {
        // Staggers the entry: the first cell starts at once, the third after 0.2 seconds.
        effect->delayTime = static_cast<float>(i) * 0.1f;
        effect->StartEffect();
      }
    // Each cell needs a model of its own, as Info differs; with one shared model all cells would
    // end up pointing to the last sub-event.
    auto data = std::make_shared<ExploreSubTaskModel>(*cell);
    data->Info = children[i];
    data->OnClick = [self](int id) {
      if (self) self->OpenDescPanel(id);
    };
    sub->SetData(data);
  }
  // Laid out first, so the current cell's place is final.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(subTaskContent.get());
  for (size_t i = 0; i < cells.size() && i < children.size(); ++i) {
    // The first sub-event with time left is the current one. It is uncovered here, after SetData
    // has put its mask on, and the content is shifted to it: a cell at y -240 puts the content at
    // y 240.
    if (children[i]->remain_secs() == 0) continue;
    cells[i]->CloseMask();
    if (auto* rect = cells[i]->gameObject()->rectTransform())
      subTaskContent->anchoredPosition({0, -rect->anchoredPosition().y});
    break;
  }
}

// Lists drops as name and total, with the extra part in brackets: 5 plus 2 extra reads as the name
// followed by "x7(+2)". Type 1 takes its name from the items, type 14 from the countries, others
// from the resource kinds.
std::string ExploreProcessView::DropText(const std::vector<ExplorationInfo_ExplorationElement>& merged) {
  std::string text;
  for (const auto& element : merged) {
    std::string name;
    const int type = static_cast<int>(element.etype());
    if (type == 1) {
      auto items = ItemDB::gi();
      auto row = items ? items->GetDataById(element.nid()) : nullptr;
      if (row) name = ProcessText(row->Name);
    } else if (type == 14) {
      auto countries = CountryDB::gi();
      auto row = countries ? countries->GetDataById(element.nid()) : nullptr;
      if (row) name = ProcessText(row->ExpName);
    } else {
      auto kinds = ResourceEnumDB::gi();
      auto row = kinds ? kinds->GetDataById(type) : nullptr;
      if (row) name = ProcessText(row->Name);
    }
    if (!text.empty()) text += "、";
    // Widened to 64 bits before adding, so two large counts do not overflow.
    text += name + "x" + std::to_string(int64_t{element.ncount()} + element.nextracount());
    if (element.nextracount() > 0) text += "(+" + std::to_string(element.nextracount()) + ")";
  }
  return text;
}

// Writes one line for each finished sub-event, then starts the countdown to the next one from the
// time the unfinished ones leave over.
void ExploreProcessView::RefreshLogs() {
  if (!model || !model->TaskInfo || !logContent) return;
  const ExplorationInfo& task = *model->TaskInfo;
  std::string roleName;
  if (auto roles = RoleDB::gi())
    if (auto row = roles->GetDataById(task.character_id())) roleName = ProcessText(row->ShortName);
  struct Line {
    std::string time, text;
    bool special;
  };
  std::vector<Line> lines;
  int64_t after = -1;  // a sum of a server's seconds
  for (const auto& child : SortedChildren(task)) {
    if (child->remain_secs() != 0) {
      // The first unfinished sub-event adds nothing, the later ones add their full time. With 30,
      // 60 and 60 seconds left and 150 for the whole task, the sum goes 0, 60, 120, and 150 - 120
      // leaves 30 until the next event.
      after = after == -1 ? 0 : after + child->remain_secs();
      continue;
    }
    auto row = EventRow(child->mission_id());
    Line line;
    line.time = ClockText(child->end_time());
    line.special = child->speicals_size() > 0;
    line.text = row ? ProcessText(row->SpecialText, "<color=#fafafa>" + roleName + "</color>",
                                  "<color=#fafafa>" + DropText(MergedDrops(*child)) + "</color>")
                    : std::string();
    // Special lines start with three ideographic spaces; the Spe part is switched on for the same
    // lines.
    if (line.special) line.text = "\u3000\u3000\u3000" + line.text;
    lines.push_back(std::move(line));
  }
  // Entries past the template: one per line, reused.
  std::vector<engine::GameObject*> entries;
  for (int i = 0; i < logContent->childCount(); ++i) {
    engine::GameObject* child = logContent->GetChild(i)->gameObject();
    if (child != logEntry.get()) entries.push_back(child);
  }
  // Runs over the longer of the two lists: with 5 entries and 2 lines the last three are hidden,
  // with 2 entries and 5 lines three are cloned.
  for (size_t i = 0; i < std::max(entries.size(), lines.size()); ++i) {
    if (i >= lines.size()) {
      entries[i]->SetActive(false);
      continue;
    }
    if (i >= entries.size()) {
      // Without a template nothing can be cloned, but the lines that found an entry are already
      // written.
      if (!logEntry) break;
      entries.push_back(engine::Instantiate(logEntry.get(), logContent.get()));
    }
    engine::GameObject* entry = entries[i];
    entry->SetActive(true);
    if (auto* t = entry->transform()->Find("Time"))
      if (auto* text = t->gameObject()->GetComponent<engine::Text>()) text->text(lines[i].time);
    if (auto* spe = entry->transform()->Find("Spe")) spe->gameObject()->SetActive(lines[i].special);
    if (auto* t = entry->transform()->Find("Text"))
      if (auto* text = t->gameObject()->GetComponent<engine::Text>()) {
        text->text(lines[i].text);
        const float* rgb = lines[i].special ? kSpecialColor : kNormalColor;
        text->color(engine::Color(rgb[0], rgb[1], rgb[2], 1));
      }
  }
  // The new texts change the height, so the layout is brought up to date before the scroll
  // position is set.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(logContent.get());
  if (logScroll) logScroll->verticalNormalizedPosition(0);
  // The -1 that stands for no unfinished sub-event is raised to 0, so it does not add a second.
  const int next = level_walk::ToInt(task.finsh_secs() - std::max<int64_t>(after, 0));
  if (nextCountdown) nextCountdown->Kill();
  nextCountdown.reset();
  if (next < 1) {
    parts::Show(nextText, false);
    return;
  }
  parts::Show(nextText, true);
  // Written at once, so the line does not show an old time until the countdown's first step.
  if (nextText) nextText->text(ProcessText(kNextEventText, Utils::SecondsToDateFormat(next)));
  nextCountdown = CountDown(nextText.get(), next, kNextEventText, true);
}

// Adds up the rewards gathered so far: sub-events with time left are skipped.
void ExploreProcessView::RefreshDrops() {
  if (!model || !model->TaskInfo || !dropsContent) return;
  std::vector<PTGameElement> gathered;
  for (const auto& child : model->TaskInfo->children()) {
    if (child.remain_secs() != 0) continue;
    for (const auto& element : MergedDrops(child)) {
      PTGameElement& out = gathered.emplace_back();
      out.set_etype(element.etype());
      out.set_nid(element.nid());
      // The extra amount goes into the one number, unlike in the log, where it is also named
      // apart: 5 and 2 extra show as 7.
      out.set_ncount(level_walk::ToInt(int64_t{element.ncount()} + element.nextracount()));
    }
  }
  const auto resources = Resource::GetResource(gathered);
  auto* prefab = ResourceManager::LoadByResources<engine::GameObject>(kUIItemTemplate);
  if (!prefab && !resources.empty()) {
    engine::console::Error(std::string("ExploreProcessView: no template ") + kUIItemTemplate);
    return;
  }
  auto items = ScrollViewUtil::CreatePrefab<UIGameItem>(nullptr, dropsContent.get(), prefab,
                                                        static_cast<int>(resources.size()));
  for (size_t i = 0; i < items.size() && i < resources.size(); ++i)
    if (resources[i]) items[i]->WithResource(*resources[i])->WithAmount();
}

// The panel opens even when the row is missing, with an empty text instead of the previous
// sub-event's.
void ExploreProcessView::OpenDescPanel(int eventId) {
  auto row = EventRow(eventId);
  if (descText) descText->text(row ? ProcessText(row->Desc) : std::string());
  parts::Show(descPanel, true);
}

void ExploreProcessView::OnClickStart() {
  auto service = ExploreService::gi();
  auto manager = ExploreManager::gi();
  if (!service || !model || !model->TaskInfo) return;
  // Kept by value for the answer, which can arrive when the model holds another task or the screen
  // is gone.
  const int index = model->TaskInfo->index();
  Opening<ExploreProcessView> self = this;
  // The refresh time goes along with the index to name the offer as shown here; result 3 is
  // answered with the same message as an offer replaced while the screen was open.
  service->StartTask(index, model->TaskInfo->refresh_time(), model->CurRoleID,
                     manager ? manager->CurTaskCards : std::vector<int>{}, CallBack<int>([self, index](int result) {
                       if (result == 3) PopupMessageManager::ShowInfo(kReplacedOfferText);
                       // Left (or opened again for another task) meanwhile: the map and that opening stay.
                       if (!self) return;
                       // Moves the map to this task before closing, whatever the result was.
                       if (auto* map = ViewMgr::GetView<ExploreView>()) map->SetMapPos2MapItem(index);
                       self->Close();
                     }));
}

void ExploreProcessView::EndTask(int endType) {
  auto service = ExploreService::gi();
  if (!service || !model || !model->TaskInfo) return;
  Opening<ExploreProcessView> self = this;
  service->EndTask(model->TaskInfo->index(), endType,
                   CallBack<std::vector<PTGameElement>>([self](std::vector<PTGameElement> rewards) {
                     // The rewards are shown even if the screen was left in the meantime; only the
                     // closing depends on it still being the same opening.
                     PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(rewards)});
                     if (self) self->Close();
                   }));
}

// End type 1 breaks off a running task after the question; type 2 below collects a finished one.
void ExploreProcessView::OnConfirmCancel() { EndTask(1); }
void ExploreProcessView::OnClickCollect() { EndTask(2); }

}  // namespace varel::game::ui
