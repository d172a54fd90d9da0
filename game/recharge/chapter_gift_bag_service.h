#pragma once
// Chapter gift bags: the packages tied to a story chapter, counting down on the unscaled running clock.
// The service asks for them at login and buys one; the manager keeps the list, follows the package
// pushes and opens the chapter gift bag screen.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "proto/logic_fwd.h"

class l2c_chapter_package_init;
class l2c_time_limit_package_upd;

namespace engine {
class GameObject;
class Sprite;
}

namespace varel::game {

class Resource;
struct ValuePackageModel;

// A package's end on the unscaled running clock.
class ChapterGiftBagServerData {
 public:
  float tempRemainTime = 0;

  ChapterGiftBagServerData() = default;
  explicit ChapterGiftBagServerData(int remainSeconds) { remainTime(static_cast<float>(remainSeconds)); }
  float remainTime() const;
  void remainTime(float seconds);
  void SetTimeBeyond() { remainTime(0); }
};

class ChapterGiftBagInfo {
 public:
  static constexpr int kChapterText = 2249, kDiscountText = 2250;

  int id = 0;
  ChapterGiftBagServerData serverData;

  ChapterGiftBagInfo() = default;
  explicit ChapterGiftBagInfo(int packageId) : id(packageId) {}
  ChapterGiftBagInfo(int packageId, ChapterGiftBagServerData data) : id(packageId), serverData(data) {}

  // The row of `id`, looked up on each use.
  std::shared_ptr<ValuePackageModel> model() const;
  bool isBeyondTime() const { return serverData.remainTime() <= 0; }
  int chapter();
  std::string chapterTxt();
  const std::vector<std::shared_ptr<Resource>>& resources();
  bool isMoneyFee() const;
  engine::Sprite* FeeIcon() const;
  // Which icon FeeIcon loads: 1 diamond, 2 gold, 3 the item of `FeeItemId`, 0 none.
  int FeeIconKind() const;
  int FeeItemId() const;
  std::string showPrice() const;
  std::string discountPrice() const;
  std::string discountTxt() const;

 private:
  int tempChapter_ = 0;
  std::vector<std::shared_ptr<Resource>> tempResources_;
};

class ChapterGiftBagManager : public SingleMonoBehaviour<ChapterGiftBagManager> {
 public:
  // Runs with the opened chapter gift bag screen's object.
  using ViewCallBack = std::function<void(engine::GameObject*)>;

  std::vector<std::shared_ptr<ChapterGiftBagInfo>> chapterGiftBagInfoList;
  int valuePackageID = 0;
  int Chapter = 0;
  bool isGetServerData = false;

  void InitChapterGiftBagInfoList(const l2c_chapter_package_init& msg);
  void UpdateChapterGiftBagInfoList(const l2c_time_limit_package_upd& msg);
  std::shared_ptr<ChapterGiftBagInfo> GetOneChapterGiftBagInfoInTime(int chapter);
  std::shared_ptr<ChapterGiftBagInfo> CurChapterGiftBagInfo() const;
  void EnterChapterGiftBagView(int chapter, int packageID, ViewCallBack callBack = {});
  void EnterChapterGiftBagView(int chapter);
  void RemoveOneChapterGiftBag(int id);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  std::shared_ptr<ChapterGiftBagInfo> Find(int id) const;
  int sceneListener_ = -1;
};

class ChapterGiftBagService : public BaseService<ChapterGiftBagService> {
 public:
  // Empties the chapter list and the gift-bag registry and asks for the chapter packages.
  void InitializeData();
  // Buys the screen's current package through the recharge hub; nothing without one.
  void C2S_BuyChapterGiftBag(CallBack<> buySuccessCallBack, CallBack<> buyFailCallBack);
};

}  // namespace varel::game
