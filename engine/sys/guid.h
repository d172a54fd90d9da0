#pragma once
// Random GUID texts: 36 lower-case characters, 8-4-4-4-12, version 4 from the secure random source.
#include <string>

namespace engine::sys {

// Throws engine::crypto::CryptoError when the random source cannot supply bytes.
std::string NewGuid();

}  // namespace engine::sys
