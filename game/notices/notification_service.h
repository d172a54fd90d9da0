#pragma once
// Local push notifications.
#include "core/singleton.h"

namespace varel::game {

class NotificationService : public BaseService<NotificationService> {};

}  // namespace varel::game
