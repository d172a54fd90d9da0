#pragma once
// What each character wears: two outfit sets of six slots per character.
#include "core/singleton.h"

namespace varel::game {

class ClothEquipping : public SingleClass<ClothEquipping> {};

}  // namespace varel::game
