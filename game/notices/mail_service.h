#pragma once
// Mail.
#include "core/singleton.h"

namespace varel::game {

class MailService : public BaseService<MailService> {};

}  // namespace varel::game
