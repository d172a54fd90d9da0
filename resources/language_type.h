#pragma once
// The game's languages, shared by the downloads (voice packs) and the story records (per-language slots).
#include <cstdint>

namespace varel::game {

enum class LanguageType : int32_t { zh = 0, cht = 1, en = 2, jp = 3, kor = 4, none = 5 };

}  // namespace varel::game
