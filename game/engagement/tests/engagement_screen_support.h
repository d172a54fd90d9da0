#pragma once
// The dating screens' set-up: the shipped templates, the account store and the roster.
#include "frame/local/native_data_manager.h"
#include "game/characters/character_service.h"
#include "game/notices/tests/screen_support.h"

namespace varel::game {

inline void MakeDatingScreens() {
  testing::MakeScreenRoot();
  NativeDataManager::Create();
  NativeDataManager::gi()->InitializeData();
  CharacterService::Create();
}

}  // namespace varel::game
