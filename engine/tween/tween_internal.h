#pragma once
// Shared by the tween module's own sources only.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

struct TweenManager {
  // Every live root tween, in creation order. Killed and nested ones leave at the next compaction, which
  // waits while anything walks the list (so a tween is never freed under its own call).
  std::vector<TweenRef> roots;
  int walking = 0;
  int liveTweens = 0;
  int liveSequences = 0;
  int tweenCapacity = 0;
  int sequenceCapacity = 0;
  LogBehaviour logBehaviour = LogBehaviour::Default;

  static TweenManager& Get();

  // Takes a new tween into the playing list; hooks the module into the frame on first use.
  template <class T>
  static std::shared_ptr<T> Make(T* tween) {
    std::shared_ptr<T> ref(tween);
    Get().Register(ref);
    return ref;
  }
  static SequenceRef NewSequence() { return Make(new Sequence()); }
  static void KillSilently(Tween& t) { t.KillNow(false); }

  void Register(const TweenRef& tween);
  void Update();
  void Compact();
  void Reset();
  void Counted(const Tween& tween, int delta);
  // Calls `action` on each live root tween that `match` accepts; returns how many.
  template <class Match, class Action>
  int ForEachRoot(Match match, Action action);
};

void TweenWarning(std::string_view text);
void TweenVerbose(std::string_view text);

}  // namespace engine
