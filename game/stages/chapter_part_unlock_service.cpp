#include "game/stages/chapter_part_unlock_service.h"

#include <algorithm>
#include <optional>
#include <string>

#include "config/tables/chapter_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"

namespace varel::game {
namespace {

std::optional<std::vector<int>> PartIds(const ChapterPartUnlockModel& row) {
  std::vector<int> ids;
  if (row.PartId.empty()) return ids;
  size_t start = 0;
  while (true) {
    const size_t bar = row.PartId.find('|', start);
    auto id = Utils::TryParseInt(
        std::string_view(row.PartId).substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (!id) {
      engine::console::Error("ChapterPartUnlock " + std::to_string(row.Id) + ": PartId \"" + row.PartId +
                             "\" is not a list of part ids, skipped");
      return std::nullopt;
    }
    ids.push_back(*id);
    if (bar == std::string::npos) return ids;
    start = bar + 1;
  }
}

}  // namespace

void ChapterPartUnlockService::AddToInfoListDict(int partId) {
  auto table = ChapterPartUnlockDB::gi();
  auto row = table ? table->GetDataById(partId) : nullptr;
  if (!row) {
    engine::console::Error("ID" + std::to_string(partId) + "为不存在的百科数据");
    return;
  }
  ChapterPartDict[row->ActivityId][row->Chapter].push_back(row);
}

std::vector<int> ChapterPartUnlockService::GetChapterUnlockedPartIds(int chapterId, int activityId) const {
  std::vector<int> ids;
  auto activity = ChapterPartDict.find(activityId);
  if (activity == ChapterPartDict.end()) return ids;
  auto chapter = activity->second.find(chapterId);
  if (chapter == activity->second.end()) return ids;
  for (const auto& row : chapter->second)
    if (row)
      if (auto parts = PartIds(*row)) ids.insert(ids.end(), parts->begin(), parts->end());
  return ids;
}

bool ChapterPartUnlockService::IsUnlocked(int chapterId, int partId, int activityId) const {
  const auto ids = GetChapterUnlockedPartIds(chapterId, activityId);
  return std::find(ids.begin(), ids.end(), partId) != ids.end();
}

void ChapterPartUnlockService::InitPartData(CallBack<> onBack) const {
  if (isInitedData && onBack) onBack();
}

void ChapterPartUnlockService::ResetData() {
  isInitedData = false;
  ChapterPartDict.clear();
}

void ChapterPartUnlockService::LogicMsgL2CPartUpd(TcpClientEventArgs e) {
  if (!e.hasErrors) Messenger::DispatchEvent(Notif::UNLOCK_MAP_PART);
}

}  // namespace varel::game
