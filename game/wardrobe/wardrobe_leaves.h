#pragma once
// Where each way out of the wardrobe leads once its save is answered: back to the screen that opened it,
// to the workshop on the character being dressed, or to the photo mode. The top puts these into the
// saving step's joins.

namespace varel::game {

struct WardrobeLeaves {
  static void Back();
  static void ToUpgrade();
  static void ToPhoto();
  // The pre-battle screen again with its stored data; none without the data.
  static void OpenPreBattle();
};

}  // namespace varel::game
