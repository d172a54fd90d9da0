/*
 * Shows the running packages either as a list of cards or as one package's purchase screen with
 * dots and arrows. EnterGiftBagList copies the registry's running entries into infos and lets
 * their number decide: two or more fill the list, one goes straight to its purchase screen, none
 * closes the view. A picked card, an arrow or a tip ends in RefreshShowGift, which opens a
 * separate screen by the package's kind and keeps its object in view, so that stepping or leaving
 * can close it. selectIndex is a position in infos, so whoever refills infos while a package is
 * shown must select again.
 */
#include "game/recharge/gift_bag_collection_view.h"

#include "config/tables/outfit_tables.h"
#include "core/audio_manager.h"
#include "core/extend.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/recharge/chapter_gift_bag_service.h"
#include "game/recharge/chapter_gift_bag_view.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/recharge_parts.h"
#include "game/recharge/value_package_view.h"
#include "resources/resource_manager.h"
#include "ui/widgets/count_time_ui.h"
#include "ui/widgets/scroll_view_util.h"

ENGINE_REGISTER(varel::game::ui::GiftBagCollectionItem, engine::Component) {
  using C = varel::game::ui::GiftBagCollectionItem;
  // OnCreated looks up the card's single parts by path but leaves these two lists alone; they are
  // exposed by name so that they can be filled from outside the class.
  t.Field("qualitys", &C::qualitys);
  t.Field("belongTo", &C::belongTo);
  t.Method("Click", &C::Click);
}
ENGINE_REGISTER(varel::game::ui::GiftBagCollectionViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::GiftBagCollectionView, varel::game::View) {
  using V = varel::game::ui::GiftBagCollectionView;
  t.Method("EnterGiftBagList", &V::EnterGiftBagList);
  t.Method("OpenTip", &V::OpenTip);
  t.Method("ClickLeftBtn", &V::ClickLeftBtn);
  t.Method("ClickRightBtn", &V::ClickRightBtn);
  t.Method("ClickCloseView", &V::ClickCloseView);
}
ENGINE_REGISTER(varel::game::ui::GiftBagCollectionViewController, varel::game::IUIController) {}

namespace varel::game {

// Kinds count from 1 and the array from 0: type 4 reads prefabPath[3] and so shares the
// "LimitGiftBag" template with type 1, while 0 and 6 are turned away before any indexing. The new
// card has no parent yet; placing it is the caller's job.
ui::GiftBagCollectionItem* GiftBagCollectionInfo::CreatePrefab(int type) {
  if (type < 1 || type > static_cast<int>(std::size(prefabPath))) return nullptr;
  auto resources = ResourceManager::gi();
  auto* source = resources ? resources->LoadResources<engine::GameObject>(std::string(pathRoot) + prefabPath[type - 1] + ".prefab") : nullptr;
  if (!source) {
    engine::console::Error(std::string("GiftBagCollection: no card template ") + prefabPath[type - 1]);
    return nullptr;
  }
  engine::GameObject* card = engine::Instantiate(source);
  auto* item = card->GetComponent<ui::GiftBagCollectionItem>();
  // A template without the component gets one here. Its qualitys and belongTo start empty, so such
  // a card shows no quality marker and no role picture.
  return item ? item : card->AddComponent<ui::GiftBagCollectionItem>();
}

}  // namespace varel::game

namespace varel::game::ui {
namespace {

using recharge::PartOf;

void Toggle(engine::Component* part, bool on) {
  if (part) part->gameObject()->SetActive(on);
}

// The registry recounts first, so an entry that ran out since its last refresh is not handed out.
// The result is a copy, which later registry refreshes do not change.
std::vector<GiftBagCollectionInfo> RunningInfos() {
  auto registry = GiftBagCollectionManager::gi();
  if (!registry) return {};
  registry->Refresh();
  return *registry->infos;
}

}  // namespace

// ---- a card

void GiftBagCollectionItem::OnCreated() {
  // The paths must match the template's object names. Refresh tests every one of these references
  // before using it, so a template may lack a part.
  engine::Transform* root = transform();
  bg = PartOf<engine::Image>(root, "Bg");
  price = PartOf<engine::Text>(root, "Buy/Price");
  discount = PartOf<engine::Text>(root, "Buy/Discount");
  countTime = PartOf<CountTimeUI>(root, "Buy/CountTime/time");
  itemIcon = PartOf<engine::Image>(root, "Item/Mask/ItemIcon");
  manHead = PartOf<engine::Image>(root, "Item/manHead");
  itemCount = PartOf<engine::Text>(root, "Item/Count");
  chapter = PartOf<engine::Text>(root, "Chapter");
  tip = root->Find("Image");
}

void GiftBagCollectionItem::Info(const GiftBagCollectionInfo& info) {
  // The card keeps its own copy, so it stays valid when the view refills infos, and Click hands
  // out the entry as it was at this moment.
  tempInfo = std::make_shared<GiftBagCollectionInfo>(info);
  Refresh();
}

void GiftBagCollectionItem::Refresh() {
  if (!tempInfo) return;
  const GiftBagCollectionInfo& info = *tempInfo;
  auto resources = ResourceManager::gi();
  if (bg && resources && !info.bg.empty()) bg->sprite(resources->LoadResources<engine::Sprite>(info.bg));
  bool cloth = false;
  if (info.showRes && info.showRes->Type == ResourceType::TOOL)
    if (auto item = recharge::ItemRow(info.showRes->id); item && item->Type == recharge::kClothItem) cloth = true;
  Toggle(manHead.get(), cloth);
  if (cloth && manHead) {
    auto equips = ItemEquipDB::gi();
    auto equip = equips ? equips->GetDataById(info.showRes->id) : nullptr;
    // A role without its picture in the template shows none rather than another's.
    if (equip) manHead->sprite(equip->RoleId >= 0 && equip->RoleId < static_cast<int>(belongTo.size()) ? belongTo[equip->RoleId].get() : nullptr);
  }
  if (itemIcon && info.showRes) itemIcon->sprite(info.showRes->IconSprite());
  if (itemCount) itemCount->text(std::to_string(info.count()));
  if (price) price->text(info.price);
  if (discount) discount->text(info.discount);
  // Read once, so that the test and the started countdown use the same number of seconds.
  const int left = info.CountTime();
  if (left > 0 && countTime) {
    // The countdown can end long after this call, so the callback holds a Ref and tests it before
    // hiding the card. Only the card is hidden; the view's infos keep the entry.
    engine::Ref<GiftBagCollectionItem> self(this);
    countTime->StartCountTime(static_cast<float>(left), CallBack<>([self] {
                                if (self) self->gameObject()->SetActive(false);
                              }));
    if (auto* box = dynamic_cast<engine::RectTransform*>(transform()->Find("Buy/CountTime")))
      engine::LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  }
  if (chapter) chapter->text(info.chapter.value_or(std::string()));
  // Markers count from 1: rarity 3 turns on qualitys[2] and turns the others off. A rarity of 0 or
  // above the list's size leaves them all off.
  for (size_t i = 0; i < qualitys.size(); ++i) Toggle(qualitys[i].get(), static_cast<int>(i) + 1 == info.rarity());
  if (auto registry = GiftBagCollectionManager::gi()) {
    // HaveNewGiftBag is asked before this card's id is saved, so the save cannot influence this
    // card's own mark; cards filled later in the same pass are asked after it.
    if (tip) tip->gameObject()->SetActive(registry->HaveNewGiftBag());
    registry->SaveLocalGiftBagTip(info.id);
  }
}

void GiftBagCollectionItem::Click() {
  if (clickCallBack && tempInfo) clickCallBack(*tempInfo);
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_ClickLong.ogg");
}

// ---- the view

void GiftBagCollectionView::OnCreated() {
  View::OnCreated();
  engine::Transform* root = transform();
  giftBagList = root->Find("GiftBagList");
  showGift = root->Find("ShowGift");
  scrollRect = PartOf<engine::ScrollRect>(root, "GiftBagList/GiftBagList/Scroll View");
  verticalLayoutGroup = PartOf<engine::VerticalLayoutGroup>(root, "GiftBagList/GiftBagList/Scroll View/Viewport/Content");
  // This template, like dotPrefab below, sits beside Content under the Viewport and not inside it,
  // so it is not one of the laid-out children.
  prefab = root->Find("GiftBagList/GiftBagList/Scroll View/Viewport/GiftBagItem");
  tip = root->Find("GiftBagTips");
  dotScrollRect = PartOf<engine::ScrollRect>(root, "ShowGift/Scroll View_Dot");
  dotHorizontalLayoutGroup = PartOf<engine::HorizontalLayoutGroup>(root, "ShowGift/Scroll View_Dot/Viewport/Content");
  dotPrefab = root->Find("ShowGift/Scroll View_Dot/Viewport/Dot");
  leftBtn = root->Find("ShowGift/Btn/Left");
  rightBtn = root->Find("ShowGift/Btn/Right");
}

void GiftBagCollectionView::OnEnabled() {
  View::OnEnabled();
  // The flag keeps one listener at a time even if OnEnabled runs twice; OnDisabled clears it along
  // with the listener.
  if (!listening_) {
    listening_ = true;
    ExtendMethod::AddEventListener(this, Notif::GIFTBAGCOLLECTION_AFTERBUY, CallBack<>(ENGINE_BIND(this, GiftBagCollectionView::AfterBuy)));
  }
}

void GiftBagCollectionView::OnDisabled() {
  View::OnDisabled();
  if (listening_) {
    listening_ = false;
    ExtendMethod::RemoveEventListener(this, Notif::GIFTBAGCOLLECTION_AFTERBUY, CallBack<>(ENGINE_BIND(this, GiftBagCollectionView::AfterBuy)));
  }
  // The purchase screen is a view of its own, so it has to be closed explicitly when this one goes
  // away.
  ExitShowGift();
}

void GiftBagCollectionView::EnterGiftBagList() {
  infos = RunningInfos();
  if (infos.size() >= 2) {
    Toggle(giftBagList.get(), true);
    ExitShowGift();
    RefrshGiftBagList();
  } else if (infos.size() == 1) {
    EnterShowGift(&infos[0], true);
    // No card is built for a single package, so the mark that a card's Refresh would save is saved
    // here. infos is tested again because EnterShowGift calls into other screens and may close
    // this view.
    if (auto registry = GiftBagCollectionManager::gi(); registry && !infos.empty()) registry->SaveLocalGiftBagTip(infos[0].id);
  } else {
    ClickCloseView();
  }
}

void GiftBagCollectionView::RefrshGiftBagList() {
  infos = RunningInfos();
  if (!scrollRect || !verticalLayoutGroup || !prefab) return;
  auto slots = ScrollViewUtil::CreatePrefabInVerticalLayoutGroup<engine::Transform>(
      scrollRect.get(), verticalLayoutGroup.get(), prefab->gameObject(), static_cast<int>(infos.size()));
  engine::Ref<GiftBagCollectionView> self(this);
  // Bounded by both sizes, since the helper decides how many slots come back.
  for (size_t i = 0; i < slots.size() && i < infos.size(); ++i) {
    engine::Transform* slot = slots[i];
    GiftBagCollectionItem* card = nullptr;
    // A slot that already holds a card is refilled rather than given a second one. A card that
    // cannot be made or found skips only its own slot, and the rest of the list is still filled.
    if (slot->childCount() == 0) {
      card = GiftBagCollectionInfo::CreatePrefab(static_cast<int>(infos[i].type));
      if (!card) continue;
      card->transform()->SetParent(slot, false);
      card->transform()->localPosition({0, 0, 0});
      card->transform()->localScale({1, 1, 1});
    } else {
      card = slot->GetChild(0)->gameObject()->GetComponent<GiftBagCollectionItem>();
      if (!card) continue;
    }
    card->Info(infos[i]);
    card->clickCallBack = [self](const GiftBagCollectionInfo& picked) {
      if (self) self->EnterShowGift(&picked, true);
    };
  }
}

void GiftBagCollectionView::EnterShowGift(const GiftBagCollectionInfo* info, bool isShowBuyTip) {
  // A card can be pressed just as its countdown ends; with less than one second left there is
  // nothing to sell, and the whole view closes.
  if (!info || info->CountTime() < 1) {
    ClickCloseView();
    return;
  }
  const GiftBagCollectionInfo picked = *info;  // `info` may live in `infos`
  Toggle(showGift.get(), true);
  Toggle(tip.get(), false);
  ExitGiftBagList();
  RefreshShowGift(picked, isShowBuyTip);
  // Searched by id, because infos may have been refilled since the card was filled and positions
  // may have moved. Without a match the index stays -1, which lights no dot.
  selectIndex = -1;
  for (size_t i = 0; i < infos.size(); ++i)
    if (infos[i].id == picked.id) {
      selectIndex = static_cast<int>(i);
      break;
    }
  RefreshDot(selectIndex);
  RefreshBtn(selectIndex);
}

void GiftBagCollectionView::RefreshShowGift(const GiftBagCollectionInfo& info, bool isShowBuyView) {
  switch (info.type) {
    case GiftBagCollectionType::Weekend:
    case GiftBagCollectionType::limitTime:
    case GiftBagCollectionType::NewPlayer:
    case GiftBagCollectionType::Limit: {
      auto* screen = ViewMgr::ShowView<ValuePackageView>();
      // Stored before the null test, so a screen that failed to open leaves view null and not
      // pointing at an earlier one.
      view = screen ? screen->gameObject() : nullptr;
      if (!screen) return;
      if (info.type == GiftBagCollectionType::Limit) {
        screen->ShowCurrentValuePackageView();
        if (isShowBuyView) screen->BuyGift();
      } else {
        screen->ShowCurrentValuePackageView(info.CountTime(), info.id);
        if (isShowBuyView) screen->BuyGift(info.model);
      }
      return;
    }
    case GiftBagCollectionType::Chapter: {
      auto manager = ChapterGiftBagManager::gi();
      if (!manager) return;
      engine::Ref<GiftBagCollectionView> self(this);
      // The manager records the chapter and package, shows the screen and calls back before
      // returning, so view is already set when this call ends.
      manager->EnterChapterGiftBagView(info.chapterIndex, info.id, [self, isShowBuyView](engine::GameObject* opened) {
        if (self) self->view = opened;
        auto* screen = opened ? opened->GetComponent<ChapterGiftBagView>() : nullptr;
        if (screen && isShowBuyView) screen->BuyGift();
      });
      return;
    }
    default:
      return;
  }
}

void GiftBagCollectionView::RefreshDot(int index) {
  if (!dotScrollRect || !dotHorizontalLayoutGroup || !dotPrefab) return;
  auto dots = ScrollViewUtil::CreatePrefabInHorizontalLayoutGroup<engine::Transform>(
      dotScrollRect.get(), dotHorizontalLayoutGroup.get(), dotPrefab->gameObject(), static_cast<int>(infos.size()));
  // An index of -1 matches no dot. With a single entry its dot exists but is hidden, as there is
  // nothing to page through.
  for (size_t i = 0; i < dots.size(); ++i) {
    if (engine::Transform* full = dots[i]->Find("DotFull")) full->gameObject()->SetActive(static_cast<int>(i) == index);
    dots[i]->gameObject()->SetActive(infos.size() >= 2);
  }
}

// With three entries, index 0 shows only the right arrow, 1 shows both and 2 only the left.
void GiftBagCollectionView::RefreshBtn(int index) {
  const int count = static_cast<int>(infos.size());
  Toggle(leftBtn.get(), count > 1 && index > 0);
  Toggle(rightBtn.get(), count > 1 && index < count - 1);
}

void GiftBagCollectionView::ExitShowGift() {
  Toggle(showGift.get(), false);
  Toggle(tip.get(), false);
  // Clearing the reference makes a repeated call close nothing, which matters because both
  // ClickCloseView and OnDisabled come through here.
  if (view) {
    ViewMgr::CloseView(view->name());
    view = nullptr;
  }
}

void GiftBagCollectionView::ExitGiftBagList() { Toggle(giftBagList.get(), false); }

void GiftBagCollectionView::Step(int by) {
  const int next = selectIndex + by;
  // Arrows outside the list are hidden; a stray call does nothing.
  if (next < 0 || next >= static_cast<int>(infos.size())) return;
  // The old screen must go first: RefreshShowGift overwrites view, after which nothing here could
  // close it.
  if (view) {
    ViewMgr::CloseView(view->name());
    view = nullptr;
  }
  selectIndex = next;
  RefreshDot(selectIndex);
  RefreshBtn(selectIndex);
  // False means that stepping only displays the package; BuyGift is called for picked cards and
  // for a lone package.
  RefreshShowGift(infos[selectIndex], false);
}

void GiftBagCollectionView::ClickLeftBtn() { Step(-1); }
void GiftBagCollectionView::ClickRightBtn() { Step(1); }

// infos is cut down to the one package, so dots and arrows stay hidden. A package that is not
// running yields no entry, and the null passed on closes the view.
void GiftBagCollectionView::OpenTip(int packageID) {
  infos.clear();
  auto registry = GiftBagCollectionManager::gi();
  auto entry = registry ? registry->GetGiftBagCollectionInfo(packageID) : nullptr;
  if (entry) infos.push_back(*entry);
  EnterShowGift(infos.empty() ? nullptr : &infos[0], false);
}

// Also the end of a purchase, through AfterBuy. Both parts are put away and the update is
// announced before the view itself closes.
void GiftBagCollectionView::ClickCloseView() {
  ExitShowGift();
  ExitGiftBagList();
  Messenger::DispatchEvent(Notif::VALUE_PACKAGE_UPDATE);
  Close();
}

}  // namespace varel::game::ui
