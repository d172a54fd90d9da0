#include "game/recharge/total_credits_view_model.h"

#include <algorithm>

#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/recharge_tables.h"
#include "config/tables/reward_tables.h"
#include "config/texts.h"
#include "core/extend.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/recharge_joins.h"
#include "game/recharge/recharge_parts.h"
#include "game/recharge/recharge_rewards.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/ui_item_view.h"
#include "ui/widgets/mesh_gradients.h"

ENGINE_REGISTER(varel::game::TotalCreditsViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::TotalCreditsView, varel::game::View) {
  using V = varel::game::TotalCreditsView;
  t.Field("animator", &V::animator);
  t.Field("collectBg", &V::collectBg);
  t.Field("previewIcon", &V::previewIcon);
  t.Field("live2dRaw", &V::live2dRaw);
  t.Field("targetMoney", &V::targetMoney);
  t.Field("remainMoney", &V::remainMoney);
  t.Field("endTime", &V::endTime);
  t.Field("collectText", &V::collectText);
  t.Field("remainText", &V::remainText);
  t.Field("btn_L", &V::btn_L);
  t.Field("btn_R", &V::btn_R);
  t.Field("btn_l2d", &V::btn_l2d);
  t.Field("bgRoot", &V::bgRoot);
  t.Field("rewardScroll", &V::rewardScroll);
  t.Field("progressBG", &V::progressBG);
  t.Field("progress", &V::progress);
  t.Field("bgFadeTime", &V::bgFadeTime);
  t.Field("bgSwitchTime", &V::bgSwitchTime);
  t.Method("TryCollect", &V::TryCollect);
  t.Method("ShowItemDetail", &V::ShowItemDetail);
  t.Method("GoNext", &V::GoNext);
  t.Method("GoPrev", &V::GoPrev);
  t.Method("live2dBtnOnClick", &V::live2dBtnOnClick);
  t.Method("OpenSecLive2d", &V::OpenSecLive2d);
  t.Method("Close", &V::Close);
}
ENGINE_REGISTER(varel::game::TotalCreditsViewController, varel::game::IUIController) {}

namespace varel::game {

namespace {

using recharge::Part;
using recharge::Write;
using recharge::TwoDigits;
using recharge::kItemReward;

constexpr int kSuitPosition = 3;

template <class V>
bool Contains(const std::vector<V>& list, const V& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::shared_ptr<ItemEquipModel> EquipRow(int id) {
  auto equips = ItemEquipDB::gi();
  return equips ? equips->GetDataById(id) : nullptr;
}

engine::Gradient BuildGradient(const char* from, const char* to) {
  engine::GradientColorKey a, b;
  engine::ParseHtmlColor(from, a.color);
  engine::ParseHtmlColor(to, b.color);
  a.time = 0;
  b.time = 1;
  return engine::Gradient({a, b}, {});
}

void BtmMask(int type, int sorting) {
  if (engine::Transform* mask = ViewMgr::oversizeMask.get())
    if (auto* adapter = mask->gameObject()->GetComponent<IScreenAdapter>()) adapter->SetBtmMaskType(type, sorting);
}

void SendToAnimator(engine::GameObject* animator, const char* method) {
  if (animator) animator->SendMessage(method);
}

}  // namespace

// ---- model

bool TotalCreditsViewModel::NeedRedDot() {
  auto hub = QiafanService::gi();
  const auto* record = hub ? hub->CurrentActivity() : nullptr;
  return record && !record->can_reward.empty();
}

void TotalCreditsViewModel::RefreashData() {
  auto hub = QiafanService::gi();
  activityID = hub ? hub->curActivityId : -1;
  endTime.clear();
  auto times = AccumulatingRechargeTimeDB::gi();
  if (auto time = times ? times->GetDataById(activityID) : nullptr) {
    const DateTime end = Utils::ConvertIntDateTime(static_cast<double>(time->EndTime));
    endTime = std::to_string(end.Year()) + "-" + TwoDigits(end.Month()) + "-" + TwoDigits(end.Day());
  } else {
    engine::console::Error("TotalCreditsView: no AccumulatingRechargeTime row for activity " + std::to_string(activityID));
  }
  rewards.clear();
  auto tiers = AccumulatingRechargeRewardDB::gi();
  if (!tiers) return;
  const ReChargeActivityInfo* record = nullptr;
  if (hub) {
    auto it = hub->activityDic.find(activityID);
    if (it != hub->activityDic.end()) record = &it->second;
  }
  for (const auto& row : tiers->GetDatasByProperty("ActivityId", activityID)) {
    int state = Ahead;
    if (record && Contains(record->own_reward, row->Id)) state = Claimed;
    else if (record && Contains(record->can_reward, row->Id)) state = Claimable;
    rewards.emplace_back(row, state);
  }
}

// ---- view

std::string TotalCreditsView::CellName(const std::string& name) {
  return engine::Utf16Length(name) > 6 ? engine::Utf16Substring(name, 0, 5) + "…" : name;
}

void TotalCreditsView::OnCreated() {
  View::OnCreated();
  gradient_Active = BuildGradient("#fffad9", "#fafafa");
  gradient_Inactive = BuildGradient("#d0dfff", "#fafafa");
}

void TotalCreditsView::OnEnabled() {
  View::OnEnabled();
  if (!model) model = std::make_shared<TotalCreditsViewModel>();
  model->RefreashData();
  for (size_t i = 0; i < model->rewards.size(); ++i)
    if (model->rewards[i].second != TotalCreditsViewModel::Claimed) {
      currentPage = static_cast<int>(i);
      break;
    }
  Show(currentPage);
  SendToAnimator(animator.get(), "PlayP1");
  if (!listening_) {
    listening_ = true;
    ExtendMethod::AddEventListener(this, Notif::TOTALCREDITSUPDATE, CallBack<>(ENGINE_BIND(this, TotalCreditsView::Refresh)));
  }
}

void TotalCreditsView::OnDisabled() {
  View::OnDisabled();
  if (listening_) {
    listening_ = false;
    ExtendMethod::RemoveEventListener(this, Notif::TOTALCREDITSUPDATE, CallBack<>(ENGINE_BIND(this, TotalCreditsView::Refresh)));
  }
}

void TotalCreditsView::Refresh() {
  auto hub = QiafanService::gi();
  if (hub && hub->curActivityId != -1) {
    if (model) model->RefreashData();
    Show(currentPage);
  } else {
    curState = -1;
  }
}

void TotalCreditsView::Show(int index) {
  auto hub = QiafanService::gi();
  const int pages = model ? static_cast<int>(model->rewards.size()) : 0;
  if (pages == 0) {
    // No tier to draw: the button only tells that the activity is over.
    engine::console::Error("TotalCreditsView: activity without tiers, nothing drawn");
    curState = -1;
    recharge::Show(btn_L.get(), false);
    recharge::Show(btn_R.get(), false);
    return;
  }
  currentPage = std::clamp(index, 0, pages - 1);
  const auto& [row, state] = model->rewards[currentPage];
  const int64_t points = hub ? hub->curSumMoney : 0;
  engine::console::Log("current point:" + std::to_string(points));
  bgPaths = engine::Split(row->Pic, '|');
  timer = 0;
  bgIndex = 0;
  if (!bgPaths.empty()) LoadBg(bgPaths[0] + ".jpg");
  if (targetMoney) targetMoney->text(std::to_string(row->RechargeNum));
  if (endTime) endTime->text(TextById(2052) + "\n" + model->endTime);
  curState = state;
  if (state >= 0 && state <= 2) {
    const bool claimed = state == TotalCreditsViewModel::Claimed, claimable = state == TotalCreditsViewModel::Claimable;
    recharge::Show(remainText.get(), !claimed);
    if (remainMoney) {
      recharge::Show(remainMoney->gameObject(), !claimed);
      if (!claimed)
        remainMoney->text((claimable ? std::string("0") : std::to_string(row->RechargeNum - points)) + TextById(2053));
    }
    const float alpha = claimed ? 0.5f : 1.0f;
    if (collectText) {
      collectText->text(TextById(claimed ? 2057 : claimable ? 2056 : 2055));
      collectText->fontSize(claimed ? 60 : 72);
      collectText->color({1, 1, 1, alpha});
      if (auto* gradient = collectText->gameObject()->GetComponent<ui::Gradient>())
        gradient->EffectGradient(claimable ? gradient_Active : gradient_Inactive);
      if (auto* outline = collectText->gameObject()->GetComponent<engine::Outline>()) {
        engine::Color color;
        engine::ParseHtmlColor(claimable ? "#b1926f" : "#5a75b8", color);
        outline->effectColor(color);
      }
    }
    if (collectBg) {
      collectBg->color({1, 1, 1, alpha});
      const std::string kind = claimable ? "collectBg" : "rechargeBg";
      auto resources = ResourceManager::gi();
      if (resources) collectBg->sprite(resources->LoadResources<engine::Sprite>(std::string(PATH) + kind + "_1.png"));
      if (auto* button = collectBg->gameObject()->GetComponent<engine::Button>()) {
        button->interactable(!claimed);
        auto sprites = button->spriteState();
        if (resources) sprites.pressedSprite = resources->LoadResources<engine::Sprite>(std::string(PATH) + kind + "_2.png");
        button->spriteState(sprites);
      }
    }
    recharge::Show(progressBG.get(), !claimed);
    recharge::Show(progress.get(), !claimed);
    if (auto& fill = RechargeJoins::Get().creditsProgress; !claimed && fill)
      fill(progress.get(), points, row->RechargeNum, true);
  }

  rewards = RewardRowsOf(row->Reward);
  bool anyOutfit = false, hasSuit = false;
  secondSuitIndex = -1;
  const int cells = rewardScroll ? rewardScroll->childCount() : 0;
  for (int i = 0; i < cells; ++i) {
    engine::Transform* cell = rewardScroll->GetChild(i);
    const bool used = i < static_cast<int>(rewards.size());
    cell->gameObject()->SetActive(used);
    if (!used) continue;
    const RewardModel& reward = *rewards[i];
    FillRewardCell(cell, reward, "Mask/icon", PATH_QUA, CellName);
    if (reward.Type == kItemReward)
      if (auto equip = EquipRow(reward.ItemId)) {
        anyOutfit = true;
        if (equip->Position == kSuitPosition) {
          if (hasSuit) secondSuitIndex = i;
          hasSuit = true;
        }
      }
  }
  recharge::Show(btn_l2d.get(), hasSuit);
  if (previewIcon) {
    if (engine::Transform* holder = previewIcon->transform()->parent() ? previewIcon->transform()->parent()->parent() : nullptr)
      if (auto* rect = dynamic_cast<engine::RectTransform*>(holder)) rect->anchoredPosition({260, 815});
    if (cells > 0)
      if (auto* first = recharge::PartOf<engine::Image>(rewardScroll->GetChild(0), "Mask/icon")) previewIcon->sprite(first->sprite());
    previewIcon->SetNativeSize();
    const float scale = anyOutfit ? 2.4f : 2.0f;
    previewIcon->transform()->localScale({scale, scale, 1});
  }
  engine::GameObject* second = Part(transform(), "Preview_2");
  if (anyOutfit && secondSuitIndex >= 0 && previewIcon) {
    engine::Transform* holder = previewIcon->transform()->parent() ? previewIcon->transform()->parent()->parent() : nullptr;
    if (!second && holder) {
      second = engine::Instantiate(holder->gameObject(), transform());
      second->name("Preview_2");
      second->transform()->localScale({0.6f, 0.6f, 0.6f});
      if (auto* rect = dynamic_cast<engine::RectTransform*>(second->transform())) rect->anchoredPosition({332, 1158});
      second->transform()->SetSiblingIndex(11);
      if (auto* image = recharge::PartOf<engine::Image>(second->transform(), "mask/Image"))
        if (auto* icon = recharge::PartOf<engine::Image>(rewardScroll->GetChild(secondSuitIndex), "Mask/icon")) image->sprite(icon->sprite());
      if (auto* detail = recharge::PartOf<engine::Button>(second->transform(), "Btn_detail")) {
        detail->onClick.RemoveAllListeners();
        engine::Ref<TotalCreditsView> self(this);
        detail->onClick.AddListener(CallBack<>([self] {
          if (self) self->OpenSecLive2d();
        }));
        detail->transform()->localScale({1.6f, 1.6f, 1.6f});
      }
    }
    recharge::Show(second, true);
  } else {
    recharge::Show(second, false);
  }
  recharge::Show(btn_R.get(), currentPage < pages - 1);
  recharge::Show(btn_L.get(), currentPage != 0);
  SendToAnimator(animator.get(), "ResetP1");
  SendToAnimator(animator.get(), "PlayP1");
}

void TotalCreditsView::OnFrame() {
  timer += engine::Time::deltaTime();
  if (timer <= bgSwitchTime) return;
  timer = 0;
  if (bgPaths.size() < 2) return;
  bgIndex = (bgIndex + 1) % static_cast<int>(bgPaths.size());
  LoadBg(bgPaths[bgIndex] + ".jpg");
}

void TotalCreditsView::LoadBg(const std::string& path) {
  auto resources = ResourceManager::gi();
  if (!resources || !bgRoot || bgRoot->childCount() < 2) return;
  Opening<TotalCreditsView> self = this;
  resources->LoadResourceWithCallBack(
      path, typeid(engine::Sprite), {}, {}, {}, ResourceManager::CompleteHandler([self](LoadResourcePtr loaded, std::any) {
        if (!self || !self->bgRoot || self->bgRoot->childCount() < 2) return;
        auto* back = self->bgRoot->GetChild(0)->gameObject()->GetComponent<engine::Image>();
        if (back) {
          back->sprite(dynamic_cast<engine::Sprite*>(loaded ? loaded->data.get() : nullptr));
          back->color({1, 1, 1, 1});
        }
        if (self->bgSwitcher_ && self->bgSwitcher_->IsActive()) {
          self->bgSwitcher_->Complete();
          self->bgRoot->GetChild(1)->SetAsFirstSibling();
        }
        engine::Transform* front = self->bgRoot->GetChild(1);
        auto* image = front->gameObject()->GetComponent<engine::Image>();
        if (!image) return;
        engine::Ref<engine::Transform> fading(front);
        self->bgSwitcher_ = engine::DoFade(image, 0.0f, self->bgFadeTime);
        self->bgSwitcher_->OnComplete([fading] {
          if (fading) fading->SetAsFirstSibling();
        });
      }));
}

void TotalCreditsView::TryCollect() {
  switch (curState) {
    case -1:
      PopupMessageManager::ShowInfo(PanelType::SmallTip, {TextById(kEndedTip)});
      return;
    case TotalCreditsViewModel::Claimable: {
      auto hub = QiafanService::gi();
      if (!hub || !model || currentPage >= static_cast<int>(model->rewards.size())) return;
      hub->CollectRechargeReward(model->activityID, model->rewards[currentPage].first->Id,
                                 [](bool result, const l2c_recharge_get_sum_award& reply) {
                                   if (result)
                                     PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(reply.awards())});
                                 });
      return;
    }
    case TotalCreditsViewModel::Ahead:
      ViewMgr::ShowView(ViewMap::PurchaseView);
      return;
    default:
      return;
  }
}

void TotalCreditsView::ShowItemDetail(int index) {
  if (index >= 0 && index < static_cast<int>(rewards.size())) ShowRewardDetail(*rewards[index], rewards[index]->Num);
}

void TotalCreditsView::GoPrev() {
  if (currentPage == 0) return;
  Show(currentPage - 1);
  CloseLive2d();
}

void TotalCreditsView::GoNext() {
  const int pages = model ? static_cast<int>(model->rewards.size()) : 0;
  if (currentPage >= pages - 1) return;
  Show(currentPage + 1);
  CloseLive2d();
}

void TotalCreditsView::Preview(size_t roleIndex) {
  auto preview = OutfitPreview::Of(rewards, roleIndex);
  if (!preview) {
    engine::console::Log("TotalCreditsView: the reward is no outfit piece of a known role, no preview");
    return;
  }
  if (auto constant = recharge::ConstantRow("FirstRechargeDisplayAction")) preview->animation = constant->ValueStr;
  for (const auto& reward : rewards)
    if (auto equip = EquipRow(reward->ItemId); equip && equip->RoleId == preview->role && !equip->DressReaction.empty())
      preview->animation = equip->DressReaction;
  if (RechargeJoins::Get().showOutfitPreview) RechargeJoins::Get().showOutfitPreview(*preview, live2dRaw.get());
  if (live2dRaw && live2dRaw->transform()->parent()) live2dRaw->transform()->parent()->gameObject()->SetActive(true);
  BtmMask(1, 41);
}

void TotalCreditsView::ShowLive2D() { Preview(0); }

void TotalCreditsView::OpenSecLive2d() {
  int seen = 0;
  size_t second = rewards.size();
  for (size_t i = 0; i < rewards.size(); ++i) {
    if (rewards[i]->Type != kItemReward) continue;
    auto equip = EquipRow(rewards[i]->ItemId);
    if (!equip || equip->Position != kSuitPosition) continue;
    if (seen++ > 0) second = i;
  }
  if (second == rewards.size()) {
    engine::console::Error("累充查找第二件衣服错误");
    return;
  }
  Preview(second);
}

bool TotalCreditsView::PreviewShown() const {
  engine::Transform* panel = live2dRaw ? live2dRaw->transform()->parent() : nullptr;
  return panel && panel->gameObject()->activeSelf();
}

void TotalCreditsView::live2dBtnOnClick() {
  if (PreviewShown()) CloseLive2d();
  else ShowLive2D();
}

void TotalCreditsView::CloseLive2d() {
  if (live2dRaw && live2dRaw->transform()->parent()) live2dRaw->transform()->parent()->gameObject()->SetActive(false);
  BtmMask(1, 0);
}

void TotalCreditsView::Close() {
  View::Close();
  CloseLive2d();
  ViewMgr::ShowView(ViewMap::MainView);
}

}  // namespace varel::game
