#pragma once
// Shows the new-encyclopedia-entry tip at the next screen that suits it: the stage map, the end of a
// messenger chat, or the dates view.
#include "core/singleton.h"

namespace engine {
class GameObject;
}

namespace varel::game {

class UnLockManager : public SingleClass<UnLockManager> {
 public:
  void Init();
  void OnCheckNewMessage();

 private:
  void OnViewOpen(engine::GameObject* view);
};

enum class UnLockFuntionType { Engagement = 0 };

// Declared for unlock bookkeeping; no behaviour yet.
struct UnLckFunctionData {
  UnLockFuntionType type = UnLockFuntionType::Engagement;
  int engagementID = 0;
};

class UnLockFunctionService : public BaseService<UnLockFunctionService> {};

}  // namespace varel::game
