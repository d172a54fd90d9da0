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

#include "apps/varel/play/hands.h"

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

// What the item cells under the shown object at `path` show, a cell a word "id:amount" in their order
// ("31113:1 108202:5"); empty while it is not shown.
std::string ItemsShown(const std::string& path);
// What the reward popup shows, an entry a word in its order: "id:amount" for an item, "kind:amount" for
// another resource, the id or kind alone where the entry shows no amount ("gold:180 31113"); empty while
// it is not shown.
std::string RewardsShown();

// The text of the Text on the shown object at `path`; empty when it is not shown or holds no Text.
std::string TextAt(const std::string& path);

// ---- steps

// Taps what is at `path` with a finger (Hand::Tap) once it has been shown for a frame: a button, a toggle, or
// whatever else listens to the pointer there.
Step Tap(const std::string& path, double seconds = kStepSeconds);
// The same for the object `find` names once it is shown (one a path cannot name: a map's node of a stage).
Step TapAt(std::string what, std::function<engine::GameObject*()> find, double seconds = kStepSeconds);
// Types `text` into the input field at `path` (Hand::Type) once it has been shown for a frame.
Step TypeInto(const std::string& path, std::string text, double seconds = kStepSeconds);
// A step that looks at the screen each frame and may act with its hand: `look` is asked only while the hand
// is free, and gives the frame's outcome having started at most one gesture. A gesture runs to its end
// before `look` is asked again; one that fails fails the step.
Step Play(std::string what, std::function<Outcome(Hand&)> look, double seconds = kStepSeconds);
// A gesture's outcome as a frame of a longer look: its failure, else pending.
Outcome KeepGoing(const Outcome& gesture);
// Waits until `done` holds.
Step WaitFor(std::string what, std::function<bool()> done, double seconds = kStepSeconds);
// Waits until the object at `path` is shown.
Step WaitForShown(const std::string& path, double seconds = kStepSeconds);
// Checks at once what the player sees: `problem` names what is wrong, nothing when it is right.
Step Check(std::string what, std::function<std::optional<std::string>()> problem);
// A step of its own making.
Step Poll(std::string what, std::function<Outcome()> poll, double seconds = kStepSeconds);

// What keeps the home screen from being the player's: nothing once it is shown with no call or bulletin
// over it and no scene change under way. A screen left active beneath it keeps it from being home too,
// unless `underCounts` is false (the explorer, which reports such a screen itself: ScreensUnderHome).
std::optional<std::string> NotAtHome(bool underCounts = true);
// The screens still active beneath the shown home screen (drawn before it, so that it hides them): left open
// by an entrance tapped while another screen opened, or by a way out that led to an older screen. A player
// at home sees none of them, yet they keep their state and may let a finger through the screens over them.
std::vector<engine::GameObject*> ScreensUnderHome();

// What a tutorial step on the screen waits for, tapped with the hand it is given as a player would: a forced
// step's target through the overlay's hole once it has been shown for a frame, a hint step's dimmed
// background. Each call is a frame's look at a free hand (see Play); the closure keeps what it saw the frame
// before. Nothing while no tutorial section is playing, else the frame's outcome (pending, or the tap's
// failure).
std::function<std::optional<Outcome>(Hand&)> GuideTaps();
// Tutorial section `section`, which the screen raises on an account that has not finished it, tapped through
// as it plays: done once the account has it finished. On an account that finished it before, done at once;
// otherwise a section that does not start fails the step at its time limit.
Step TutorialTappedThrough(int section);

// The story window's part at `path` ("SceneWindow/ClickBackground"), while the window is up and the part shown.
engine::GameObject* StoryWindowPart(const std::string& path);
// The story read on, its scene tapped a frame (a tutorial's steps followed), until `until` holds.
Step ReadTheStoryUntil(std::string what, std::function<bool()> until, double seconds = kStepSeconds);
// A part of the story window with a button, when the window is up and the part is shown.
engine::Button* StoryWindowButton(const char* path);
// What moves the story window on for a player who only wants the story over: a choice's first answer, a gift
// declined, the date's settlement confirmed, the gift's reaction tapped on, else the scene. Null when none shows.
engine::GameObject* StoryWayOn();
// A player reading the story, a frame at a time: the way back from a screen the story opened, else its way on
// (`StoryWayOn`). Done once `until` holds.
Step ReadTheStory(std::string what, std::function<bool()> until, double seconds);

// Adds `more` at the end of `steps`.
void Then(std::vector<Step>& steps, std::vector<Step> more);
// `more` added at the end of `steps`, played only when `when` holds as the first of them begins (the way a
// player of this account takes to what it has not opened yet); else each is done at once.
void ThenIf(std::vector<Step>& steps, std::function<bool()> when, std::vector<Step> more);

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
// `stage` of that activity started from its node's pre-battle screen (a returning player plays a passed one
// again); `vitality` gets the account's vitality as the start is tapped.
std::vector<Step> StartActivityStage(int activity, int stage, std::shared_ptr<int> vitality);
// The account's vitality as the client holds it (the server's pushes); -1 before the login's.
int Vitality();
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
// Waits until the tower's open level `open()` is the one after the level `fought` (a tower's levels follow in
// their numbers' order).
Step NextLevelOpen(std::function<int()> open, std::shared_ptr<int> fought);
// Back from the tower screen through the hub to the home screen, once the screen is back after a battle.
std::vector<Step> LeaveTheTowers();
// The battle screen from its start to the win screen left: auto battle on, the fight fought on the skill graphs
// to its verdict, the win screen with `stars` stars lit (any number below 0), its level-up page and its leave
// button tapped.
std::vector<Step> WinTheBattle(int stars = -1);
// The reward popup showing exactly `rewards` (RewardsShown's words), then closed; `what` names the rewards.
std::vector<Step> RewardsTaken(const std::string& what, std::string rewards);
// The offer to put on `piece` (`what` names it), which a new outfit piece raises when its slot is empty,
// declined by a tap beside it.
std::vector<Step> PutOnOfferDeclined(int piece, const std::string& what);
// Whether the panel at `path` is shown: a panel shows and hides through its canvas group, its object staying active.
bool PanelShown(const std::string& path);
// The character screen the wardrobe's way back leads to, left for home: its panel's back, then the chooser's.
Step LeaveTheCharacterScreen();
// The number the text at `path` shows; -1 while it shows no plain number.
int NumberAt(const std::string& path);
// A level-up panel's item cell at `cell` tapped `count()` times, one tap at a time, each waiting for the cell's
// "Count" (what is left of the `stock()` held) to show the tap before the next.
Step ChooseItems(std::string what, const std::string& cell, std::function<int()> stock, std::function<int()> count);
// The dress-up challenge a story opened, played to its result: a piece of the sixth slot worn, the outfit
// handed in, the stand-in's score and rewards on the result panel, and its confirmation back to the story.
std::vector<Step> PlayTheDressUp();
// From the home screen, the stage map's `speech` whose story dresses for it first: the story read to the
// dress-up challenge, the challenge played to its result (PlayTheDressUp), the story read on until the
// speech's screen is up.
std::vector<Step> DressedForTheSpeech(int speech);

}  // namespace varel::client::play
