// The value-package and chapter-package services share the package messages.
#include <charconv>

#include "config/tables/recharge_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/scene/scene.h"
#include "frame/items/resource.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/recharge/chapter_gift_bag_service.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/gift_bag_prices.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/recharge_parts.h"
#include "game/recharge/value_package_service.h"
#include "game/recharge/versions_control.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

// The first two are PackageType values and match Limit and Chapter in GiftBagCollectionType; the
// third is compared with a row's PurchaseType.
constexpr int kLimitPackage = 1, kChapterPackage = 2, kMoneyPurchase = 1;

std::shared_ptr<ValuePackageModel> PackageRow(int id) {
  auto table = ValuePackageDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

// Both services empty this one registry before they send their request, so both must be
// initialised before either reply arrives for its entries to stay.
void EmptyRegistry() {
  if (auto registry = GiftBagCollectionManager::gi()) registry->ClearData();
}

void RaiseSetInfo(const google::protobuf::Message& msg) {
  // The cast gives listeners the base pointer type whatever message comes in. It points to the
  // caller's local message, so a listener must copy what it wants to keep.
  Messenger::DispatchEvent(Notif::GIFTBAGCOLLECTION_SETINFO, static_cast<const google::protobuf::Message*>(&msg));
}

}  // namespace

// ---- value packages

void ValuePackageService::InitializeData() {
  EmptyRegistry();
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ValuePackageService: no network manager, packages not loaded");
    return;
  }
  network->SendPktWithCallback(LOGIC_MSG_C2L_TIME_LIMIT_PACKAGE_INIT, c2l_time_limit_package_init(),
                               LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_INIT, NetworkManager::Handler([](TcpClientEventArgs a) {
                                 // The service is looked up when the reply comes, not captured, so
                                 // a reply that arrives after the service is gone is dropped.
                                 if (auto self = ValuePackageService::gi()) self->OnInitReply(a);
                               }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                if (auto self = ValuePackageService::gi()) self->OnPackagePush(a);
                              }));
}

// Turns seconds left into an end time on the device's clock: at 1000 with 90 left, expireTime
// becomes 1090. It has to be set again with every message that carries a new remainder.
void ValuePackageService::setExpireTime(int64_t remainSeconds) {
  expireTime = static_cast<int64_t>(Utils::ConvertDateTimeInt(DateTime::Now())) + remainSeconds;
}

void ValuePackageService::OnInitReply(const TcpClientEventArgs& args) {
  l2c_time_limit_package_init msg;
  // A failed or unreadable reply returns before any field is touched and raises no event.
  if (args.hasErrors || !msg.ParseFromString(args.msg)) {
    engine::console::Error("限时礼包初始化错误, 服务器回调hasError");
    return;
  }
  engine::console::Log(recharge::AsJson(msg));
  active_Package_ID = msg.package_id();
  setExpireTime(msg.remain_time());
  // A package id of 0 means that no package is running. The fields are set before the event below,
  // so listeners read the new state.
  activeState = msg.package_id() > 0;
  Messenger::DispatchEvent(Notif::VALUE_PACKAGE_UPDATE);
  RaiseSetInfo(msg);
  engine::console::Log("限时礼包初始化完成");
}

// Sorts a push by the kind in the package's row: chapter packages go by event to
// ChapterGiftBagManager, limit packages change this service's own state, and other kinds leave
// both alone.
void ValuePackageService::OnPackagePush(const TcpClientEventArgs& args) {
  l2c_time_limit_package_upd msg;
  if (args.hasErrors || !msg.ParseFromString(args.msg)) {
    engine::console::Error("限时礼包更新错误, 服务器回调hasError");
    return;
  }
  // A package without a row is of no kind this service keeps: only the registry hears of it.
  auto row = PackageRow(msg.package_id());
  const int kind = row ? row->PackageType : 0;
  engine::console::Log("看看有没有出发章节礼包model.PackageType:" + std::to_string(kind));
  if (kind == kChapterPackage) {
    Messenger::DispatchEvent(Notif::CHAPTER_GIFT_UPDATEA, static_cast<const l2c_time_limit_package_upd*>(&msg));
  } else if (kind == kLimitPackage) {
    active_Package_ID = msg.package_id();
    setExpireTime(msg.remain_time());
    // Comes after setExpireTime, because an ended package must finish with expireTime 0 and not
    // with the time just computed. A type other than END and OPEN renews the time but leaves
    // activeState as it was.
    if (msg.type() == TIME_LIMIT_UPD_OPTION_END) {
      activeState = false;
      expireTime = 0;
    } else if (msg.type() == TIME_LIMIT_UPD_OPTION_OPEN) {
      activeState = true;
    }
    Messenger::DispatchEvent(Notif::VALUE_PACKAGE_UPDATE);
    engine::console::Log("限时礼包更新完成");
  }
  // Raised last and for every kind, so the registry merges the push after the services have dealt
  // with it.
  RaiseSetInfo(msg);
}

// ---- chapter packages

float ChapterGiftBagServerData::remainTime() const {
  // tempRemainTime is an end point on the running clock, not a remainder. Set to 60 seconds at
  // clock 100 it holds 160: at 130 this returns 30, at 170 it returns 0. The unscaled clock keeps
  // running when game time is slowed or paused.
  const float left = tempRemainTime - static_cast<float>(engine::Time::unscaledTime());
  return left < 0 ? 0 : left;
}
void ChapterGiftBagServerData::remainTime(float seconds) {
  tempRemainTime = static_cast<float>(engine::Time::unscaledTime()) + seconds;
}

// Looked up by id on each call and null when the table or row is missing, so every caller tests
// it.
std::shared_ptr<ValuePackageModel> ChapterGiftBagInfo::model() const { return PackageRow(id); }

// Only a real chapter, 1 or higher, is kept. A failed lookup is not remembered, so a later call
// tries again once the tables are there.
int ChapterGiftBagInfo::chapter() {
  if (tempChapter_ >= 1) return tempChapter_;
  auto row = model();
  if (!row) return tempChapter_;
  const int found = GiftBagPrices::ChapterOfLimit(row->Limit);
  if (found >= 1) tempChapter_ = found;
  return tempChapter_;
}

std::string ChapterGiftBagInfo::chapterTxt() {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(kChapterText) : nullptr;
  return row ? row->ReplaceParms(chapter()) : std::string();
}

const std::vector<std::shared_ptr<Resource>>& ChapterGiftBagInfo::resources() {
  // Built on first use and then kept; while it is empty, each call tries again. The returned
  // reference points into this object and must not outlive it.
  if (tempResources_.empty())
    if (auto row = model()) tempResources_ = Resource::GetResource(row->Reward);
  return tempResources_;
}

bool ChapterGiftBagInfo::isMoneyFee() const {
  auto row = model();
  return row && row->PurchaseType == kMoneyPurchase;
}

// Reads the first "_" piece of Cost and groups it for FeeIcon: 4 to 7 give 1, 3 gives 2, 1 gives
// 3. "1_2005" gives 3, and a Cost without "_" is read whole. Anything else, or text that is no
// number, gives 0 and so no icon.
int ChapterGiftBagInfo::FeeIconKind() const {
  auto row = model();
  if (!row) return 0;
  const size_t bar = row->Cost.find('_');
  int kind = 0;
  if (!recharge::ParseInt(row->Cost.substr(0, bar), kind)) return 0;
  if (kind >= 4 && kind <= 7) return 1;
  if (kind == 3) return 2;
  if (kind == 1) return 3;
  return 0;
}

int ChapterGiftBagInfo::FeeItemId() const {
  auto row = model();
  if (!row) return 0;
  const size_t bar = row->Cost.find('_');
  int item = 0;
  // The second half of the same text: "1_2005" gives item 2005. Without "_" or without a number it
  // is 0.
  return bar != std::string::npos && recharge::ParseInt(row->Cost.substr(bar + 1), item) ? item : 0;
}

engine::Sprite* ChapterGiftBagInfo::FeeIcon() const {
  switch (FeeIconKind()) {
    case 1:
      return SpriteLoader::loadDiamondIcon();
    case 2:
      return SpriteLoader::loadGoldIcon();
    case 3:
      return SpriteLoader::loadItemIconSprite(FeeItemId());
    default:
      return nullptr;
  }
}

std::string ChapterGiftBagInfo::showPrice() const {
  auto row = model();
  if (!row) return {};
  // A package not paid with money shows the bare amount from the region's column. One paid with
  // money takes its price through RechargeId instead, with the currency symbol in front.
  if (!isMoneyFee()) return GiftBagPrices::Of(*row).truePrice;
  return "<size=32>" + VersionsControl::GetPriceSymbol() + "</size>" +
         engine::FormatNumber(VersionsControl::GetPrice(row->RechargeId));
}

std::string ChapterGiftBagInfo::discountPrice() const {
  auto row = model();
  if (!row) return {};
  const std::string former = GiftBagPrices::Of(*row).initialPrice;
  // The former price comes from the row's column in both cases; only the symbol depends on how the
  // package is paid.
  return isMoneyFee() ? "<size=26>" + VersionsControl::GetPriceSymbol() + "</size>" + former : former;
}

std::string ChapterGiftBagInfo::discountTxt() const {
  auto row = model();
  return row ? row->Discount + TextById(kDiscountText) : std::string();
}

void ChapterGiftBagManager::OnEnabled() {
  // Receives the chapter pushes that ValuePackageService sorts out.
  Messenger::AddEventListener(Notif::CHAPTER_GIFT_UPDATEA, this,
                              CallBack<const l2c_time_limit_package_upd*>([this](const l2c_time_limit_package_upd* msg) {
                                if (msg) UpdateChapterGiftBagInfoList(*msg);
                              }));
  // A handle of 0 or more means the listener is already registered, so enabling twice does not add
  // a second one.
  if (sceneListener_ < 0)
    sceneListener_ = engine::scenes::AddSceneLoadedListener([](engine::Scene& scene, engine::LoadSceneMode) {
      if (auto self = ChapterGiftBagManager::gi(); self && scene.name() == "MainStage") self->isGetServerData = true;
    });
}

void ChapterGiftBagManager::OnDisabled() {
  Messenger::ClearListener(this);
  if (sceneListener_ >= 0) engine::scenes::RemoveSceneLoadedListener(sceneListener_);
  // Back to -1, so that the next OnEnabled registers the scene listener again.
  sceneListener_ = -1;
}

std::shared_ptr<ChapterGiftBagInfo> ChapterGiftBagManager::Find(int id) const {
  for (const auto& info : chapterGiftBagInfoList)
    if (info->id == id) return info;
  return nullptr;
}

void ChapterGiftBagManager::InitChapterGiftBagInfoList(const l2c_chapter_package_init& msg) {
  for (const auto& element : msg.infos()) {
    // A package already in the list keeps its entry and its countdown, so ids stay unique, on
    // which Find and RemoveOneChapterGiftBag rely. The registry still gets the whole message.
    if (Find(element.package_id())) continue;
    chapterGiftBagInfoList.push_back(
        std::make_shared<ChapterGiftBagInfo>(element.package_id(), ChapterGiftBagServerData(element.remain_time())));
  }
  RaiseSetInfo(msg);
}

// END keeps the entry and only runs its countdown out; OPEN adds an entry and accepts only an id
// that is not in the list. Both refusals are logged and raise no event.
void ChapterGiftBagManager::UpdateChapterGiftBagInfoList(const l2c_time_limit_package_upd& msg) {
  auto found = Find(msg.package_id());
  if (msg.type() == TIME_LIMIT_UPD_OPTION_END) {
    if (!found) {
      engine::console::Error("找不到章节礼包：" + std::to_string(msg.package_id()));
      return;
    }
    found->serverData.SetTimeBeyond();
    // Sent after the countdown is cleared, so listeners for this chapter already find the package
    // run out.
    Messenger::DispatchEvent(Notif::CHAPTERGIFTBAG_UPDATE, found->chapter());
  } else if (msg.type() == TIME_LIMIT_UPD_OPTION_OPEN) {
    if (found) {
      engine::console::Error("重复的章节礼包：" + std::to_string(msg.package_id()));
      return;
    }
    auto info = std::make_shared<ChapterGiftBagInfo>(msg.package_id(), ChapterGiftBagServerData(msg.remain_time()));
    chapterGiftBagInfoList.push_back(info);
    Messenger::DispatchEvent(Notif::CHAPTERGIFTBAG_UPDATE, info->chapter());
  }
}

// Run-out packages stay in the list, so the time must be tested as well as the chapter. If several
// fit, the one added first wins.
std::shared_ptr<ChapterGiftBagInfo> ChapterGiftBagManager::GetOneChapterGiftBagInfoInTime(int chapter) {
  for (const auto& info : chapterGiftBagInfoList) {
    auto row = info->model();
    if (row && row->PackageType == kChapterPackage && info->chapter() == chapter && !info->isBeyondTime()) return info;
  }
  return nullptr;
}

std::shared_ptr<ChapterGiftBagInfo> ChapterGiftBagManager::CurChapterGiftBagInfo() const { return Find(valuePackageID); }

void ChapterGiftBagManager::EnterChapterGiftBagView(int chapter, int packageID, ViewCallBack callBack) {
  // Both are set before the screen is shown, so that it finds them while opening;
  // CurChapterGiftBagInfo and the purchase go by valuePackageID.
  Chapter = chapter;
  valuePackageID = packageID;
  engine::GameObject* view = ViewMgr::ShowView(ViewMap::ChapterGiftBagView);
  if (callBack) callBack(view);
}

void ChapterGiftBagManager::EnterChapterGiftBagView(int chapter) {
  Chapter = chapter;
  ViewMgr::ShowView(ViewMap::ChapterGiftBagView);
}

void ChapterGiftBagManager::RemoveOneChapterGiftBag(int id) {
  for (auto it = chapterGiftBagInfoList.begin(); it != chapterGiftBagInfoList.end(); ++it)
    if ((*it)->id == id) {
      chapterGiftBagInfoList.erase(it);
      // erase invalidates the iterator, so the loop must not go on; with unique ids there is no
      // second match anyway.
      return;
    }
}

void ChapterGiftBagService::InitializeData() {
  if (auto manager = ChapterGiftBagManager::gi()) {
    // The init reply only adds packages, so those of an earlier login would remain if the list
    // were not cleared. The flag stays false until the "MainStage" scene is loaded.
    manager->isGetServerData = false;
    manager->chapterGiftBagInfoList.clear();
  }
  EmptyRegistry();
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ChapterGiftBagService: no network manager, chapter packages not loaded");
    return;
  }
  network->SendPktWithCallback(LOGIC_MSG_C2L_CHAPTER_PACKAGE_INIT, c2l_chapter_package_init(),
                               LOGIC_MSG_L2C_CHAPTER_PACKAGE_INIT, NetworkManager::Handler([](TcpClientEventArgs a) {
                                 l2c_chapter_package_init reply;
                                 if (a.hasErrors || !reply.ParseFromString(a.msg)) {
                                   // On an error the list stays as cleared above, and the registry
                                   // hears nothing.
                                   engine::console::Error("限时礼包初始化错误, 服务器回调hasError");
                                   return;
                                 }
                                 engine::console::Log("InitializeData:" + recharge::AsJson(reply));
                                 if (auto manager = ChapterGiftBagManager::gi()) manager->InitChapterGiftBagInfoList(reply);
                                 engine::console::Log("章节礼包初始化完成");
                               }));
}

// Buys the package last chosen through valuePackageID. If its row or the purchase service is
// missing, the call ends with a log entry and neither callback runs.
void ChapterGiftBagService::C2S_BuyChapterGiftBag(CallBack<> buySuccessCallBack, CallBack<> buyFailCallBack) {
  auto manager = ChapterGiftBagManager::gi();
  auto info = manager ? manager->CurChapterGiftBagInfo() : nullptr;
  auto row = info ? info->model() : nullptr;
  auto hub = QiafanService::gi();
  if (!row || !hub) {
    engine::console::Error("ChapterGiftBagService: no current chapter package, nothing bought");
    return;
  }
  hub->Buy(row, std::move(buySuccessCallBack), std::move(buyFailCallBack));
}

}  // namespace varel::game
