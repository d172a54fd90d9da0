/*
 * Shows which stage drop bonuses apply to a map and how long each one lasts. RowMatches is the
 * common filter: ButtonShown uses it to decide whether the entry button appears, and OnSetData
 * uses it to collect the rows for the panel, so the two agree on what matches. Each matching row
 * becomes an item model, and StageBuffItem turns that into texts, an icon and a countdown tween.
 * The tween belongs to its item and is stopped whenever the item is refilled, disabled or
 * destroyed.
 */
#include "game/stages/maps/stage_buff_panel.h"

#include <algorithm>
#include <cmath>

#include "config/tables/stage_tables.h"
#include "config/text_db.h"
#include "config/texts.h"
#include "core/utils/cells.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/activities/activity_state_service.h"
#include "resources/resource_manager.h"
#include "ui/widgets/scroll_view_util.h"

ENGINE_REGISTER(varel::game::ui::StageBuffPanelModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::StageBuffItemModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::StageBuffItem, varel::game::ViewComponent) {
  using T = varel::game::ui::StageBuffItem;
  t.Field("icon", &T::icon);
  t.Field("title", &T::title);
  t.Field("days", &T::days);
  t.Field("desc", &T::desc);
}
ENGINE_REGISTER(varel::game::ui::StageBuffPanel, varel::game::View) {
  using V = varel::game::ui::StageBuffPanel;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("viewTrans", &V::viewTrans);
  t.Field("buffParent", &V::buffParent);
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
}
ENGINE_REGISTER(varel::game::ui::StageBuffPanelController, varel::game::IUIController) {}

namespace varel::game::ui {
namespace {

// The bonus kind, the first number of Param; none for a Param that does not start with one.
std::optional<int> BonusKind(const StageDropActivityModel& row) {
  const std::string& param = row.Param;
  // Takes the text up to the first underscore, or all of it when there is none: "3_20" and "3"
  // both give 3. An empty Param fails and is logged.
  auto kind = Utils::TryParseInt(std::string_view(param).substr(0, param.find('_')));
  if (!kind) engine::console::Error("StageDropActivity " + std::to_string(row.Id) + ": Param \"" + param +
                                    "\" names no bonus, skipped");
  return kind;
}

// An empty column or chapter 0 matches everything. Otherwise entries between bars are compared as
// whole numbers, so "1|12" matches 1 and 12 but not 2. An entry that is no number is passed over.
bool ChapterMatches(const StageDropActivityModel& row, int chapter) {
  if (row.Chapter.empty() || chapter == 0) return true;
  size_t start = 0;
  while (true) {
    const size_t bar = row.Chapter.find('|', start);
    auto id = Utils::TryParseInt(
        std::string_view(row.Chapter).substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (id && *id == chapter) return true;
    if (bar == std::string::npos) return false;
    start = bar + 1;
  }
}

std::string BuffLeft(int64_t seconds) { return ReturnTextById(279) + Utils::SecondsToCN(seconds); }

}  // namespace

void StageBuffItem::SetData(std::any value) {
  ViewComponent::SetData(value);
  auto* given = std::any_cast<std::shared_ptr<StageBuffItemModel>>(&value);
  // The row and the activity are both needed below, so an incomplete model is refused here and the
  // item keeps its earlier content.
  if (!given || !*given || !(*given)->Cfg || !(*given)->ActivityInfo) return;
  model = *given;
  const StageDropActivityModel& row = *model->Cfg;
  if (auto kind = BonusKind(row); kind && icon)
    icon->sprite(ResourceManager::LoadByResources<engine::Sprite>("Atlas/UI/StageMap/StageMapAtlas/buff加成" +
                                                                  std::to_string(*kind) + ".png"));
  if (title) title->text(ReturnTextById(row.Title));
  if (desc) desc->text(ReturnTextById(row.Desc));
  // An activity already past its end shows zero and not a negative time.
  const int64_t left = std::max<int64_t>(0, model->ActivityInfo->EndTimeStamp - Utils::SecondsTimeStamp());
  if (days) days->text(BuffLeft(left));
  // Must come before the return below: a reused item whose new bonus has run out would otherwise
  // have its label overwritten by the old countdown.
  StopTween();
  if (left <= 0) return;
  engine::Ref<StageBuffItem> self(this);
  // Shared by the getter and the setter, so the value outlives this call for as long as the tween
  // holds them. It runs from the seconds left down to 0 over that same number of seconds, and is
  // floored for display: 89.4 shows as 89.
  auto counted = std::make_shared<float>(static_cast<float>(left));
  tween = engine::Tweens::To<float>(
      this, [counted] { return *counted; },
      [self, counted](float v) {
        *counted = v;
        if (self && self->days) self->days->text(BuffLeft(engine::mathf::FloorToLong(v)));
      },
      0.0f, static_cast<float>(left));
  tween->SetUpdate(true);  // on the device clock, whatever the game speed
}

// Can be called repeatedly, as the pointer is cleared after the kill and an empty one is skipped.
void StageBuffItem::StopTween() {
  if (tween) tween->Kill(false);
  tween.reset();
}

void StageBuffItem::OnDisabled() {
  StopTween();
  ViewComponent::OnDisabled();
}

void StageBuffItem::OnDestroyed() {
  StopTween();
  ViewComponent::OnDestroyed();
}

bool StageBuffPanel::RowMatches(const StageDropActivityModel& row, int stageType, int chapterID, int dailyType) {
  if (row.StageType != stageType) return false;
  // The daily type counts only for stage type 3; for other types the argument is ignored.
  if (stageType == 3 && row.DungeonType != dailyType) return false;
  return ChapterMatches(row, chapterID);
}

bool StageBuffPanel::ActivityMatches(const game::ActivityInfo& activity, int stageType, int chapterID, int dailyType) {
  auto table = StageDropActivityDB::gi();
  if (!table) return false;
  for (const auto& row : table->GetDatasByProperty("ActivityId", activity.Id))
    if (row && RowMatches(*row, stageType, chapterID, dailyType)) return true;
  return false;
}

// Has three outcomes: true or false sets the button, while no value means that the update did not
// concern bonus activities and gives no answer. A null list asks the registry for the current
// activities instead.
std::optional<bool> StageBuffPanel::ButtonShown(const std::vector<std::shared_ptr<game::ActivityInfo>>* list,
                                                int stageType, int chapterID, int dailyType) {
  std::vector<std::shared_ptr<game::ActivityInfo>> activities;
  if (list) {
    const bool bonuses = std::any_of(list->begin(), list->end(), [](const auto& info) {
      auto row = info ? info->GetModel() : nullptr;
      return row && row->ActivityType == static_cast<int>(ActivityType::StageDropAdd);
    });
    // An empty list also ends here, so it does not hide the button.
    if (!bonuses) return std::nullopt;
    // Type is not tested again for each entry; ActivityMatches decides by the bonus rows found
    // under its id.
    for (const auto& info : *list)
      if (info && info->CanEnter()) activities.push_back(info);
  } else if (auto registry = ActivityStateService::gi()) {
    // If the registry has no list, the still empty vector is used and the answer becomes false.
    activities = registry->GetActivityInfoList(ActivityType::StageDropAdd, true).value_or(activities);
  }
  return std::any_of(activities.begin(), activities.end(), [&](const auto& info) {
    return info && ActivityMatches(*info, stageType, chapterID, dailyType);
  });
}

void StageBuffPanel::OnSetData(std::any value) {
  View::OnSetData(value);
  if (auto* given = std::any_cast<std::shared_ptr<StageBuffPanelModel>>(&value)) model = *given;
  if (!model) return;
  if (viewTrans) {
    // Only the height follows the model; x and z are written back unchanged.
    auto at = viewTrans->position();
    viewTrans->position({at.x, model->PosY, at.z});
  }
  std::vector<std::shared_ptr<StageBuffItemModel>> shown;
  auto registry = ActivityStateService::gi();
  auto activities = registry ? registry->GetActivityInfoList(ActivityType::StageDropAdd, true) : std::nullopt;
  auto table = StageDropActivityDB::gi();
  if (activities && table)
    for (const auto& activity : *activities) {
      if (!activity) continue;
      for (const auto& row : table->GetDatasByProperty("ActivityId", activity->Id)) {
        // BonusKind comes last because it logs bad rows, so only rows meant for this map are
        // reported.
        if (!row || !RowMatches(*row, model->StageType, model->ChapterID, model->DailyType) || !BonusKind(*row))
          continue;
        auto item = VModel::New<StageBuffItemModel>();
        item->ActivityInfo = activity;
        item->Cfg = row;
        shown.push_back(item);
      }
    }
  if (!buffParent) return;
  // No match hides every item: a panel shown again never keeps an earlier showing's bonuses.
  auto* prefab = ResourceManager::LoadByResources<engine::GameObject>(kItemTemplate);
  // A missing template matters only when more items are needed than the parent already has; with
  // enough children the panel can still be filled.
  if (!prefab && static_cast<int>(shown.size()) > buffParent->childCount()) {
    engine::console::Error(std::string("StageBuffPanel: no template ") + kItemTemplate);
    return;
  }
  auto items = ScrollViewUtil::CreatePrefab<StageBuffItem>(nullptr, buffParent.get(), prefab,
                                                           static_cast<int>(shown.size()));
  // Both sizes bound the loop, so no item or model is read past the end should the counts differ.
  for (size_t k = 0; k < items.size() && k < shown.size(); ++k) items[k]->SetData(std::any(shown[k]));
}

}  // namespace varel::game::ui
