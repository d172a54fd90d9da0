#pragma once
// What the collection book's and the encyclopedia's screens share: a text-table text with the player's name
// in place of "[/name]" ("" without a row), and their UI sounds.
#include <string>

#include "account/account_data_service.h"
#include "config/texts.h"
#include "core/audio_manager.h"

namespace varel::game {

inline std::string WithPlayerName(std::string text, const std::string& with) {
  for (size_t at = text.find("[/name]"); at != std::string::npos; at = text.find("[/name]", at + with.size()))
    text.replace(at, 7, with);
  return text;
}

inline std::string BookText(int id) {
  auto account = AccountDataService::gi();
  return WithPlayerName(ReturnTextById(id), account ? account->getAccountData().name : std::string());
}

inline void PlayBookSound(const char* clip) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(clip);
}

}  // namespace varel::game
