#pragma once
// The picture guides' seen record in the account's local data (the server keeps none).
#include <functional>
#include <memory>

#include "core/singleton.h"
#include "game/guide/new_bird.h"

namespace varel::game {

class NewBirdService : public BaseService<NewBirdService> {
 public:
  static constexpr const char* DataKey = "NewBirdServiceData";
  using DataCallBack = std::function<void(std::shared_ptr<NewBirdServiceData>)>;

  void RequesNewBridsServerData(DataCallBack callback) { RequesNewBridsNativeTempData(std::move(callback)); }
  // The stored record; none stored yet, or unreadable: a new empty one, stored at once. Synchronous.
  void RequesNewBridsNativeTempData(DataCallBack callback);
  void SendNewBridsServerData(const NewBirdServiceData& data) { SendNewBridsNativeTempData(data); }
  void SendNewBridsNativeTempData(const NewBirdServiceData& data);
};

}  // namespace varel::game
