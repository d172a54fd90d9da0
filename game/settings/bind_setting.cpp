/*
 * Runs the two binding pages: it fills the reward strip, starts a binding and shows the outcome.
 * On the account page a click logs in to the chosen platform and hands its uid and token to the
 * settings join; the outcome arrives later as an AuthTouristBind_INFO event in BindResult. The
 * phone page sends its requests through SettingService and goes on in the callbacks. Both pages
 * share the helpers at the top: FillRewardSlots draws the strip from the tables, ClaimedLook later
 * dims it without refilling. The send-code button works from one time stamp that it compares with
 * the clock each frame.
 */
#include "game/settings/bind_setting.h"

#include "account/sdk_manager.h"
#include "account/setting_service.h"
#include "config/constant_db.h"
#include "config/item_db.h"
#include "config/tables/reward_tables.h"
#include "core/audio_manager.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/math.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "game/settings/settings_joins.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_texts.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/ui_scale_effect.h"

namespace varel::game {
namespace {

constexpr const char* kQualityIconPath = "Atlas/UI/Setting/Atlas/quality/";
constexpr int kSlots = 3;
constexpr int kAorOk = 1;
constexpr int kAorBindRepeat = 13;
constexpr int kAorBindExist = 14;

// Returns void so that void methods and the login callback can show a tip and leave in one return
// statement.
void Tip(int textId) { PopupMessageManager::ShowInfo(textId); }

void Show(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

// Fills the three reward slots under `root` and gives them the claimed or unclaimed look.
void FillRewardSlots(engine::Transform* root, const std::vector<std::shared_ptr<RewardModel>>& rewards,
                     const std::string& qualityIconPath, bool claimed) {
  if (!root) return;
  // Stops after three slots or at the last child, whichever comes first; with two rewards, slots 0
  // and 1 are filled and slot 2 is hidden.
  for (int i = 0; i < kSlots && i < root->childCount(); ++i) {
    engine::Transform* slot = root->GetChild(i);
    const bool shown = i < static_cast<int>(rewards.size());
    slot->gameObject()->SetActive(shown);
    // Set in both directions and on hidden slots too, so a strip dimmed earlier returns to full
    // opacity when refilled as unclaimed.
    if (auto* group = slot->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(claimed ? 0.5f : 1.0f);
    if (!shown) continue;
    const RewardModel& r = *rewards[i];
    int quality = 0;
    engine::Transform* itemT = slot->Find("UIItem");
    auto* item = itemT ? itemT->gameObject()->GetComponent<ui::UIGameItem>() : nullptr;
    // Type 1 takes its quality from the item table by ItemId, other types from the resource table
    // by Type. A missing row gives quality 0.
    if (r.Type == 1) {
      auto items = ItemDB::gi();
      auto row = items ? items->GetDataById(r.ItemId) : nullptr;
      quality = row ? row->Quality : 0;
      if (item) item->WithItemID(row ? row->Id : r.ItemId, ResourceType::TOOL);
    } else {
      auto kinds = ResourceEnumDB::gi();
      auto row = kinds ? kinds->GetDataById(r.Type) : nullptr;
      quality = row ? row->Quality : 0;
      if (item) item->WithRewardId(r.Id);
    }
    if (item) item->WithoutAmount()->WithoutRarity()->WithoutIconBg()->WithButtonToItemView();
    if (engine::Transform* q = slot->Find("Quality"))
      if (auto* image = q->gameObject()->GetComponent<engine::Image>()) {
        // The quality number is the file name: quality 3 loads 3.png under the given prefix.
        // SetNativeSize follows because it takes the size from this sprite.
        image->sprite(ui::LoadSprite(qualityIconPath + std::to_string(quality) + ".png"));
        image->SetNativeSize();
      }
    if (engine::Transform* a = slot->Find("Amount"))
      if (auto* text = a->gameObject()->GetComponent<engine::Text>()) text->text(std::to_string(r.Num));
  }
}

// Changes only the opacity and the stamp, so it relies on FillRewardSlots having filled the strip
// before.
void ClaimedLook(engine::Transform* root, UIScaleEffect* stamp) {
  if (root)
    for (int i = 0; i < kSlots && i < root->childCount(); ++i)
      if (auto* group = root->GetChild(i)->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(0.5f);
  if (stamp) stamp->gameObject()->SetActive(true);
}

}  // namespace

std::vector<std::shared_ptr<RewardModel>> BindRewardRows() {
  std::vector<std::shared_ptr<RewardModel>> out;
  auto constants = ConstantDB::gi();
  auto constant = constants ? constants->GetDataById("BindReward") : nullptr;
  auto groups = RewardGroupDB::gi();
  auto group = constant && groups ? groups->GetDataById(constant->Value) : nullptr;
  auto rewards = RewardDB::gi();
  if (!group || !rewards) return out;
  // RewardId packs ids with '|': "11|12|13" gives three lookups. An id without a row is dropped
  // and later rewards move up a slot, so FillRewardSlots can dereference every entry.
  for (int id : Utils::ParseEncodedIntArray(group->RewardId, '|'))
    if (auto row = rewards->GetDataById(id)) out.push_back(row);
  return out;
}

// ---- BtnInfo

BtnInfo::BtnInfo(engine::GameObject* button) : Btn(button) {
  if (engine::Transform* mask = button ? button->transform()->Find("MaskImg") : nullptr) MaskImg = mask->gameObject();
}

// Fades the image but does not disable the button; OnClickByAcount reads IsGrey to turn a click
// down. The flag is set even without an image.
void BtnInfo::PutTheAsh(bool isGrey) {
  if (Btn)
    if (auto* image = Btn->GetComponent<engine::Image>()) image->color({1, 1, 1, isGrey ? 0.5f : 1.0f});
  IsGrey = isGrey;
}

void BtnInfo::SetMaskImg(bool isMask) {
  if (MaskImg) MaskImg->SetActive(isMask);
  IsMask = isMask;
}

// ---- account page

void BindAcountSetting::OnCreated() {
  qualityIconPath = kQualityIconPath;
  CallBack<int> handler(ENGINE_BIND(this, BindAcountSetting::BindResult));
  // Removing the same binding first avoids a double registration, which would run BindResult twice
  // for one answer.
  Messenger::RemoveEventListener(Notif::AuthTouristBind_INFO, handler);
  Messenger::AddEventListener(Notif::AuthTouristBind_INFO, this, handler);
}

void BindAcountSetting::OnDestroyed() {
  Messenger::RemoveEventListener(Notif::AuthTouristBind_INFO, CallBack<int>(ENGINE_BIND(this, BindAcountSetting::BindResult)));
}

// The strip is refilled at each enabling, the buttons are set up once. CheckRewards goes first
// because FirstDisplay may put the claimed look over its result.
void BindAcountSetting::OnEnabled() {
  CheckRewards();
  if (!shownOnce) {
    shownOnce = true;
    FirstDisplay();
  }
}

int BindAcountSetting::BindTypeOf(LoginType type) const {
  for (size_t i = 0; i < loginTypes.size(); ++i)
    if (loginTypes[i] == type) return static_cast<int>(i) + 1;
  return 0;
}

void BindAcountSetting::CheckRewards() {
  rewards = BindRewardRows();
  auto sdk = SDKManager::gi();
  // Any bound platform counts as claimed; this page reads no separate flag for collected rewards.
  const bool claimed = sdk && sdk->AcountBindType != DefaultAccountBindType::None;
  FillRewardSlots(rewardsRoot.get(), rewards, qualityIconPath, claimed);
  if (collectFlag) collectFlag->gameObject()->SetActive(claimed);
}

void BindAcountSetting::FirstDisplay() {
  if (RedDot) RedDot->SetActive(false);
  auto sdk = SDKManager::gi();
  if (sdk) sdk->TouriseRedDot = false;
  // Buttons and platforms are paired by index, so Btns must be listed as Apple, Google, FaceBook;
  // surplus buttons get no entry.
  for (size_t i = 0; i < Btns.size() && i < loginTypes.size(); ++i)
    dic[static_cast<int>(loginTypes[i])] = std::make_shared<BtnInfo>(Btns[i].get());
  if (sdk && sdk->loginType == LoginType::Tourist) {
    if (!sdk->CanLoginWithApple) {
      if (engine::Transform* apple = transform()->Find("BindBtns/Apple")) apple->gameObject()->SetActive(false);
      if (engine::Transform* column = transform()->Find("BindBtns"))
        if (auto* layout = column->gameObject()->GetComponent<engine::VerticalLayoutGroup>()) layout->spacing(66);
    }
    const int bound = static_cast<int>(sdk->AcountBindType);
    // An unbound guest keeps the normal buttons and the strip from CheckRewards. The upper bound
    // protects the index below: bound 2 picks loginTypes[1], Google, while bound 4 returns here.
    if (bound == 0 || bound > static_cast<int>(loginTypes.size())) return;
    if (auto it = dic.find(static_cast<int>(loginTypes[bound - 1])); it != dic.end()) {
      it->second->PutTheAsh(true);
      it->second->SetMaskImg(true);
    }
    ShowRewards(false);
    return;
  }
  // Not a guest, so no button can bind: all go grey, without the mask that marks the platform a
  // guest has bound.
  for (auto& [type, info] : dic) {
    info->PutTheAsh(true);
    info->SetMaskImg(false);
  }
  ShowRewards(false);
}

void BindAcountSetting::ShowRewards(bool isShowEffect) {
  ClaimedLook(rewardsRoot.get(), collectFlag.get());
  if (isShowEffect && collectFlag) {
    collectFlag->Reset();
    collectFlag->StartEffect();
  }
}

// The type is a LoginType value, the same key as in dic. Only a guest without a binding gets past
// the checks.
void BindAcountSetting::OnClickByAcount(int type) {
  auto sdk = SDKManager::gi();
  if (!sdk) return;
  if (sdk->loginType != LoginType::Tourist) return Tip(2661);
  if (sdk->AcountBindType != DefaultAccountBindType::None) return Tip(2660);
  if (auto it = dic.find(type); it != dic.end() && it->second->IsGrey) return Tip(2661);
  const auto platform = static_cast<LoginType>(type);
  sdk->VarelLogout(platform, {});
  // The answer may come when the page is gone, so the callback holds this reference and tests it
  // before touching the page.
  engine::Ref<BindAcountSetting> self(this);
  sdk->VarelLogin(platform, [self, platform](int state, const SDKAnswer& answer) {
    auto value = [&](const char* key) {
      auto it = answer.find(key);
      return it == answer.end() ? std::string() : it->second;
    };
    if (state != 1) return Tip(2659);
    const std::string uid = value("uid");
    const std::string token = value("token");
    // The server can only check a binding that names the platform account and proves it.
    if (uid.empty() || token.empty()) {
      Logger::Log("---uid and token is nil");
      return Tip(2659);
    }
    // Tested only after the failure tips, so a failed login is reported even when the page is
    // gone.
    if (!self) return;
    auto& rebind = SettingsJoins::Get().repeatGuestLoginToBind;
    if (!rebind) {
      Logger::LogError("BindAcountSetting: no login service to bind with");
      return Tip(2659);
    }
    // Must be set before the request: the result event carries a bare code, and BindResult learns
    // the platform from curBindType alone.
    self->curBindType = platform;
    if (auto bridge = SDKManager::gi()) bridge->AcountBindSwitch = true;
    rebind(uid, token, self->BindTypeOf(platform));
  });
}

void BindAcountSetting::BindResult(int result) {
  if (result == kAorBindRepeat || result == kAorBindExist) return Tip(2675);
  if (result != kAorOk) return Tip(2659);
  // For Google this gives 2, which is stored as the bind type and leads back to loginTypes[1] for
  // the button. An unlisted platform gives 0, and the test below keeps the index from becoming -1.
  const int bindType = BindTypeOf(curBindType);
  if (auto sdk = SDKManager::gi()) sdk->AcountBindType = static_cast<DefaultAccountBindType>(bindType);
  if (bindType > 0)
    if (auto it = dic.find(static_cast<int>(loginTypes[bindType - 1])); it != dic.end()) {
      it->second->PutTheAsh(true);
      it->second->SetMaskImg(true);
    }
  Tip(2658);
  ShowRewards(true);
}

// ---- phone page

void BindPhoneSetting::OnCreated() { qualityIconPath = kQualityIconPath; }

// The status is derived from the service's number at each enabling, so a rebinding left halfway is
// not resumed.
void BindPhoneSetting::OnEnabled() {
  auto settings = SettingService::gi();
  SetStatus(settings && !settings->GetBindedPhone().empty() ? Status::binded : Status::noBind);
  CheckRewards();
}

void BindPhoneSetting::Lay(bool yesNo, bool confirm, bool send, bool inputs, bool bound) {
  Show(yesBtn.get(), yesNo);
  Show(noBtn.get(), yesNo);
  Show(confirmBtn.get(), confirm);
  Show(sendBtn.get(), send);
  for (auto* field : {phoneNumber.get(), code.get()}) {
    if (!field) continue;
    // The parent is switched, so whatever shares the field's row goes with it. Fields are emptied
    // as they appear, so no old number or code remains.
    if (engine::Transform* row = field->transform()->parent()) row->gameObject()->SetActive(inputs);
    if (inputs) field->text("");
  }
  Show(decBtn.get(), bound);
  Show(phoneText.get(), bound);
  Show(rebindBtn.get(), bound);
  if (bound && phoneText)
    if (auto* label = phoneText->gameObject()->GetComponentInChildren<engine::Text>(true))
      if (auto settings = SettingService::gi()) label->text(settings->GetBindedPhone());
}

void BindPhoneSetting::SetStatus(Status s) {
  status = s;
  switch (s) {
    // The confirm button starts hidden here; the answer to SendCode brings it up.
    case Status::noBind: Lay(false, false, true, true, false); break;
    case Status::binded: Lay(false, true, false, false, true); break;
    case Status::rebinding: Lay(true, false, true, true, false); break;
  }
}

void BindPhoneSetting::SendCode() {
  const std::string number = phoneNumber ? phoneNumber->text() : std::string();
  if (engine::Utf16Length(number) != kNumberLength) return Tip(2182);
  currentPhoneNumber = number;
  auto settings = SettingService::gi();
  if (!settings) return;
  Opening<BindPhoneSetting> self = this;
  settings->RequestSendCode(number, CallBack<>([self] {
                              if (!self) return;
                              if (self->sendBtn)
                                if (auto* countDown = self->sendBtn->gameObject()->GetComponent<SendCodeBtn>())
                                  countDown->StartCountDown();
                              // During a rebinding yesBtn is already on screen, so confirmBtn is
                              // revealed only when that one is hidden.
                              if (!(self->yesBtn && self->yesBtn->gameObject()->activeSelf())) Show(self->confirmBtn.get(), true);
                            }));
}

// Reads both fields again instead of using currentPhoneNumber, as the number may have been edited
// since the code was sent. Wrong lengths stop before any request.
void BindPhoneSetting::CheckCode() {
  const std::string number = phoneNumber ? phoneNumber->text() : std::string();
  const std::string typed = code ? code->text() : std::string();
  if (engine::Utf16Length(number) != kNumberLength) return Tip(2182);
  if (engine::Utf16Length(typed) != kCodeLength) return Tip(2184);
  currentPhoneNumber = number;
  auto settings = SettingService::gi();
  if (!settings) return;
  Opening<BindPhoneSetting> self = this;
  settings->RequestBindPhone(number, typed, CallBack<std::vector<PTGameElement>>([self](std::vector<PTGameElement> awards) {
                               if (!self) {
                                 // The binding's rewards are the account's: shown without the screen's stamp.
                                 if (!awards.empty())
                                   PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(awards)});
                                 return;
                               }
                               self->SetStatus(Status::binded);
                               self->ShowRewards(awards);
                               if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Result.ogg");
                             }));
}

// Draws the same reward rows as the account page, but the claimed state is the service's collected
// flag, not the presence of a bound phone.
void BindPhoneSetting::CheckRewards() {
  rewards = BindRewardRows();
  auto settings = SettingService::gi();
  const bool claimed = settings && settings->IsRewardCollected();
  FillRewardSlots(rewardsRoot.get(), rewards, qualityIconPath, claimed);
  if (collectFlag) collectFlag->gameObject()->SetActive(claimed);
}

// Applies the claimed look at once. The reward panel needs both awards and a stamp, since it is
// opened from the stamp's effect.
void BindPhoneSetting::ShowRewards(const std::vector<PTGameElement>& awards) {
  ClaimedLook(rewardsRoot.get(), collectFlag.get());
  if (awards.empty() || !collectFlag) return;
  std::vector<std::shared_ptr<Resource>> resources;
  for (const auto& e : awards)
    resources.push_back(std::make_shared<Resource>(static_cast<ResourceType>(e.etype()), e.ncount(), e.nid()));
  collectFlag->Reset();
  collectFlag->StartEffect(CallBack<>([resources] {
    // The panel opens one second after the effect calls back. The list is captured by value and
    // the page not at all, so nothing here needs the page to exist.
    engine::Tweens::DelayedCall(1.0f, engine::TweenCallback([resources] {
                                  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {resources});
                                }));
  }));
}

// ---- count-down

void SendCodeBtn::StartCountDown() { lastSendTime = static_cast<float>(engine::Time::realtimeSinceStartup()); }

void SendCodeBtn::OnFrame() {
  const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
  // Zero means no count-down, which is how ResetCountDown ends one. The end is inclusive: exactly
  // 60 seconds after sending, the default cool-down still shows 00.
  if (lastSendTime != 0 && now - lastSendTime <= coolDownTime) {
    if (btn && btn->interactable()) {
      btn->interactable(false);
      if (targetText) {
        engine::Color c = targetText->color();
        c.a = 0.5f;
        targetText->color(c);
      }
    }
    if (targetText) {
      // With a cool-down of 60 and 12.4 seconds gone, 47.6 rounds to 48; with 55.2 gone, 4.8
      // rounds to 5 and is padded to 05.
      int left = engine::mathf::RoundToInt(coolDownTime - (now - lastSendTime));
      std::string shown = std::to_string(left);
      if (shown.size() < 2) shown = "0" + shown;
      targetText->text(shown);
    }
    return;
  }
  // Restores the label and its opacity once, when the cool-down has ended; later frames find the
  // button interactable and skip this.
  if (btn && !btn->interactable()) {
    btn->interactable(true);
    if (targetText) {
      targetText->text(ui::TextById(2177));
      engine::Color c = targetText->color();
      c.a = 1;
      targetText->color(c);
    }
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BindAcountSetting, engine::Component) {
  using T = varel::game::BindAcountSetting;
  t.Field("rewardsRoot", &T::rewardsRoot);
  t.Field("collectFlag", &T::collectFlag);
  t.Field("Btns", &T::Btns);
  t.Field("RedDot", &T::RedDot);
  t.Method("OnClickByAcount", &T::OnClickByAcount);
}
ENGINE_REGISTER(varel::game::BindPhoneSetting, engine::Component) {
  using T = varel::game::BindPhoneSetting;
  t.Field("phoneNumber", &T::phoneNumber);
  t.Field("code", &T::code);
  t.Field("phoneText", &T::phoneText);
  t.Field("decBtn", &T::decBtn);
  t.Field("collectFlag", &T::collectFlag);
  t.Field("confirmBtn", &T::confirmBtn);
  t.Field("yesBtn", &T::yesBtn);
  t.Field("noBtn", &T::noBtn);
  t.Field("sendBtn", &T::sendBtn);
  t.Field("rebindBtn", &T::rebindBtn);
  t.Field("rewardsRoot", &T::rewardsRoot);
  t.Method("SendCode", &T::SendCode);
  t.Method("CheckCode", &T::CheckCode);
  t.Method("RebindPhone", &T::RebindPhone);
  t.Method("CancelRebind", &T::CancelRebind);
}
// The cool-down is registered as a field, so 60 is only its default; lastSendTime is run-time
// state and stays out.
ENGINE_REGISTER(varel::game::SendCodeBtn, engine::Component) {
  using T = varel::game::SendCodeBtn;
  t.Field("targetText", &T::targetText);
  t.Field("btn", &T::btn);
  t.Field("coolDownTime", &T::coolDownTime);
  t.Method("StartCountDown", &T::StartCountDown);
  t.Method("ResetCountDown", &T::ResetCountDown);
}
