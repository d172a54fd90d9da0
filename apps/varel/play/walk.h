#pragma once
// A walk of the play-through: a feature played from the home screen as a player would, as a short script of
// steps. Each step is asked once a frame until it is done or fails; one that is neither within its time
// fails the walk with what it was waiting for.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Toggle;
}  // namespace engine

namespace varel::client::play {

// Where a step stands after a frame.
struct Outcome {
  enum class Kind { Pending, Done, Failed };
  Kind kind = Kind::Pending;
  std::string why;  // for a failure

  static Outcome Pending() { return {}; }
  static Outcome Done() { return {Kind::Done, {}}; }
  static Outcome Failed(std::string why) { return {Kind::Failed, std::move(why)}; }
};

// Seconds of wall-clock time a step may take before it fails as timed out.
inline constexpr double kStepSeconds = 30;

struct Step {
  std::string what;  // named in the failure line: "tapping MainView:Canvas/..."
  std::function<Outcome()> poll;
  double seconds = kStepSeconds;
};

struct Walk {
  std::string name;
  std::vector<Step> steps;
};

// ---- objects as a player sees them

// A shown object by path: "View:child/path" under the screen of that name (ViewMgr's), or "Name/child/path"
// under the first active object of that name in the scenes. Null when it is not there or not active.
engine::GameObject* Shown(const std::string& path);
// The first object under the shown object at `path` (itself included) for which `pick` gives an object, and
// that object: a row of a list, which a path cannot name. Null when the root is not shown or nothing matches.
engine::GameObject* FindUnder(const std::string& path,
                              const std::function<engine::GameObject*(engine::GameObject*)>& pick);

// A finger's press, release and click on `object`, for what listens to the pointer rather than to a button.
void PointerTap(engine::GameObject* object);
// The text of the Text on the shown object at `path`; empty when it is not shown or holds no Text.
std::string TextAt(const std::string& path);

// ---- steps

// Taps the button (or flips the toggle) at `path` once it has been shown for a frame and can be tapped.
Step Tap(const std::string& path, double seconds = kStepSeconds);
// The same for the object `find` names once it is shown (one a path cannot name: a map's node of a stage).
Step TapAt(std::string what, std::function<engine::GameObject*()> find, double seconds = kStepSeconds);
// Waits until `done` holds.
Step WaitFor(std::string what, std::function<bool()> done, double seconds = kStepSeconds);
// Waits until the object at `path` is shown.
Step WaitForShown(const std::string& path, double seconds = kStepSeconds);
// Checks at once what the player sees: `problem` names what is wrong, nothing when it is right.
Step Check(std::string what, std::function<std::optional<std::string>()> problem);
// A step of its own making.
Step Poll(std::string what, std::function<Outcome()> poll, double seconds = kStepSeconds);

// What keeps the home screen from being the player's: nothing once it is shown with no call or bulletin
// over it and no scene change under way.
std::optional<std::string> NotAtHome();

// What a tutorial step on the screen waits for, tapped as a player would: a forced step's target once it has
// been shown for a frame, a hint step's dimmed background. Each call is a frame's look; the closure keeps
// what it saw the frame before. True while a tutorial section is playing.
std::function<bool()> GuideTaps();

// Adds `more` at the end of `steps`.
void Then(std::vector<Step>& steps, std::vector<Step> more);

// ---- shared stretches

// The node of `stage` on the stage map, tapped.
Step TapStageNode(int stage);
// Whether the main-map `stage` is passed.
bool StagePassed(int stage);
// The battle screen from its start to the win screen left: auto battle on, the fight fought on the skill graphs
// to its verdict, the win screen with `stars` stars lit (any number below 0), its level-up page and its leave
// button tapped.
std::vector<Step> WinTheBattle(int stars = -1);
// The character screen the wardrobe's way back leads to, left for home: its panel's back, then the chooser's.
Step LeaveTheCharacterScreen();

}  // namespace varel::client::play
