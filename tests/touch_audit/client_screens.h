#pragma once
// The client's screens as a player meets them, for the touch tests: the managers and services the start-up
// makes (its own steps, without servers), the shipped tables loaded through the loading step's reader, each
// kind of scene entered once a scene change has cleared the last, and screens opened as the client opens them.
#include <string>

#include "engine/loop/loop.h"
#include "engine/object/game_object.h"
#include "tests/support/game_fixture.h"

namespace varel::testing {

enum class SceneKind { GameStart, Splash, Login, MainStage, Story, Battle };
const char* SceneName(SceneKind kind);

// The two resolutions the quality setting picks on the reference 1080 x 1920 screen.
enum class Quality { High, Low };
const char* QualityName(Quality quality);

class ClientScreens {
 public:
  // On a clean engine: a 1080 x 1920 screen, the start-up's managers and services, the shipped tables; frames
  // stepped with `frames`, the data folder at `dataPath`.
  static void Boot(engine::ManualDriver& frames, const std::string& dataPath);
  static engine::ManualDriver& Frames();

  // Leaves the current scene as a scene change leaves it (its roots, screens and listeners cleared), then
  // enters `kind`: its scene file loaded, or for the battle the cleared scene with the battle's template built
  // in it, as the battle's entry builds it. The quality goes back to high.
  static void Enter(SceneKind kind);
  // The battle scene's root, once entered.
  static engine::GameObject* Battle();

  // Screen `view` as the view manager shows it (ViewMgr::ShowView, no data) under `holder` (the middle layer
  // when null); null when it could not be shown.
  static engine::GameObject* Show(const std::string& view, engine::Transform* holder = nullptr);
  // The story window as the story runner makes it: its template under the "EventSystem" root.
  static engine::GameObject* ShowStoryWindow();

  // The resolution as the settings screen's quality choice sets it, then settled.
  static void SetQuality(Quality quality);
  // Frames enough for first-frame hooks, routines and layouts, then the UI update.
  static void Settle(int frames = 3);
};

// Each test on a client of its own, booted on the fixture's clean engine.
class ClientTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ClientScreens::Boot(driver, DataPath());
  }
};

}  // namespace varel::testing
