#pragma once
// Value packages: the one running time-limited package, and the package push that opens or ends any
// package's offer; every package message goes on to the gift-bag registry, chapter pushes to the chapter
// gift bags.
#include <cstdint>

#include "core/singleton.h"
#include "proto/logic_fwd.h"

namespace varel::game {

struct TcpClientEventArgs;

class ValuePackageService : public BaseService<ValuePackageService> {
 public:
  int active_Package_ID = 0;
  int64_t expireTime = 0;  // Unix seconds; 0 once the server ended it
  bool activeState = false;

  int Active_Package_ID() const { return active_Package_ID; }
  int64_t ExpireTime() const { return expireTime; }
  bool ActiveState() const { return activeState; }

  // Empties the gift-bag registry, asks for the time-limited package and registers the package push.
  void InitializeData();
  void OnInitReply(const TcpClientEventArgs& args);
  void OnPackagePush(const TcpClientEventArgs& args);

 private:
  void setExpireTime(int64_t remainSeconds);
};

}  // namespace varel::game
