/*
 * Keeps the fund's state and draws its page from it. A state reply rebuilds the tier list from the
 * Foundation table, lays the claimed flags over it, recounts the red dot and, once a panel is
 * attached, redraws the rows. ClaimTypeOf is the single decision behind row glows, the red dot,
 * the scroll position and the claim that a tap sends. State and page can exist apart: the tiers
 * and the dot work without rows, while rows offer nothing until a state is applied. Server
 * statuses count table rows from 1, and the row list runs the other way, so each index must be
 * converted between the two orders.
 */
#include "game/recharge/fund_view_ui.h"

#include "config/tables/recharge_tables.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/items/resource.h"
#include "game/characters/character_service.h"
#include "engine/base/color.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/recharge_joins.h"
#include "game/recharge/recharge_parts.h"
#include "game/recharge/recharge_rewards.h"
#include "game/recharge/versions_control.h"
#include "config/tables/reward_tables.h"
#include "resources/resource_manager.h"
#include "ui/widgets/mesh_gradients.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

ENGINE_REGISTER(varel::game::FundItem, engine::Component) {
  using F = varel::game::FundItem;
  t.Field("Effect_Left", &F::Effect_Left);
  t.Field("Effect_Right", &F::Effect_Right);
  t.Field("Effect_All", &F::Effect_All);
  t.Field("MaskImg_Left", &F::MaskImg_Left);
  t.Field("MaskImg_Right", &F::MaskImg_Right);
  t.Field("Level_Text", &F::Level_Text);
  t.Field("Dec_Text", &F::Dec_Text);
  t.Method("OnClick", &F::OnClick);
}

namespace varel::game {

namespace {

constexpr const char* kQualityFrame = "Atlas/UI/ShoppingMall/Quality/1.png";

// A null text or a hex string that does not parse leaves the current color in place.
void Color(engine::Text* text, const char* hex) {
  engine::Color c;
  if (text && engine::ParseHtmlColor(hex, c)) text->color(c);
}

// One reward box of a row: its count, its icon and, for an item, the quality frame.
void InitCeil(engine::Transform* box, const RewardModel* reward) {
  // A box without a reward is hidden, so callers pass null to say that a slot is empty.
  recharge::Show(box ? box->gameObject() : nullptr, reward != nullptr);
  if (!box || !reward) return;
  recharge::Write(recharge::Part(box, "DisCount_Text"), std::to_string(reward->Num));
  // Type doubles as the resource kind for rewards that are not items; for an item, ItemId alone
  // picks the icon.
  const auto kind = static_cast<ResourceType>(reward->Type);
  recharge::SetImage(recharge::Part(box, "Goods_Img"),
                     (reward->Type == recharge::kItemReward ? Resource(reward->ItemId, 1) : Resource(kind, reward->ItemId)).IconSprite());
  engine::GameObject* frame = recharge::Part(box, "Sr_Img");
  // The frame is switched both ways, so a box filled again with another kind of reward does not
  // keep the frame of an earlier item.
  recharge::Show(frame, reward->Type == recharge::kItemReward);
  auto resources = ResourceManager::gi();
  if (reward->Type == recharge::kItemReward && resources)
    recharge::SetImage(frame, resources->LoadResources<engine::Sprite>(kQualityFrame));
}

void ShowNow(const google::protobuf::RepeatedPtrField<PTGameElement>& elements) {
  PopupMessageManager::ShowInfoImmediately(PanelType::RewardPanel, {Resource::GetResource(elements)});
}

// A fund request; an error changes nothing and reads nothing. A claim (`claim` names it) goes through the
// recharge awards' gate: once until its answer. A read (no claim) asked again while the same is awaited (the
// page shown again, a purchase's notice) is not sent again and hears the same answer.
template <class Reply>
void Ask(int proto, const google::protobuf::Message& request, int replyProto,
         std::function<void(const Reply&)> onReply, const std::string& claim = {}) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("FundViewUI: no network manager, request " + std::to_string(proto) + " not sent");
    return;
  }
  // A read leaves hub null and so passes by the gate; a claim also goes ungated when the service
  // is absent, and is then sent with the bare handler below.
  auto hub = claim.empty() ? nullptr : QiafanService::gi();
  // A claim whose name is still held in the gate ends here, before anything is sent, and its
  // onReply is not called.
  if (hub && !hub->awardClaims.Enter(claim)) return;
  // The captures are copies because the answer comes after Ask has returned, when its parameters
  // no longer exist.
  auto answered = [proto, onReply](TcpClientEventArgs a) {
    if (a.hasErrors) {
      engine::console::Error("FundViewUI: request " + std::to_string(proto) + " refused");
      return;
    }
    Reply reply;
    reply.ParseFromString(a.msg);
    onReply(reply);
  };
  if (claim.empty()) {
    network->AskWithCallback(proto, request, replyProto, NetworkManager::Handler(answered));
    return;
  }
  // Answered wraps the handler under the same claim name that Enter took. Sending a gated claim
  // with the bare handler would leave that name without its matching answer.
  network->SendPktWithCallback(proto, request, replyProto,
                               hub ? NetworkManager::Handler(hub->awardClaims.Answered(claim, answered))
                                   : NetworkManager::Handler(answered));
}

}  // namespace

FundViewUI::FundViewUI() {
  if (auto network = NetworkManager::gi())
    network->RegisterMsgHandler(LOGIC_MSG_L2C_FOUNDATION_BUY_RESULT, NetworkManager::Handler([](TcpClientEventArgs a) {
                                  // The instance is looked up when the notice arrives, so the
                                  // handler holds no pointer of its own to the object.
                                  auto self = FundViewUI::gi();
                                  l2c_foundation_buy_result msg;
                                  // An error's body would read as `result`: it says nothing of the fund.
                                  if (a.hasErrors) {
                                    engine::console::Error("FundViewUI: the fund purchase notice is an error, ignored");
                                    return;
                                  }
                                  if (!self || !msg.ParseFromString(a.msg)) return;
                                  self->buy = msg.result();
                                  self->SetBtnState(msg.result());
                                  // Buying opens the paid side of every tier already reached, so
                                  // the full state is asked again to redraw rows and dot; until it
                                  // comes, only the buttons have changed.
                                  if (msg.result()) self->RequestState();
                                }));
}

// Maps one tier's flags to the claim it may send. A bought, reached tier with free claimed and pay
// not gives PAY; with neither claimed it gives BOTH. Without the purchase, payClaimed is not
// looked at and only the free reward can be offered. An unreached tier gives kNothing whatever its
// flags are.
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

// Reads the level of character 1. Without the service the level is 0, so a tier that asks for
// level 1 or more counts as unreached.
int FundViewUI::ProtagonistLevel() {
  auto characters = CharacterService::gi();
  return characters ? characters->GetLevelById(1) : 0;
}

// Works on a local tier list, so it can judge a state without touching the page or the stored
// tiers. A tier that the state does not mention counts as unclaimed.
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

// Rebuilding drops the claimed flags, so the statuses must be written again after each call. With
// no table the list stays empty.
void FundViewUI::FillTiers() {
  tiers.clear();
  if (auto table = FoundationDB::gi())
    for (const auto& row : table->GetAllData()) tiers.push_back({row->Id, row->Level});
}

// Searches by the row's Id, not by position. The pointer lasts only until the tiers are filled
// again.
FundViewUI::Tier* FundViewUI::TierById(int id) {
  for (auto& t : tiers)
    if (t.id == id) return &t;
  return nullptr;
}

void FundViewUI::OnShow() {
  const int level = ProtagonistLevel();
  // A new level can bring more tiers within reach, so only a change asks again: filled at 12 and
  // shown at 12 sends nothing, shown at 13 sends a request. The initial -1 lets the first showing
  // through.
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
  // Must come before the statuses are applied, since it resets every flag to unclaimed.
  FillTiers();
  buy = state.buy();
  for (const auto& s : state.foundation_status()) {
    // The id is a 1-based table position: with 5 tiers, 1 to 5 are accepted and land at indexes 0
    // to 4, while 0 or 6 would index outside the list.
    if (s.id() < 1 || s.id() > static_cast<int>(tiers.size())) {
      engine::console::Log("FundViewUI: state of tier " + std::to_string(s.id()) + " outside the table, ignored");
      continue;
    }
    tiers[s.id() - 1].free = s.free();
    tiers[s.id() - 1].pay = s.pay();
  }
  // Counts from the tiers, so the mall gets its dot even when no panel is attached.
  Recount();
  const int level = ProtagonistLevel();
  // This is a 0-based index in table order, not a position in CeilScripts, which is reversed.
  scrollTarget = -1;
  for (size_t i = 0; i < tiers.size(); ++i)
    if (ClaimTypeOf(buy, tiers[i].pay, tiers[i].free, level >= tiers[i].level) != kNothing) {
      scrollTarget = static_cast<int>(i);
      break;
    }
  // With rows present, drawing derives the dot again from them and sends the red dot event a
  // second time.
  if (!CeilScripts.empty()) DrawRows();
}

// Derives the dot from the stored tiers and the current level, then hands it to the mall's hook,
// if one is set, before the event goes out, so listeners find the new value.
void FundViewUI::Recount() {
  const int level = ProtagonistLevel();
  redDot = false;
  for (const auto& t : tiers)
    if (ClaimTypeOf(buy, t.pay, t.free, level >= t.level) != kNothing) redDot = true;
  if (auto& dot = RechargeJoins::Get().fundStoreRedDot) dot(redDot);
  Messenger::DispatchEvent("SHOPPINGMALL_FUNDREDDOT");
}

// ---- one row

void FundItem::OnCreated() {
  // The same value as kNothing, which makes OnClick return until SetEffect has run.
  FoundationRewardType = -1;
  for (auto* part : {Effect_Left.get(), Effect_Right.get(), Effect_All.get(), MaskImg_Left.get(), MaskImg_Right.get()})
    recharge::Show(part, false);
}

bool FundItem::Leveled() const { return FundViewUI::ProtagonistLevel() >= Level; }

void FundItem::InitItemView(const FoundationModel& row) {
  id = row.Id;
  Level = row.Level;
  engine::Transform* root = transform();
  recharge::Write(recharge::Part(root, "Left/mask/Dec1_Text"), std::to_string(Level));
  auto groups = RewardGroupDB::gi();
  auto paidGroup = groups ? groups->GetDataById(row.PayReward) : nullptr;
  const auto paid = RewardRowsOf(row.PayReward);
  InitCeil(root->Find("Left/Ceil_1"), paid.empty() ? nullptr : paid[0].get());
  // The second paid box needs a reward group of exactly two pieces: "a|b" shows it, while "a" or
  // "a|b|c" hides it even if more reward rows exist.
  const bool twoPieces = paidGroup && engine::Split(paidGroup->RewardId, '|').size() == 2;
  InitCeil(root->Find("Left/Ceil_2"), twoPieces && paid.size() > 1 ? paid[1].get() : nullptr);
  const auto freeRewards = RewardRowsOf(row.FreeReward);
  InitCeil(root->Find("Right/Ceil_3"), freeRewards.empty() ? nullptr : freeRewards[0].get());
}

// Stores the flags before drawing so that RefreshLevel can repeat the call with them after a level
// change. FoundationRewardType, set here, is what OnClick, the red dot and the scroll position
// read afterwards.
void FundItem::SetEffect(bool bought, bool payClaimed, bool freeClaimed) {
  buy = bought;
  pay = payClaimed;
  free = freeClaimed;
  const bool reached = Leveled();
  FoundationRewardType = FundViewUI::ClaimTypeOf(buy, pay, free, reached);
  // The type holds one value, so at most one of the three effects shows; BOTH has its own effect
  // instead of lighting left and right together.
  recharge::Show(Effect_All.get(), FoundationRewardType == c2l_foundation_reward::REWARD_TYPE_BOTH);
  recharge::Show(Effect_Left.get(), FoundationRewardType == c2l_foundation_reward::REWARD_TYPE_PAY);
  recharge::Show(Effect_Right.get(), FoundationRewardType == c2l_foundation_reward::REWARD_TYPE_FREE);
  recharge::Show(MaskImg_Right.get(), free);
  recharge::Show(MaskImg_Left.get(), pay);
  // Concerns the paid side alone: a bought, reached tier with only its free reward left does not
  // glow here.
  const bool glowing = buy && !pay && reached;
  if (Level_Text)
    if (auto* gradient = Level_Text->gameObject()->GetComponent<ui::Gradient>()) gradient->enabled(glowing);
  const char* dim = "#9272B4";
  // After the purchase the texts follow the paid reward: bright while it can be claimed, dim when
  // it is claimed or out of reach. Before the purchase they follow the level alone, so a reached
  // tier stays lit even when its free reward is taken.
  if (buy && pay) {
    Color(Level_Text.get(), dim);
    Color(Dec_Text.get(), dim);
  } else if (buy) {
    Color(Level_Text.get(), glowing ? "#FFFFFF" : dim);
    Color(Dec_Text.get(), glowing ? "#C69EDB" : dim);
  } else {
    Color(Level_Text.get(), reached ? "#C69EDB" : dim);
    Color(Dec_Text.get(), reached ? "#C69EDB" : dim);
  }
}

void FundItem::OnClick() {
  // Negative means nothing to claim. ClaimTier works the type out again from the stored tiers, so
  // the row's value serves only as a first filter.
  if (FoundationRewardType < 0) return;
  if (auto fund = FundViewUI::gi()) fund->ClaimTier(id);
}

// ---- the page

void FundViewUI::AttachPage(engine::Transform* panel) {
  // Existing rows mark the page as built, and a second call would double them. If no row could be
  // made, the list is still empty and a later call runs the whole setup again.
  if (!panel || !CeilScripts.empty()) return;
  // The panel's parts are named after the page's fields.
  auto named = [panel](const std::string& name) -> engine::Transform* {
    // A depth-first search with its own stack, starting at the panel itself. Children are taken
    // from the last to the first, so of two parts with the same name in sibling branches the later
    // one is found.
    std::vector<engine::Transform*> open{panel};
    while (!open.empty()) {
      engine::Transform* at = open.back();
      open.pop_back();
      if (at->gameObject()->name() == name) return at;
      for (int i = 0; i < at->childCount(); ++i) open.push_back(at->GetChild(i));
    }
    return nullptr;
  };
  auto text = [&named](const char* name) {
    engine::Transform* t = named(name);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
  };
  FundViewContent = named("FundViewContent");
  FundViewItem = named("FundViewItem");
  Dec_Text1 = text("Dec_Text1");
  Dec_Text2 = text("Dec_Text2");
  Dec_Text3 = text("Dec_Text3");
  Dec_Text4 = text("Dec_Text4");
  Num1_Text1 = text("Num1_Text1");
  Num1_Text2 = text("Num1_Text2");
  Symbol_Text = text("Symbol_Text");
  Price_Text = text("Price_Text");
  if (engine::Transform* middle = panel->Find("Middle")) middleScroll = middle->gameObject()->GetComponentInChildren<engine::ScrollRect>(true);
  Get_Btn = recharge::Part(panel, "Bottom/Get_Btn");
  Pay_Btn = recharge::Part(panel, "Bottom/Pay_Btn");
  // The template stays hidden; each clone made from it has to be activated separately below.
  if (FundViewItem) FundViewItem->gameObject()->SetActive(false);
  auto texts = [](int id, engine::Text* a, engine::Text* b, engine::Text* c) {
    // Fills up to three texts from one string split at '|'. Missing pieces blank their text, so no
    // placeholder stays visible.
    const auto pieces = engine::Split(TextById(id), '|');
    engine::Text* targets[] = {a, b, c};
    for (size_t i = 0; i < 3; ++i)
      if (targets[i]) targets[i]->text(i < pieces.size() ? pieces[i] : std::string());
  };
  texts(2778, Dec_Text1.get(), Num1_Text1.get(), Dec_Text2.get());
  texts(2779, Dec_Text3.get(), Num1_Text2.get(), Dec_Text4.get());
  if (Symbol_Text) Symbol_Text->text(VersionsControl::GetPriceSymbol());
  if (Price_Text) Price_Text->text(engine::FormatNumber(VersionsControl::GetPrice(kFundRechargeId)));
  auto table = FoundationDB::gi();
  if (!table || !FundViewContent || !FundViewItem) return;
  const auto& rows = table->GetAllData();
  const int n = static_cast<int>(rows.size());
  for (int i = 1; i <= n; ++i) {
    engine::GameObject* clone = engine::Instantiate(FundViewItem->gameObject(), FundViewContent.get());
    clone->name("Item_" + std::to_string(i));
    clone->transform()->localScale({1, 1, 1});
    clone->SetActive(true);
    auto* item = clone->GetComponent<FundItem>();
    if (!item) item = clone->AddComponent<FundItem>();
    // The table is walked backwards: with 5 rows, Item_1 gets rows[4] and Item_5 gets rows[0].
    // DrawRows and the scroll position depend on this order.
    item->InitItemView(*rows[n - i]);
    CeilScripts.emplace_back(item);
  }
}

void FundViewUI::SetBtnState(bool bought) {
  recharge::Show(Get_Btn.get(), bought);
  recharge::Show(Pay_Btn.get(), !bought);
}

void FundViewUI::DrawRows() {
  // Status k is table row k, whose item sits at list position N - k.
  const int n = static_cast<int>(CeilScripts.size());
  // With 5 rows, k = 1 reaches CeilScripts[4] and k = 5 reaches CeilScripts[0]. The second bound
  // covers a tier list shorter than the page.
  for (int k = 1; k <= n && k <= static_cast<int>(tiers.size()); ++k)
    if (FundItem* item = CeilScripts[n - k].get()) item->SetEffect(buy, tiers[k - 1].pay, tiers[k - 1].free);
  // The order matters: effects come first because the dot reads each row's type, and the buttons
  // come before the dot because RefreshGetBtn skips an inactive Get_Btn.
  SetBtnState(buy);
  RefreshRetDot();
  RefreshVerticalNormalizedPosition();
}

void FundViewUI::RefreshRetDot() {
  // Without rows there is nothing to count from, and the value set by Recount must not be
  // overwritten with false.
  if (CeilScripts.empty()) return;
  redDot = false;
  for (const auto& item : CeilScripts)
    if (item && item->FoundationRewardType >= 0) redDot = true;
  if (auto& dot = RechargeJoins::Get().fundStoreRedDot) dot(redDot);
  RefreshGetBtn();
  Messenger::DispatchEvent("SHOPPINGMALL_FUNDREDDOT");
}

void FundViewUI::RefreshGetBtn() {
  if (!Get_Btn || !Get_Btn->activeSelf()) return;
  // With nothing to collect, the button stays visible at half opacity and does not react.
  if (auto* image = Get_Btn->GetComponent<engine::Image>()) image->color({1, 1, 1, redDot ? 1.0f : 0.5f});
  if (auto* button = Get_Btn->GetComponent<engine::Button>()) button->interactable(redDot);
}

void FundViewUI::RefreshVerticalNormalizedPosition() {
  const int count = static_cast<int>(CeilScripts.size());
  // Runs from the end of the list, which is the start of the table, and so stops at the first
  // claimable tier in table order.
  for (int i = count - 1; i >= 0; --i) {
    if (!CeilScripts[i] || CeilScripts[i]->FoundationRewardType < 0) continue;
    // A single row has nowhere to scroll: it stays at the top.
    const float position = count > 1 ? 1.0f - static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
    // Position 1 is the top and 0 the bottom. With 5 rows, i = 4 gives 1 - 4/4 = 0, i = 1 gives
    // 0.75 and i = 0 gives 1.
    if (middleScroll) middleScroll->verticalNormalizedPosition(position);
    return;
  }
}

void FundViewUI::ClaimTier(int id) {
  Tier* tier = TierById(id);
  if (!tier) return;
  // Decided afresh from the tiers and the current level, so a claim does not rest on what the row
  // last drew.
  const int type = ClaimTypeOf(buy, tier->pay, tier->free, ProtagonistLevel() >= tier->level);
  if (type == kNothing) return;
  c2l_foundation_reward request;
  request.set_id(id);
  request.set_get_type(static_cast<c2l_foundation_reward::RewardType>(type));
  Ask<l2c_foundation_reward>(
      LOGIC_MSG_C2L_FOUNDATION_REWARD, request, LOGIC_MSG_L2C_FOUNDATION_REWARD,
      [id, type](const l2c_foundation_reward& reply) {
        auto self = FundViewUI::gi();
        if (!self || !reply.result()) return;
        ShowNow(reply.elements());
        // Looked up again by id because a state reply may have rebuilt the tiers while the claim
        // was awaited, leaving the earlier pointer dangling.
        if (Tier* t = self->TierById(id)) {
          // The type sent decides the flags: FREE sets free, PAY sets pay, and BOTH passes both
          // tests and sets the two.
          if (type != c2l_foundation_reward::REWARD_TYPE_PAY) t->free = true;
          if (type != c2l_foundation_reward::REWARD_TYPE_FREE) t->pay = true;
          for (const auto& item : self->CeilScripts)
            if (item && item->id == id) item->SetEffect(self->buy, t->pay, t->free);
        }
        // Comes after the flags are set; counted earlier, the claimed tier would still light the
        // dot.
        self->Recount();
      },
      "fund:" + std::to_string(id));
}

void FundViewUI::ClaimAll() {
  // Collecting everything needs the purchase; before it, free rewards are claimed tier by tier.
  if (!buy || !redDot) return;
  Ask<l2c_foundation_all_reward>(
      LOGIC_MSG_C2L_FOUNDATION_ALL_REWARD, c2l_foundation_all_reward(), LOGIC_MSG_L2C_FOUNDATION_ALL_REWARD,
      [](const l2c_foundation_all_reward& reply) {
        auto self = FundViewUI::gi();
        if (!self || !reply.result()) return;
        ShowNow(reply.elements());
        // The claimed tiers are not marked here; the fresh state brings their flags and redraws
        // the page.
        self->RequestState();
      },
      "fund:all");
}

void FundViewUI::Buy() {
  // Only starts the payment. The buy flag changes when the purchase notice or a state reply
  // arrives, not here.
  if (auto hub = QiafanService::gi()) hub->BuyWithMoney(kFundRechargeId);
}

}  // namespace varel::game
