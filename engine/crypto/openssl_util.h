#pragma once
// Internal to the crypto module: shared helpers for the OpenSSL-backed sources. Not for other modules.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine::crypto::detail {

inline std::span<const uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Throws CryptoError with `what` and the first queued OpenSSL reason; the thread's error queue is left empty
// so that a later failure does not report a stale reason.
[[noreturn]] void ThrowOpenSsl(std::string_view what);

// Empties the thread's error queue after a failure that is reported without an exception.
void ClearOpenSslErrors();

}  // namespace engine::crypto::detail
