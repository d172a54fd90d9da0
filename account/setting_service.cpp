/*
 * Keeps a local copy of the player's profile options (backgrounds, avatars, frames, the bound
 * phone) in step with the server. InitializeData asks for the first record and registers for later
 * ones, and both end in Apply, which overwrites the whole copy. A change of background, avatar or
 * frame goes out as a request, and the local id moves only once the server agrees; a refusal sends
 * the old id to the listeners. Player requests first enter a key in sends_, and a refused key
 * means nothing is sent. Reply handlers that need the service look it up again through gi()
 * instead of capturing it, as it may be gone by then.
 */
#include "account/setting_service.h"

#include <google/protobuf/util/json_util.h>

#include <nlohmann/json.hpp>

#include "account/account_joins.h"
#include "account/sdk_manager.h"
#include "config/tables/profile_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "net/auth_processor.h"
#include "net/http_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resources_joins.h"

namespace varel::game {
namespace {

// Keys of the phone messages that may reach the log; the number, the SDK user id and the code never do.
constexpr const char* kLoggablePhoneKeys[] = {"papp_id", "app_id", "cch_id", "source", "success_flag", "err_code",
                                              "awards"};

// The tip hook may be unset, in which case the text is dropped silently.
void ShowTip(int textId) {
  if (auto& tip = ResourcesJoins::Get().tip) tip(textId);
}

// Builds a new vector on each call, so whoever still holds the pointer from an earlier record
// keeps that list unchanged. No ids gives an empty vector, not a null pointer.
std::shared_ptr<std::vector<int>> CopyIds(const google::protobuf::RepeatedField<int32_t>& ids) {
  return std::make_shared<std::vector<int>>(ids.begin(), ids.end());
}

// False when the bytes do not decode as Msg. The message may then be partly filled, so callers
// leave before reading it.
template <class Msg>
bool Parse(Msg& msg, const TcpClientEventArgs& args) {
  return msg.ParseFromString(args.msg);
}

// The five fields both phone requests carry.
template <class Req>
void FillPhoneRequest(Req& req, const std::string& number) {
  req.set_phone_num(number);
  // Without an SDK manager the uid stays unset, while the three id fields still get fallback
  // values.
  auto sdk = SDKManager::gi();
  if (sdk) {
    req.set_uid(sdk->openId);
    const SDKParams& p = sdk->SDKParams;
    // Only the game id has a default for zero: GameId 0 sends kDefaultPappId and GameId 12 sends
    // "12", whereas an AppId or CchId of 0 goes out as plain "0".
    req.set_papp_id(p.GameId == 0 ? SettingService::kDefaultPappId : std::to_string(p.GameId));
    req.set_app_id(std::to_string(p.AppId));
    req.set_cch_id(std::to_string(p.CchId));
  } else {
    req.set_papp_id(SettingService::kDefaultPappId);
    req.set_app_id("0");
    req.set_cch_id("0");
  }
  req.set_source(SettingService::kPhoneSource);
}

}  // namespace

// Turns the message into JSON, then copies over the allow-listed keys alone, so a field added to
// the proto later stays out of the log until its key is listed. A message that cannot be printed
// gives "{}".
std::string SettingService::LoggablePhoneMessage(const google::protobuf::Message& message) {
  std::string text;
  google::protobuf::util::JsonPrintOptions options;
  // The printer would otherwise write lowerCamelCase names, "papp_id" becoming "pappId", and the
  // keys with underscores in the allow list would find nothing.
  options.preserve_proto_field_names = true;
  if (!google::protobuf::util::MessageToJsonString(message, &text, options).ok()) return "{}";
  // With exceptions turned off, bad text yields a discarded value instead of a throw; the
  // is_object test below then leaves the result as "{}".
  nlohmann::json all = nlohmann::json::parse(text, nullptr, false);
  nlohmann::json shown = nlohmann::json::object();
  if (all.is_object())
    for (const char* key : kLoggablePhoneKeys)
      if (auto it = all.find(key); it != all.end()) shown[key] = *it;
  return shown.dump();
}

void SettingService::InitializeData() {
  auto network = NetworkManager::gi();
  if (network) {
    network->SendPktWithCallback(LOGIC_MSG_C2L_OPTIONS_INIT, c2l_options_init(), LOGIC_MSG_L2C_OPTIONS_INIT,
                                 NetworkManager::Handler([](TcpClientEventArgs args) {
                                   auto self = SettingService::gi();
                                   if (!self) return;
                                   l2c_options_init reply;
                                   if (args.hasErrors || !Parse(reply, args)) {
                                     Logger::LogError("设置初始化error");
                                     return;
                                   }
                                   // A reply without a record reads as an empty one: nothing owned, nothing chosen.
                                   self->Apply(reply.infos());
                                   // Id 0 means no background is chosen, so there is no row to
                                   // look up. A missing row only logs a warning, and the
                                   // initialization still finishes.
                                   if (self->curbgID != 0) {
                                     auto backgrounds = BackgroundImageDB::gi();
                                     auto row = backgrounds ? backgrounds->GetDataById(self->curbgID) : nullptr;
                                     if (!row)
                                       Logger::LogWarning("设置初始化: no background row " + std::to_string(self->curbgID));
                                     else if (auto& hook = AccountJoins::Get().setMainViewBGName)
                                       hook(row->PicL);
                                   }
                                   // Sent after Apply, so listeners find the fields filled. A
                                   // failed reply has returned above and does not send it.
                                   Messenger::DispatchEvent(Notif::MODULE_INIT_FINISHED);
                                 }));
    network->RegisterMsgHandler(LOGIC_MSG_L2C_OPTIONS_UPD, NetworkManager::Handler([](TcpClientEventArgs args) {
                                  if (auto self = SettingService::gi()) self->OnOptionsUpd(args);
                                }),
                                true);
  }
  // Runs whether or not there was a network manager, and the picture is stored whenever it
  // arrives, independently of the options reply.
  if (auto http = HttpService::gi()) {
    http->ChangeSpriteTo(static_cast<int>(AuthProcessor::ID), CallBack<engine::Sprite*>([](engine::Sprite* picture) {
                           if (auto self = SettingService::gi()) self->CustomAvatar = picture;
                         }));
  }
}

// The id is stored before the event goes out, so a listener that reads the field sees the new
// value. Setting the id already held sends no event.
void SettingService::SetCurHeadImageID(int value) {
  if (value == curHeadImageID) return;
  curHeadImageID = value;
  Messenger::DispatchEvent(Notif::SETTING_AVATAR_SELECT, value);
}

void SettingService::SetCurHeadFrameID(int value) {
  if (value == curHeadFrameID) return;
  curHeadFrameID = value;
  Messenger::DispatchEvent(Notif::SETTING_AVATAR_FRAME_SELECT, value);
}

// Replaces, never merges: a record with no own_background entries empties own_bg_list. The avatar
// and frame go through their setters, so views hear of a change; the background id is stored
// without an event.
void SettingService::Apply(const l2c_options_upd& record) {
  is_first_rename = record.is_first_rename();
  curbgID = record.cur_background();
  SetCurHeadImageID(record.cur_head_image());
  SetCurHeadFrameID(record.cur_head_frame());
  own_bg_list = CopyIds(record.own_background());
  own_head_list = CopyIds(record.own_head_image());
  own_headFrame_list = CopyIds(record.own_head_frame());
  bindedPhone = record.phone_num();
  bindPhoneCollected = record.reward();
}

void SettingService::OnOptionsUpd(const TcpClientEventArgs& args) {
  l2c_options_upd record;
  // A record that fails to decode leaves the whole local copy as it was.
  if (args.hasErrors || !Parse(record, args)) {
    Logger::LogError("设置更新error");
    return;
  }
  Apply(record);
  std::string json;
  (void)google::protobuf::util::MessageToJsonString(record, &json);
  Logger::Log("设置更新：" + json);
}

// Shared path of the background, avatar and frame changes. done must be callable, as it is run
// unchecked: false covers both a refusal and a broken reply. It is not run at all when there is no
// connection or the key is refused.
void SettingService::SendModify(int type, const std::string& value, std::function<void(bool ok)> done,
                                const char* errorLog) {
  auto network = NetworkManager::gi();
  if (!network) {
    Logger::LogError(std::string(errorLog) + ": no connection");
    return;
  }
  // The value is part of the key, so type 3 with value "7" gives "modify:3:7", and picking "8"
  // next is a different entry.
  const std::string key = "modify:" + std::to_string(type) + ":" + value;
  if (!sends_.Enter(key)) return;
  c2l_options_modify req;
  req.set_type(static_cast<OptionsType>(type));
  req.set_value(value);
  // An owned copy for the handler, which runs after this call has returned and so should not
  // depend on the caller's pointer.
  std::string log = errorLog;
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_OPTIONS_MODIFY, req, LOGIC_MSG_L2C_OPTIONS_MODIFY,
      NetworkManager::Handler(sends_.Answered(key, [done, log](TcpClientEventArgs args) {
        l2c_options_modify reply;
        if (args.hasErrors || !Parse(reply, args)) {
          Logger::LogError(log);
          done(false);
          return;
        }
        done(reply.is_result());
      })));
}

void SettingService::ChangeName(const std::string& newName, CallBack<> successCallback,
                                CallBack<std::string> failCallback) {
  auto network = NetworkManager::gi();
  // The network test comes first, so the key is entered only when a request really follows. The
  // key is one fixed word, so two different new names share the same entry.
  if (!network || !sends_.Enter("name")) return;
  c2l_options_modify req;
  req.set_type(OPTIONS_NAME);
  req.set_value(newName);
  network->SendPktWithCallback(LOGIC_MSG_C2L_OPTIONS_MODIFY, req, LOGIC_MSG_L2C_OPTIONS_MODIFY,
                               NetworkManager::Handler(sends_.Answered(
                                   "name", [successCallback, failCallback](TcpClientEventArgs args) {
                                     l2c_options_modify reply;
                                     if (args.hasErrors || !Parse(reply, args)) {
                                       Logger::LogError("改名返回错误");
                                       return;
                                     }
                                     if (reply.is_result()) {
                                       if (successCallback) successCallback();
                                     } else if (failCallback) {
                                       // A refusal carries no reason, so the callback gets an
                                       // empty string. A broken reply is only logged and runs
                                       // neither callback.
                                       failCallback(std::string());
                                     }
                                   })));
}

// The id is stored on success without an event. On refusal the unchanged curbgID is dispatched:
// with 3 current and 5 refused, listeners get 3 and can drop the pick.
void SettingService::ChangeBGImage(int bgid) {
  if (bgid == curbgID) return;
  SendModify(OPTIONS_BACKGROUND, std::to_string(bgid),
             [bgid](bool ok) {
               auto self = SettingService::gi();
               if (!self) return;
               if (ok) self->curbgID = bgid;
               else Messenger::DispatchEvent(Notif::SETTING_BG_SELECT, self->curbgID);
             },
             "设置背景返回错误");
}

void SettingService::ChangeAvatar(int avatarID, CallBack<> granted) {
  // An avatar that counts as the current one needs no request, so granted runs at once, before
  // this method returns.
  if (SameAvatar(avatarID, curHeadImageID)) {
    if (granted) granted();
    return;
  }
  SendModify(OPTIONS_HEAD_IMAGE, std::to_string(avatarID),
             [avatarID, granted](bool ok) {
               auto self = SettingService::gi();
               if (!self) return;
               if (ok) {
                 // Stored without the event: the pick that asked for it has shown it already.
                 self->curHeadImageID = avatarID;
                 if (granted) granted();
                 return;
               }
               // The pick is already on show, so the stored id is sent to put the views back,
               // together with a tip. A broken reply takes this path too.
               Messenger::DispatchEvent(Notif::SETTING_AVATAR_SELECT, self->curHeadImageID);
               ShowTip(kAvatarRefusedText);
             },
             "设置头像返回错误");
}

void SettingService::ChangeHeadFrame(int headFrameID) {
  if (headFrameID == curHeadFrameID) return;
  SendModify(OPTIONS_HEAD_FRAME, std::to_string(headFrameID),
             [headFrameID](bool ok) {
               auto self = SettingService::gi();
               if (!self) return;
               // Unlike the avatar, success goes through the setter and so announces the new
               // frame. If a pushed record has already stored this id, the setter stays silent.
               if (ok) self->SetCurHeadFrameID(headFrameID);
               else Messenger::DispatchEvent(Notif::SETTING_AVATAR_FRAME_SELECT, self->curHeadFrameID);
             },
             "设置头像框返回错误");
}

// Success does not touch own_bg_list here; the list of owned backgrounds is replaced only when a
// record passes through Apply. The key holds the id, so each background has its own entry.
void SettingService::PurchaseBackgroundImage(int bgid, CallBack<> successCallBack, CallBack<> failCallBack) {
  auto network = NetworkManager::gi();
  const std::string key = "buy:" + std::to_string(bgid);
  if (!network || !sends_.Enter(key)) return;
  c2l_options_buy req;
  req.set_type(OPTIONS_BACKGROUND);
  req.set_id(bgid);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_OPTIONS_BUY, req, LOGIC_MSG_L2C_OPTIONS_BUY,
      NetworkManager::Handler(sends_.Answered(key, [successCallBack, failCallBack](TcpClientEventArgs args) {
        l2c_options_buy reply;
        if (args.hasErrors || !Parse(reply, args)) {
          Logger::LogError("购买背景图返回错误");
          return;
        }
        if (reply.is_result()) {
          if (successCallBack) successCallBack();
        } else if (failCallBack) {
          failCallBack();
        }
      })));
}

void SettingService::RequestSendCode(const std::string& number, CallBack<> callback) {
  auto network = NetworkManager::gi();
  if (!network || !sends_.Enter("code")) return;
  c2l_bind_phone_send_msg req;
  FillPhoneRequest(req, number);
  // Logged through the allow list because the request carries the phone number and the SDK uid.
  Logger::Log("Send bind phone code" + LoggablePhoneMessage(req));
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_BIND_PHONE_SEND_MSG, req, LOGIC_MSG_L2C_BIND_PHONE_SEND_MSG,
      NetworkManager::Handler(sends_.Answered("code", [callback](TcpClientEventArgs args) {
        l2c_bind_phone_send_msg reply;
        if (args.hasErrors || !Parse(reply, args)) {
          Logger::LogError("Send bind phone code error");
          return;
        }
        Logger::Log("Send bind phone code callback" + LoggablePhoneMessage(reply));
        if (reply.success_flag()) {
          if (callback) callback();
          return;
        }
        // Each known error code has its own text and the rest share 2191: code 10009 shows 2193,
        // and an unlisted 10020 shows 2191.
        switch (reply.err_code()) {
          case 10008:
            ShowTip(2192);
            break;
          case 10009:
            ShowTip(2193);
            break;
          case 10010:
            ShowTip(2194);
            break;
          default:
            ShowTip(2191);
            break;
        }
      })));
}

void SettingService::RequestBindPhone(const std::string& number, const std::string& code,
                                      CallBack<std::vector<PTGameElement>> callback) {
  auto network = NetworkManager::gi();
  if (!network || !sends_.Enter("bind")) return;
  c2l_bind_phone_verify req;
  FillPhoneRequest(req, number);
  req.set_code(code);
  // Unlike the code request, this one is not logged before sending; only its reply is, through the
  // allow list.
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_BIND_PHONE_VERIFY, req, LOGIC_MSG_L2C_BIND_PHONE_VERIFY,
      NetworkManager::Handler(sends_.Answered("bind", [callback, number](TcpClientEventArgs args) {
        l2c_bind_phone_verify reply;
        if (args.hasErrors || !Parse(reply, args)) {
          Logger::LogError("Bind phone error");
          return;
        }
        Logger::Log("Bind phone callback" + LoggablePhoneMessage(reply));
        if (reply.success_flag()) {
          if (auto self = SettingService::gi()) {
            // The number comes from the handler's own copy of what was sent. Both fields are set
            // before the callback, so a view refreshed from there already sees the phone as bound.
            self->bindedPhone = number;
            self->bindPhoneCollected = true;
          }
          if (callback) callback(std::vector<PTGameElement>(reply.awards().begin(), reply.awards().end()));
          return;
        }
        // Same scheme as for sending the code, with its own texts: 10013 shows 2188, and an
        // unlisted code shows 2190.
        switch (reply.err_code()) {
          case 10011:
            ShowTip(2186);
            break;
          case 10012:
            ShowTip(2187);
            break;
          case 10013:
            ShowTip(2188);
            break;
          case 10014:
            ShowTip(2189);
            break;
          default:
            ShowTip(2190);
            break;
        }
      })));
}

// Sends an empty notice and waits for no reply, so it needs no key in sends_. A standard exception
// from the send is logged and does not reach the caller.
void SettingService::KnowledgeAvatarUpdate() {
  auto network = NetworkManager::gi();
  if (!network) return;
  try {
    network->SendPkt(LOGIC_MSG_C2L_OPTIONS_DIY_HEADIMG_UPD, c2l_options_diy_headimg_upd());
  } catch (const std::exception& e) {
    Logger::LogError(std::string("KnowledgeAvatarUpdate: ") + e.what());
  }
}

}  // namespace varel::game
