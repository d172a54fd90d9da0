/*
 * Loads a code patch only once its separate Ed25519 signature matches the public key from the game
 * settings. VerifyAndLoad checks the patch file, key, signature file and signature length in that
 * order, then verifies and loads; a refusal on the way logs its reason and tries to delete both
 * files. An absent patch returns false without a log, and an exception outside the refusal paths
 * is logged and leaves the files in place.
 */
#include "resources/code_patch.h"

#include <array>
#include <span>

#include "engine/assets/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/crypto/crypto.h"
#include "engine/platform/hot_patch.h"
#include "resources/content_caps.h"
#include "resources/game_setting.h"

namespace varel::game::CodePatch {

namespace {

// 64 hex digits to 32 bytes; false for anything else.
bool ParseKey(const std::string& hex, std::array<uint8_t, 32>& key) {
  if (hex.size() != 64) return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < 32; ++i) {
    int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    // Two digits make one byte: "3f" gives 3 * 16 + 15 = 63. When a later digit is bad, the bytes
    // before it are already written, so the key counts only on true.
    key[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return true;
}

// Keeps a failed delete from throwing, so the second file is still tried and the refusal still
// returns false.
void DeleteQuietly(const std::string& path) {
  try {
    engine::files::Delete(path);
  } catch (const std::exception& e) {
    engine::console::Error("Patch file could not be deleted: " + path + ": " + e.what());
  }
}

}  // namespace

bool VerifyAndLoad(const std::string& patchPath, const std::string& sigPath, const std::string& label) {
  try {
    if (!engine::files::Present(patchPath)) return false;
    auto refuse = [&](const std::string& why) {
      engine::console::Error("Patch " + label + " refused (" + why + "), deleted");
      DeleteQuietly(patchPath);
      DeleteQuietly(sigPath);
      return false;
    };
    auto settings = GameSetting::gi();
    std::array<uint8_t, 32> key{};
    if (!settings || !ParseKey(engine::Trim(settings->patchPublicKey), key)) return refuse("no patch key in this build");
    if (sigPath.empty() || !engine::files::Present(sigPath)) return refuse("unsigned");
    std::string signature;
    // Read and decode errors become a refusal here; the outer catch would leave both files behind.
    try {
      signature = engine::crypto::Base64Decode(
          engine::Trim(engine::files::ReadAllText(sigPath, engine::platform_files::kIdentifierFileCap)));
    } catch (const std::exception& e) {
      return refuse(std::string("unreadable signature: ") + e.what());
    }
    if (signature.size() != 64) return refuse("signature of the wrong size");
    // Read once: what is verified is exactly what is handed over.
    const std::vector<uint8_t> bytes = engine::files::ReadAllBytes(patchPath, ContentCap::kContent);
    const std::span<const uint8_t> sig(reinterpret_cast<const uint8_t*>(signature.data()), signature.size());
    if (!engine::crypto::VerifyEd25519(key, bytes, sig)) return refuse("bad signature");
    try {
      engine::hotpatch::Load(label, bytes);
    } catch (const std::exception& e) {
      return refuse(std::string("loading failed: ") + e.what());
    }
    engine::console::Log("Patch " + label + " verified and loaded");
    return true;
  } catch (const std::exception& e) {
    engine::console::Error(std::string("Patch: ") + e.what());
    return false;
  }
}

}  // namespace varel::game::CodePatch
