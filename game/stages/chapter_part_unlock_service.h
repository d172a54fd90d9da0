#pragma once
// Which background parts of a chapter map are unlocked, on the main map (activity 0) or an activity's map.
// The server sends no part unlocks to this client, so nothing fills the store during a run and every map
// shows its background without extra parts.
#include <map>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "net/frame.h"

namespace varel::game {

struct ChapterPartUnlockModel;

class ChapterPartUnlockService : public BaseService<ChapterPartUnlockService> {
 public:
  // Activity id (0: the main map) to chapter to the rows stored.
  std::map<int, std::map<int, std::vector<std::shared_ptr<ChapterPartUnlockModel>>>> ChapterPartDict;
  bool isInitedData = false;

  // Loads nothing: no request, handler or listener.
  void InitializeData() {}
  void AddToInfoListDict(int partId);
  // The part ids of the stored rows, in row order; a row whose PartId is not a list of numbers is skipped.
  std::vector<int> GetChapterUnlockedPartIds(int chapterId, int activityId) const;
  bool IsUnlocked(int chapterId, int partId, int activityId) const;
  void InitPartData(CallBack<> onBack) const;
  void ResetData();
  // Announces "UNLOCK_MAP_PART"; registered for no message.
  void LogicMsgL2CPartUpd(TcpClientEventArgs e);
};

}  // namespace varel::game
