#pragma once
// The player's profile options as the logic server last reported them (owned and current avatar, frame
// and background, the free rename, the bound phone), the player's own avatar picture, and the requests
// that change them. Every options record from the server replaces the held values whole.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/object/object.h"
#include "engine/render/sprite.h"
#include "ui/widgets/claim_gate.h"

class l2c_options_upd;
class PTGameElement;
namespace google::protobuf {
class Message;
}

namespace varel::game {

struct TcpClientEventArgs;

class SettingService : public BaseService<SettingService> {
 public:
  // Said when the server refuses an avatar change: "修改失败，请稍后再试".
  static constexpr int kAvatarRefusedText = 2548;
  static constexpr const char* kDefaultPappId = "939";
  static constexpr const char* kPhoneSource = "test";

  // The player's own avatar picture (the avatar ids of IsOwnPicture, config/tables/profile_tables.h).
  engine::Ref<engine::Sprite> CustomAvatar;

  bool is_first_rename = false;
  int curbgID = 0;
  int curHeadImageID = 0;
  int curHeadFrameID = 0;
  std::shared_ptr<std::vector<int>> own_bg_list = std::make_shared<std::vector<int>>();
  std::shared_ptr<std::vector<int>> own_head_list = std::make_shared<std::vector<int>>();
  std::shared_ptr<std::vector<int>> own_headFrame_list = std::make_shared<std::vector<int>>();
  std::string bindedPhone;
  bool bindPhoneCollected = false;

  // At every logic login: the options request, the push handler, the download of the own picture.
  void InitializeData();

  int GetCurHeadImageID() const { return curHeadImageID; }
  // A changed value is stored and raised as "SETTING_AVATAR_SELECT".
  void SetCurHeadImageID(int value);
  int GetCurHeadFrameID() const { return curHeadFrameID; }
  // A changed value is stored and raised as "SETTING_AVATAR_FRAME_SELECT".
  void SetCurHeadFrameID(int value);
  int GetCurBGImageID() const { return curbgID; }
  // The lists are replaced, never changed in place: a list fetched earlier keeps what it held.
  std::shared_ptr<const std::vector<int>> GetOwnedBGList() const { return own_bg_list; }
  std::shared_ptr<const std::vector<int>> GetOwnedAvatarList() const { return own_head_list; }
  std::shared_ptr<const std::vector<int>> GetOwnedHeadFrameList() const { return own_headFrame_list; }
  bool CanChangeNameFree() const { return is_first_rename; }
  const std::string& GetBindedPhone() const { return bindedPhone; }
  bool IsRewardCollected() const { return bindPhoneCollected; }

  // Each change, purchase and phone request is an action: tapped again while it is awaited (the same change,
  // the same purchase; any rename, code or binding) it sends nothing.
  // Always sent, also with the current name. A refusal calls failCallback with an empty text.
  void ChangeName(const std::string& newName, CallBack<> successCallback, CallBack<std::string> failCallback);
  // Avatar, frame and background changes send nothing for the current id. A change the server refuses
  // (or answers with an error) raises the event of the current id again, so that whatever showed the
  // choice ahead of the answer goes back to it.
  void ChangeBGImage(int bgid);
  // The own picture's two ids are one avatar. `granted` runs once the server has taken the change, at once
  // for the avatar worn already; a refusal is said here (kAvatarRefusedText), whoever asked.
  void ChangeAvatar(int avatarID, CallBack<> granted = {});
  void ChangeHeadFrame(int headFrameID);
  // No price or ownership check: the callers check; the owned list changes only by the server's records.
  void PurchaseBackgroundImage(int bgid, CallBack<> successCallBack = {}, CallBack<> failCallBack = {});
  void RequestSendCode(const std::string& number, CallBack<> callback = {});
  void RequestBindPhone(const std::string& number, const std::string& code,
                        CallBack<std::vector<PTGameElement>> callback = {});
  // The own picture on the avatar host changed; a key message, no reply.
  void KnowledgeAvatarUpdate();

  // Applies one options record (a full snapshot).
  void Apply(const l2c_options_upd& record);
  // The push 56801.
  void OnOptionsUpd(const TcpClientEventArgs& args);

  // A phone request or reply as it may be logged: the number, the player's id and the code are left out.
  static std::string LoggablePhoneMessage(const google::protobuf::Message& message);

 private:
  void SendModify(int type, const std::string& value, std::function<void(bool ok)> done, const char* errorLog);
  ClaimGate sends_;
};

}  // namespace varel::game
