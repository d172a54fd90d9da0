/*
 * Holds what the two binding pages and the send-code button remember between a request and its
 * answer. The account page keeps one BtnInfo per platform and the platform being bound; the phone
 * page keeps a status that decides which controls are visible. Both load their rewards through
 * BindRewardRows. The button stores the time of the last send and derives the rest from it.
 */
#pragma once
// The account binding page (a guest links an Apple, Google or Facebook account), the phone binding page
// (verification code, then the binding) and the send-code button with its count-down.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "net/login_type.h"

class PTGameElement;
class UIScaleEffect;

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

namespace varel::game {

struct RewardModel;

// One platform's bind button.
class BtnInfo {
 public:
  explicit BtnInfo(engine::GameObject* button);
  engine::Ref<engine::GameObject> Btn;
  engine::Ref<engine::GameObject> MaskImg;
  bool IsGrey = false;
  bool IsMask = false;

  void PutTheAsh(bool isGrey);
  void SetMaskImg(bool isMask);
};

// The first-binding reward rows (Constant "BindReward" -> RewardGroup -> Reward), in order.
std::vector<std::shared_ptr<RewardModel>> BindRewardRows();

class BindAcountSetting : public engine::Component {
 public:
  engine::Ref<engine::Transform> rewardsRoot;
  engine::Ref<UIScaleEffect> collectFlag;
  std::string qualityIconPath;
  // Keyed by the LoginType value, the same number OnClickByAcount receives, not by the button's
  // place in Btns.
  std::map<int, std::shared_ptr<BtnInfo>> dic;
  std::vector<engine::Ref<engine::GameObject>> Btns;
  std::vector<std::shared_ptr<RewardModel>> rewards;
  // The order is a rule: position + 1 is the bind type that is sent and kept, so Apple is 1,
  // Google 2 and FaceBook 3. Reordering would change what existing bind types mean.
  const std::vector<LoginType> loginTypes{LoginType::Apple, LoginType::Google, LoginType::FaceBook};
  // Platform of the binding under way. The initial Account is not in loginTypes, so BindTypeOf
  // gives 0 for it.
  LoginType curBindType = LoginType::Account;
  engine::Ref<engine::GameObject> RedDot;

  void OnClickByAcount(int type);
  void BindResult(int result);
  void CheckRewards();
  void ShowRewards(bool isShowEffect);

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDestroyed() override;

 private:
  void FirstDisplay();
  // The platform's bind type: its position in loginTypes + 1, 0 when not listed.
  int BindTypeOf(LoginType type) const;
  bool shownOnce = false;
};

class BindPhoneSetting : public engine::Component {
 public:
  enum class Status { noBind = 0, binded = 1, rebinding = 2 };
  static constexpr int kNumberLength = 11;
  static constexpr int kCodeLength = 4;

  engine::Ref<engine::InputField> phoneNumber;
  engine::Ref<engine::InputField> code;
  engine::Ref<engine::Transform> phoneText;
  engine::Ref<engine::Transform> decBtn;
  engine::Ref<UIScaleEffect> collectFlag;
  engine::Ref<engine::Button> confirmBtn, yesBtn, noBtn, sendBtn, rebindBtn;
  engine::Ref<engine::Transform> rewardsRoot;
  Status status = Status::noBind;
  std::string qualityIconPath;
  std::string currentPhoneNumber;
  std::vector<std::shared_ptr<RewardModel>> rewards;

  void SetStatus(Status s);
  void SendCode();
  void CheckCode();
  void RebindPhone() { SetStatus(Status::rebinding); }
  void CancelRebind() { SetStatus(Status::binded); }
  void CheckRewards();
  void ShowRewards(const std::vector<PTGameElement>& awards);

 protected:
  void OnCreated() override;
  void OnEnabled() override;

 private:
  // One flag per group of controls. Each call sets all groups, so nothing stays visible from the
  // previous status.
  void Lay(bool yesNo, bool confirm, bool send, bool inputs, bool bound);
};

class SendCodeBtn : public engine::Component {
 public:
  engine::Ref<engine::Text> targetText;
  engine::Ref<engine::Button> btn;
  float lastSendTime = 0;
  float coolDownTime = 60;

  void StartCountDown();
  void ResetCountDown() { lastSendTime = 0; }

 protected:
  void OnFrame() override;
};

}  // namespace varel::game
