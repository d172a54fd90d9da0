#include "core/utils/hash_random.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <unordered_set>

#include <fmt/format.h>

#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/crypto/crypto.h"
#include "engine/net/http.h"
#include "engine/platform/files.h"

namespace varel::game::Utils {

std::string GetMD5Key(const std::string& oriKey) { return engine::crypto::Md5Hex(std::string_view(oriKey)); }

namespace {
// Letters compare without regard to case first, a lower-case letter before its capital on a tie, as the
// platform's culture-aware comparison orders ASCII names.
bool NameBefore(const std::string& a, const std::string& b) {
  std::string la = engine::ToLower(a), lb = engine::ToLower(b);
  if (la != lb) return la < lb;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return a[i] > b[i];  // 'a' (0x61) before 'A' (0x41)
  return false;
}
}  // namespace

std::string GetApiMD5Key(std::vector<std::pair<std::string, std::string>>& paramList) {
  std::stable_sort(paramList.begin(), paramList.end(),
                   [](const auto& x, const auto& y) { return NameBefore(x.first, y.first); });
  std::string joined;
  for (const auto& [name, value] : paramList) joined += value;
  return GetMD5Key(joined);
}

std::string FormatMD5(std::span<const uint8_t> data) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (uint8_t b : data) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string FormatMD5(std::string_view data) {
  return FormatMD5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

std::optional<std::string> BuildFileMd5(const std::string& filename) {
  // The files hashed are downloads, none of which may hold more than a body the client takes.
  std::string why;
  const std::optional<std::string> content =
      engine::platform_files::ReadAll(filename, &why, engine::http::kMaxBodyBytes);
  if (!content) {
    engine::console::Error(fmt::format("BuildFileMd5 fail, error: {} ({})", why, filename));
    return std::nullopt;
  }
  return engine::crypto::Md5Hex(std::string_view(*content));
}

int32_t GetRandomSeed() {
  engine::crypto::Bytes b = engine::crypto::RandomBytes(4);
  uint32_t u = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  return static_cast<int32_t>(u);
}

namespace detail {

int32_t ClockSeed() {
  static std::atomic<uint32_t> calls{0};
  auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return static_cast<int32_t>(static_cast<uint32_t>(ticks) ^ (calls.fetch_add(1) * 0x9E3779B9u));
}

int64_t DrawBelow(engine::Random& random, int64_t bound) {
  if (bound < 2) return 0;
  if (bound <= std::numeric_limits<int32_t>::max()) return random.Range(0, static_cast<int32_t>(bound));
  // Wider than one draw: 64 random bits, rejecting the uneven tail.
  const auto range = static_cast<uint64_t>(bound);
  const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % range;
  for (;;) {
    uint64_t v = uint64_t{random.NextUInt()} << 32 | random.NextUInt();
    if (v < limit) return static_cast<int64_t>(v % range);
  }
}

}  // namespace detail

int32_t GetARandomWithWeight(const engine::OrderedMap<int32_t, int32_t>& IDandWeight) {
  if (IDandWeight.empty()) throw ArgumentException("GetARandomWithWeight: no id to choose from");
  int64_t total = 0;
  for (const auto& [id, weight] : IDandWeight) total += int64_t{weight} + 1;
  engine::Random random(GetRandomSeed());
  int32_t best = 0;
  int64_t bestScore = std::numeric_limits<int64_t>::min();
  for (const auto& [id, weight] : IDandWeight) {
    int64_t score = int64_t{weight} + detail::DrawBelow(random, total) + 1;
    if (score > bestScore) {
      bestScore = score;
      best = id;
    }
  }
  return best;
}

std::vector<int32_t> getRandomNum(int num, int minValue, int maxValue) {
  std::vector<int32_t> out;
  if (num <= 0) return out;
  int64_t lo = minValue, hi = maxValue;
  if (hi - lo - num + 1 < 0) hi = lo + num - 1;
  engine::Random random(static_cast<int32_t>(static_cast<uint32_t>(DateTime::Now().ticks)));
  std::unordered_set<int64_t> produced;
  out.reserve(static_cast<size_t>(num));
  for (int slot = 0; slot < num; ++slot) {
    int64_t v = lo + detail::DrawBelow(random, hi - lo);  // the first draw leaves out maxValue
    while (produced.count(v)) v = lo + detail::DrawBelow(random, hi - lo + 1);
    produced.insert(v);
    out.push_back(static_cast<int32_t>(v));
  }
  return out;
}

std::string GenerateRandomString(int length) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  static constexpr std::string_view kLettersDigits = "abcdefghijklmnopqrstuvwxyz0123456789";
  engine::Random& random = engine::SharedRandom();
  std::string out;
  for (int i = 0; i < length; ++i) {
    std::string_view pool = i == 0 ? kLetters : kLettersDigits;
    char c = pool[static_cast<size_t>(random.Range(0, static_cast<int32_t>(pool.size())))];
    if (random.Value() > 0.5f && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    out += c;
  }
  return out;
}

bool CheckProbability(float probability) {
  // Drawn on every call, so that a check that can't pass still moves the sequence on as one that can.
  const float roll = engine::SharedRandom().Range(0.0f, 100.0f);
  return probability > 0 && roll <= probability;
}

}  // namespace varel::game::Utils
