#pragma once
// The running time-limited packages of this login: the value package, the chapter packages and those the
// server announces later. Filled only from the package messages other services raise on the event bus;
// feeds the home screen's package entrance, the gift-bag screens and the gift-bag tip.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "proto/logic_fwd.h"

class l2c_chapter_package_init;
class l2c_time_limit_package_upd;

namespace google::protobuf {
class Message;
}

namespace varel::game {

class Resource;
struct ValuePackageModel;
namespace ui {
class GiftBagCollectionItem;
}

// A package's kind: the PackageType of its row.
enum class GiftBagCollectionType { Limit = 1, Chapter = 2, Weekend = 3, limitTime = 4, NewPlayer = 5 };

struct GiftBagCollectionInfo {
  static constexpr const char* pathRoot = "Prefabs/UI/GiftBagCollection/";
  // The list-item template of each kind (index kind - 1).
  static constexpr const char* prefabPath[] = {"LimitGiftBag", "ChapterGiftBag", "WeekendGiftBag", "LimitGiftBag",
                                               "NewPlayerGiftBag"};
  static inline int constIndex = 0;
  static constexpr int kNameText = 192003, kDiscountText = 2250;

  int id = 0;
  std::string name;
  GiftBagCollectionType type = GiftBagCollectionType::Limit;
  std::string bg;  // the list picture's name
  std::vector<std::shared_ptr<Resource>> resList;
  std::shared_ptr<Resource> showRes;
  bool isMoneyBuyType = false;
  bool isLimitBuy = false;
  std::string price;
  std::string discount;
  std::string priceWhitoutFlag;  // symbol and price without markup
  std::string discountPersent;
  bool isDiscount = false;
  // The countdown's end in whole seconds: on the unscaled running clock for rows of Type 2, else Unix seconds.
  int64_t tempcountTime = 0;
  bool runningClock = false;
  int chapterIndex = 0;
  std::optional<std::string> chapter;
  std::shared_ptr<ValuePackageModel> model;
  int index = 0;
  // Seconds left when the registry last looked (what the gift-bag tip shows); CountTime() is live.
  float countTime = 0;

  GiftBagCollectionInfo() = default;
  GiftBagCollectionInfo(GiftBagCollectionType kind, int order) : type(kind), index(order) {}
  // An entry of a package message; null when the package has no row.
  static std::shared_ptr<GiftBagCollectionInfo> Make(int packageId, int remainSeconds);

  // A card of `type` from its template; null for a kind outside 1..5 or a template that does not load.
  static ui::GiftBagCollectionItem* CreatePrefab(int type);

  void SetInfo(const std::shared_ptr<ValuePackageModel>& row);
  int CountTime() const;
  void SetCountTime(int64_t seconds);
  void SetTimeBeyond() { SetCountTime(0); }
  void UpdateInfo(const l2c_time_limit_package_upd& msg);
  int rarity() const;
  int64_t count() const;
};

class GiftBagCollectionManager : public SingleMonoBehaviour<GiftBagCollectionManager> {
 public:
  static constexpr const char* kSeenMiddle = "_GiftBagTip_";
  static constexpr const char* kTipShownMiddle = "_GiftBagTipShow_";

  // Every entry since the login, run-out ones too, sorted by id.
  std::vector<std::shared_ptr<GiftBagCollectionInfo>> tempInfos;
  std::shared_ptr<GiftBagCollectionInfo> tipInfo;

  // The running entries and the shortest countdown among them (0 when none runs), as of the last refresh;
  // refreshed after every merge and every frame while there are entries.
  std::shared_ptr<std::vector<GiftBagCollectionInfo>> infos = std::make_shared<std::vector<GiftBagCollectionInfo>>();
  float shortTime = 0;
  void Refresh();

  // Merges one package message (the init reply, the chapter reply or an update push); anything else changes
  // nothing. Raises "GIFTBAGCOLLECTION_UPDATE" in every case.
  void SetInfos(const google::protobuf::Message* message);
  void ClearData() {
    tempInfos.clear();
    Refresh();
  }

  bool HaveNewGiftBag() const;
  bool GetLocalGiftBagTip(int id) const;
  void SaveLocalGiftBagTip(int id);
  bool GetLocalTip(int packageID) const;
  void SaveLocalTip(int packageID);
  // The first running entry of the package, null when none runs.
  std::shared_ptr<GiftBagCollectionInfo> GetGiftBagCollectionInfo(int packageID) const;
  // Shows the pending automatic tip once the player is idle on the home screen.
  void OpenView();

  void OnEnabled() override;
  void OnDisabled() override;
  // Countdowns run out between merges; with no entry there is nothing to recount.
  void OnFrame() override {
    if (!tempInfos.empty()) Refresh();
  }

 private:
  std::shared_ptr<GiftBagCollectionInfo> FindAny(int packageId) const;
  void Append(const std::shared_ptr<GiftBagCollectionInfo>& entry) { tempInfos.push_back(entry); }
};

}  // namespace varel::game
