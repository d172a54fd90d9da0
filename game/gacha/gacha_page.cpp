/*
 * Drives one pool's page on the gacha screen: it fills in texts, coupon and gift bag, rotates the
 * artwork and turns drags into page changes. Mount copies the pool's configuration into the page,
 * and later steps read that copy while asking the services for live counts. SetMain makes the page
 * the active one, which allows the picture timer and dragging. Messenger events refresh single
 * parts while the page is enabled. Draws, ticket purchases and page moves are passed to the gacha
 * screen.
 */
#include "game/gacha/gacha_page.h"

#include "config/tables/gacha_tables.h"
#include "config/texts.h"
#include "core/utils/cells.h"
#include "core/messenger.h"
#include "core/utils/time_text.h"
#include "engine/reflect/register.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/tween/fade.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/rect_util.h"
#include "engine/loop/time.h"
#include "core/audio_manager.h"
#include "resources/resource_manager.h"
#include <cmath>
#include "engine/object/transform.h"
#include "frame/items/materials.h"
#include "frame/items/resource.h"
#include "engine/ui/text.h"
#include "frame/function/function_service.h"
#include "frame/view/opening.h"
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

// Empty parts are dropped, so "a||b" gives two names and positions count the remaining ones.
std::vector<std::string> PoolNames(const std::string& cell) {
  std::vector<std::string> out;
  for (auto& part : engine::Split(cell, '|'))
    if (!part.empty()) out.push_back(part);
  return out;
}

// The text of the n-th id of a "|" list; empty when the list is shorter or the part is no number.
std::string NthText(const std::string& cell, size_t n) {
  // Unlike PoolNames, this keeps empty parts, because the position carries the meaning: in "|302",
  // index 0 is empty and index 1 gives text 302.
  const auto parts = engine::Split(cell, '|');
  if (n >= parts.size()) return {};
  const auto id = Utils::TryParseInt(parts[n]);
  if (!id) {
    if (!parts[n].empty()) engine::console::Error("GachaPage: RuleTextId part \"" + parts[n] + "\" is no number");
    return {};
  }
  return TextById(*id);
}

// Found anew at each use; null when the view or its component is not there, so callers test it.
GachaView* PageScreen() {
  engine::GameObject* go = ViewMgr::GetView(ViewMap::GachaView);
  return go ? go->GetComponent<GachaView>() : nullptr;
}

using PageItemsChanged = CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>;
PageItemsChanged CouponListener(GachaPage* page) {
  using Changed = void (GachaPage::*)(std::shared_ptr<Materials>, std::shared_ptr<Materials>);
  // CouponUpdate is overloaded, and the cast selects the version with two materials. Adding and
  // removing the listener both use this helper, which keeps their bindings alike.
  return PageItemsChanged::Bind(page, static_cast<Changed>(&GachaPage::CouponUpdate), "CouponUpdate");
}

}  // namespace

GachaPage::GachaPoolInfo::GachaPoolInfo(int poolId) : id(poolId) {
  auto table = GachaPoolInfoDB::gi();
  auto row = table ? table->GetDataById(poolId) : nullptr;
  // Without a row the object keeps just its id and the default values of its members.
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
  // The closing text needs a live pool with a positive end time; otherwise it stays empty.
  if (pool && pool->endTime > 0) endTime = Utils::ConvertLong2CN(pool->endTime);
}

std::vector<std::string> GachaPage::GachaPoolInfo::mainSpriteList() const { return PoolNames(mainPaths); }
std::vector<std::string> GachaPage::GachaPoolInfo::CGSpriteList() const { return PoolNames(cgPaths); }

// Both the folder and the file carry the number: resId 12 gives
// "Atlas/UI/Gacha/InPackagePools/Pool_12/GachaPool_12.prefab".
std::string GachaPage::GachaPoolInfo::PagePath(int resId) {
  const std::string n = std::to_string(resId);
  return "Atlas/UI/Gacha/InPackagePools/Pool_" + n + "/GachaPool_" + n + ".prefab";
}

engine::GameObject* GachaPage::GachaPoolInfo::LoadPage() const {
  std::string path = PagePath(resId);
  // The load takes the path without its extension, while the error below logs the full one.
  path.resize(path.size() - std::string_view(".prefab").size());
  auto* page = engine::resources::Load<engine::GameObject>(path);
  if (!page) engine::console::Error("GachaPage: no page template " + PagePath(resId));
  return page;
}

void GachaPage::Mount(const GachaPoolInfo& data) {
  // Copied first, since the refresh steps below read the pool id, coupon and bag from this member.
  info = data;
  if (endTime) endTime->text(info.endTime);
  if (switchText) {
    // The parent of the label is the view switch; a pool without CG images has nothing to switch
    // to.
    if (auto* button = switchText->transform()->parent()) button->gameObject()->SetActive(!info.cgPaths.empty());
    switchText->text(TextById(kTextCharacterView));
  }
  RefreshPool();
  SetCoupon();
  SetGiftBagInfo();
}

// Hides the button first and shows it again only if the bag exists, its function is open and it
// can still be bought. An early return therefore leaves it hidden.
void GachaPage::SetGiftBagInfo() {
  engine::Transform* button = transform()->Find("GiftBag");
  if (button) button->gameObject()->SetActive(false);
  // Stored before the checks, because RefreshGiftBag compares later changes with this id even if
  // the button was not shown.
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
    // Mount and SetMain both come through here, so old listeners are cleared to keep one purchase
    // offer per tap.
    click->onClick.RemoveAllListeners();
    click->onClick.AddListener(ENGINE_BIND(this, GachaPage::BuyGiftBag));
  }
}

void GachaPage::RefreshGiftBag(int changedId) {
  // Changes to other bags are ignored, and id 0 means that the pool has no bag.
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

// Shows what a draw gives on both draw buttons and sets up the coupon button with the owned
// amount. A pool without a coupon hides these parts.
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
        text->text(TextById(2739) + (std::string(button) == "GachaBtn_10" ? "10" : "1"));
    if (engine::Transform* icon = item->Find("Text/Image"))
      if (auto* image = icon->GetComponent<engine::Image>()) image->sprite(coupon.res->IconSprite());
  }
  engine::Transform* button = t->Find("coupon");
  if (!button) return;
  button->gameObject()->SetActive(has);
  if (!has) return;
  // The label has to be found before CouponUpdate below, which does nothing while it is unset.
  if (engine::Transform* amount = button->Find("Amount")) couponAmount = amount->GetComponent<engine::Text>();
  if (auto* click = button->GetComponent<engine::Button>()) {
    click->onClick.RemoveAllListeners();
    click->onClick.AddListener(ENGINE_BIND(this, GachaPage::OpenGachaMall));
  }
  CouponUpdate();
  if (engine::Transform* icon = button->Find("Image"))
    if (auto* image = icon->GetComponent<engine::Image>()) image->sprite(coupon.res->IconSprite());
}

// Asks for the owned count; the overload below takes it from the changed item instead.
void GachaPage::CouponUpdate() {
  if (info.coupon.res && couponAmount) couponAmount->text(info.coupon.GetItemCount());
}

void GachaPage::CouponUpdate(std::shared_ptr<Materials>, std::shared_ptr<Materials> newMat) {
  // Item changes of other ids are skipped, so the label moves only with this pool's coupon.
  if (info.coupon.res && couponAmount && newMat && newMat->id == info.coupon.res->ItemId())
    couponAmount->text(std::to_string(newMat->amount));
}

void GachaPage::OpenGachaMall() {
  auto service = GachaService::gi();
  if (!service) return;
  Opening<GachaPage> self = this;
  // Copied by value because the page may be mounted with another pool before the answer comes.
  const int store = info.storeId;
  // The exchange draws over its screen: not over another screen opened over the gacha meanwhile.
  service->InitShop(CallBack<bool>([self, store](bool ok) {
    if (!ok || !self) return;
    auto* screen = PageScreen();
    if (!screen) return;
    if (screen->Covered()) {
      engine::console::Log("GachaMall not opened: another screen lies over the gacha screen");
      return;
    }
    screen->ShowGachaMall(store);
  }));
}

// Brings the page to a known start for either role: plain character view, fresh counts and the
// current picture without a fade.
void GachaPage::SetMain(bool main) {
  if (auto* slide = gameObject()->GetComponent<ui::GachaAnimation>()) {
    if (main) slide->PlayP1();
    else slide->ResetP1();
  }
  isMain = main;
  // A page that loses its active role during a drag puts its parts back, as OnDrag ignores it from
  // then on.
  if (!main && isStartDrag) Reset();
  // This clears the CG state and restores the character group's alpha before ChangeMain sets the
  // picture.
  ShowCharacterView();
  RefreshPool();
  ChangeMain(false);
  SetGiftBagInfo();
  SetCoupon();
  if (engine::Transform* cg = transform()->Find("ShowCG")) cg->gameObject()->SetActive(!info.cgPaths.empty());
}

void GachaPage::ShowCharacterView() {
  // Running fades are stopped first; otherwise they would go on changing the alpha values set
  // below.
  for (auto& fade : viewFades_)
    if (fade) fade->Kill();
  isShowingCG = false;
  if (switchText) switchText->text(TextById(kTextCharacterView));
  if (characterRoot) characterRoot->alpha(1);
  if (cgRoot) cgRoot->alpha(0);
  for (auto& go : objCloseInCG)
    if (go) go->SetActive(true);
}

// The timer advances on the active page alone. It restarts once the interval has passed, even when
// the pool has fewer than two images and nothing changes.
void GachaPage::OnFrame() {
  if (!isMain) return;
  timer += engine::Time::deltaTime();
  if (timer <= changeMainTime) return;
  timer = 0;
  const int names = static_cast<int>(info.mainSpriteList().size());
  if (names < 2) return;
  // Uniform over the other images: the same as drawing again until it differs, without the loop.
  int next = random.Range(0, names - 1);
  // Skips over the current image. With three names and image 1 showing, a draw of 0 stays 0 and a
  // draw of 1 becomes 2, so the picture does not repeat.
  if (next >= currentBG) ++next;
  currentBG = next;
  if (isShowingCG) ChangeCG(true);
  else ChangeMain(true);
}

// An index outside the list or a missing root leaves the old picture. For pool resource 12 and
// name "a" the file is "12_a.png" in that pool's Main folder.
void GachaPage::ChangeMain(bool needAnimation) {
  const auto names = info.mainSpriteList();
  if (currentBG < 0 || currentBG >= static_cast<int>(names.size()) || !characterRoot) return;
  const std::string res = std::to_string(info.resId);
  ShowArt(characterRoot->transform(), currentCHIndex,
          "Atlas/UI/Gacha/InPackagePools/Pool_" + res + "/Main/" + res + "_" + names[currentBG] + ".png",
          needAnimation, true);
}

// Uses the same index as the character images but in the CG list, so the two lists correspond by
// position. An index without an entry is logged and the picture stays.
void GachaPage::ChangeCG(bool needAnimation) {
  const auto names = info.CGSpriteList();
  if (currentBG < 0 || currentBG >= static_cast<int>(names.size())) {
    engine::console::Error("GachaPage: pool " + std::to_string(info.id) + " has no CG image " +
                           std::to_string(currentBG));
    return;
  }
  if (!cgRoot || cgRoot->transform()->childCount() == 0) return;
  ShowArt(cgRoot->transform()->GetChild(0), currentCGIndex, "Atlas/UI/EngageBg/" + names[currentBG] + ".jpg",
          needAnimation, false);
}

// Works on two overlaid images, with "visible" telling which one is showing. The direct route
// replaces the picture on that image; the animated route loads into the other one and fades
// between them.
void GachaPage::ShowArt(engine::Transform* pair, int& visible, const std::string& path, bool needAnimation,
                        bool nativeSize) {
  if (!pair || pair->childCount() < 2) return;
  auto image = [pair](int i) { return pair->GetChild(i)->GetComponent<engine::Image>(); };
  auto resources = ResourceManager::gi();
  if (!needAnimation) {
    auto* shown = image(visible);
    auto* sprite = resources ? resources->LoadResources<engine::Sprite>(path) : nullptr;
    if (!shown) return;
    shown->sprite(sprite);
    if (nativeSize) shown->SetNativeSize();
    // White also restores full alpha, which an earlier fade may have taken to zero.
    shown->color(engine::Color::white());
    return;
  }
  if (!resources) return;
  // The picture may come after the page left the screen: a later opening shows its own.
  Opening<GachaPage> self = this;
  // Points to an index inside the page, so the callback must test the page before reading through
  // it.
  int* index = &visible;
  auto done = [self, index, image, nativeSize](LoadResourcePtr r, std::any) {
    // A failed load leaves the index and the visible picture untouched, so nothing fades out
    // without a replacement.
    auto* sprite = r ? dynamic_cast<engine::Sprite*>(r->data.get()) : nullptr;
    if (!self || !sprite) return;
    const float fade = self->fadeInTime;
    // The old image fades out first, then the index flips, 0 to 1 or 1 to 0, and the picture goes
    // to the image that was hidden.
    if (auto* old = image(*index)) engine::DoFade(old, 0.f, fade);
    *index = 1 - *index;
    auto* next = image(*index);
    if (!next) return;
    next->sprite(sprite);
    if (nativeSize) next->SetNativeSize();
    engine::DoFade(next, 1.f, fade);
  };
  resources->LoadResourceWithCallBack(path, typeid(engine::Sprite), {}, {}, {}, ResourceManager::CompleteHandler(done));
}

void GachaPage::SwitchCG() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Cancel.ogg");
  const bool toCG = !isShowingCG;
  isShowingCG = toCG;
  if (switchText) switchText->text(TextById(toCG ? kTextCGView : kTextCharacterView));
  engine::CanvasGroup* groups[2] = {characterRoot.get(), cgRoot.get()};
  // Going to the CG view aims the character group at 0 and the CG group at 1; going back swaps the
  // two.
  const float targets[2] = {toCG ? 0.f : 1.f, toCG ? 1.f : 0.f};
  for (int i = 0; i < 2; ++i) {
    // A quick second tap stops the fade in progress, so two fades do not pull one group towards
    // different values.
    if (viewFades_[i]) viewFades_[i]->Kill();
    auto* g = groups[i];
    if (!g) continue;
    viewFades_[i] = engine::DoFade(g, targets[i], cgSwitchTime);
  }
  // The picture is set at once, as the groups themselves are already cross-fading.
  if (toCG) ChangeCG(false);
  else ChangeMain(false);
  for (auto& go : objCloseInCG)
    if (go) go->SetActive(!toCG);
}

void GachaPage::OnBeginDrag(engine::PointerEventData& data) {
  if (!isMain || isOnly) return;
  isStartDrag = true;
  // Rest positions are taken at the first drag and reused later, so a displaced part is not
  // recorded as its resting place. A null part still takes a slot, which keeps both lists aligned.
  if (initPosSaver.empty()) {
    for (auto& part : objNeedsToMove) initPosSaver.push_back(part ? part->anchoredPosition().x : 0.f);
  }
  beginPos = data.position.x;
}

void GachaPage::OnDrag(engine::PointerEventData& data) {
  if (!isStartDrag || !isMain || isOnly) return;
  const float diff = data.position.x - beginPos;
  // Beyond MaxMove in either direction the page turns without waiting for release; a move to the
  // left asks for the next page. Reset then ends the drag, so further movement is ignored.
  if (std::fabs(diff) > MaxMove) {
    SwitchTo(diff < 0);
    Reset();
    return;
  }
  for (size_t i = 0; i < objNeedsToMove.size() && i < initPosSaver.size(); ++i) {
    auto& part = objNeedsToMove[i];
    if (!part) continue;
    auto p = part->anchoredPosition();
    // Later parts move further, giving a sense of depth: a drag of 40 at speed 0.5 shifts the
    // first part by 20 and the second by 40. The offset is taken from the rest position, so it
    // does not add up between events.
    p.x = initPosSaver[i] + diff * dragSpeed * static_cast<float>(i + 1);
    part->anchoredPosition(p);
  }
}

// After a page turn the drag is already over and the parts are back, so nothing is left to do
// here.
void GachaPage::OnEndDrag(engine::PointerEventData&) {
  if (isStartDrag) Reset();
}

// Before the first drag there are no saved positions, and the loop leaves the parts alone.
void GachaPage::Reset() {
  isStartDrag = false;
  beginPos = 0;
  for (size_t i = 0; i < objNeedsToMove.size() && i < initPosSaver.size(); ++i) {
    auto& part = objNeedsToMove[i];
    if (!part) continue;
    auto p = part->anchoredPosition();
    p.x = initPosSaver[i];
    part->anchoredPosition(p);
  }
}

void GachaPage::SwitchTo(bool isNext) {
  engine::console::Log(std::string("switch to ") + (isNext ? "True" : "False"));
  // The page does not know its neighbours; the screen decides which page follows.
  if (auto* screen = PageScreen()) screen->MovePage(isNext);
}

void GachaPage::RefreshPool() {
  auto service = GachaService::gi();
  const GaChaPool* pool = service && service->viewModel ? service->viewModel->GetPool(info.id) : nullptr;
  // A pool that is no longer found keeps its last texts on the page.
  if (!pool) {
    engine::console::Log("更新page时卡池找不到，应该已经到期了");
    return;
  }
  if (ticket) ticket->text(std::to_string(pool->amount));
  if (drawCount) {
    std::string line = engine::ReplaceAll(TextById(kTextDrawCount), "<count>", std::to_string(pool->drawCount));
    drawCount->text(engine::ReplaceAll(line, "<total>", std::to_string(pool->totalDraw)));
    // The draw counter's box is hidden for a total of zero; without a parent the label itself is
    // hidden.
    engine::Transform* box = drawCount->transform()->parent();
    (box ? box->gameObject() : drawCount->gameObject())->SetActive(pool->totalDraw > 0);
  }
}

void GachaPage::OnTicket(int poolId) {
  // The event names the pool it concerns, so other pages ignore it.
  if (poolId == info.id) RefreshPool();
}
// Subscriptions last as long as the page is enabled and must match the removals in OnDisabled. An
// active page also replays its entrance when it is enabled again.
void GachaPage::OnEnabled() {
  Messenger::AddEventListener("TICKETUPD", this, ENGINE_BIND(this, GachaPage::OnTicket));
  Messenger::AddEventListener("ITEM_INFO_UPDATED", this, CouponListener(this));
  Messenger::AddEventListener("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", this, ENGINE_BIND(this, GachaPage::RefreshGiftBag));
  if (isMain)
    if (auto* slide = gameObject()->GetComponent<ui::GachaAnimation>()) slide->PlayP1();
}
// The removals repeat the names and bindings of OnEnabled, so a listener added there needs its
// counterpart here.
void GachaPage::OnDisabled() {
  Messenger::RemoveEventListener("TICKETUPD", ENGINE_BIND(this, GachaPage::OnTicket));
  Messenger::RemoveEventListener("ITEM_INFO_UPDATED", CouponListener(this));
  Messenger::RemoveEventListener("SHOPPINGMALL_BUYONEGIFTBAG_UPDATE", ENGINE_BIND(this, GachaPage::RefreshGiftBag));
}

// The draw buttons differ just in the count they pass; the screen carries out the draw.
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

// Scene references and tuning values such as drag speed, fade times and the picture interval are
// exposed here by name. The button handlers are registered the same way, so renaming one has to be
// matched wherever that name is used.
ENGINE_REGISTER(varel::game::GachaPage, engine::Component) {
  using P = varel::game::GachaPage;
  t.Field("ticket", &P::ticket);
  t.Field("endTime", &P::endTime);
  t.Field("drawCount", &P::drawCount);
  t.Field("cgRoot", &P::cgRoot);
  t.Field("characterRoot", &P::characterRoot);
  t.Field("switchText", &P::switchText);
  t.Field("dragSpeed", &P::dragSpeed);
  t.Field("MaxMove", &P::MaxMove);
  t.Field("objNeedsToMove", &P::objNeedsToMove);
  t.Field("objCloseInCG", &P::objCloseInCG);
  t.Field("cgSwitchTime", &P::cgSwitchTime);
  t.Field("fadeInTime", &P::fadeInTime);
  t.Field("changeMainTime", &P::changeMainTime);
  t.Method("SwitchCG", &P::SwitchCG);
  t.Method("Btn_Gacha1", &P::Btn_Gacha1);
  t.Method("Btn_Gacha10", &P::Btn_Gacha10);
  t.Method("Btn_BuyTicket", &P::Btn_BuyTicket);
}
