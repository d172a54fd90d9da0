#pragma once
// Avatar pictures over HTTP: the player's own picture uploaded as a PNG, anyone's picture downloaded into a
// sprite. Both hosts come from the auth server's region answer; every request names the logged-in player
// in its "Account" and "ID" headers. Work runs as routines on this component, on the main thread.
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/loop/routine.h"

namespace engine {
class Image;
class Sprite;
class Texture2D;
}  // namespace engine

namespace varel::game {

class HttpService : public SingleMonoBehaviour<HttpService> {
 public:
  // A queued download that takes longer fails to the fallback picture, so one silent host cannot hold
  // every friend's picture behind it.
  static constexpr double kQueueTimeoutSeconds = 5.0;
  static constexpr const char* kDownFailSprite = "Atlas/UI/Setting/DownFail.png";

  // Uploads the texture as "Avatar.png"; on success the logic server is told of the new picture, then
  // `callBack` (may be empty) runs. A failure shows a tip and runs nothing. Returns at once.
  void UploadTexture2D(engine::Texture2D* texture2D, CallBack<> callBack = {});
  // Queues the picture of `AccountID`; `spriteAction` is called exactly once with it, or with a fallback
  // sprite when it cannot be had. One download at a time, in call order. Returns at once, the first
  // request already sent when the queue was idle.
  void ChangeSpriteTo(int AccountID, CallBack<engine::Sprite*> spriteAction);
  // Single downloads beside the queue; on failure the avatar of character 1.
  void LoadImage(int AccountID, engine::Image* image);
  void ChangeSprite(int AccountID, CallBack<engine::Sprite*> resultspriteAction);

  std::vector<std::pair<int, CallBack<engine::Sprite*>>> requestList;
  int workIndex = 0;
  bool downloading = false;
  std::string geturl;
  std::string posturl;

 private:
  engine::Routine Upload(std::string png, CallBack<> callBack);
  engine::Routine DownloadQueue();
  engine::Routine SingleDownload(int AccountID, engine::Ref<engine::Image> image,
                                 CallBack<engine::Sprite*> resultspriteAction, bool logError);
};

}  // namespace varel::game
