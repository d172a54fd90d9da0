/*
 * Builds one entry per date from the table, filed by kind and role, and writes the server's
 * records into those same entries. The clothing groups share the scene lists' entries, so a state
 * written once shows in both. The lists are filled on demand, but lookups such as GetInfo and the
 * checks for new dates read only what is already built. Many getters work for SelectRoleID, and
 * several return references to lists that a later call sorts or refills, so copy a result that
 * must outlast the next call.
 */
#include "game/engagement/engagement_manager.h"

#include <algorithm>

#include "config/tables/engagement_tables.h"
#include "core/messenger.h"
#include "engine/platform/prefs.h"
#include "frame/items/resource.h"
#include "game/characters/character_service.h"
#include "game/engagement/engagement_joins.h"
#include "game/engagement/engagement_service.h"
#include "resources/sprite_loader.h"

namespace varel::game {

namespace {

// A missing entry or row counts as 0, so the searches and sorts below need no null checks of their
// own.
int RowId(const std::shared_ptr<EngagementInfo>& info) { return info && info->LocalData ? info->LocalData->Id : 0; }
int RowTag(const std::shared_ptr<EngagementInfo>& info) { return info && info->LocalData ? info->LocalData->Tag : 0; }

void SortById(EngagementManager::InfoList& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return RowId(a) < RowId(b); });
}

// Appends unless an entry of the same row Tag is held, then keeps the list by Tag.
void AddGroup(EngagementManager::RoleMap& groups, int roleID, std::shared_ptr<EngagementInfo> info) {
  auto& list = groups[roleID];
  const bool held = info && info->LocalData && std::any_of(list.begin(), list.end(), [&](const auto& e) {
                      return e && e->LocalData && e->LocalData->Tag == info->LocalData->Tag;
                    });
  // The first entry of a Tag stays: rows arriving with Tags 2, 1, 2 leave two entries, ordered 1,
  // 2. An entry without a row cannot match and is appended.
  if (!held) list.push_back(std::move(info));
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return RowTag(a) < RowTag(b); });
}

// State 0 means unlocked but not yet entered; -1 is still locked and 1 or more has been entered. A
// null list holds nothing new.
bool AnyNew(const EngagementManager::InfoList* list) {
  return list && std::any_of(list->begin(), list->end(), [](const auto& e) { return e && e->SerData->state == 0; });
}

}  // namespace

void EngagementManager::OnEnabled() {
  Messenger::AddEventListener("ENGAGEMENT_UPDATEUNLOCK", this,
                              CallBack<int>(ENGINE_BIND(this, EngagementManager::CheckSomeEngagementUnlock)));
  if (auto& listenStoryExit = EngagementJoins::Get().listenStoryExit) listenStoryExit(this);
}

void EngagementManager::OnDisabled() {
  Messenger::ClearListener(this);
}

// The first ask stores SceneDate for the role, which stands until SetSelectType replaces it.
EngagementType EngagementManager::GetSelectType(int roleID) {
  if (auto* held = selectTypeDic.Find(roleID)) return *held;
  selectTypeDic.Set(roleID, EngagementType::SceneDate);
  return EngagementType::SceneDate;
}

// Can run again at any time: ids and Tags already held are skipped, so existing entries keep their
// server state. Rows of a type other than 1 to 3 are passed over.
void EngagementManager::InitLocalDates() {
  if (auto table = EngagementDB::gi())
    for (const auto& row : table->GetAllData()) {
      RoleMap* map = row->Type == 1 ? &constData : row->Type == 2 ? &sceneData : row->Type == 3 ? &branchData : nullptr;
      if (map) UpdateLocalData(row->RoleId, *map, row);
    }
  // Has to follow the loop above, because the groups are picked from the finished scene lists.
  for (const auto& [role, list] : sceneData)
    for (const auto& info : list) UpdateClothingData(info->LocalData->RoleId, info);
}

void EngagementManager::UpdateLocalData(int roleID, RoleMap& map, std::shared_ptr<EngagementModel> model) {
  auto& list = map[roleID];
  // A row whose id is held is dropped rather than replaced, since a new entry would start again at
  // state -1.
  if (std::any_of(list.begin(), list.end(), [&](const auto& e) { return RowId(e) == model->Id; })) return;
  auto info = std::make_shared<EngagementInfo>();
  info->LocalData = std::move(model);
  list.push_back(std::move(info));
}

void EngagementManager::UpdateClothingData(int roleID, std::shared_ptr<EngagementInfo> info) {
  AddGroup(clothings, roleID, std::move(info));
}

void EngagementManager::UpdateBranchData(int roleID, std::shared_ptr<EngagementInfo> info) {
  AddGroup(branchs, roleID, std::move(info));
}

const EngagementManager::InfoList& EngagementManager::GetRoleConstData(int roleID) {
  static const InfoList kNone;
  // A role without fixed dates stays absent from the map, so the table is walked on each ask and
  // the shared empty list comes back.
  if (!constData.Contains(roleID)) InitLocalDates();
  const auto* list = constData.Find(roleID);
  return list ? *list : kNone;
}

namespace {
void ConstOfKind(const EngagementManager::InfoList& all, int kind, EngagementManager::InfoList& out) {
  out.clear();
  for (const auto& info : all)
    if (info->LocalData->Kind == kind) out.push_back(info);
  SortById(out);
}
}  // namespace

const EngagementManager::InfoList& EngagementManager::GetCurConstData() {
  ConstOfKind(GetRoleConstData(SelectRoleID), 1, constTemp);
  return constTemp;
}

const EngagementManager::InfoList& EngagementManager::GetCurConstClothData() {
  ConstOfKind(GetRoleConstData(SelectRoleID), 2, constClothTemp);
  return constClothTemp;
}

const EngagementManager::InfoList& EngagementManager::GetRoleSceneData() {
  static const InfoList kNone;
  if (!sceneData.Contains(SelectRoleID)) InitLocalDates();
  auto* list = sceneData.Find(SelectRoleID);
  if (!list) return kNone;
  // Sorts the stored list itself, so the reference returned is the map's own list, not a copy.
  SortById(*list);
  return *list;
}

EngagementManager::InfoList EngagementManager::GetRoleSceneData(int roleID, int clothingIndex, bool isLocalTag) {
  if (!sceneData.Contains(roleID)) InitLocalDates();
  auto* list = sceneData.Find(roleID);
  if (!list) return {};
  SortById(*list);
  InfoList out;
  // With isLocalTag the entry's own Tag is compared, otherwise the Tag of its table row. The
  // result is a new list, but its entries are shared.
  for (const auto& info : *list)
    if ((isLocalTag ? info->Tag : info->LocalData->Tag) == clothingIndex) out.push_back(info);
  return out;
}

EngagementManager::InfoList EngagementManager::GetCurSceneData(int clothingIndex, bool isLocalTag) {
  auto list = GetRoleSceneData(SelectRoleID, clothingIndex, isLocalTag);
  SortById(list);
  return list;
}

// Gives -1 as soon as one of the selected role's scene dates with this row Tag is unfinished,
// otherwise 1. States 2, 2, 1 give -1, because finished means above 1. With no scene dates or no
// row the answer is 1.
int EngagementManager::CurClothingIndexAllFinish(const EngagementInfo& info) {
  const auto* list = sceneData.Find(SelectRoleID);
  if (!list || !info.LocalData) return 1;
  for (const auto& date : *list)
    if (date->LocalData->Tag == info.LocalData->Tag && !date->SerData->isFinish()) return -1;
  return 1;
}

// Unfinished groups come first, then finished ones by id. The pointer leads to notFinish, which
// each call for a role with groups empties and refills.
const EngagementManager::InfoList* EngagementManager::CurRoleClothingData() {
  const auto* groups = clothings.Find(SelectRoleID);
  if (!groups) return nullptr;
  notFinish.clear();
  finish.clear();
  for (const auto& info : *groups) (CurClothingIndexAllFinish(*info) < 1 ? notFinish : finish).push_back(info);
  // Latest unlock first; the difference is compared as a 32-bit number, as the server's times always were
  // (taken in 32 bits: two 64-bit times at opposite ends would overflow theirs).
  std::stable_sort(notFinish.begin(), notFinish.end(), [](const auto& a, const auto& b) {
    // With a unlocked at 200 and b at 150, the difference is -50, so a goes first. Subtracting as
    // unsigned lets the result wrap instead of overflowing.
    const uint32_t apart =
        static_cast<uint32_t>(b->SerData->unlockTime) - static_cast<uint32_t>(a->SerData->unlockTime);
    return static_cast<int32_t>(apart) < 0;
  });
  SortById(finish);
  notFinish.insert(notFinish.end(), finish.begin(), finish.end());
  return &notFinish;
}

int EngagementManager::RoleClothingCount() const {
  const auto* groups = clothings.Find(SelectRoleID);
  return groups ? static_cast<int>(groups->size()) : 0;
}

// The choice is kept as a date id because positions shift when a group is finished or unlocked. It
// is turned back into a position from 1, so an entry at index 2 gives 3. Nothing chosen gives 1; a
// chosen id no longer listed gives 0.
int EngagementManager::SelectSceneClothingIndex() {
  const int* chosen = SelectSceneClothingIndexDic.Find(SelectRoleID);
  if (!chosen) return 1;
  const int id = *chosen;
  const auto* list = CurRoleClothingData();
  if (!list) return 0;
  auto at = std::find_if(list->begin(), list->end(), [&](const auto& e) { return RowId(e) == id; });
  return at == list->end() ? 0 : static_cast<int>(at - list->begin()) + 1;
}

void EngagementManager::SelectSceneClothingIndex(int value) {
  const auto* list = CurRoleClothingData();
  // A position outside the list leaves the earlier choice in place.
  if (!list || value < 1 || value > static_cast<int>(list->size())) {
    engine::console::Warning("EngagementManager: clothing position " + std::to_string(value) + " is not on the list, ignored");
    return;
  }
  SelectSceneClothingIndexDic.Set(SelectRoleID, RowId((*list)[value - 1]));
}

// Does not build the lists, so a date known to the table still gives null until InitLocalDates has
// run.
std::shared_ptr<EngagementInfo> EngagementManager::GetInfo(int engagementID) const {
  auto table = EngagementDB::gi();
  auto row = table ? table->GetDataById(engagementID) : nullptr;
  if (!row) return nullptr;
  const RoleMap& map = row->Type == 2 ? sceneData : row->Type == 1 ? constData : branchData;
  const auto* list = map.Find(row->RoleId);
  if (!list) return nullptr;
  for (const auto& info : *list)
    if (RowId(info) == engagementID) return info;
  return nullptr;
}

int EngagementManager::itemID() {
  // An id once found is kept, and the scene dates are searched again only while it is below 1.
  if (tempItemID >= 1) return tempItemID;
  InitLocalDates();
  for (const auto& [role, list] : sceneData)
    for (const auto& info : list)
      if (auto item = info->UnlockItem()) {
        tempItemID = item->id;
        break;
      }
  return tempItemID;
}

void EngagementManager::InitData() {
  sprites = {};
  for (const auto& info : GetRoleSceneData()) GetClothingSprites(info->LocalData->Tag);
}

const std::vector<engine::Sprite*>& EngagementManager::GetClothingSprites(int tag) {
  std::vector<engine::Sprite*> loaded;
  const std::string* last = nullptr;
  for (const auto& info : GetRoleSceneData()) {
    // Only neighbours in id order are compared: pictures A, A, B, A load as A, B, A. Skipped dates
    // of other groups do not break a run.
    if (info->LocalData->Tag != tag) continue;
    // Consecutive dates with one picture share one sprite.
    if (last && *last == info->LocalData->BackgroundCG) continue;
    last = &info->LocalData->BackgroundCG;
    loaded.push_back(SpriteLoader::LoadSpriteWithFullPath(info->SceneDateRoleBgPath()));
  }
  // Replaces the group's earlier list; the reference returned points into the map.
  sprites.Set(tag, std::move(loaded));
  return *sprites.Find(tag);
}

// Entries built after this start at state -1 until SetEngagement writes the server's records
// again. The role selection, the chosen date types and the loaded sprites are left as they are.
void EngagementManager::ClearData() {
  constData = {};
  sceneData = {};
  branchData = {};
  clothings = {};
  branchs = {};
  // Emptied in place, so anyone sharing this list sees it empty too.
  if (curSendGiftResource) curSendGiftResource->clear();
  notFinish.clear();
  finish.clear();
  SelectSceneClothingIndexDic = {};
}

void EngagementManager::RequesUnlockedEngagement(CallBack<> callBack) {
  if (auto service = EngagementService::gi()) service->RequesRoleEngagement(SelectRoleID, std::move(callBack));
}

// Fixed dates have their pictures in another folder and format than the other kinds. Running it
// again adds no path twice.
void EngagementManager::UpdateCgLists() {
  auto table = EngagementDB::gi();
  if (!table) return;
  for (const auto& row : table->GetAllData()) {
    const std::string path = row->Type == 1 ? "Atlas/UI/场景/ConstDataBackground/" + row->BackgroundCG + ".png"
                                            : "Atlas/UI/EngageBg/" + row->BackgroundCG + ".jpg";
    auto& paths = cgLists[row->RoleId];
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  }
}

// Appends to the saved text: "|3" becomes "|3|7" for role 7. A role saved twice is listed twice.
void EngagementManager::SaveLoadCacha(int roleID) {
  engine::Prefs::SetString("EngagementLoadCach", engine::Prefs::GetString("EngagementLoadCach") + "|" + std::to_string(roleID));
}

bool EngagementManager::HaveNewEngagementWithRole(int roleID) {
  auto characters = CharacterService::gi();
  if (!characters || !characters->RoleCanDate(roleID)) return false;
  // Branch dates do not count as new here.
  return AnyNew(constData.Find(roleID)) || AnyNew(sceneData.Find(roleID));
}

bool EngagementManager::haveNewEngagement() {
  for (const RoleMap* kind : {&constData, &sceneData})
    for (const auto& [role, list] : *kind)
      if (HaveNewEngagementWithRole(role)) return true;
  return false;
}

// Unlike HaveNewEngagementWithRole, this does not ask whether the character can date at all.
bool EngagementManager::HaveNewEngagemntWithType(int roleID, EngagementType type) {
  if (type == EngagementType::ConstDate) return AnyNew(constData.Find(roleID));
  if (type == EngagementType::SceneDate) return AnyNew(sceneData.Find(roleID));
  return false;
}

void EngagementManager::IsUnLock(int engagementID, CallBack<bool> action) {
  auto info = GetInfo(engagementID);
  if (!info) {
    if (action) action(false);
    return;
  }
  // The stage's own result is ignored; the answer is the date's server state, read when the
  // callback arrives. Capturing the shared entry keeps it alive until then.
  info->MainStageIDUnLocked([info, action](bool) {
    if (action) action(info->SerData->unlocked());
  });
}

void EngagementManager::CheckSomeEngagementUnlock(int engagementID) {
  engine::console::Log("解锁的约会:" + std::to_string(engagementID));
  if (constData.empty() || sceneData.empty()) InitLocalDates();
  for (const auto& [role, list] : constData) {
    auto first = std::find_if(list.begin(), list.end(), [&](const auto& e) { return RowId(e) == engagementID; });
    if (first != list.end()) (*first)->CheckIsUnLocked();
  }
  for (const auto& [role, list] : sceneData)
    for (const auto& info : list)
      if (RowId(info) == engagementID) info->CheckIsUnLocked();
  // Sent after the checks have been started, and also when no date matched the id.
  Messenger::DispatchEvent("ENGAGEMENT_AFTERUNLOCK");
}

void EngagementManager::SetEngagement(const std::vector<UnLocksEngagement>& unlocks) {
  auto table = EngagementDB::gi();
  for (const auto& data : unlocks) {
    auto row = table ? table->GetDataById(data.ID) : nullptr;
    if (!row) {
      engine::console::Error("找不到ID为" + std::to_string(data.ID) + "的配置");
      // One unknown id does not stop the records after it.
      continue;
    }
    if (row->Type == 1) {
      if (constData.empty()) InitLocalDates();
      UpdateEngagement(constData, data);
    } else if (row->Type == 2) {
      // Called for its side effect: with no scene dates held it runs InitLocalDates, and the list
      // it returns is dropped.
      if (sceneData.empty()) GetRoleSceneData(SelectRoleID, 1, false);
      UpdateEngagement(sceneData, data);
    } else if (row->Type == 3) {
      UpdateEngagement(branchData, data);
    }
  }
}

// Overwrites the existing entry's state in place, so whoever holds the entry sees the change. Both
// node lists are replaced whole, not merged, and a record without an entry changes nothing.
void EngagementManager::UpdateEngagement(RoleMap& dic, const UnLocksEngagement& data) {
  for (auto& [role, list] : dic)
    for (const auto& info : list)
      if (RowId(info) == data.ID) {
        info->SerData->state = data.state;
        info->SerData->unlockTime = data.unLockTime;
        info->SerData->nodeList = data.finishNodes;
        info->SerData->unlockNodeList = data.unlocknodes;
        return;
      }
}

void EngagementManager::UpdateUnlockNodeList(int nodeID, int engagementID) {
  auto info = GetInfo(engagementID);
  if (!info) return;
  auto& nodes = info->SerData->unlockNodeList;
  // A node already listed is not added twice. The next record for this date replaces the whole
  // list.
  if (std::find(nodes.begin(), nodes.end(), nodeID) == nodes.end()) nodes.push_back(nodeID);
}

// A fixed date needs no tip once any fixed date with the same row Tag is unlocked, whichever role
// it belongs to. Other kinds, and a date without a row, give true.
bool EngagementManager::IsNeedShowTip(const EngagementInfo& info) {
  if (!info.LocalData || info.LocalData->Type != 1) return true;
  for (const auto& [role, list] : constData)
    for (const auto& date : list)
      if (date->LocalData->Type == 1 && date->LocalData->Tag == info.LocalData->Tag && date->SerData->unlocked()) return false;
  return true;
}

}  // namespace varel::game
