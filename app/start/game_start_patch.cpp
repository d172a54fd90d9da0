// The start-up code patch: one patch file per app version, downloaded from the content host with a
// detached Ed25519 signature. Only bytes whose signature checks out against the build's patch key reach
// the hot-patch layer, and they are the very bytes that were checked.
#include <array>

#include "app/start/game_start.h"
#include "engine/assets/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/crypto/crypto.h"
#include "engine/platform/app.h"
#include "engine/platform/hot_patch.h"
#include "resources/game_setting.h"
#include "resources/http_down_load.h"
#include "resources/resource_manager.h"

namespace varel::game {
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
    key[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return true;
}

void DeleteQuietly(const std::string& path) {
  try {
    engine::files::Delete(path);
  } catch (const std::exception& e) {
    engine::console::Error("Patch file could not be deleted: " + path + ": " + e.what());
  }
}

}  // namespace

void GameStart::PreparePatch() {
  try {
    patchFile = std::string(kPatchPrefix) + "Android" + ".v" + engine::app::Version() + ".bytes";
    auto settings = GameSetting::gi();
    if (!settings) {
      engine::console::Error("Patch: no game settings, no code patch this run");
      patchPath.clear();
      return;
    }
    savePath = ResourceManager::LocalDataFolder() + "/" + settings->NET_ASSETS + "/" + ResourceManager::CDN_ASSET_HEADER +
               "/Patch/Pre/";
    patchPath = savePath + patchFile;
    DoPatch();
  } catch (const std::exception& e) {
    engine::console::Error(std::string("Patch: preparation failed: ") + e.what());
  }
}

void GameStart::DoPatch() {
  try {
    if (patchPath.empty() || !engine::files::Exists(patchPath)) return;
    const std::string sigPath = savePath + SignatureName(patchFile);
    auto refuse = [&](const std::string& why) {
      engine::console::Error("Patch " + patchFile + " refused (" + why + "), deleted");
      DeleteQuietly(patchPath);
      DeleteQuietly(sigPath);
    };
    auto settings = GameSetting::gi();
    std::array<uint8_t, 32> key{};
    if (!settings || !ParseKey(engine::Trim(settings->patchPublicKey), key)) return refuse("no patch key in this build");
    if (!engine::files::Exists(sigPath)) return refuse("unsigned");
    std::string signature;
    try {
      signature = engine::crypto::Base64Decode(engine::Trim(engine::files::ReadAllText(sigPath)));
    } catch (const std::exception& e) {
      return refuse(std::string("unreadable signature: ") + e.what());
    }
    if (signature.size() != 64) return refuse("signature of the wrong size");
    // Read once: what is verified is exactly what is handed over.
    const std::vector<uint8_t> bytes = engine::files::ReadAllBytes(patchPath);
    const std::span<const uint8_t> sig(reinterpret_cast<const uint8_t*>(signature.data()), signature.size());
    if (!engine::crypto::VerifyEd25519(key, bytes, sig)) return refuse("bad signature");
    try {
      engine::hotpatch::Load(patchFile, bytes);
    } catch (const std::exception& e) {
      return refuse(std::string("loading failed: ") + e.what());
    }
    engine::console::Log("Patch " + patchFile + " verified and loaded");
  } catch (const std::exception& e) {
    engine::console::Error(std::string("Patch: ") + e.what());
  }
}

void GameStart::DownloadPatch() {
  if (patchPath.empty()) return;
  if (engine::files::Exists(patchPath)) {
    engine::console::Log("Patch " + patchFile + " is already here");
    return;
  }
  if (!httpLoad) httpLoad = gameObject()->GetComponent<HttpDownLoad>();
  if (!httpLoad) {
    engine::console::Error("Patch: no downloader on the game manager");
    return;
  }
  url = ResourceManager::CDN_ASSET_PATH + "/Patch/Pre/" + patchFile;
  engine::Ref<GameStart> self(this);
  httpLoad->Load(url, savePath, true, {}, CallBack<>([self] {
                   if (!self) return;
                   // The signature next; DoPatch refuses the patch when it does not come.
                   self->httpLoad->Load(self->url + ".sig", self->savePath, true, {}, CallBack<>([self] {
                                          if (self) self->DoPatch();
                                        }),
                                        CallBack<>([self] {
                                          if (self) self->DoPatch();
                                        }));
                 }),
                 CallBack<>([self] {
                   if (self) engine::console::Log("Patch download failed: " + self->url);
                 }));
}

}  // namespace varel::game
