/*
 * Turns unlock-condition strings into readable tips, finds the entry that a story id unlocks, and
 * opens the encyclopedia screens. A condition string is parsed into lists of numbers and thinned
 * of duplicates; each condition's type then picks a text template, whose gaps are filled with
 * names from the config tables. A failed lookup leaves a gap in the tip instead of stopping it.
 * Opening the main screen runs through two callbacks in order, data first and then resources. The
 * remembered activity title is written by the activity-story view and read here to reopen it.
 */
#include "game/collection/encyclopedia_manager.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "config/item_db.h"
#include "config/role_db.h"
#include "config/stage_data_db.h"
#include "config/tables/activity_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/engagement_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/wiki_tables.h"
#include "config/texts.h"
#include "engine/base/log.h"
#include "frame/view/view_mgr.h"
#include "game/collection/encyclopedia_service.h"
#include "game/collection/encyclopedia_views.h"

namespace varel::game {

namespace {

// The conditions of a string: '|' between conditions, '_' between numbers. A piece that is not a whole
// number makes the string unreadable (none).
std::optional<std::vector<std::vector<int>>> ParseLimit(std::string_view text) {
  // "9_200_31|1_5" becomes {9, 200, 31} and {1, 5}. Empty pieces vanish, so "1__5" reads as {1, 5}
  // with 5 moving up to second place. An empty string gives an empty list, which is different from
  // the unreadable result.
  std::vector<std::vector<int>> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view group = text.substr(start, end - start);
    std::vector<int> numbers;
    size_t at = 0;
    while (at <= group.size()) {
      size_t stop = group.find('_', at);
      if (stop == std::string_view::npos) stop = group.size();
      std::string_view piece = group.substr(at, stop - at);
      if (!piece.empty()) {
        int value = 0;
        auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // Checking the end pointer rejects "12a", which from_chars would otherwise accept as 12;
        // the error code catches text that is no number and values too large for int.
        if (ec != std::errc() || ptr != piece.data() + piece.size()) return std::nullopt;
        numbers.push_back(value);
      }
      at = stop + 1;
    }
    // Groups without numbers are dropped, so callers may read the first number of any condition
    // without checking.
    if (!numbers.empty()) out.push_back(std::move(numbers));
    start = end + 1;
  }
  return out;
}

// Works for any table whose rows carry a Title text id. A missing row is logged and gives an empty
// name, so the rest of the tip still appears.
template <class DB>
std::string TitleOf(int id) {
  auto table = DB::gi();
  auto row = table ? table->GetDataById(id) : nullptr;
  if (!row) {
    engine::console::Error("GetLimitTips: no row " + std::to_string(id));
    return {};
  }
  return TextById(row->Title);
}

std::string ItemName(int id) {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(id) : nullptr;
  return row ? TextById(row->Name) : std::string();
}

std::string ClothingKind(int itemId) {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(itemId) : nullptr;
  // Only kinds 1 to 6 have a name, in texts 41 to 46; kind 3 reads text 43. Anything else gives an
  // empty string.
  if (!row || row->Kind < 1 || row->Kind > 6) return {};
  return TextById(40 + row->Kind);
}

// Follows the stage to its activity and returns the activity's name, then the stage's title.
// Without the stage both are empty; without the summary only the first is.
std::pair<std::string, std::string> ActivityNames(int stageId) {
  auto stages = ActivityStageDataDB::gi();
  auto stage = stages ? stages->GetDataById(stageId) : nullptr;
  if (!stage) {
    engine::console::Error("GetLimitTips: no activity stage " + std::to_string(stageId));
    return {};
  }
  auto summaries = ActivitySummaryDB::gi();
  auto summary = summaries ? summaries->GetDataById(stage->ActivityId) : nullptr;
  return {summary ? TextById(summary->ActivityName) : std::string(), TextById(stage->Title)};
}

}  // namespace

// Maps each condition type to the TextDB id of its template. Built once on first use. Types may
// share a template, as the two using 21 do, and a type left out gets an empty line in
// GetLimitTips.
const std::map<UnlockType, int>& EncyclopediaManager::UnlockTypeTextDict() {
  static const std::map<UnlockType, int> dict = {
      {UnlockType::MainStageUnlocked, 21},  {UnlockType::Favorability, 22},
      {UnlockType::ClothingStar, 23},       {UnlockType::MainActorLevel, 24},
      {UnlockType::DateStage, 28},          {UnlockType::MainStageEnter, 29},
      {UnlockType::DateEnter, 30},          {UnlockType::GotClothing, 27},
      {UnlockType::MainStageOnlyNode, 31},  {UnlockType::DailyFirstOver, 21},
      {UnlockType::WeChatMsg, 32},          {UnlockType::WeChatCall, 33},
      {UnlockType::WeChatSeenPublic, 34},   {UnlockType::WeChatMsgOnlyID, 35},
      {UnlockType::WeChatCallOnlyID, 36},   {UnlockType::DateOnlyID, 37},
      {UnlockType::FirstFinishMainStageWithOnlyNode, 2621},
      {UnlockType::FirstFinishDateWithOnlyNode, 2622},
      {UnlockType::FirstFinishMessageWithOnlyNode, 2623},
      {UnlockType::FirstFinishPhoneWithOnlyNode, 2624},
      {UnlockType::MainStageWithStarNum, 2625},
      {UnlockType::FinishExloreEvent, 2626},
      {UnlockType::ActivityStageUnlocked, 2627},
      {UnlockType::ActivityStageEnter, 2628},
      {UnlockType::ActivityStageOnlyNode, 2629},
      {UnlockType::FirstFinishActivityStageWithOnlyNode, 2630},
  };
  return dict;
}

// Keeps the first condition of each type and first parameter, comparing nothing after that: {1, 5}
// and {1, 5, 2} leave only {1, 5}. Types 2 and 3 are always kept, so {2, 7, 3} and {2, 7, 4} both
// stay. A missing parameter compares as 0. Order is preserved.
std::vector<std::vector<int>> EncyclopediaManager::CombineLimitData(const std::vector<std::vector<int>>& limitData) {
  std::vector<std::vector<int>> kept;
  for (const auto& condition : limitData) {
    if (condition.empty()) continue;
    const int type = condition[0];
    const int p1 = condition.size() > 1 ? condition[1] : 0;
    bool duplicate = false;
    if (type != 2 && type != 3) {
      for (const auto& other : kept)
        if (other[0] == type && (other.size() > 1 ? other[1] : 0) == p1) duplicate = true;
    }
    if (!duplicate) kept.push_back(condition);
  }
  return kept;
}

std::string EncyclopediaManager::AddColor(const std::string& text, bool addQuatation, const std::string& color) {
  (void)color;
  // Only the quotation marks have an effect; the colour argument does not change the result.
  return addQuatation ? "“" + text + "”" : text;
}

// Builds one line for each condition that CombineLimitData keeps. An unreadable string is logged
// and gives an empty result; an empty string gives an empty result silently.
std::string EncyclopediaManager::GetLimitTips(const std::string& limitStr) {
  auto parsed = ParseLimit(limitStr);
  if (!parsed) {
    engine::console::Error("GetLimitTips: unreadable condition string \"" + limitStr + "\"");
    return {};
  }
  auto texts = TextDB::gi();
  std::string out;
  bool first = true;
  for (const auto& condition : CombineLimitData(*parsed)) {
    const int type = condition[0];
    const bool hasP1 = condition.size() > 1;
    const int p1 = hasP1 ? condition[1] : 0;
    const int p2 = condition.size() > 2 ? condition[2] : 0;
    // Types 13 and 22 need no parameter. For others its absence is logged, but the line is still
    // built with 0 in its place.
    if (!hasP1 && type != 13 && type != 22) engine::console::Error("GetLimitTips: condition type " + std::to_string(type) + " without p1");
    std::string line;
    auto it = UnlockTypeTextDict().find(static_cast<UnlockType>(type));
    auto tmpl = it != UnlockTypeTextDict().end() && texts ? texts->GetDataById(it->second) : nullptr;
    // Logs only when a known type's template cannot be read; a type that is not in the dictionary
    // passes silently.
    if (it != UnlockTypeTextDict().end() && !tmpl) engine::console::Error("GetLimitTips: no template for type " + std::to_string(type));
    if (tmpl) {
      // The order of the arguments must match the order of the gaps in each template.
      switch (static_cast<UnlockType>(type)) {
        case UnlockType::MainStageUnlocked:
        case UnlockType::MainStageEnter:
        case UnlockType::MainStageOnlyNode:
        case UnlockType::FirstFinishMainStageWithOnlyNode:
        case UnlockType::MainStageWithStarNum:
          line = tmpl->ReplaceParms(AddColor(TitleOf<StageDataDB>(p1), false, "ffffff"));
          break;
        case UnlockType::Favorability: {
          auto roles = RoleDB::gi();
          auto role = roles ? roles->GetDataById(p1) : nullptr;
          line = tmpl->ReplaceParms(role ? TextById(role->ShortName) : std::string(), std::to_string(p2));
          break;
        }
        case UnlockType::ClothingStar:
          line = tmpl->ReplaceParms(ClothingKind(p1), std::to_string(p2), ItemName(p1));
          break;
        case UnlockType::MainActorLevel:
          line = tmpl->ReplaceParms(std::to_string(p1));
          break;
        case UnlockType::DateStage:
        case UnlockType::DateEnter:
        case UnlockType::FirstFinishDateWithOnlyNode:
          line = tmpl->ReplaceParms(AddColor(TitleOf<EngagementDB>(p1), true, "ffffff"));
          break;
        case UnlockType::DateOnlyID:
          line = tmpl->ReplaceParms(AddColor(TitleOf<EngagementDB>(p1), false, "ffffff"));
          break;
        case UnlockType::GotClothing:
          line = tmpl->ReplaceParms(AddColor(ItemName(p1), true, "ffffff"), ClothingKind(p1));
          break;
        case UnlockType::DailyFirstOver:
          line = tmpl->ReplaceParms(AddColor(TitleOf<DailyStageDB>(p1), true, "ffffff"));
          break;
        case UnlockType::WeChatMsg:
        case UnlockType::WeChatMsgOnlyID:
        case UnlockType::FirstFinishMessageWithOnlyNode:
          line = tmpl->ReplaceParms(AddColor(TitleOf<WeChatMessageDB>(p1), false, "ffffff"));
          break;
        case UnlockType::WeChatCall:
        case UnlockType::WeChatCallOnlyID:
        case UnlockType::FirstFinishPhoneWithOnlyNode:
          line = tmpl->ReplaceParms(AddColor(TitleOf<WeChatVoiceDB>(p1), false, "ffffff"));
          break;
        case UnlockType::WeChatSeenPublic:
        case UnlockType::FinishExloreEvent:
          line = tmpl->Text;
          break;
        case UnlockType::ActivityStageUnlocked:
        case UnlockType::ActivityStageEnter:
        case UnlockType::ActivityStageOnlyNode:
        case UnlockType::FirstFinishActivityStageWithOnlyNode: {
          auto [activity, stage] = ActivityNames(p1);
          line = tmpl->ReplaceParms(activity, stage);
          break;
        }
      }
    }
    // Uses a flag instead of testing whether the output is empty, so an empty first line still
    // keeps its place: "" and "B" give a line break and then B.
    if (!first) out += "\n";
    first = false;
    out += line;
  }
  return out;
}

// Returns the first entry, in table order, whose single condition has type 9, 14, 15 or 16 and
// onlyID as its third number: "9_200_31" matches 31. An entry with several conditions is skipped,
// since this id alone would not meet them all. Gives -1 if nothing matches.
int EncyclopediaManager::StoryOnlyIDUnlockedCGID(int onlyID) {
  auto table = WikiInfoDB::gi();
  if (!table) return -1;
  for (const auto& row : table->GetAllData()) {
    auto parsed = ParseLimit(row->Limit);
    if (!parsed || parsed->size() != 1) continue;
    const auto& c = parsed->front();
    const int type = c[0];
    if ((type == 9 || type == 14 || type == 15 || type == 16) && c.size() > 2 && c[2] == onlyID) return row->Id;
  }
  return -1;
}

void EncyclopediaManager::OpenView(EncyclopediaType contentType, CallBack<> onOpen,
                                   Opening<engine::Component> askedFrom) {
  auto service = EncyclopediaService::gi();
  // Neither the pictures' check (which may ask to download) nor the screen comes over wherever the player
  // went once the asking screen was left.
  auto left = [askedFrom] { return !askedFrom.OpensFor("EncyclopediaView"); };
  // Captures by value because it may run after OpenView has returned. It also fetches the service
  // again instead of keeping the pointer obtained above.
  auto open = [contentType, onOpen, left] {
    auto wiki = EncyclopediaService::gi();
    if (!wiki || left()) return;
    wiki->CheckRes(CallBack<bool>([contentType, onOpen, left](bool ok) {
      if (!ok) {
        engine::console::Error("EncyclopediaService CheckRes Not OK!");
        return;
      }
      // Asked a second time because the player may have moved on while the resource check was
      // running.
      if (left()) return;
      auto model = VModel::New<ui::EncyclopediaViewModel>();
      model->ContentType = contentType;
      if (!ViewMgr::ShowView<ui::EncyclopediaView>(std::any(model))) {
        engine::console::Error("EncyclopediaManager: the encyclopedia screen did not open");
        return;
      }
      // Reached only once the screen has really opened; every earlier exit leaves onOpen uncalled.
      if (onOpen) onOpen();
    }));
  };
  if (!service) return;
  // Data is set up before resources are checked and the screen is shown, so the open step is
  // handed over as a callback and not called directly.
  service->InitEncyclopediaData(CallBack<>(open));
}

void EncyclopediaManager::OpenLastWikiActivityStoryView() {
  if (!lastActStoryModel) {
    engine::console::Warning("EncyclopediaManager: no activity title to go back to");
    return;
  }
  auto model = VModel::New<ui::EncyclopediaActivityStoryViewModel>();
  // The remembered object itself is passed on; the view makes its own copy in OnSetData and stores
  // a fresh one here in turn.
  model->Data = lastActStoryModel;
  ViewMgr::ShowView<ui::EncyclopediaActivityStoryView>(std::any(model));
}

}  // namespace varel::game
