#pragma once
// Mail screens.
#include "core/singleton.h"

namespace varel::game {

class MailManager : public SingleMonoBehaviour<MailManager> {};

}  // namespace varel::game
