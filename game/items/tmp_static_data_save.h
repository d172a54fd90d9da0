#pragma once
// Values screens hand to each other within a run.
#include "engine/loop/loop.h"

namespace varel::game {

class TmpStaticDataSave {
 public:
  TmpStaticDataSave() = delete;

  // The character chosen on the clothing screen.
  static int ClothingChangeRoleID() { return clothingChangeRoleID; }
  static void ClothingChangeRoleID(int value) { clothingChangeRoleID = value; }
  // The character the character screen opens on.
  static int CharacterRoleID() { return characterRoleID; }
  static void CharacterRoleID(int value) { characterRoleID = value; }

 private:
  static inline int clothingChangeRoleID = 0;
  static inline int characterRoleID = 0;
  static inline const int kReset = engine::loop::AddResetHandler([] { clothingChangeRoleID = 0; });
  static inline const int kResetCharacter = engine::loop::AddResetHandler([] { characterRoleID = 0; });
};

}  // namespace varel::game
