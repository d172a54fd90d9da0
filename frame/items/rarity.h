#pragma once
// The rarity grades of items and rewards; 0 is "none yet".
namespace varel::game {

enum class Rarity { A = 1, R = 2, SR = 3, SSR = 4 };

}  // namespace varel::game
