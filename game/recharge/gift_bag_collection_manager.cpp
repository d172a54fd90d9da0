/*
 * Keeps the limited-time gift packages announced by the server and their countdowns. Server
 * messages add entries, extend them or end them in tempInfos; after each message the list is
 * sorted by id, a snapshot of the running entries is published in infos, and the update event goes
 * out. An entry stores the moment it ends, and the time left is computed on each request. A newly
 * opened package may also wait in tipInfo until OpenView finds the main stage free to show it,
 * with per-account preferences remembering which packages were already shown or seen.
 */
#include "game/recharge/gift_bag_collection_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "config/level_walk.h"
#include "config/tables/recharge_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "config/texts.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/platform/prefs.h"
#include "engine/scene/scene.h"
#include "frame/items/resource.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/guide/player_guide_manager.h"
#include "game/recharge/gift_bag_prices.h"
#include "game/recharge/recharge_parts.h"
#include "net/auth_processor.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// Packages of this row type count down on the engine's unscaled time; the others count against the
// device's date and time.
constexpr int kRunningClockType = 2;

int64_t DeviceNow() { return static_cast<int64_t>(Utils::ConvertDateTimeInt(DateTime::Now())); }

bool ViewActive(const std::string& name) {
  engine::GameObject* view = ViewMgr::GetView(name);
  return view && view->activeInHierarchy();
}

// The account is part of the key, so players sharing a device keep separate marks.
std::string PrefKey(const char* middle, int id) { return AuthProcessor::Account + middle + std::to_string(id); }

}  // namespace

// ---- one entry

std::shared_ptr<GiftBagCollectionInfo> GiftBagCollectionInfo::Make(int packageId, int remainSeconds) {
  auto table = ValuePackageDB::gi();
  auto row = table ? table->GetDataById(packageId) : nullptr;
  if (!row) {
    engine::console::Error("GiftBagCollection: no ValuePackage row for package " + std::to_string(packageId) +
                           ", no entry");
    return nullptr;
  }
  auto entry = std::make_shared<GiftBagCollectionInfo>();
  entry->isMoneyBuyType = true;
  entry->isLimitBuy = false;
  // Must precede SetCountTime: it sets runningClock, which decides the clock that the end time is
  // measured on.
  entry->SetInfo(row);
  entry->SetCountTime(remainSeconds);
  return entry;
}

void GiftBagCollectionInfo::SetInfo(const std::shared_ptr<ValuePackageModel>& row) {
  model = row;
  if (!row) return;
  id = row->Id;
  name = TextById(kNameText);
  type = static_cast<GiftBagCollectionType>(row->PackageType);
  // The counter is shared by all entries, so each filled entry gets the next number, in order of
  // creation.
  index = constIndex++;
  runningClock = row->Type == kRunningClockType;
  const GiftBagPrices prices = GiftBagPrices::Of(*row);
  // Carries rich-text markup that sizes the currency symbol; priceWhitoutFlag below holds the same
  // price as plain text.
  price = "<size=50>" + prices.symbol + "</size>" + prices.truePrice;
  discount = prices.symbol + prices.initialPrice;
  priceWhitoutFlag = prices.symbol + prices.truePrice;
  discountPersent = row->Discount.empty() ? std::string() : row->Discount + TextById(kDiscountText);
  isDiscount = !discountPersent.empty();
  bg = row->ListPic;
  chapterIndex = GiftBagPrices::ChapterOfLimit(row->Limit);
  auto texts = TextDB::gi();
  auto chapterRow = texts ? texts->GetDataById(row->ChapterText) : nullptr;
  chapter = chapterRow ? std::optional<std::string>(chapterRow->Text) : std::nullopt;
  resList = Resource::GetResource(row->Reward);
  // The first reward stands for the whole package: rarity and count read it, falling back to 1 and
  // 0 when there is none.
  showRes = resList.empty() ? nullptr : resList.front();
}

int GiftBagCollectionInfo::CountTime() const {
  if (runningClock) {
    const double left = static_cast<double>(tempcountTime) - engine::Time::unscaledTime();
    return left < 0 ? 0 : engine::mathf::TruncToInt(left);
  }
  const int64_t left = tempcountTime - DeviceNow();
  return left < 0 ? 0 : level_walk::ToInt(left);
}

// Turns a duration into an end time. On the running clock the fraction is cut: 60 seconds set at
// 12.7 end at 72, so CountTime gives 59 straight away.
void GiftBagCollectionInfo::SetCountTime(int64_t seconds) {
  // Saturated: a huge remain_time from the server must not wrap into the past.
  if (runningClock)
    tempcountTime = level_walk::ToInt(
        engine::mathf::TruncToLong(engine::Time::unscaledTime() + static_cast<double>(seconds)));
  else
    tempcountTime = level_walk::ToInt(level_walk::Plus(DeviceNow(), seconds));
  countTime = static_cast<float>(CountTime());
}

void GiftBagCollectionInfo::UpdateInfo(const l2c_time_limit_package_upd& msg) { SetCountTime(msg.remain_time()); }

int GiftBagCollectionInfo::rarity() const { return showRes ? showRes->Quality() : 1; }
int64_t GiftBagCollectionInfo::count() const { return showRes ? showRes->Amount : 0; }

// ---- the registry

void GiftBagCollectionManager::OnEnabled() {
  // The listener is registered under this object, which is how ClearListener in OnDisabled finds
  // it; without that removal the captured pointer could be called after the object is gone.
  Messenger::AddEventListener(Notif::GIFTBAGCOLLECTION_SETINFO, this,
                              CallBack<const google::protobuf::Message*>(
                                  [this](const google::protobuf::Message* msg) { SetInfos(msg); }));
}

void GiftBagCollectionManager::OnDisabled() { Messenger::ClearListener(this); }

// Finds expired entries too, so an ended package can be opened again in place;
// GetGiftBagCollectionInfo returns only those with time left.
std::shared_ptr<GiftBagCollectionInfo> GiftBagCollectionManager::FindAny(int packageId) const {
  for (const auto& entry : tempInfos)
    if (entry->id == packageId) return entry;
  return nullptr;
}

std::shared_ptr<GiftBagCollectionInfo> GiftBagCollectionManager::GetGiftBagCollectionInfo(int packageID) const {
  for (const auto& entry : tempInfos)
    if (entry->id == packageID && entry->CountTime() > 0) return entry;
  return nullptr;
}

void GiftBagCollectionManager::SetInfos(const google::protobuf::Message* message) {
  if (const auto* init = dynamic_cast<const l2c_time_limit_package_init*>(message)) {
    // Only a running entry blocks a new one here, while the chapter branch below is also stopped
    // by an expired one. Packages from this message set no tip.
    if (init->package_id() >= 1 && !GetGiftBagCollectionInfo(init->package_id()))
      if (auto entry = GiftBagCollectionInfo::Make(init->package_id(), init->remain_time())) Append(entry);
  } else if (const auto* chapters = dynamic_cast<const l2c_chapter_package_init*>(message)) {
    for (const auto& info : chapters->infos()) {
      if (info.package_id() < 1 || FindAny(info.package_id())) continue;
      engine::console::Log("l2c_chapter_package_init");
      if (auto entry = GiftBagCollectionInfo::Make(info.package_id(), info.remain_time())) {
        Append(entry);
        // With several new packages in one message, the last one becomes the tip.
        tipInfo = entry;
      }
    }
  } else if (const auto* upd = dynamic_cast<const l2c_time_limit_package_upd*>(message)) {
    auto found = FindAny(upd->package_id());
    if (upd->type() == TIME_LIMIT_UPD_OPTION_END) {
      if (found) found->SetTimeBeyond();
      else engine::console::Error("找不到礼包：" + std::to_string(upd->package_id()));
    } else if (upd->type() == TIME_LIMIT_UPD_OPTION_OPEN) {
      if (found) {
        // A known package only gets a new end time; the tip is reserved for packages that were not
        // in the list.
        found->UpdateInfo(*upd);
      } else if (upd->package_id() >= 1) {
        if (auto entry = GiftBagCollectionInfo::Make(upd->package_id(), upd->remain_time())) {
          Append(entry);
          tipInfo = entry;
        }
      }
    }
  }
  std::stable_sort(tempInfos.begin(), tempInfos.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
  // Must run before the event so that listeners read the new snapshot. A message of none of the
  // handled types still gets this far and refreshes the countdowns.
  Refresh();
  Messenger::DispatchEvent(Notif::GIFTBAGCOLLECTION_UPDATE);
}

void GiftBagCollectionManager::Refresh() {
  // Built as a new list and swapped in at the end, so infos is never seen half filled. Its
  // elements are copies: later changes to an entry show only after the next Refresh.
  auto running = std::make_shared<std::vector<GiftBagCollectionInfo>>();
  float shortest = 0;
  for (const auto& entry : tempInfos) {
    const int left = entry->CountTime();
    entry->countTime = static_cast<float>(left);
    if (left <= 0) continue;
    running->push_back(*entry);
    // Zero means none found yet: times left of 90, 40 and 0 give 40, since the expired entry is
    // skipped above. With nothing running, shortTime is 0.
    if (shortest == 0 || left < shortest) shortest = static_cast<float>(left);
  }
  infos = std::move(running);
  shortTime = shortest;
}

bool GiftBagCollectionManager::GetLocalGiftBagTip(int id) const {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById("StorePackageRedPointId") : nullptr;
  // Whole ids: package 10 is not marked new by a list naming 1001.
  if (!row || !row->ValueStrHasId(id)) return false;
  // A package counts as new until SaveLocalGiftBagTip writes 1 under this key.
  if (engine::Prefs::GetInt(PrefKey(kSeenMiddle, id), 0) != 0) return false;
  return GetGiftBagCollectionInfo(id) != nullptr;
}

bool GiftBagCollectionManager::HaveNewGiftBag() const {
  for (const auto& entry : tempInfos)
    if (entry->CountTime() > 0 && GetLocalGiftBagTip(entry->id)) return true;
  return false;
}

void GiftBagCollectionManager::SaveLocalGiftBagTip(int id) { engine::Prefs::SetInt(PrefKey(kSeenMiddle, id), 1); }
bool GiftBagCollectionManager::GetLocalTip(int packageID) const {
  // True means the tip has not been shown yet; SaveLocalTip turns it to false.
  return engine::Prefs::GetInt(PrefKey(kTipShownMiddle, packageID), 0) == 0;
}
void GiftBagCollectionManager::SaveLocalTip(int packageID) { engine::Prefs::SetInt(PrefKey(kTipShownMiddle, packageID), 1); }

void GiftBagCollectionManager::OpenView() {
  // The checks below return without clearing tipInfo, so a tip that comes at a bad moment waits
  // for a later call.
  if (!tipInfo) return;
  engine::Scene* scene = engine::scenes::GetActiveScene();
  if (!scene || scene->name() != "MainStage") return;
  if (auto guide = PlayerGuideManager::gi(); guide && guide->isInGuideProgressing()) return;
  if (PopupMessageManager::IsHavePopupObj()) return;
  if (!ViewActive(ViewMap::MainView) || ViewActive(ViewMap::GachaView)) return;
  // The id is copied first because reset empties the pointer and may release the entry.
  const int id = tipInfo->id;
  tipInfo.reset();
  // A package whose tip was already shown on this account is dropped without opening the view.
  if (!GetLocalTip(id)) return;
  if (engine::GameObject* view = ViewMgr::ShowView(ViewMap::GiftBagCollectionView)) view->SendMessage("OpenTip", id);
  SaveLocalTip(id);
}

}  // namespace varel::game
