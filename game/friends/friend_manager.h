/*
 * An empty singleton component for friends, without members of its own.
 */
#pragma once
// Friends.
#include "core/singleton.h"

namespace varel::game {

class FriendManager : public SingleMonoBehaviour<FriendManager> {};

}  // namespace varel::game
