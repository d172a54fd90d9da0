#include "core/notif.h"

#include <array>
#include <string_view>

namespace varel::game {
namespace {

#define VAREL_NOTIF_TEXT(member, text) std::string_view(Notif::member),
// Typed, not deduced: deducing the array's type from this many elements is deeper than clang allows.
constexpr auto kNames = std::to_array<std::string_view>({VAREL_NOTIF_NAMES(VAREL_NOTIF_TEXT)});
#undef VAREL_NOTIF_TEXT

constexpr bool AllDistinct() {
  for (size_t i = 0; i < kNames.size(); ++i)
    for (size_t j = i + 1; j < kNames.size(); ++j)
      if (kNames[i] == kNames[j]) return false;
  return true;
}

// Two members with one text would make unrelated senders and listeners meet.
static_assert(AllDistinct(), "two event names hold the same text");
static_assert(kNames.size() == 267);

}  // namespace
}  // namespace varel::game
