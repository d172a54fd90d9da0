#pragma once
// The player-name marker of text-table texts.
#include <string>

namespace varel::game {

// Every "[/name]" of a text-table text as the account name; nothing else changes.
std::string ReplaceTableName(std::string text);

}  // namespace varel::game
