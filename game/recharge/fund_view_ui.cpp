#include "game/recharge/fund_view_ui.h"

#include "config/tables/recharge_tables.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/items/resource.h"
#include "game/characters/character_service.h"
#include "game/recharge/qiafan_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

void ShowNow(const google::protobuf::RepeatedPtrField<PTGameElement>& elements) {
  PopupMessageManager::ShowInfoImmediately(PanelType::RewardPanel, {Resource::GetResource(elements)});
}

// A fund request; an error changes nothing and reads nothing.
template <class Reply>
void Ask(int proto, const google::protobuf::Message& request, int replyProto, std::function<void(const Reply&)> onReply) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("FundViewUI: no network manager, request " + std::to_string(proto) + " not sent");
    return;
  }
  network->SendPktWithCallback(proto, request, replyProto, NetworkManager::Handler([proto, onReply](TcpClientEventArgs a) {
                                 if (a.hasErrors) {
                                   engine::console::Error("FundViewUI: request " + std::to_string(proto) + " refused");
                                   return;
                                 }
                                 Reply reply;
                                 reply.ParseFromString(a.msg);
                                 onReply(reply);
                               }));
}

}  // namespace

FundViewUI::FundViewUI() {
  if (auto network = NetworkManager::gi())
    network->RegisterMsgHandler(LOGIC_MSG_L2C_FOUNDATION_BUY_RESULT, NetworkManager::Handler([](TcpClientEventArgs a) {
                                  auto self = FundViewUI::gi();
                                  l2c_foundation_buy_result msg;
                                  // An error's body would read as `result`: it says nothing of the fund.
                                  if (a.hasErrors) {
                                    engine::console::Error("FundViewUI: the fund purchase notice is an error, ignored");
                                    return;
                                  }
                                  if (!self || !msg.ParseFromString(a.msg)) return;
                                  self->buy = msg.result();
                                  if (msg.result()) self->RequestState();
                                }));
}

int FundViewUI::ClaimTypeOf(bool bought, bool payClaimed, bool freeClaimed, bool reached) {
  if (!reached) return kNothing;
  if (bought) {
    if (!payClaimed && !freeClaimed) return c2l_foundation_reward::REWARD_TYPE_BOTH;
    if (!payClaimed) return c2l_foundation_reward::REWARD_TYPE_PAY;
    if (!freeClaimed) return c2l_foundation_reward::REWARD_TYPE_FREE;
    return kNothing;
  }
  return freeClaimed ? kNothing : c2l_foundation_reward::REWARD_TYPE_FREE;
}

int FundViewUI::ProtagonistLevel() {
  auto characters = CharacterService::gi();
  return characters ? characters->GetLevelById(1) : 0;
}

bool FundViewUI::RedDotOf(const l2c_foundation_init& state, int protagonistLevel) {
  auto table = FoundationDB::gi();
  if (!table) return false;
  const auto& rows = table->GetAllData();
  std::vector<Tier> tiers;
  for (const auto& row : rows) tiers.push_back({row->Id, row->Level});
  for (const auto& s : state.foundation_status())
    if (s.id() >= 1 && s.id() <= static_cast<int>(tiers.size())) {
      tiers[s.id() - 1].free = s.free();
      tiers[s.id() - 1].pay = s.pay();
    }
  for (const auto& t : tiers)
    if (ClaimTypeOf(state.buy(), t.pay, t.free, protagonistLevel >= t.level) != kNothing) return true;
  return false;
}

void FundViewUI::FillTiers() {
  tiers.clear();
  if (auto table = FoundationDB::gi())
    for (const auto& row : table->GetAllData()) tiers.push_back({row->Id, row->Level});
}

FundViewUI::Tier* FundViewUI::TierById(int id) {
  for (auto& t : tiers)
    if (t.id == id) return &t;
  return nullptr;
}

void FundViewUI::OnShow() {
  const int level = ProtagonistLevel();
  if (filledAtLevel >= 0 && level == filledAtLevel) return;
  filledAtLevel = level;
  RequestState();
}

void FundViewUI::RequestState() {
  Ask<l2c_foundation_init>(LOGIC_MSG_C2L_FOUNDATION_INIT, c2l_foundation_init(), LOGIC_MSG_L2C_FOUNDATION_INIT,
                           [](const l2c_foundation_init& reply) {
                             if (auto self = FundViewUI::gi()) self->ApplyState(reply);
                           });
}

void FundViewUI::ApplyState(const l2c_foundation_init& state) {
  FillTiers();
  buy = state.buy();
  for (const auto& s : state.foundation_status()) {
    if (s.id() < 1 || s.id() > static_cast<int>(tiers.size())) {
      engine::console::Log("FundViewUI: state of tier " + std::to_string(s.id()) + " outside the table, ignored");
      continue;
    }
    tiers[s.id() - 1].free = s.free();
    tiers[s.id() - 1].pay = s.pay();
  }
  Recount();
  const int level = ProtagonistLevel();
  scrollTarget = -1;
  for (size_t i = 0; i < tiers.size(); ++i)
    if (ClaimTypeOf(buy, tiers[i].pay, tiers[i].free, level >= tiers[i].level) != kNothing) {
      scrollTarget = static_cast<int>(i);
      break;
    }
}

void FundViewUI::Recount() {
  const int level = ProtagonistLevel();
  redDot = false;
  for (const auto& t : tiers)
    if (ClaimTypeOf(buy, t.pay, t.free, level >= t.level) != kNothing) redDot = true;
  if (storeRedDot) storeRedDot(redDot);
  Messenger::DispatchEvent("SHOPPINGMALL_FUNDREDDOT");
}

void FundViewUI::ClaimTier(int id) {
  Tier* tier = TierById(id);
  if (!tier) return;
  const int type = ClaimTypeOf(buy, tier->pay, tier->free, ProtagonistLevel() >= tier->level);
  if (type == kNothing) return;
  c2l_foundation_reward request;
  request.set_id(id);
  request.set_get_type(static_cast<c2l_foundation_reward::RewardType>(type));
  Ask<l2c_foundation_reward>(LOGIC_MSG_C2L_FOUNDATION_REWARD, request, LOGIC_MSG_L2C_FOUNDATION_REWARD,
                             [id, type](const l2c_foundation_reward& reply) {
                               auto self = FundViewUI::gi();
                               if (!self || !reply.result()) return;
                               ShowNow(reply.elements());
                               if (Tier* t = self->TierById(id)) {
                                 if (type != c2l_foundation_reward::REWARD_TYPE_PAY) t->free = true;
                                 if (type != c2l_foundation_reward::REWARD_TYPE_FREE) t->pay = true;
                               }
                               self->Recount();
                             });
}

void FundViewUI::ClaimAll() {
  if (!buy || !redDot) return;
  Ask<l2c_foundation_all_reward>(LOGIC_MSG_C2L_FOUNDATION_ALL_REWARD, c2l_foundation_all_reward(),
                                 LOGIC_MSG_L2C_FOUNDATION_ALL_REWARD, [](const l2c_foundation_all_reward& reply) {
                                   auto self = FundViewUI::gi();
                                   if (!self || !reply.result()) return;
                                   ShowNow(reply.elements());
                                   self->RequestState();
                                 });
}

void FundViewUI::Buy() {
  if (auto hub = QiafanService::gi()) hub->BuyWithMoney(kFundRechargeId);
}

}  // namespace varel::game
