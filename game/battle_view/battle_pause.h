#pragma once
// The battle's pauses nest: the menu, the buff panel, a tutorial step and the application going to the
// background may each hold one, in any order. The first pause saves the battle's time scale and stops the
// battle; the scale comes back only when the last one ends, so no pause can restart a battle another
// still holds, and none can leave it stopped with nothing open. Leaving the battle drops the open pauses
// without restoring anything: their late ends then change nothing, so the battle's speed never reaches
// the next scene.
#include <cstdint>
#include <string>
#include <vector>

#include "core/singleton.h"

namespace varel::game {

class BattlePause : public SingleClass<BattlePause> {
 public:
  // Names one open pause; 0 is no pause.
  using Token = int64_t;

  // Opens a pause held by `owner` (named in the log of a stray end).
  static Token Begin(const std::string& owner);
  // Ends that pause; an ended, dropped or unknown token does nothing.
  static void End(Token token);
  // Leaving the battle: every open pause is dropped, the time scale left as it is.
  static void DropAll();

  // The battle's own speed, open pauses or not: while paused, the scale the last end will restore.
  static float Scale();
  // Sets the battle's speed; while paused it becomes the scale the last end restores, and the battle
  // stays stopped.
  static void SetScale(float scale);

  static bool IsPaused();
  static int OpenCount();
  // The scale the last end restores; meaningful while paused.
  static float SavedScale();

 private:
  struct Open {
    Token token;
    std::string owner;
  };
  std::vector<Open> open_;
  float saved_ = 0;
  Token next_ = 1;

  static BattlePause& Self();
};

}  // namespace varel::game
