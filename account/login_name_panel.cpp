#include "account/login_name_panel.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "account/account_joins.h"
#include "account/sdk_manager.h"
#include "account/setting_service.h"
#include "account/stage_tracking_manager.h"
#include "config/constant_db.h"
#include "core/audio_manager.h"
#include "core/core_joins.h"
#include "core/logger.h"
#include "core/utils/helpers.h"
#include "engine/assets/assets.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "net/game_tcp_client.h"
#include "net/http_service.h"
#include "net/net_joins.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "resources/resources_joins.h"

namespace varel::game {

namespace {

void PanelTip(int textId) {
  if (auto& tip = ResourcesJoins::Get().tip) tip(textId);
}
void PanelTip(const std::string& text) {
  if (auto& tip = NetJoins::Get().showTip) tip(text);
}

bool AllowedName(const std::string& name) {
  const std::u16string units = engine::ToUtf16(name);
  if (units.empty()) return false;
  for (char16_t c : units) {
    const bool cjk = c >= 0x4E00 && c <= 0x9FA5;
    const bool latin = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (!cjk && !latin) return false;
  }
  return true;
}

// The word list's JSON: an object of single characters to arrays of words; nullopt for anything else.
std::optional<std::map<std::string, std::vector<std::string>>> ParseWords(const std::string& text) {
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  std::map<std::string, std::vector<std::string>> words;
  for (auto& [key, list] : json.items()) {
    if (!list.is_array()) return std::nullopt;
    auto& out = words[key];
    for (auto& word : list) {
      if (!word.is_string()) return std::nullopt;
      out.push_back(word.get<std::string>());
    }
  }
  return words;
}

void LoadWords(std::function<void(bool loaded)> done) {
  auto resources = ResourceManager::gi();
  if (!resources) {
    done(false);
    return;
  }
  auto once = std::make_shared<std::function<void(bool)>>(std::move(done));
  auto finish = [once](bool loaded) {
    if (!*once) return;
    auto call = std::exchange(*once, nullptr);
    call(loaded);
  };
  resources->LoadResourceWithCallBack(
      ChangeNamePanel::kWordsAsset, typeid(engine::TextAsset), {}, {},
      ResourceManager::FailedHandler([finish](LoadResourcePtr, std::any) {
        engine::console::Error(std::string("ChangeNamePanel: the word list ") + ChangeNamePanel::kWordsAsset +
                               " cannot be loaded");
        finish(false);
      }),
      ResourceManager::CompleteHandler([finish](LoadResourcePtr r, std::any) {
        auto* asset = r ? dynamic_cast<engine::TextAsset*>(r->data.get()) : nullptr;
        auto words = asset ? ParseWords(asset->text()) : std::nullopt;
        if (!words) {
          engine::console::Error(std::string("ChangeNamePanel: the word list ") + ChangeNamePanel::kWordsAsset +
                                 " is not an object of word lists");
          finish(false);
          return;
        }
        ChangeNamePanel::sensitiveWords = std::move(words);
        finish(true);
      }),
      true);
}

}  // namespace

std::string ChangeNamePanel::FindSensitiveWord(const std::map<std::string, std::vector<std::string>>& words,
                                               const std::string& word) {
  const std::u16string units = engine::ToUtf16(word);
  for (char16_t unit : units) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;  // half of a pair: never a key of one character
    auto it = words.find(engine::FromUtf16(std::u16string_view(&unit, 1)));
    if (it == words.end()) continue;
    for (const std::string& entry : it->second)
      if (!entry.empty() && word.find(entry) != std::string::npos) return entry;
  }
  return "";
}

void ChangeNamePanel::CheckSensitiveWords(const std::string& word,
                                          std::function<void(std::optional<std::string>)> callback) {
  if (sensitiveWords) {
    callback(FindSensitiveWord(*sensitiveWords, word));
    return;
  }
  LoadWords([word, callback](bool loaded) {
    if (!loaded || !sensitiveWords) {
      callback(std::nullopt);
      return;
    }
    callback(FindSensitiveWord(*sensitiveWords, word));
  });
}

void ChangeNamePanel::CheckNameLocal(const std::string& name, CallBack<bool> callback) {
  if (name.empty()) {
    PanelTip(2540);
    callback(false);
    return;
  }
  if (name.size() > static_cast<size_t>(3 * nameLimit)) {
    PanelTip(2541);
    callback(false);
    return;
  }
  if (!AllowedName(name)) {
    engine::console::Log(kInvalidChars);
    PanelTip(2539);
    callback(false);
    return;
  }
  CheckSensitiveWords(name, [callback](std::optional<std::string> found) {
    if (!found) {
      // No list to check against: the attempt fails rather than waiting for ever or letting any name by.
      PanelTip(kWordsUnavailable);
      callback(false);
    } else if (!found->empty()) {
      PanelTip(2542);
      callback(false);
    } else {
      callback(true);
    }
  });
}

void ChangeNamePanel::CreateCharacter(const std::string& name, engine::Sprite* picture,
                                      CallBack<std::string, std::string> success, CallBack<> fail) {
  auto network = NetworkManager::gi();
  if (!network) {
    fail();
    return;
  }
  c2l_create_character_req req;
  req.set_character_name(name);
  engine::Ref<engine::Sprite> kept(picture);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_CREATE_CHARACTER_REQ, req, LOGIC_MSG_L2C_CREATE_CHARACTER_REP,
      NetworkManager::Handler([name, kept, success, fail](TcpClientEventArgs args) {
        l2c_create_character_rep rep;
        if (args.hasErrors || !rep.ParseFromString(args.msg)) {
          PanelTip(kCreateFailed);
          fail();
          return;
        }
        switch (rep.result()) {
          case l2c_create_character_rep::result_succeed: {
            success(name, std::to_string(rep.create_time()));
            if (auto settings = SettingService::gi()) settings->CustomAvatar = kept;
            if (auto http = HttpService::gi(); http && kept && kept->texture()) http->UploadTexture2D(kept->texture());
            break;
          }
          case l2c_create_character_rep::result_already_exist:
            PanelTip(2543);
            fail();
            break;
          case l2c_create_character_rep::result_illegal_name:
            PanelTip(2542);
            fail();
            break;
          case l2c_create_character_rep::result_db_error: fail(); break;
          default:
            PanelTip(std::string(kCreateFailed) + " " + std::to_string(static_cast<int>(rep.result())));
            fail();
            break;
        }
      }));
}

void ChangeNamePanel::OnCreated() {
  if (auto constants = ConstantDB::gi())
    if (auto row = constants->GetDataById("MaximumCharacterOfName")) nameLimit = row->Value;
  if (inputName) inputName->characterLimit(2 * nameLimit);
  if (btnConfirm) btnConfirm->onClick.AddListener(CallBack<>(ENGINE_BIND(this, ChangeNamePanel::OnConfirm)));
}

void ChangeNamePanel::OnEnabled() {
  NameFailCount = 0;
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Cancel.ogg");
  if (auto* title = transform()->Find("Text/Title"))
    if (auto* text = title->gameObject()->GetComponent<engine::Text>()) {
      auto texts = TextDB::gi();
      auto row = texts ? texts->GetDataById(219) : nullptr;
      text->text(row ? row->Text : std::string());
    }
  DoAnimation();
}

void ChangeNamePanel::DoAnimation() {
  engine::Transform* parent = transform()->parent();
  auto* own = gameObject()->GetComponent<engine::CanvasGroup>();
  if (own) {
    own->alpha(0);
    engine::Tweens::To<float>(own, [own] { return own->alpha(); }, [own](float a) { own->alpha(a); }, 1.0f, 0.5f);
  }
  if (!parent) return;
  if (auto* girl = parent->Find("girl")) {
    if (auto* graphic = girl->gameObject()->GetComponent<engine::Graphic>()) {
      graphic->color(engine::Color(1, 1, 1, 0));
      engine::Tweens::DelayedCall(0.5f, [graphic = engine::Ref<engine::Graphic>(graphic)] {
        if (!graphic) return;
        engine::Graphic* g = graphic.get();
        engine::Tweens::To<float>(g, [g] { return g->color().a; },
                                  [g](float a) { g->color(engine::Color(1, 1, 1, a)); }, 1.0f, 0.8f);
      });
    }
  }
  if (auto* frame = parent->Find("static/frame")) {
    frame->localEulerAngles({0, 0, 0});
    engine::Tweens::To<float>(frame, [frame] { return frame->localEulerAngles().z; },
                              [frame](float z) { frame->localEulerAngles({0, 0, z}); }, 30.0f, 0.5f)
        ->SetDelay(0.2f);
  }
  if (auto* sword = dynamic_cast<engine::RectTransform*>(parent->Find("static/sword"))) {
    sword->anchoredPosition({-1000, -600});
    engine::Tweens::To<float>(sword, [sword] { return sword->anchoredPosition().x; },
                              [sword](float x) { sword->anchoredPosition({x, -600}); }, 0.0f, 0.5f);
  }
  if (auto* group = parent->Find("static")) {
    if (auto* canvas = group->gameObject()->GetComponent<engine::CanvasGroup>()) {
      canvas->alpha(0);
      engine::Tweens::To<float>(canvas, [canvas] { return canvas->alpha(); },
                                [canvas](float a) { canvas->alpha(a); }, 1.0f, 0.5f);
    }
  }
}

void ChangeNamePanel::OnConfirm() {
  if (auto& wait = AccountJoins::Get().wait) wait(0, true);
  if (btnConfirm) btnConfirm->interactable(false);
  const std::string typed = inputName ? inputName->text() : std::string();
  Opening<ChangeNamePanel> self = this;
  // A check or a refusal that comes once the panel has closed changes nothing of it but the confirm
  // button, given back for the next showing.
  CallBack<> failed([self] {
    if (self) {
      self->NameFail();
      return;
    }
    if (auto& stop = CoreJoins::Get().waitingOverlayStopWait) stop(0);
    if (auto* panel = self.screen(); panel && panel->btnConfirm) panel->btnConfirm->interactable(true);
  });
  CheckNameLocal(typed, CallBack<bool>([self, failed](bool ok) {
    if (!ok || !self) {
      failed();
      return;
    }
    // The name sent is the field's text now, when the check answers.
    const std::string name = self->inputName ? self->inputName->text() : std::string();
    // The character exists once the server says so: the login goes on from it whether or not the panel is
    // still shown.
    CreateCharacter(name, self->dfa.get(), CallBack<std::string, std::string>([self](std::string n, std::string t) {
                      if (auto* panel = self.screen()) panel->Succeeded(n, t);
                    }),
                    failed);
  }));
}

void ChangeNamePanel::Succeeded(const std::string& name, const std::string& createTime) {
  if (auto& stop = CoreJoins::Get().waitingOverlayStopWait) stop(0);
  if (auto sdk = SDKManager::gi()) {
    sdk->UploadInfo(SDKUploadType::RoleCreate, name, createTime);
    sdk->UploadDeviceInfo(DeviceUpload::RoleSucc);
  }
  if (auto tracking = StageTrackingManager::gi()) tracking->ADNameCompletedEvent();
  if (auto client = GameTcpClient::gi()) client->Wait2NetReturn();
}

void ChangeNamePanel::NameFail() {
  if (auto& stop = CoreJoins::Get().waitingOverlayStopWait) stop(0);
  NameFailCount += 1;
  if (btnConfirm) btnConfirm->interactable(true);
  if (inputName) inputName->text("");
  if (NameFailCount >= FAILRETURNTHRESHOLD) {
    NameFailReturnToLogin();
    NameFailCount = 0;
  }
}

void ChangeNamePanel::NameFailReturnToLogin() {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(2544) : nullptr;
  if (auto client = GameTcpClient::gi()) client->ReturnToLoginPopup(row ? row->Text : std::string());
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ChangeNamePanel, engine::Component) {
  using varel::game::ChangeNamePanel;
  t.Field("btnConfirm", &ChangeNamePanel::btnConfirm);
  t.Field("inputName", &ChangeNamePanel::inputName);
  t.Field("dfa", &ChangeNamePanel::dfa);
}
