// photo: photo mode from the wardrobe's photo button, the first pose of the player's character and the other
// owned background chosen, a picture taken and saved into the gallery's album, back through the wardrobe.
#include <filesystem>
#include <memory>
#include <system_error>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/platform/app.h"
#include "game/models/live2_d_capture.h"
#include "game/story/photograph_view.h"

namespace varel::client::play {

namespace {

// Builds a list of steps whose lambdas read the screen when a step runs, not while the list is
// being built. Two values pass between steps through one shared struct: the background asked for
// and the picture count before the shutter. The step that sets a value has to stay ahead of the
// one that compares against it.
constexpr int kPose = 1;
constexpr const char* kAlbum = "TQMRZ";

// The pictures in the gallery's album.
int Pictures() {
  const std::filesystem::path album = std::filesystem::path(engine::app::PersistentDataPath()) / "Gallery" / kAlbum;
  std::error_code ec;
  int n = 0;
  // A folder that doesn't exist yet sets ec instead of throwing, so the count is 0. Each directory
  // entry counts, whatever its type, and subfolders are not entered.
  for (std::filesystem::directory_iterator it(album, ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

}  // namespace

Walk Photo() {
  struct Chosen {
    int background = 0;
    int pictures = 0;
  };
  // Shared because the lambdas outlive this call; each captures a copy of the pointer to the same
  // values.
  auto chosen = std::make_shared<Chosen>();
  Walk walk{"photo", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/BottomRightBtns/clothing"));
  s.push_back(Tap("ClothingView:PhotoBtn"));
  s.push_back(TapAt("the first pose", []() -> engine::GameObject* {
    return FindUnder("PhotographView:Options/MoveGroup/PoseScrollView/Viewport/Content",
                     [](engine::GameObject* object) -> engine::GameObject* {
                       auto* cell = object->GetComponent<game::PhotoPoseSelectPrefab>();
                       return cell && cell->poseID == kPose ? object : nullptr;
                     });
  }));
  s.push_back(WaitFor("the pose chosen", [] {
    engine::GameObject* shown = Shown("PhotographView:");
    auto* view = shown ? shown->GetComponent<game::PhotographView>() : nullptr;
    return view && view->selected_poseID == kPose;
  }));
  s.push_back(Tap("PhotographView:Options/MoveGroup/BgTag"));
  s.push_back(TapAt("the other owned background", [chosen]() -> engine::GameObject* {
    // Worked out before the tap changes the stage: 2 gives 1, anything else gives 2, so the target
    // always differs from the current background.
    chosen->background = game::Live2DCapture::PhotographBGID == 2 ? 1 : 2;
    return FindUnder("PhotographView:Options/MoveGroup/BgScrollView/Viewport/Content",
                     [chosen](engine::GameObject* object) -> engine::GameObject* {
                       auto* cell = object->GetComponent<game::PhotoBgSelectPrefab>();
                       // A locked cell is passed over even when its id matches.
                       return cell && cell->unlocked && cell->m_bgid == chosen->background ? object : nullptr;
                     });
  }));
  s.push_back(Check("the background on the stage", [chosen]() -> std::optional<std::string> {
    if (game::Live2DCapture::PhotographBGID != chosen->background)
      return "the stage shows background " + std::to_string(game::Live2DCapture::PhotographBGID);
    return std::nullopt;
  }));
  s.push_back(TapAt("the shutter", [chosen]() -> engine::GameObject* {
    // Counted while the shutter is being looked up, ahead of the save.
    chosen->pictures = Pictures();
    return Shown("PhotographView:TakePhotoBtn");
  }));
  s.push_back(Tap("PhotographView:PhotoCheckUIs/SaveBtn"));
  // Exact match: with 4 entries before, only 5 passes, so another file landing in the album
  // meanwhile would keep this waiting.
  s.push_back(WaitFor("a new picture in the gallery", [chosen] { return Pictures() == chosen->pictures + 1; }));
  s.push_back(Tap("PhotographView:RetakeBackBtn"));
  s.push_back(Tap("PhotographView:BackBtn"));
  s.push_back(Tap("ClothingView:BackBtn"));
  s.push_back(LeaveTheCharacterScreen());
  return walk;
}

}  // namespace varel::client::play
