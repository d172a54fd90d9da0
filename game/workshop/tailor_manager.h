/*
 * A singleton component that adds no members to its base.
 */
#pragma once
// Tailoring.
#include "core/singleton.h"

namespace varel::game {

class TailorManager : public SingleMonoBehaviour<TailorManager> {};

}  // namespace varel::game
