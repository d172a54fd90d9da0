// The start-up code patch: one patch file per app version, downloaded from the content host with a
// detached Ed25519 signature. Only bytes whose signature checks out against the build's patch key reach
// the hot-patch layer, and they are the very bytes that were checked.
#include "app/start/game_start.h"
#include "engine/assets/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/app.h"
#include "resources/code_patch.h"
#include "resources/game_setting.h"
#include "resources/http_down_load.h"
#include "resources/resource_manager.h"

namespace varel::game {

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
  if (patchPath.empty()) return;
  CodePatch::VerifyAndLoad(patchPath, savePath + SignatureName(patchFile), patchFile);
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
