#pragma once
// A walk of the play-through: a feature played from the home screen as a player would, as a short script of
// steps. Each step is asked once a frame until it is done or fails; one that is neither within its time
// fails the walk with what it was waiting for.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Toggle;
}  // namespace engine

namespace varel::game {
enum class StageMapNodeState;
namespace ui {
class IndividualTowerView;
}  // namespace ui
}  // namespace varel::game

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

// The entries the reward panel shows; 0 while it is not shown.
int ShownRewards();
// The amounts the reward panel's entries show, in order ("" where an entry shows none).
std::vector<std::string> ShownRewardAmounts();
// What the item cells under the shown object at `path` show, a cell a word "id:amount" in their order
// ("31113:1 108202:5"); empty while it is not shown.
std::string ItemsShown(const std::string& path);
// The same of the popup's reward list.
std::string RewardsShown();

// A finger's press, release and click on `object`, for what listens to the pointer rather than to a button.
void PointerTap(engine::GameObject* object);
// The text of the Text on the shown object at `path`; empty when it is not shown or holds no Text.
std::string TextAt(const std::string& path);

// ---- steps

// Taps the button (or flips the toggle) at `path` once it has been shown for a frame and can be tapped.
Step Tap(const std::string& path, double seconds = kStepSeconds);
// The same for the object `find` names once it is shown (one a path cannot name: a map's node of a stage).
Step TapAt(std::string what, std::function<engine::GameObject*()> find, double seconds = kStepSeconds);
// Types `text` into the input field at `path` once it has been shown for a frame.
Step TypeInto(const std::string& path, std::string text, double seconds = kStepSeconds);
// Waits until `done` holds.
Step WaitFor(std::string what, std::function<bool()> done, double seconds = kStepSeconds);
// Waits until the object at `path` is shown.
Step WaitForShown(const std::string& path, double seconds = kStepSeconds);
// Checks at once what the player sees: `problem` names what is wrong, nothing when it is right.
Step Check(std::string what, std::function<std::optional<std::string>()> problem);
// A finger's press and release (PointerTap) on the object at `path` once it has been shown for a frame: a
// control that listens to the pointer, such as an item slot held to repeat.
Step Press(const std::string& path, double seconds = kStepSeconds);
// A step of its own making.
Step Poll(std::string what, std::function<Outcome()> poll, double seconds = kStepSeconds);

// What keeps the home screen from being the player's: nothing once it is shown with no call or bulletin
// over it and no scene change under way.
std::optional<std::string> NotAtHome();

// What a tutorial step on the screen waits for, tapped as a player would: a forced step's target once it has
// been shown for a frame, a hint step's dimmed background. Each call is a frame's look; the closure keeps
// what it saw the frame before. True while a tutorial section is playing.
std::function<bool()> GuideTaps();
// Any tutorial that starts over the screen (it starts a frame or more after what raises it) tapped through:
// done once no section has run for a second's frames.
Step TutorialsTappedThrough();

// The story window's part at `path` ("SceneWindow/ClickBackground"), while the window is up and the part shown.
engine::GameObject* StoryWindowPart(const std::string& path);
// The story read on, its scene tapped a frame (a tutorial's steps followed), until `until` holds.
Step ReadTheStoryUntil(std::string what, std::function<bool()> until, double seconds = kStepSeconds);
// A part of the story window with a button, when the window is up and the part is shown.
engine::Button* StoryWindowButton(const char* path);
// One frame of a player reading the story: the first choice when one is offered, the way back from a screen
// the story opened, else a tap on the scene to go on. Done once `until` holds.
Step ReadTheStory(std::string what, std::function<bool()> until, double seconds);

// Adds `more` at the end of `steps`.
void Then(std::vector<Step>& steps, std::vector<Step> more);

// ---- shared stretches

// The node of `stage` on the stage map, tapped.
Step TapStageNode(int stage);
// The node of `stage` on the activity map, tapped.
Step TapActivityStageNode(int stage);
// The map of the stage-map `activity`, opened from its button on the side-stage hub.
std::vector<Step> OpenActivityMap(int activity);
// The stage map's node of the mini-game `funcId` of kind `state` (a fishing space, a claw machine, a speech),
// tapped.
Step TapMiniGameNode(game::StageMapNodeState state, int funcId);
// `stage` of that activity, not passed yet, started from its node's pre-battle screen.
std::vector<Step> StartActivityStage(int activity, int stage);
// A started stage's story read up to its battle, the battle won, and the story read on until the screen `map`
// is shown.
std::vector<Step> PlayTheStoryAndItsBattle(const std::string& map);
// Whether the main-map `stage` is passed.
bool StagePassed(int stage);
// Whether `stage` of the activity whose map is loaded is passed.
bool ActivityStagePassed(int stage);
// The tower screen once it is shown (both towers share it).
game::ui::IndividualTowerView* TowerScreen();
// The tower screen reached from the home screen through the side-stage hub.
std::vector<Step> OpenTheTowers();
// The open level `stage()` of the tower screen's single-character ladder (`multi` false) or multi-character
// ladder tapped; `fought` gets the stage tapped.
Step TapTowerLevel(std::string what, bool multi, std::function<int()> stage, std::shared_ptr<int> fought);
// Back from the tower screen through the hub to the home screen, once the screen is back after a battle.
std::vector<Step> LeaveTheTowers();
// The battle screen from its start to the win screen left: auto battle on, the fight fought on the skill graphs
// to its verdict, the win screen with `stars` stars lit (any number below 0), its level-up page and its leave
// button tapped.
std::vector<Step> WinTheBattle(int stars = -1);
// The reward popup showing `amounts` (its shown cells' counts, in order), then closed; `what` names the rewards.
std::vector<Step> RewardsTaken(const std::string& what, std::vector<std::string> amounts);
// Whether the panel at `path` is shown: a panel shows and hides through its canvas group, its object staying active.
bool PanelShown(const std::string& path);
// The character screen the wardrobe's way back leads to, left for home: its panel's back, then the chooser's.
Step LeaveTheCharacterScreen();
// The dress-up challenge a story opened, played to its result: a piece of the sixth slot worn, the outfit
// handed in, the stand-in's score and rewards on the result panel, and its confirmation back to the story.
std::vector<Step> PlayTheDressUp();
// From the home screen, the stage map's `speech` whose story dresses for it first: the story read to the
// dress-up challenge, the challenge played to its result (PlayTheDressUp), the story read on until the
// speech's screen is up.
std::vector<Step> DressedForTheSpeech(int speech);

}  // namespace varel::client::play
