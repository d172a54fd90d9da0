#include "game/minigames/mini_game_speech_manager.h"

#include "engine/base/log.h"
#include "frame/view/base_view.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

int MiniGameSpeechManager::Grade(int score, int successScore, int maxScore) {
  if (score >= maxScore) return 2;
  return score > successScore ? 1 : 0;
}

void MiniGameSpeechManager::SendSpeechResult(int speechId, const std::vector<int>& clothIds,
                                             const std::vector<int>& options, int successScore, int maxScore,
                                             int maxCombo, CallBack<int, std::vector<PTGameElement>> onResult,
                                             CallBack<> onEnd) {
  auto network = NetworkManager::gi();
  if (!network) {
    if (onEnd) onEnd();
    return;
  }
  c2l_speech_result req;
  req.set_speech_id(speechId);
  for (int cloth : clothIds) req.add_cloth_ids(cloth);
  for (int option : options) req.add_options(option);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_SPEECH_RESULT, req, LOGIC_MSG_L2C_SPEECH_RESULT,
      NetworkManager::Handler([speechId, successScore, maxScore, maxCombo, onResult, onEnd](TcpClientEventArgs e) {
        l2c_speech_result reply;
        auto self = MiniGameSpeechManager::gi();
        if (e.hasErrors || !reply.ParseFromString(e.msg) || !self) {
          engine::console::Error("MiniGameSpeechManager: speech " + std::to_string(speechId) + " has no result");
          if (onEnd) onEnd();
          return;
        }
        SpeechResult result;
        result.grade = Grade(reply.score(), successScore, maxScore);
        result.maxCombo = maxCombo;
        result.allBestTag = reply.all_best_tag();
        result.haveWorstTag = reply.have_worst_tag();
        self->results[speechId] = result;
        if (onResult) onResult(result.grade, std::vector<PTGameElement>(reply.awards().begin(), reply.awards().end()));
        if (onEnd) onEnd();
      }));
}

void MiniGameSpeechManager::StartGameWithResCheck(int miniGameID, CallBack<> callback) {
  engine::console::Warning("MiniGameSpeechManager: no speech game screen for game " + std::to_string(miniGameID));
  if (callback) callback();
}

}  // namespace varel::game
