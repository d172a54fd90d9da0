// The value-package and chapter-package services share the package messages.
#include "config/tables/recharge_tables.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "frame/items/resource.h"
#include "game/recharge/chapter_gift_bag_service.h"
#include "game/recharge/gift_bag_collection_manager.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/value_package_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

constexpr int kLimitPackage = 1, kChapterPackage = 2, kRunningClockType = 2, kMoneyPurchase = 1;

std::shared_ptr<ValuePackageModel> PackageRow(int id, const char* where) {
  auto table = ValuePackageDB::gi();
  auto row = table ? table->GetDataById(id) : nullptr;
  if (!row) engine::console::Error(std::string("ValuePackage: no row for package ") + std::to_string(id) + " (" + where + "), skipped");
  return row;
}

int64_t UnixNow() {
  auto time = TimeService::gi();
  return time ? time->GetTime_UnixLong() : 0;
}
double Running() { return engine::Time::unscaledTime(); }

void EmptyGiftBags() {
  if (auto list = ValuePackageService::gi()) {
    list->giftBags.clear();
    list->nextTipPackage = 0;
  }
}

}  // namespace

// ---- value packages

void ValuePackageService::InitializeData() {
  EmptyGiftBags();
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ValuePackageService: no network manager, packages not loaded");
    return;
  }
  network->SendPktWithCallback(LOGIC_MSG_C2L_TIME_LIMIT_PACKAGE_INIT, c2l_time_limit_package_init(),
                               LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_INIT, NetworkManager::Handler([](TcpClientEventArgs a) {
                                 auto self = ValuePackageService::gi();
                                 if (!self) return;
                                 if (a.hasErrors) {
                                   engine::console::Error("ValuePackageService: the package load was refused");
                                   return;
                                 }
                                 l2c_time_limit_package_init reply;
                                 reply.ParseFromString(a.msg);
                                 self->OnTimeLimitInit(reply);
                               }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_TIME_LIMIT_PACKAGE_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                auto self = ValuePackageService::gi();
                                l2c_time_limit_package_upd msg;
                                if (!self) return;
                                if (!msg.ParseFromString(a.msg)) {
                                  engine::console::Error("ValuePackageService: a package push that does not parse");
                                  return;
                                }
                                self->OnPackagePush(msg);
                              }));
}

ValuePackageService::GiftBag* ValuePackageService::FindGiftBag(int packageId) {
  for (auto& bag : giftBags)
    if (bag.packageId == packageId) return &bag;
  return nullptr;
}

void ValuePackageService::ListGiftBag(int packageId, int remainSeconds, bool makeTip) {
  auto row = PackageRow(packageId, "gift-bag list");
  if (!row) return;
  const bool running = row->Type == kRunningClockType;
  const double end = (running ? Running() : static_cast<double>(UnixNow())) + remainSeconds;
  if (auto* bag = FindGiftBag(packageId)) {
    bag->end = end;
    bag->runningClock = running;
    return;
  }
  giftBags.push_back({packageId, end, running});
  if (makeTip) nextTipPackage = packageId;
}

void ValuePackageService::ExpireGiftBag(int packageId) {
  auto* bag = FindGiftBag(packageId);
  if (!bag) {
    engine::console::Log("ValuePackageService: package " + std::to_string(packageId) + " ended but was not listed");
    return;
  }
  bag->end = bag->runningClock ? Running() : static_cast<double>(UnixNow());
}

int ValuePackageService::SecondsLeft(const GiftBag& bag) const {
  const double left = bag.end - (bag.runningClock ? Running() : static_cast<double>(UnixNow()));
  return left > 0 ? static_cast<int>(left) : 0;
}

void ValuePackageService::OnTimeLimitInit(const l2c_time_limit_package_init& msg) {
  activePackageId = msg.package_id();
  activeExpiry = UnixNow() + msg.remain_time();
  activeOn = msg.package_id() > 0;
  if (activeOn && !FindGiftBag(msg.package_id())) ListGiftBag(msg.package_id(), msg.remain_time(), false);
}

void ValuePackageService::OnPackagePush(const l2c_time_limit_package_upd& msg) {
  auto row = PackageRow(msg.package_id(), "package push");
  if (!row) return;
  const bool open = msg.type() == TIME_LIMIT_UPD_OPTION_OPEN;
  if (row->PackageType == kChapterPackage) {
    if (auto chapters = ChapterGiftBagService::gi()) {
      if (open) chapters->Open(msg.package_id(), msg.remain_time());
      else chapters->Expire(msg.package_id());
    }
  } else if (row->PackageType == kLimitPackage) {
    activePackageId = msg.package_id();
    activeExpiry = open ? UnixNow() + msg.remain_time() : 0;
    activeOn = open;
  }
  if (open) ListGiftBag(msg.package_id(), msg.remain_time(), true);
  else ExpireGiftBag(msg.package_id());
}

// ---- chapter packages

void ChapterGiftBagService::InitializeData() {
  EmptyGiftBags();
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ChapterGiftBagService: no network manager, chapter packages not loaded");
    return;
  }
  network->SendPktWithCallback(LOGIC_MSG_C2L_CHAPTER_PACKAGE_INIT, c2l_chapter_package_init(),
                               LOGIC_MSG_L2C_CHAPTER_PACKAGE_INIT, NetworkManager::Handler([](TcpClientEventArgs a) {
                                 auto self = ChapterGiftBagService::gi();
                                 if (!self) return;
                                 if (a.hasErrors) {
                                   engine::console::Error("ChapterGiftBagService: the chapter package load was refused");
                                   return;
                                 }
                                 l2c_chapter_package_init reply;
                                 reply.ParseFromString(a.msg);
                                 self->OnChapterInit(reply);
                               }));
}

void ChapterGiftBagService::OnChapterInit(const l2c_chapter_package_init& msg) {
  auto list = ValuePackageService::gi();
  for (const auto& info : msg.infos()) {
    if (info.package_id() <= 0) continue;
    if (!PackageRow(info.package_id(), "chapter packages")) continue;
    if (!Holds(info.package_id())) chapterPackages[info.package_id()] = Running() + info.remain_time();
    if (list) list->ListGiftBag(info.package_id(), info.remain_time(), true);
  }
}

int ChapterGiftBagService::SecondsLeft(int packageId) const {
  auto it = chapterPackages.find(packageId);
  if (it == chapterPackages.end()) return 0;
  const double left = it->second - Running();
  return left > 0 ? static_cast<int>(left) : 0;
}

void ChapterGiftBagService::Open(int packageId, int remainSeconds) {
  if (Holds(packageId)) {
    engine::console::Log("ChapterGiftBagService: package " + std::to_string(packageId) + " opened again, kept");
    return;
  }
  chapterPackages[packageId] = Running() + remainSeconds;
  Messenger::DispatchEvent("CHAPTER_GIFTBAG_UPDATE", packageId);
}

void ChapterGiftBagService::Expire(int packageId) {
  auto it = chapterPackages.find(packageId);
  if (it == chapterPackages.end()) {
    engine::console::Log("ChapterGiftBagService: package " + std::to_string(packageId) + " ended but was not held");
    return;
  }
  it->second = Running();
  Messenger::DispatchEvent("CHAPTER_GIFTBAG_UPDATE", packageId);
}

void ChapterGiftBagService::Buy(int packageId, CallBack<> onSuccess, CallBack<> onFail) {
  auto fail = [onFail] {
    if (onFail) onFail();
  };
  auto row = PackageRow(packageId, "purchase");
  if (!row) {
    fail();
    return;
  }
  if (SecondsLeft(packageId) <= 0) {
    PopupMessageManager::ShowInfo(ChapterGiftBagService::kExpiredTip);
    fail();
    return;
  }
  if (row->PurchaseType == kMoneyPurchase) {
    auto hub = QiafanService::gi();
    if (!hub || !hub->BuyWithMoney(row->RechargeId, onSuccess, onFail)) fail();
    return;
  }
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("ChapterGiftBagService: no network manager, package not bought");
    fail();
    return;
  }
  c2l_value_package_buy request;
  request.set_id(row->Id);
  request.set_package_type(row->PackageType);
  network->SendPktWithCallback(LOGIC_MSG_C2L_VALUE_PACKAGE_BUY, request, LOGIC_MSG_L2C_VALUE_PACKAGE_BUY,
                               NetworkManager::Handler([onSuccess, fail](TcpClientEventArgs args) {
                                 l2c_value_package_buy reply;
                                 if (args.hasErrors) engine::console::Error("ChapterGiftBagService: the purchase was refused");
                                 else reply.ParseFromString(args.msg);
                                 if (!reply.result()) {
                                   PopupMessageManager::ShowInfo(ChapterGiftBagService::kBuyFailedTip);
                                   fail();
                                   return;
                                 }
                                 if (onSuccess) onSuccess();
                                 PopupMessageManager::ShowInfo(PanelType::RewardPanel,
                                                               {Resource::GetResource(reply.reweards())});
                               }));
}

}  // namespace varel::game

namespace varel::game {
namespace {
// A new gift bag's tip waits for the tip on show to finish.
const bool kGiftBagHooksInstalled = [] {
  PopupMessageManager::afterTipFinished = [] {
    if (auto gifts = GiftBagCollectionManager::gi()) gifts->OpenView();
  };
  return true;
}();
}  // namespace
}  // namespace varel::game
