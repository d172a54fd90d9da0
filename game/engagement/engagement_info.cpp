/*
 * Turns a date's table row and its server state into what the screens need: texts, picture paths,
 * outfits, cost and unlock conditions. Table cells are split on first use and the results kept in
 * the entry. Conditions follow two paths: the Limit cell becomes typed lists, then condition
 * objects with their own texts, while the advance conditions are tested one by one and combined at
 * the end. The stage condition needs an answer from the server, so it must be requested before the
 * combined test can pass on it. The other advance tests read local services directly.
 */
#include "frame/frame_joins.h"
#include "game/engagement/engagement_info.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "config/tables/chapter_tables.h"
#include "config/tables/engagement_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/utils/cells.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/scene.h"
#include "frame/items/equip_item.h"
#include "frame/items/resource.h"
#include "frame/local/native_data_manager.h"
#include "game/characters/character_service.h"
#include "game/engagement/engagement_joins.h"
#include "game/engagement/engagement_manager.h"
#include "game/items/inventory_service.h"
#include "net/auth_processor.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

// Gives an empty string when the text table or the row is missing, so a caller's description
// simply stays blank.
std::string FilledText(int id, const std::vector<std::string>& parms) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->ReplaceParms(parms) : std::string();
}

std::string EngagementSerData::UnLockTime() const {
  // These are text ids: the "no time" message and the words written after the year, month and day.
  constexpr int kNoTime = 316, kYear = 2242, kMonth = 2243, kDay = 2244;
  // The last second of 9999: any later value is no date the client can write.
  constexpr int64_t kLastSecond = 253402300799;
  if (unlockTime < 1) return TextById(kNoTime);
  if (unlockTime > kLastSecond) {
    engine::console::Error("EngagementSerData: date " + std::to_string(id) + " has no readable unlock time " +
                           std::to_string(unlockTime));
    return TextById(kNoTime);
  }
  // unlockTime counts seconds, so it is scaled to ticks and added to the converted zero time. The
  // range checks above must come first, as they keep the sum within four-digit years. The fourth
  // of March 2021 is written as 2021, 03 and 04, each followed by its unit text.
  const DateTime epoch = Utils::ConvertIntDateTime(0);
  const DateTime at{epoch.ticks + unlockTime * DateTime::TicksPerSecond};
  char year[16], month[16], day[16];
  std::snprintf(year, sizeof year, "%04d", at.Year());
  std::snprintf(month, sizeof month, "%02d", at.Month());
  std::snprintf(day, sizeof day, "%02d", at.Day());
  return year + TextById(kYear) + month + TextById(kMonth) + day + TextById(kDay);
}

namespace {

std::shared_ptr<ItemModel> ItemRow(int itemId) {
  auto items = ItemDB::gi();
  return items ? items->GetDataById(itemId) : nullptr;
}

std::string ItemName(int itemId) {
  auto row = ItemRow(itemId);
  return row ? TextById(row->Name) : std::string();
}

std::string ClothingKindName(int itemId) {
  auto row = ItemRow(itemId);
  return row ? Resource::GetClothingKindName(row->Kind) : std::string();
}

// A date table cell that does not read is logged and taken as absent: one bad row must not stop the screen.
void BadCell(const EngagementModel* row, const char* column, const std::string& piece) {
  engine::console::Error("EngagementInfo: date " + std::to_string(row ? row->Id : 0) + " " + column + " piece \"" +
                         piece + "\" does not read, left out");
}

// Accepts a type by name or by number. A number is not checked against the enumeration: an unknown
// one passes here and is later dropped by the default case in UnLockInfos.
std::optional<EngagementUnlockType> UnlockType(const std::string& text) {
  static const std::pair<const char*, EngagementUnlockType> kNames[] = {
      {"Level", EngagementUnlockType::Level},
      {"LikeGrade", EngagementUnlockType::LikeGrade},
      {"ClothingStar", EngagementUnlockType::ClothingStar},
      {"MainActorGrade", EngagementUnlockType::MainActorGrade},
      {"GetClothing", EngagementUnlockType::GetClothing}};
  for (const auto& [name, type] : kNames)
    if (text == name) return type;
  if (auto number = Utils::TryParseInt(text)) return static_cast<EngagementUnlockType>(*number);
  return std::nullopt;
}

}  // namespace

// ---- unlock condition

EngageUnlockInfo::EngageUnlockInfo(EngagementUnlockType type, std::vector<int> values, EngagementInfo* info)
    : type(type), values(std::move(values)), info(info) {
  // The parameter `values` has been moved from by now and hides the member, so the member must be
  // reached through `this`.
  const int first = this->values.empty() ? 0 : this->values[0];
  switch (type) {
    case EngagementUnlockType::Level:
      name = TextById(11);
      des = FilledText(21, {GetLevelName(first)});
      break;
    case EngagementUnlockType::LikeGrade:
      name = TextById(12);
      des = FilledText(22, {std::to_string(first)});
      break;
    case EngagementUnlockType::ClothingStar:
      name = TextById(13);
      // ClothingStar() reads the members type and values, which the initialiser list has already
      // set, so it may be called from the constructor.
      des = FilledText(23, {ItemName(first), std::to_string(ClothingStar()), ClothingKindName(first)});
      break;
    case EngagementUnlockType::MainActorGrade:
      name = TextById(14);
      des = FilledText(24, {std::to_string(first)});
      break;
    case EngagementUnlockType::GetClothing:
      name = TextById(131);
      des = FilledText(27, {ItemName(first), ClothingKindName(first)});
      break;
  }
}

// The values are the clothing id followed by the star; 0 means another type or no star given.
int EngageUnlockInfo::ClothingStar() const {
  return type == EngagementUnlockType::ClothingStar && values.size() > 1 ? values[1] : 0;
}

int EngageUnlockInfo::ClothingID() const {
  const bool clothing = type == EngagementUnlockType::ClothingStar || type == EngagementUnlockType::GetClothing;
  return clothing && !values.empty() ? values[0] : 0;
}

// Owning the clothing is enough for GetClothing, while ClothingStar also needs the star. With
// values {1203, 3}, item 1203 at star 2 fails and at star 3 passes. Types that do not concern
// clothing give false.
bool EngageUnlockInfo::TheClothingIsGet() const {
  if (type != EngagementUnlockType::GetClothing && type != EngagementUnlockType::ClothingStar) return false;
  auto* owned = InventoryService::EquipItemInventory.Find(ClothingID());
  // Find returns a pointer to the stored pointer, so both a missing entry and a null one have to
  // be ruled out.
  if (!owned || !*owned) return false;
  return type == EngagementUnlockType::GetClothing || (*owned)->star >= ClothingStar();
}

// The second number is the stage's place among the stages of the same chapter and difficulty,
// ordered by id, not the id itself. In chapter 3 with ids 301, 302 and 305, stage 305 is named
// "3-3". Adding a stage with a lower id therefore renames the later ones.
std::string EngageUnlockInfo::GetLevelName(int stageId) {
  auto stages = StageDataDB::gi();
  auto stage = stages ? stages->GetDataById(stageId) : nullptr;
  if (!stage) return {};
  std::vector<int> ids;
  for (const auto& row : stages->GetDatasByProperty("Chapter", stage->Chapter))
    if (row->Diffculty == stage->Diffculty) ids.push_back(row->Id);
  std::sort(ids.begin(), ids.end());
  auto at = std::find(ids.begin(), ids.end(), stageId);
  const long position = at == ids.end() ? 0 : at - ids.begin();
  return std::to_string(stage->Chapter) + "-" + std::to_string(position + 1);
}

// ---- date entry

std::string EngagementInfo::Name() const { return LocalData ? TextById(LocalData->Title) : std::string(); }
std::string EngagementInfo::ClothName() const { return LocalData ? TextById(LocalData->MainTitle) : std::string(); }
std::string EngagementInfo::Des() const { return LocalData ? TextById(LocalData->Desc) : std::string(); }

// DisplayDate is a text id, not a time, so this is the text set in the table;
// EngagementSerData::UnLockTime formats the recorded time instead.
std::string EngagementInfo::UnLockTime() const {
  return LocalData && LocalData->DisplayDate >= 1 ? TextById(LocalData->DisplayDate) : std::string();
}

std::string EngagementInfo::SceneDateRoleBgPath() const {
  return "Atlas/UI/EngageBg/" + (LocalData ? LocalData->BackgroundCG : std::string()) + ".jpg";
}

std::string EngagementInfo::SceneDateRoleFastEnterBgPath() const {
  return "Atlas/UI/BG_S/CG/" + (LocalData ? LocalData->BackgroundCG : std::string()) + ".png";
}

std::string EngagementInfo::StoryFileName() const {
  if (!LocalData) return {};
  auto stories = StoryDB::gi();
  auto story = stories ? stories->GetDataById(LocalData->StoryId) : nullptr;
  return story ? story->StoryFile : std::string();
}

// A fixed date gives true however often it was finished; other types do so only until finished.
// Missing server state counts as unfinished.
bool EngagementInfo::IsNeedJugePower() const {
  if (LocalData && LocalData->Type == static_cast<int>(EngagementType::ConstDate)) return true;
  return !SerData || !SerData->isFinish();
}

void EngagementInfo::ReadClothing() {
  if (clothingRead) return;
  // Set before parsing, so an empty or unreadable cell is also handled, and logged, only once.
  clothingRead = true;
  if (!LocalData || LocalData->ClothingIndex.empty()) return;
  // Groups are separated by ';', the actor stands before '_' and item ids are separated by '|'.
  // "1_101|102;2_201" puts 101 and 102 in the main actor's list and 201 in the other; any actor
  // number except 1 goes to that second list.
  for (const std::string& group : engine::Split(LocalData->ClothingIndex, ';')) {
    if (group.empty()) continue;
    auto parts = engine::Split(group, '_');
    auto actor = parts.size() == 2 ? Utils::TryParseInt(parts[0]) : std::nullopt;
    if (!actor) {
      BadCell(LocalData.get(), "ClothingIndex", group);
      continue;
    }
    auto& list = *actor == 1 ? mainActorClothing : manAcitorClothing;
    for (const std::string& id : engine::Split(parts[1], '|')) {
      auto item = Utils::TryParseInt(id);
      if (!item) {
        BadCell(LocalData.get(), "ClothingIndex", id);
        continue;
      }
      list.push_back(std::make_shared<EquipItem>(*item, 99, 0, 0, 0, 1));
    }
  }
}

const std::vector<std::shared_ptr<EquipItem>>& EngagementInfo::MainActorClothing() {
  ReadClothing();
  return mainActorClothing;
}

const std::vector<std::shared_ptr<EquipItem>>& EngagementInfo::ManAcitorClothing() {
  ReadClothing();
  return manAcitorClothing;
}

// The cost has at least three '_' parts, of which the second is the item and the third the amount:
// "1_1001_5" means five of item 1001. A shorter cell means no cost and gives null without a log
// entry.
std::shared_ptr<Resource> EngagementInfo::UnlockItem() {
  if (unlockItem || !LocalData) return unlockItem;
  auto parts = engine::Split(LocalData->ItemCost, '_');
  if (parts.size() <= 2) return nullptr;
  auto item = Utils::TryParseInt(parts[1]);
  auto amount = Utils::TryParseInt(parts[2]);
  if (!item || !amount) {
    BadCell(LocalData.get(), "ItemCost", LocalData->ItemCost);
    return nullptr;
  }
  // Created only after both numbers have been read, so the kept item is never half filled.
  // Failures are not kept, and the cell is read again at the next call.
  unlockItem = std::make_shared<Resource>();
  unlockItem->InitToolLocalData(*item, *amount);
  return unlockItem;
}

// Maps each type to its numbers: "LikeGrade_3|ClothingStar_1203_4" gives LikeGrade {3} and
// ClothingStar {1203, 4}. An empty map also serves as the "not read yet" mark, so a cell without a
// usable group is parsed again at each call.
const engine::OrderedMap<EngagementUnlockType, std::vector<int>>& EngagementInfo::UnLockTip() {
  if (!unLockTip.empty() || !LocalData || LocalData->Limit.empty()) return unLockTip;
  for (const std::string& group : engine::Split(LocalData->Limit, '|')) {
    auto parts = engine::Split(group, '_');
    auto type = parts.empty() ? std::nullopt : UnlockType(parts[0]);
    if (!type) {
      BadCell(LocalData.get(), "Limit", group);
      continue;
    }
    // Groups of the same type add to one list. The key is made even if no number follows, and such
    // an empty list produces no condition in UnLockInfos.
    auto& values = unLockTip[*type];
    for (size_t i = 1; i < parts.size(); ++i) {
      if (auto value = Utils::TryParseInt(parts[i])) values.push_back(*value);
      else BadCell(LocalData.get(), "Limit", parts[i]);
    }
  }
  return unLockTip;
}

const std::vector<std::shared_ptr<EngageUnlockInfo>>& EngagementInfo::UnLockInfos() {
  if (!unLockInfos.empty()) return unLockInfos;
  for (const auto& [type, values] : UnLockTip()) {
    // The single-value types yield one condition per number, so LikeGrade {3, 5} becomes two
    // conditions.
    switch (type) {
      case EngagementUnlockType::Level:
      case EngagementUnlockType::LikeGrade:
      case EngagementUnlockType::MainActorGrade:
      case EngagementUnlockType::GetClothing:
        for (int value : values) unLockInfos.push_back(GetUnLockInfo(type, {value}));
        break;
      case EngagementUnlockType::ClothingStar:
        // Numbers are taken in pairs of clothing id and star: {1203, 3, 1204, 5} gives two
        // conditions. The bound i + 1 stops before a last number that has no partner.
        for (size_t i = 0; i + 1 < values.size(); i += 2)
          unLockInfos.push_back(GetUnLockInfo(type, {values[i], values[i + 1]}));
        break;
      default:
        break;
    }
  }
  return unLockInfos;
}

// The condition receives this entry as a plain pointer, which does not keep the entry alive.
std::shared_ptr<EngageUnlockInfo> EngagementInfo::GetUnLockInfo(EngagementUnlockType type, const std::vector<int>& values) {
  return std::make_shared<EngageUnlockInfo>(type, values, this);
}

// One satisfied clothing condition is enough, and no conditions at all count as unlocked.
// Conditions of other types never satisfy it, because TheClothingIsGet gives false for them.
bool EngagementInfo::ClothingUnlocked() {
  const auto& conditions = UnLockInfos();
  return conditions.empty() ||
         std::any_of(conditions.begin(), conditions.end(), [](const auto& c) { return c->TheClothingIsGet(); });
}

// Finds the first '&'-separated condition of the given kind and returns its part at that index,
// where index 0 is the kind itself. With "1_305&2_40", kind 2 and part 1 give 40. The result is 0
// when there is no such condition or its number does not read.
int EngagementInfo::Advance(int kind, size_t part) const {
  if (!LocalData || LocalData->MainStageId.empty()) return 0;
  for (const std::string& condition : engine::Split(LocalData->MainStageId, '&')) {
    auto parts = engine::Split(condition, '_');
    // An unreadable kind yields an empty optional, which differs from every int, so that condition
    // is passed over without a log entry.
    if (parts.size() < 2 || Utils::TryParseInt(parts[0]) != kind) continue;
    if (part >= parts.size()) {
      BadCell(LocalData.get(), "MainStageId", condition);
      return 0;
    }
    auto value = Utils::TryParseInt(parts[part]);
    if (!value) BadCell(LocalData.get(), "MainStageId", condition);
    return value.value_or(0);
  }
  return 0;
}

// Each comparison adds 0 or 1, so the result runs from 0 to 3.
int EngagementInfo::ConditionCount() const {
  return (MainStageID() > 0) + (FrontID() > 0) + (MainActorLevel() > 0);
}

// A true result is kept and not tested again, while a false one is worked out afresh at each call.
// The assignments inside the return statements are what keep it. No earlier date to finish counts
// as met.
bool EngagementInfo::FrontIDIsUnLocked() {
  const int front = FrontID();
  if (front < 1) return frontIDIsUnLocked = true;
  if (frontIDIsUnLocked) return true;
  auto dates = EngagementDB::gi();
  if (!dates || !dates->GetDataById(front)) {
    engine::console::Error("找不到前置约会：" + std::to_string(front));
    return false;
  }
  auto manager = EngagementManager::gi();
  auto entry = manager ? manager->GetInfo(front) : nullptr;
  // The earlier date must be finished, not merely unlocked. If the manager or its entry is not
  // there yet, false is stored and the next call tries again.
  return frontIDIsUnLocked = entry && entry->SerData && entry->SerData->isFinish();
}

bool EngagementInfo::MainActorLevelIsUnLocked() {
  const int level = MainActorLevel();
  if (level < 1) return mainActorLevelIsUnLocked = true;
  if (mainActorLevelIsUnLocked) return true;
  auto characters = CharacterService::gi();
  // The level tested is that of character 1; a missing service counts as not reached and is asked
  // again next time.
  return mainActorLevelIsUnLocked = characters && characters->GetLevelById(1) >= level;
}

// Same keeping of a true result as above, but the level belongs to the character named by
// FavorabilityRoleID, not to character 1.
bool EngagementInfo::FavorabilityLevelIsUnLocked() {
  const int level = FavorabilityLevel();
  if (level < 1) return favorabilityLevelIsUnLocked = true;
  if (favorabilityLevelIsUnLocked) return true;
  auto characters = CharacterService::gi();
  return favorabilityLevelIsUnLocked =
             characters && characters->GetFavorabilityLevelByCharacterId(FavorabilityRoleID()) >= level;
}

// Calls back at once when no stage is required, when the stage is already known as passed, or when
// no loader is set; in that last case the answer is false. Otherwise the callback runs when the
// stage record has been loaded, so callers must allow for both timings.
void EngagementInfo::MainStageIDUnLocked(std::function<void(bool)> callback) {
  const int stage = MainStageID();
  if (stage < 1) mainStageIDUnLocked = true;
  auto& load = FrameJoins::Get().loadStages;
  if (mainStageIDUnLocked || !load) {
    if (callback) callback(mainStageIDUnLocked);
    return;
  }
  // The entry lives as long as the manager keeps it; the answer finds it through the manager. The server's
  // record decides: a stage it has none of is not passed.
  const int id = LocalData ? LocalData->Id : 0;
  // The lambda captures the id and not `this`, since the entry may have been replaced or dropped
  // by then. The callback still gets its answer when the entry is no longer found.
  load({stage}, [id, stage, callback] {
    auto& record = FrameJoins::Get().stagePassed;
    const bool passed = record && record(stage).value_or(false);
    auto manager = EngagementManager::gi();
    auto self = manager ? manager->GetInfo(id) : nullptr;
    if (self) self->mainStageIDUnLocked = passed;
    if (callback) callback(passed);
  });
}

// Uses only the stored stage result and sends no request: with a stage required, this stays false
// until MainStageIDUnLocked has been called and answered with a pass. The remaining conditions are
// tested on the spot.
bool EngagementInfo::AdvanceConditionUnlock() {
  return (MainStageID() < 1 || mainStageIDUnLocked) && FrontIDIsUnLocked() && MainActorLevelIsUnLocked() &&
         FavorabilityLevelIsUnLocked();
}

// Only the first group of the cell is described, and it is handed over as raw text parts:
// "LikeGrade_3|Level_5" passes "LikeGrade" and "3". Without a tip function set in the joins the
// text is empty.
std::string EngagementInfo::constDataLockTip() const {
  if (!LocalData || LocalData->Limit.empty() || !EngagementJoins::Get().unlockTip) return {};
  const auto groups = engine::Split(LocalData->Limit, '|');
  return groups.empty() ? std::string() : EngagementJoins::Get().unlockTip(engine::Split(groups[0], '_'));
}

namespace {
// One key per account and date: account 77 and date 305 give "77_EngagementInfo_305". Changing the
// form would orphan the flags already stored on devices.
std::string EffectKey(const EngagementInfo& info) {
  return std::to_string(AuthProcessor::ID) + "_EngagementInfo_" + std::to_string(info.LocalData ? info.LocalData->Id : 0);
}
}  // namespace

// Without a store the answer is false, the same as for a flag that was never written.
bool EngagementInfo::IsShowUnlockEffect() const {
  auto store = NativeDataManager::gi();
  return store && store->GetBool(EffectKey(*this), false);
}

void EngagementInfo::SetShowUnlockEffectIsShow(bool shown) {
  if (auto store = NativeDataManager::gi()) store->SetBool(EffectKey(*this), shown);
}

// Tests nothing itself, so the caller must already know that the date is unlocked. The notice with
// the date's name goes out at once in the MainStage scene and through the delayed call elsewhere,
// including when there is no active scene.
void EngagementInfo::CheckIsUnLocked() {
  auto* scene = engine::scenes::GetActiveScene();
  if (scene && scene->name() == "MainStage") PopupMessageManager::ShowInfoImmediately(PanelType::CommonTip, {Name()});
  else PopupMessageManager::ShowInfoDelay(PanelType::CommonTip, {Name()});
}

}  // namespace varel::game
