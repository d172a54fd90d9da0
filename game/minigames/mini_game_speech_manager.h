#pragma once
// The speech game's report of a finished game and the result the server judges.
#include <map>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/object/object.h"

class PTGameElement;

namespace varel::game {

class SpeechResult {
 public:
  int grade = 0;  // 0 at or below the success score, 1 above it, 2 at or above the maximum
  int maxCombo = 0;
  bool allBestTag = false;
  bool haveWorstTag = false;
};

class BaseView;

class MiniGameSpeechManager : public SingleMonoBehaviour<MiniGameSpeechManager> {
 public:
  std::map<int, SpeechResult> results;  // by speech id
  // The speech game's open screen; none until the speech game's screens are built.
  engine::Ref<BaseView> view;

  // Checks the game's story resources and starts it, then calls back. The game's screens come with the
  // mini-games; until then nothing starts (logged) and the callback runs at once.
  void StartGameWithResCheck(int miniGameID, CallBack<> callback);

  static int Grade(int score, int successScore, int maxScore);
  // Sends the game's report; on the judged answer keeps the result and hands (grade, awards) to
  // `onResult`. `onEnd` runs last either way: after the result, or at once on an error answer.
  void SendSpeechResult(int speechId, const std::vector<int>& clothIds, const std::vector<int>& options,
                        int successScore, int maxScore, int maxCombo,
                        CallBack<int, std::vector<PTGameElement>> onResult = {}, CallBack<> onEnd = {});
};

}  // namespace varel::game
