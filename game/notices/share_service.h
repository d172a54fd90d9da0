#pragma once
// Sharing: a share button opens the share panel over the screen (game time stopped), the screen is
// captured when the player picks a network, the host app shares the picture, and a successful share
// claims its reward while the server reports it as still available. One share runs at a time.
#include <map>
#include <string>

#include "core/callback.h"
#include "core/singleton.h"
#include "ui/widgets/claim_gate.h"

namespace engine {
class Transform;
}

namespace varel::game {

struct TcpClientEventArgs;
class SharePanel;

class ShareService : public BaseService<ShareService> {
 public:
  ClaimGate rewardClaims;  // a share's reward: once until its answer
  enum class ShareSource : int {
    CG = 1, STORY = 2, GACHA = 3, FISH = 4, TAILOR = 5, JIAWAWA = 6, BATTLE = 7, PHOTO = 8, FIRST_TIME_GET = 9,
    CGUNLOCK = 10,
  };
  static constexpr const char* kShareFile = "share.png";

  std::map<int, int> sourceDic;      // share source → the Share row covering it (a later row wins)
  std::map<int, bool> rewardStatus;  // Share row → its reward can still be earned
  ShareSource currentSource = ShareSource::CG;
  CallBack<> finishCallback;
  float timeScaleSaver = 1;

  // At login: the source map from the table, the reward states from the server.
  void Init() override;
  bool IsOpen() const;
  // Whether a share from `source` would earn a reward now.
  bool GetShareStatus(int source) const;
  // Opens the share panel; none (and `finishCallback` at once) when sharing is closed or a share runs.
  SharePanel* Share(ShareSource source, CallBack<> finishCallback, engine::Transform* parentHolder = nullptr);
  // The captured picture to the host app; an empty path is a failed capture and ends the share as failed.
  void Share(const std::string& imgPath);
  // Ends the share in progress once; later calls and late answers change nothing.
  void EndShare();
  void GetReward(int rewardType);
  bool Sharing() const { return sharing_; }
  std::string ShareText(ShareSource source) const;

  void HandleInit(TcpClientEventArgs e);
  void HandleUPD(TcpClientEventArgs e);

 private:
  void OnShareAnswer(int state);
  bool sharing_ = false;
  int shareSerial_ = 0;  // the share an answer belongs to
};

}  // namespace varel::game
