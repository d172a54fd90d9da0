#pragma once
// Sharing: which share entries still pay a reward, and the claim after a successful share.
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"

class PTGameElement;

namespace varel::game {

struct TcpClientEventArgs;

class ShareService : public BaseService<ShareService> {
 public:
  // Share source to the share table row that covers it.
  engine::OrderedMap<int, int> sourceRows;
  // Share row to whether its reward can still be collected; a row the server named nothing for can.
  engine::OrderedMap<int, bool> rewardStates;

  void InitializeData();
  bool IsCollectable(int rowId) const;
  // The SDK reported a successful share from `source`: claims its row's reward when it is collectable.
  // `onRewards` gets what was granted (only on a granting reply).
  void OnShareSucceeded(int source, CallBack<std::vector<PTGameElement>> onRewards = {});

 private:
  void OnShareUpd(TcpClientEventArgs e);
};

}  // namespace varel::game
