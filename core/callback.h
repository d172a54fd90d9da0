#pragma once
// The system's callback shapes: CallBack<> takes nothing, CallBack<T> one argument, up to three.
#include "engine/base/delegate.h"

namespace varel::game {

template <class... T>
using CallBack = engine::Delegate<T...>;

}  // namespace varel::game
