/*
 * Fills the exploration screen from a list of task records and keeps it current while it is open.
 * OnSetData builds a list cell per task and passes a copy of the record to UpdateTask, which also
 * handles UPDATE_EXPLORE_TASK. UpdateTask gives one shared record to the cell and to the map
 * marker chosen for the task. The cell's countdown writes the time left into that record, while
 * the marker's countdown changes just its own text. The task's status picks the parts shown, and
 * hiding a marker makes it forget the status it last had.
 */
#include "game/explore/explore_view.h"

#include <algorithm>
#include <string>

#include "config/tables/explore_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/text_utils.h"
#include "core/utils/cells.h"
#include "core/utils/time_text.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/activities/public_opinion_view.h"
#include "game/explore/explore_info_view.h"
#include "game/explore/explore_process_view.h"
#include "game/explore/explore_service.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_extension.h"
#include "ui/widgets/ui_position_effect.h"
#include "ui/widgets/view_parts.h"
#include "config/texts.h"

// No fields are registered, so a reflected copy leaves Tasks behind; ExploreView::OnSetData has to
// assign it by hand.
ENGINE_REGISTER(varel::game::ExploreViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::ExploreTask, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::ui::ExploreMapItem, varel::game::ViewComponent) {}
ENGINE_REGISTER(varel::game::ui::ExploreView, varel::game::View) {
  t.Field("model", &varel::game::ui::ExploreView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::ui::ExploreViewController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

constexpr const char* kViewClick = "sound_effect_ClickLong.ogg";
constexpr const char* kViewBack = "sound_effect_Cancel.ogg";
constexpr const char* kStartSound = "Explore/sound_effect_ExploreTaskStart.ogg";

// Logs and returns null when the table or the row is missing, so callers test the row before they
// read it.
std::shared_ptr<DiscoveryModel> MissionOf(const ExplorationInfo& task) {
  auto table = DiscoveryDB::gi();
  auto row = table ? table->GetDataById(task.mission_id()) : nullptr;
  if (!row) engine::console::Error("Discovery: no row " + std::to_string(task.mission_id()));
  return row;
}

// Resources are named without their extension: the loader tries the picture kinds' own.
engine::Sprite* Picture(const std::string& pathWithoutExtension) {
  return ResourceManager::LoadByResources<engine::Sprite>(pathWithoutExtension);
}

// The offer's remaining hold time as a share of the whole; 0 without a hold time.
float HoldShare(int seconds, const std::shared_ptr<DiscoveryModel>& row) {
  // HoldTime is multiplied by 60 to match the seconds: a HoldTime of 30 gives a whole of 1800, and
  // 900 seconds left give 0.5.
  const int whole = row ? row->HoldTime * 60 : 0;
  return whole > 0 ? static_cast<float>(seconds) / static_cast<float>(whole) : 0.0f;
}

// A missing button is skipped, so a layout without it still gets through Init.
void Wire(engine::Button* button, const char* sound, std::function<void()> action) {
  if (button) UIExtension::AddSound(button, sound)->onClick.AddListener(std::move(action));
}

// Opens the task screen on the record (the screen takes its own copy).
void OpenTask(const std::shared_ptr<ExplorationInfo>& task) {
  auto model = VModel::New<ExploreProcessViewModel>();
  model->TaskInfo = task;
  ViewMgr::ShowView<ExploreProcessView>(std::any(model));
}

// Tweens a shared float from `seconds` to 0 in as many seconds, so it falls by one per second. The
// float lives in a shared_ptr because both lambdas need it after this function has returned. The
// caller keeps the returned tween to be able to kill it.
engine::TweenRef Count(engine::Object* owner, int seconds, std::function<void(int)> step) {
  auto remaining = std::make_shared<float>(static_cast<float>(seconds));
  auto tween = engine::Tweens::To<float>(
      owner, [remaining] { return *remaining; },
      [remaining, step = std::move(step)](float value) {
        *remaining = value;
        // Truncation shows 59.9 seconds left as 59. The step runs on each value the tween sets, so
        // it may get the same whole second many times.
        step(engine::mathf::TruncToInt(value));  // a server's INT_MAX seconds is 2^31 as a float
      },
      0.0f, static_cast<float>(std::max(seconds, 0)));
  // The tasks' clock: a paused game does not stop it.
  tween->SetEase(engine::Ease::Linear).SetUpdate(true);
  return tween;
}

}  // namespace

// ---- task cell

void ExploreTask::Init() {
  engine::Transform* root = transform();
  const std::string who = gameObject()->name();
  head = parts::Part<engine::Image>(root, "Head/Mask/Icon", who);
  noHead = parts::ObjectAt(root, "NoHead");
  title = parts::Part<engine::Text>(root, "Title", who);
  timeBg = parts::ObjectAt(root, "TimeBg");
  time = parts::Part<engine::Text>(root, "TimeBg/Time", who);
  over = parts::ObjectAt(root, "Over");
  ring = parts::Part<engine::Image>(root, "ResetRate", who);
  redDot = parts::ObjectAt(root, "RedDot");
  showEff = gameObject()->GetComponent<UIPositionEffect>();
  // The callbacks hold a Ref and test it before use; a raw `this` would leave them nothing to test
  // once the cell is gone.
  engine::Ref<ExploreTask> self(this);
  Wire(gameObject()->GetComponent<engine::Button>(), kViewClick, [self] {
    if (self) self->OnClick();
  });
  // The event's flag is ignored: the dot is worked out again from the record this cell holds.
  // Before the first SetData there is no record and nothing changes.
  Messenger::AddEventListener("SWITCH_EXPLORE_RED_DOT", this, CallBack<bool>([self](bool) {
                                auto service = ExploreService::gi();
                                if (self && self->model && service)
                                  parts::Show(self->redDot, service->TaskHasRedDot(*self->model));
                              }));
}

void ExploreTask::DestroyHandler() { StopCountdown(); }

void ExploreTask::StopCountdown() {
  if (countdown) countdown->Kill();
  countdown.reset();
}

// The old count is killed first; otherwise two counts would write different times into the cell's
// parts.
void ExploreTask::CountDown(int seconds, std::function<void(int)> step) {
  StopCountdown();
  countdown = Count(this, seconds, std::move(step));
}

// Resets the cell to a bare state, then shows the parts of the record's status and starts the
// countdown that status needs. A value of another type, or a null record, leaves the cell as it
// was.
void ExploreTask::SetData(std::any value) {
  ViewComponent::SetData(value);
  // The pointer form of any_cast gives null on a wrong type instead of throwing.
  auto* given = std::any_cast<std::shared_ptr<ExplorationInfo>>(&value);
  if (!given || !*given) return;
  model = *given;
  // Stopped here for every status, since finished and unknown ones start no count of their own and
  // the previous one would go on drawing over them.
  StopCountdown();
  // Takes back the half transparency that status 2 leaves on the picture of a reused cell.
  if (head) head->color(engine::Color::white());
  parts::Show(head, false);
  for (engine::GameObject* part : {noHead.get(), timeBg.get(), over.get(), redDot.get()}) parts::Show(part, false);
  parts::Show(time, false);
  parts::Show(ring, false);
  auto row = MissionOf(*model);
  const std::string name = row ? ReturnTextById(row->Title) : std::string();
  auto service = ExploreService::gi();
  auto showHead = [&] {
    if (!head) return;
    if (row) head->sprite(Picture(row->Icon));
    parts::Show(head, true);
  };
  // The steps below capture the record and not the cell, so a count writes to the record it was
  // started for even after `model` points to another.
  std::shared_ptr<ExplorationInfo> record = model;
  engine::Ref<engine::Image> fill = ring;
  engine::Ref<engine::Text> titleText = title;
  switch (model->status()) {
    // An offer: the ring empties as refresh_secs runs down, and the service decides on the red
    // dot.
    case 0:
      if (title) TextExtension::SetTextWithEllipsis(title.get(), name);
      parts::Show(redDot, service && service->TaskHasRedDot(*model));
      showHead();
      parts::Show(ring, true);
      if (ring) ring->fillAmount(HoldShare(model->refresh_secs(), row));
      CountDown(model->refresh_secs(), [record, fill, row](int left) {
        // OnClick hands this same record to the task screen, which therefore opens with the time
        // left now and not the time at which the cell was filled.
        record->set_refresh_secs(left);
        if (fill) fill->fillAmount(HoldShare(left, row));
      });
      break;
    // A task under way: the clock runs on finsh_secs and the ring stays hidden.
    case 1: {
      if (title) TextExtension::SetTextWithEllipsis(title.get(), name);
      showHead();
      parts::Show(timeBg, true);
      parts::Show(time, true);
      if (time) time->text(Utils::SecondsToDateFormat(model->finsh_secs()));
      engine::Ref<engine::Text> clock = time;
      CountDown(model->finsh_secs(), [record, clock](int left) {
        record->set_finsh_secs(left);
        if (clock) clock->text(Utils::SecondsToDateFormat(left));
      });
      break;
    }
    // A finished task: the dot is shown without asking the service, the picture is dimmed under
    // the `over` mark, and no count runs.
    case 2:
      if (title) TextExtension::SetTextWithEllipsis(title.get(), name);
      parts::Show(redDot, true);
      showHead();
      if (head) head->color(engine::Color(1, 1, 1, 0.5f));
      parts::Show(over, true);
      break;
    // A closed place: it has no picture, and its title is the time left followed by a fixed text,
    // rewritten at each step.
    case 3: {
      const std::string after = ReturnTextById(kClosedText);
      if (title) title->text(Utils::SecondsToDateFormat(model->refresh_secs()) + after);
      parts::Show(noHead, true);
      parts::Show(ring, true);
      if (ring) ring->fillAmount(HoldShare(model->refresh_secs(), row));
      CountDown(model->refresh_secs(), [record, fill, row, titleText, after](int left) {
        record->set_refresh_secs(left);
        if (fill) fill->fillAmount(HoldShare(left, row));
        if (titleText) titleText->text(Utils::SecondsToDateFormat(left) + after);
      });
      break;
    }
    // An unknown status keeps the parts hidden above hidden; the title keeps its last text.
    default:
      break;
  }
}

void ExploreTask::OnClick() {
  // A closed place has no task to open.
  if (!model || model->status() == 3) return;
  OpenTask(model);
  if (auto service = ExploreService::gi()) {
    // The check is saved before the dot is asked for again, so that the answer can take it into
    // account.
    service->SaveTaskChecked(*model);
    parts::Show(redDot, service->TaskHasRedDot(*model));
  }
}

// ---- map marker

std::string ExploreMapItem::SkeletonDataName(int characterId) {
  // Character 5 gives "Role5/role5_SkeletonData".
  const std::string id = std::to_string(characterId);
  return "Role" + id + "/role" + id + "_SkeletonData";
}

void ExploreMapItem::Init() {
  engine::Transform* root = transform();
  const std::string who = gameObject()->name();
  task = parts::ObjectAt(root, "Task");
  taskEffect = parts::Part<UIPositionEffect>(root, "Task", who);
  taskGroup = parts::Part<engine::CanvasGroup>(root, "Task", who);
  taskHead = parts::Part<engine::Image>(root, "Task/Head", who);
  anim = parts::ObjectAt(root, "Anim");
  figure = parts::Part<engine::SkeletonAnimation>(root, "Anim/Role", who);
  timeBg = parts::ObjectAt(root, "Anim/TimeBg");
  time = parts::Part<engine::Text>(root, "Anim/TimeBg/Time", who);
  startEff = parts::ObjectAt(root, "Anim/StartEff");
  engine::Ref<ExploreMapItem> self(this);
  // The badge and the figure share this action, as status decides which of the two is visible.
  auto open = [self] {
    if (self && self->model) OpenTask(self->model);
  };
  Wire(parts::At<engine::Button>(root, "Task"), kViewClick, open);
  Wire(parts::At<engine::Button>(root, "Anim/Role"), kViewClick, open);
  if (taskEffect)
    taskEffect->DelayOverEvent.AddListener([self] {
      if (self && self->taskGroup) self->taskGroup->alpha(1);
    });
  if (figure)
    figure->completed += [self](const engine::SkeletonAnimation::TrackEntry& entry) {
      if (self) self->OnAnimationComplete(entry.name);
    };
}

// Dropping the model makes the next SetData see no previous status, so a marker shown again for a
// running task goes straight to its work loop instead of repeating the start scene.
void ExploreMapItem::OnDisabled() {
  ViewComponent::OnDisabled();
  model.reset();
  parts::Show(startEff, false);
  if (taskGroup) taskGroup->alpha(0);
  StopCountdown();
}

void ExploreMapItem::StopCountdown() {
  if (countdown) countdown->Kill();
  countdown.reset();
}

void ExploreMapItem::Play(const std::string& name, bool looping) {
  if (!figure) return;
  // An animation the data lacks is logged and the marker goes on without it; the error does not
  // reach SetData or the completion callback.
  try {
    figure->SetAnimation(0, name, looping);
  } catch (const engine::SkeletonAnimationError& e) {
    engine::console::Error("ExploreMapItem " + skeletonData + ": " + e.what());
  }
}

// Shows the offer's badge or the character, according to status. What a running task plays depends
// also on the status this marker showed before.
void ExploreMapItem::SetData(std::any value) {
  ViewComponent::SetData(value);
  auto* given = std::any_cast<std::shared_ptr<ExplorationInfo>>(&value);
  if (!given || !*given) return;
  // Must be read before `model` is replaced below; -1 stands for a marker that held no record.
  const int previous = model ? model->status() : -1;
  StopCountdown();
  model = *given;
  const int status = model->status();
  if (status == 0) {
    parts::Show(task, true);
    parts::Show(anim, false);
    if (auto row = MissionOf(*model); row && taskHead) taskHead->sprite(Picture(row->Icon));
    if (taskEffect) {
      // Badges appear one after another: index 0 waits 0.3 seconds, index 2 waits 0.5.
      taskEffect->delayTime = static_cast<float>(model->index()) * 0.1f + 0.3f;
      taskEffect->StartEffect();
    }
    return;
  }
  // Any other status, such as a closed place, leaves the marker active but with nothing to see.
  if (status != 1 && status != 2) {
    parts::Show(task, false);
    parts::Show(anim, false);
    return;
  }
  parts::Show(task, false);
  parts::Show(anim, true);
  const std::string data = SkeletonDataName(model->character_id());
  if (data != skeletonData && figure) {
    // New data with the default skin: the figure starts again from nothing.
    skeletonData = data;
    figure->ClearTrack(0);
  }
  if (status == 2) {
    // With Loop::None the completion handler ignores the "complete" loops, so nothing replaces
    // them.
    loop = Loop::None;
    Play("complete", true);
    parts::Show(timeBg, false);
    parts::Show(time, false);
    parts::Show(startEff, false);
    return;
  }
  parts::Show(timeBg, true);
  parts::Show(time, true);
  if (time) time->text(Utils::SecondsToDateFormat(model->finsh_secs()));
  engine::Ref<engine::Text> clock = time;
  // This count changes just the text. The list cell counts the same record and is the one that
  // writes the seconds back.
  countdown = Count(this, model->finsh_secs(), [clock](int left) {
    if (clock) clock->text(Utils::SecondsToDateFormat(left));
  });
  // A task already running when the marker gets it begins at work. One that was an offer here a
  // moment ago plays its start: "show" once, then "start", then "run". On a repeated update of a
  // running task neither branch applies, and the current animation goes on undisturbed.
  if (previous == -1) {
    loop = Loop::Working;
    Play("run", true);
  } else if (previous == 0) {
    // Switched off and on again so that the effect is activated anew even if it was still showing.
    parts::Show(startEff, false);
    parts::Show(startEff, true);
    if (auto audio = AudioManager::gi()) audio->PlayUISound(kStartSound);
    loop = Loop::Start;
    Play("show", false);
  }
}

// Moves the figure on each time an animation finishes a pass. In the start phase "show" leads to
// "start" and that to "run"; in the working phase "run" and "attack" take turns, with a random
// number of passes drawn at each change.
void ExploreMapItem::OnAnimationComplete(const std::string& name) {
  if (loop == Loop::Start) {
    if (name == "show") {
      // Played as a loop, yet its first finished pass already moves on to "run".
      Play("start", true);
    } else if (name == "start") {
      loop = Loop::Working;
      Play("run", true);
    }
    return;
  }
  if (loop != Loop::Working) return;
  // The choice below uses the count without the pass that has just ended. With curAnimCount 8, a
  // counter of {"run", 8} means this is the ninth pass, and the figure turns to "attack".
  const auto before = counter;
  if (before.first == "run" && before.second >= curAnimCount) {
    curAnimCount = engine::SharedRandom().Range(0, 3);
    Play("attack", true);
  } else if (before.first == "attack" && before.second >= curAnimCount) {
    curAnimCount = engine::SharedRandom().Range(7, 15);
    Play("run", true);
  }
  // A different animation starts counting at 1, since the pass that has just ended is its first.
  if (name != before.first) counter = {name, 1};
  else ++counter.second;
}

// ---- screen

std::string ExploreView::PositionKey(const ExplorationInfo& task) {
  // Refresh time 500 and mission 12 give "500_12". The time is part of the key so that the same
  // mission offered again later draws a new place.
  return std::to_string(task.refresh_time()) + "_" + std::to_string(task.mission_id());
}

void ExploreView::Init() {
  View::Init();
  engine::Transform* root = transform();
  const std::string who = gameObject()->name();
  titleGo = parts::ObjectAt(root, "Title");
  btnBack = parts::Part<engine::Button>(root, "BtnBack", who);
  btnHide = parts::Part<engine::Button>(root, "BtnHide", who);
  btnShop = parts::Part<engine::Button>(root, "BtnShop", who);
  shopEntry = parts::ObjectAt(root, "BtnShop");
  btnRules = parts::Part<engine::Button>(root, "BtnRules", who);
  rulesGlow = parts::ObjectAt(root, "BtnRules/Glow");
  btnInfo = parts::Part<engine::Button>(root, "BtnInfo", who);
  arrowLeft = parts::Part<engine::Image>(root, "BtnLeft", who);
  arrowRight = parts::Part<engine::Image>(root, "BtnRight", who);
  if (auto* content = parts::ChildAt(root, "Map/Viewport/Content")) {
    mapContent = content->gameObject()->rectTransform();
    // A child without the marker component takes no number: with markers at children 0 and 2, the
    // second map place is child 2.
    for (int i = 0; i < content->childCount(); ++i)
      if (auto* marker = content->GetChild(i)->gameObject()->GetComponent<ExploreMapItem>()) mapItems.emplace_back(marker);
  } else {
    engine::console::Warning(who + ": no Map/Viewport/Content");
  }
  if (auto* content = parts::ChildAt(root, "Tasks/Viewport/Content")) listContent = content->gameObject()->rectTransform();
  listGroup = parts::Part<engine::CanvasGroup>(root, "Tasks", who);
  Wire(btnBack, kViewBack, [this] { OnBack(); });
  Wire(btnHide, kViewClick, [this] {
    // OnBack reads this flag to leave the map-only mode before it leaves the screen.
    isHide = true;
    SwitchUI(true);
  });
  Wire(btnShop, kViewClick, [this] { OnShop(); });
  Wire(btnRules, kViewClick, [this] { OnRules(); });
  Wire(btnInfo, kViewClick, [this] { OnInfo(); });
}

// Starts what OnDisabled ends: the music, the arrows' pulses and the task listener. The two must
// stay in step.
void ExploreView::OnEnabled() {
  View::OnEnabled();
  if (auto audio = AudioManager::gi()) audio->PlayFolderBgm("BgmExplore.ogg");
  for (engine::Image* arrow : {arrowLeft.get(), arrowRight.get()}) {
    if (!arrow) continue;
    auto pulse = engine::DoFade(arrow, 0.2f, 1.0f);
    // The pulse repeats without end, so it is kept in `pulses` for OnDisabled to kill.
    pulse->SetLoops(-1, engine::LoopType::Yoyo);
    pulses.push_back(pulse);
  }
  Messenger::AddEventListener("UPDATE_EXPLORE_TASK", this,
                              CallBack<std::shared_ptr<ExplorationInfo>>(
                                  [this](std::shared_ptr<ExplorationInfo> task) { UpdateTask(std::move(task)); }));
}

void ExploreView::OnDisabled() {
  View::OnDisabled();
  if (auto audio = AudioManager::gi()) audio->PlayFolderBgm("sound_story_bgm01.mp3");
  for (auto& pulse : pulses)
    if (pulse) pulse->Kill();
  // Emptied so that the next OnEnabled does not add its pulses to dead ones.
  pulses.clear();
  Messenger::ClearListener(this);
}

// Rebuilds the whole screen from a model. Markers are cleared first, then the cells are made and
// laid out, and last the tasks are filled in, because UpdateTask needs both cells and markers in
// place.
void ExploreView::OnSetData(std::any value) {
  auto given = DataAs<ExploreViewModel>(value);
  model = VModel::CopyData<ExploreViewModel>(this, value);
  if (!model) return;
  // The tasks are not reflected: the screen copies them itself.
  if (given) model->Tasks = given->Tasks;
  // Hiding also resets the markers' records, so tasks already running show their work loop at
  // once.
  for (auto& marker : mapItems) parts::Show(marker, false);
  mapItemsDict.clear();
  auto functions = FunctionService::gi();
  parts::Show(shopEntry, functions && functions->IsFunctionOpen(FunctionService::FunctionType::PrestigeStore));
  auto store = NativeDataManager::gi();
  // The glow stays until the rules have been opened once; OnRules stores the flag. Without a store
  // it is shown.
  parts::Show(rulesGlow, !(store && store->GetBool(kTipsKey, false)));
  taskItems.clear();
  auto* prefab = ResourceManager::LoadByResources<engine::GameObject>(ExploreTask::kTemplate);
  // A model without tasks needs no template: the call is then made for 0 cells.
  if (listContent && (prefab || model->Tasks.empty()))
    for (ExploreTask* cell : ScrollViewUtil::CreatePrefab<ExploreTask>(nullptr, listContent.get(), prefab,
                                                                      static_cast<int>(model->Tasks.size())))
      taskItems.emplace_back(cell);
  else if (!prefab)
    engine::console::Error(std::string("ExploreView: no template ") + ExploreTask::kTemplate);
  // Each cell's show effect plays at the place the list's layout gives it: its positions are the cell's own
  // there, not the content's centre, where every cell would stack.
  if (listContent) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(listContent.get());
  for (const auto& task : model->Tasks) {
    // The cell is chosen by the task's own index and not by its place in Tasks. A bad index merely
    // skips the effect here; UpdateTask logs it.
    const int index = task.index();
    if (index >= 0 && index < static_cast<int>(taskItems.size()) && taskItems[index])
      if (auto* effect = taskItems[index]->showEff.get()) {
        engine::RectTransform* cell = taskItems[index]->gameObject()->rectTransform();
        const engine::Vector2 at = cell ? cell->anchoredPosition() : engine::Vector2{};
        effect->delayTime = static_cast<float>(index) * 0.1f;
        // Start and end are the same point, so the effect does not move the cell from its place in
        // the layout.
        effect->startPos = effect->endPos = {at.x, at.y, 0};
        effect->StartEffect();
      }
    // The copy is what the cell and marker share. Counting down changes it and leaves the model's
    // Tasks at their opening values.
    UpdateTask(std::make_shared<ExplorationInfo>(task));
  }
}

// Fills the task's cell, then finds its marker. A failure on the map side is logged and returns
// with the cell already up to date.
void ExploreView::UpdateTask(std::shared_ptr<ExplorationInfo> task) {
  if (!task) return;
  const int index = task->index();
  if (index < 0 || index >= static_cast<int>(taskItems.size()) || !taskItems[index]) {
    engine::console::Error("ExploreView: no task cell for index " + std::to_string(index));
    return;
  }
  taskItems[index]->SetData(task);
  auto row = MissionOf(*task);
  std::vector<int> positions;
  // "3|7|12" gives {3, 7, 12}; a piece that is not a number is dropped.
  if (row)
    for (const auto& piece : engine::Split(row->Position, '|'))
      if (auto number = Utils::TryParseInt(piece)) positions.push_back(*number);
  if (positions.empty()) {
    engine::console::Error("Discovery " + std::to_string(task->mission_id()) + ": no map place");
    return;
  }
  const std::string key = PositionKey(*task);
  auto store = NativeDataManager::gi();
  // What is kept is the index into this list, not the place itself. It lets an offer stay at the
  // same marker when the screen is opened again.
  int chosen = store ? store->GetInt(key, -1) : -1;
  // A kept place outside the list (the table changed) is drawn again.
  if (chosen < 0 || chosen >= static_cast<int>(positions.size())) {
    chosen = engine::SharedRandom().Range(0, static_cast<int>(positions.size()));
    if (store) store->SetInt(key, chosen);
  }
  // Places count from 1 and the vector from 0, so place 3 is mapItems[2].
  const int place = positions[chosen] - 1;
  if (place < 0 || place >= static_cast<int>(mapItems.size()) || !mapItems[place]) {
    engine::console::Error("ExploreView: no map marker " + std::to_string(place + 1));
    return;
  }
  ExploreMapItem* marker = mapItems[place].get();
  // A new task under the same index may lie elsewhere; without this its predecessor's marker would
  // stay on the map.
  if (auto held = mapItemsDict.find(index); held != mapItemsDict.end() && held->second.get() != marker)
    parts::Show(held->second, false);
  parts::Show(marker, true);
  marker->SetData(task);
  mapItemsDict[index] = marker;
}

// Moves the content by the marker's x, negated: a marker at 400 puts the content at -400. The
// height is set to 0.
void ExploreView::SetMapPos2MapItem(int index) {
  auto held = mapItemsDict.find(index);
  if (held == mapItemsDict.end() || !held->second || !mapContent) return;
  if (auto* rect = held->second->gameObject()->rectTransform())
    mapContent->anchoredPosition({-rect->anchoredPosition().x, 0});
}

// The back button is left out on purpose of the mode, as it is the way back from it. The list is
// made transparent and not switched off, so its cells stay active.
void ExploreView::SwitchUI(bool hide) {
  for (engine::GameObject* part : {titleGo.get()}) parts::Show(part, !hide);
  for (engine::Button* button : {btnRules.get(), btnInfo.get(), btnHide.get()}) parts::Show(button, !hide);
  if (listGroup) listGroup->alpha(hide ? 0.0f : 1.0f);
}

// In the map-only mode the first press brings the controls back; the next one leaves for the main
// screen.
void ExploreView::OnBack() {
  if (isHide) {
    isHide = false;
    SwitchUI(false);
    return;
  }
  ViewMgr::ShowView(ViewMap::MainView);
  Close();
}

void ExploreView::OnShop() {
  auto functions = FunctionService::gi();
  // A visible entry is not enough: the press makes its own check, and a refusal shows a message in
  // place of the shop.
  if (!functions || !functions->IsFunctionAllOpen(FunctionService::FunctionType::PrestigeStore)) {
    PopupMessageManager::ShowInfo(kShopLockedText);
    return;
  }
  if (auto* opinion = ViewMgr::ShowView<PublicOpinionView>()) opinion->EnterShop(true);
}

void ExploreView::OnRules() {
  // Stored before the rules open, so that the next OnSetData finds the flag and keeps the glow
  // hidden.
  if (auto store = NativeDataManager::gi()) store->SetBool(kTipsKey, true);
  parts::Show(rulesGlow, false);
  ViewMgr::ShowView(ViewMap::ExploreTipsView);
}

void ExploreView::OnInfo() { ViewMgr::ShowView<ExploreInfoView>(std::any(VModel::New<ExploreInfoViewModel>())); }

}  // namespace varel::game::ui
