#pragma once
// The client's start-up. The first scene's loader brings in the game-manager object, whose GameStart
// runs the whole start once per process, inside its creation hook: a waiting code patch, the screen,
// the crash agent, every manager and service in a fixed order, the first run of this app version, the
// legal notice, a missing code patch, and finally scene "Splash".
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/object/game_object.h"

namespace varel::game {

class HttpDownLoad;

// In the first scene: instantiates "Prefabs/GameManager" and names it "GameManager".
class GameLoader : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Prefabs/GameManager";
  void OnCreated() override;
};

class GameStart : public engine::Component {
 public:
  // Switches the engine's own log output.
  bool logEnabled = true;
  // The downloader on the same object, for the code-patch download.
  engine::Ref<HttpDownLoad> httpLoad;
  // The start-up code patch: file name, local folder, download address, full local path.
  std::string patchFile;
  std::string savePath;
  std::string url;
  std::string patchPath;

  // Set once the creation hook has run every step: a step that throws ends the start-up there (the engine
  // logs the error) and leaves it false, and the game cannot go on.
  bool startedUp = false;
  // The singletons and initialisation steps in the order they were done (read by tests and the log).
  static inline std::vector<std::string> startupTrace;

  void OnCreated() override;
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;

  void Init();
  void InitSingleClass();
  void ApplicationLowMemory();
  static void OnLowMemory();
  void LoadCopyRightInfo();
  void FirstEnter();
  void LoginGame();

  // Code patch: name and paths for this app version, then DoPatch. Returns normally whatever happens.
  void PreparePatch();
  // Verifies the local patch against the build's patch key and hands the verified bytes to the hot-patch
  // layer; a patch that is unsigned, fails verification or fails loading is deleted with its signature.
  void DoPatch();
  // Downloads the patch and its signature when the patch is not here; DoPatch once both have arrived.
  void DownloadPatch();

  // The patch's signature file: the patch's name and ".sig", 64 signature bytes written in Base64.
  static std::string SignatureName(const std::string& patchFile) { return patchFile + ".sig"; }
  // The fixed module prefix of patch file names.
  static constexpr const char* kPatchPrefix = "VarelGame";

 private:
  int lowMemoryHandler = 0;
};

}  // namespace varel::game
