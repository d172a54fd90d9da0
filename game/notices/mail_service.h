#pragma once
// Mail.
#include "core/singleton.h"

namespace varel::game {

class MailService : public BaseService<MailService> {
 public:
  // Some mail that has not expired is unread or still holds items.
  bool hasValidMail = false;
};

}  // namespace varel::game
