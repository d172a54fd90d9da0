#include "game/gacha/gacha_page.h"

#include "config/tables/gacha_tables.h"
#include "config/tables/text_tables.h"
#include "core/utils/cells.h"
#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "engine/reflect/register.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/object/transform.h"
#include "frame/items/materials.h"
#include "frame/items/resource.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/gacha/gacha_animation.h"
#include "game/gacha/gacha_service.h"
#include "game/shop/shop_entries.h"
#include "game/shop/shop_text.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/gacha/gacha_view.h"

namespace varel::game {
namespace {

std::vector<std::string> PoolNames(const std::string& cell) {
  std::vector<std::string> out;
  for (auto& part : engine::Split(cell, '|'))
    if (!part.empty()) out.push_back(part);
  return out;
}

// The text of the n-th id of a "|" list; empty when the list is shorter or the part is no number.
std::string NthText(const std::string& cell, size_t n) {
  const auto parts = engine::Split(cell, '|');
  if (n >= parts.size()) return {};
  const auto id = Utils::TryParseInt(parts[n]);
  if (!id) {
    if (!parts[n].empty()) engine::console::Error("GachaPage: RuleTextId part \"" + parts[n] + "\" is no number");
    return {};
  }
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(*id) : nullptr;
  return row ? row->Text : std::string();
}

GachaView* PageScreen() {
  engine::GameObject* go = ViewMgr::GetView(ViewMap::GachaView);
  return go ? go->GetComponent<GachaView>() : nullptr;
}

using PageItemsChanged = CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>;
PageItemsChanged CouponListener(GachaPage* page) {
  using Changed = void (GachaPage::*)(std::shared_ptr<Materials>, std::shared_ptr<Materials>);
  return PageItemsChanged::Bind(page, static_cast<Changed>(&GachaPage::CouponUpdate), "CouponUpdate");
}

}  // namespace

GachaPage::GachaPoolInfo::GachaPoolInfo(int poolId) : id(poolId) {
  auto table = GachaPoolInfoDB::gi();
  auto row = table ? table->GetDataById(poolId) : nullptr;
  if (!row) {
    engine::console::Error("GachaPage: no GachaPoolInfo row " + std::to_string(poolId));
    return;
  }
  giftBagId = row->PackageId;
  storeId = row->StoreId;
  coupon = GachaCoupon(row->ExtraGet);
  resId = row->ResId;
  mainPaths = row->MainPaths;
  cgPaths = row->CGPaths;
  bgPaths = row->Background;
  ruleDec = NthText(row->RuleTextId, 0);
  ruleGrid = NthText(row->RuleTextId, 1);
  auto service = GachaService::gi();
  const GaChaPool* pool = service && service->viewModel ? service->viewModel->GetPool(poolId) : nullptr;
  if (pool && pool->endTime > 0) endTime = Utils::ConvertLong2CN(pool->endTime);
}

std::vector<std::string> GachaPage::GachaPoolInfo::mainSpriteList() const { return PoolNames(mainPaths); }
std::vector<std::string> GachaPage::GachaPoolInfo::CGSpriteList() const { return PoolNames(cgPaths); }

std::string GachaPage::GachaPoolInfo::PagePath(int resId) {
  const std::string n = std::to_string(resId);
  return "Atlas/UI/Gacha/InPackagePools/Pool_" + n + "/GachaPool_" + n + ".prefab";
}

engine::GameObject* GachaPage::GachaPoolInfo::LoadPage() const {
  std::string path = PagePath(resId);
  path.resize(path.size() - std::string_view(".prefab").size());
  auto* page = engine::resources::Load<engine::GameObject>(path);
  if (!page) engine::console::Error("GachaPage: no page template " + PagePath(resId));
  return page;
}

void GachaPage::Mount(const GachaPoolInfo& data) {
  info = data;
  if (endTime) endTime->text(info.endTime);
  RefreshPool();
  SetCoupon();
  SetGiftBagInfo();
}

void GachaPage::SetGiftBagInfo() {
  engine::Transform* button = transform()->Find("GiftBag");
  if (button) button->gameObject()->SetActive(false);
  bagId = info.giftBagId;
  if (bagId == 0 || !button) return;
  auto mall = ShoppingMallManager::gi();
  auto bag = mall ? mall->GetGiftBagInfo(bagId) : nullptr;
  auto functions = FunctionService::gi();
  if (!bag || !functions || !functions->IsFunctionAllOpen(kGiftBagFunction) || bag->isBuyFinish()) return;
  button->gameObject()->SetActive(true);
  if (button->childCount() > 0)
    if (auto* label = button->GetChild(0)->GetComponent<engine::Text>()) label->text(bag->name());
  if (auto* click = button->GetComponent<engine::Button>()) {
    click->onClick.RemoveAllListeners();
    click->onClick.AddListener(ENGINE_BIND(this, GachaPage::BuyGiftBag));
  }
}

void GachaPage::RefreshGiftBag(int changedId) {
  if (changedId != bagId || bagId == 0) return;
  auto mall = ShoppingMallManager::gi();
  auto bag = mall ? mall->GetGiftBagInfo(bagId) : nullptr;
  engine::Transform* button = transform()->Find("GiftBag");
  if (bag && button) button->gameObject()->SetActive(!bag->isBuyFinish());
}

void GachaPage::BuyGiftBag() {
  auto mall = ShoppingMallManager::gi();
  ShoppingMallManager::OfferGiftBag(mall ? mall->GetGiftBagInfo(bagId) : nullptr);
}

void GachaPage::SetCoupon() {
  engine::Transform* t = transform();
  const auto& coupon = info.coupon;
  const bool has = coupon.res != nullptr;
  for (const char* button : {"GachaBtn_10", "GachaBtn_1"}) {
    engine::Transform* item = t->Find(std::string(button) + "/item");
    if (!item) continue;
    item->gameObject()->SetActive(has);
    if (!has) continue;
    if (engine::Transform* label = item->Find("Text"))
      if (auto* text = label->GetComponent<engine::Text>())
        text->text(shop::Text(2739) + (std::string(button) == "GachaBtn_10" ? "10" : "1"));
    if (engine::Transform* icon = item->Find("Text/Image"))
      if (auto* image = icon->GetComponent<engine::Image>()) image->sprite(coupon.res->IconSprite());
  }
  engine::Transform* button = t->Find("coupon");
  if (!button) return;
  button->gameObject()->SetActive(has);
  if (!has) return;
  if (engine::Transform* amount = button->Find("Amount")) couponAmount = amount->GetComponent<engine::Text>();
  if (auto* click = button->GetComponent<engine::Button>()) {
    click->onClick.RemoveAllListeners();
    click->onClick.AddListener(ENGINE_BIND(this, GachaPage::OpenGachaMall));
  }
  CouponUpdate();
  if (engine::Transform* icon = button->Find("Image"))
    if (auto* image = icon->GetComponent<engine::Image>()) image->sprite(coupon.res->IconSprite());
}

void GachaPage::CouponUpdate() {
  if (info.coupon.res && couponAmount) couponAmount->text(info.coupon.GetItemCount());
}

void GachaPage::CouponUpdate(std::shared_ptr<Materials>, std::shared_ptr<Materials> newMat) {
  if (info.coupon.res && couponAmount && newMat && newMat->id == info.coupon.res->ItemId())
    couponAmount->text(std::to_string(newMat->amount));
}

void GachaPage::OpenGachaMall() {
  auto service = GachaService::gi();
  if (!service) return;
  engine::Ref<GachaPage> self(this);
  const int store = info.storeId;
  service->InitShop(CallBack<bool>([self, store](bool ok) {
    if (!ok || !self) return;
    if (auto* screen = PageScreen()) screen->ShowGachaMall(store);
  }));
}

void GachaPage::SetMain(bool main) {
  isMain = main;
  auto* slide = gameObject()->GetComponent<ui::GachaAnimation>();
  if (!slide) return;
  if (main) slide->PlayP1();
  else slide->ResetP1();
}

void GachaPage::RefreshPool() {
  auto service = GachaService::gi();
  const GaChaPool* pool = service && service->viewModel ? service->viewModel->GetPool(info.id) : nullptr;
  if (!pool) return;
  if (ticket) ticket->text(std::to_string(pool->amount));
  if (drawCount) {
    drawCount->gameObject()->SetActive(pool->totalDraw > 0);
    drawCount->text(std::to_string(pool->drawCount) + "/" + std::to_string(pool->totalDraw));
  }
}

void GachaPage::OnTicket(int /*poolId*/) { RefreshPool(); }
void GachaPage::OnEnabled() {
  Messenger::AddEventListener("TICKETUPD", this, ENGINE_BIND(this, GachaPage::OnTicket));
  Messenger::AddEventListener("ITEM_INFO_UPDATED", this, CouponListener(this));
  Messenger::AddEventListener("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", this, ENGINE_BIND(this, GachaPage::RefreshGiftBag));
  if (isMain)
    if (auto* slide = gameObject()->GetComponent<ui::GachaAnimation>()) slide->PlayP1();
}
void GachaPage::OnDisabled() {
  Messenger::RemoveEventListener("TICKETUPD", ENGINE_BIND(this, GachaPage::OnTicket));
  Messenger::RemoveEventListener("ITEM_INFO_UPDATED", CouponListener(this));
  Messenger::RemoveEventListener("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", ENGINE_BIND(this, GachaPage::RefreshGiftBag));
}

void GachaPage::Btn_Gacha1() {
  if (auto* screen = PageScreen()) screen->Btn_Gacha(1);
}
void GachaPage::Btn_Gacha10() {
  if (auto* screen = PageScreen()) screen->Btn_Gacha(10);
}
void GachaPage::Btn_BuyTicket() {
  if (auto* screen = PageScreen()) screen->Btn_BuyTicket();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::GachaPage, engine::Component) {
  using P = varel::game::GachaPage;
  t.Field("ticket", &P::ticket);
  t.Field("endTime", &P::endTime);
  t.Field("drawCount", &P::drawCount);
  t.Method("Btn_Gacha1", &P::Btn_Gacha1);
  t.Method("Btn_Gacha10", &P::Btn_Gacha10);
  t.Method("Btn_BuyTicket", &P::Btn_BuyTicket);
}
