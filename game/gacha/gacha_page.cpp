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
#include "engine/ui/text.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/gacha/gacha_animation.h"
#include "game/gacha/gacha_service.h"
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
  if (isMain)
    if (auto* slide = gameObject()->GetComponent<ui::GachaAnimation>()) slide->PlayP1();
}
void GachaPage::OnDisabled() { Messenger::RemoveEventListener("TICKETUPD", ENGINE_BIND(this, GachaPage::OnTicket)); }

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
