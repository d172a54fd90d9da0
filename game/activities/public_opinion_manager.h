#pragma once
// Public opinion: the player's reputation with each of the seven nations, the weekly rewards the server
// settles by itself, the nations' reputation shops and the speech tours. The server owns every number;
// this is its mirror plus the texts and lock rules derived from the tables.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "ui/popup/buy_tip_info.h"

class PTGameElement;
class SpeechActivity;
class StoreGoods;
class l2c_initialize;
class l2c_initialize_NationReputation;
class l2c_store_upd;
class l2c_store_goods_upd;
class l2c_upd_nation;

namespace varel::game {

class Resource;
struct CountryModel;
struct CountryExpModel;
struct SpeechModel;
struct StoreGoodsModel;

enum class PublicOpinionType : int32_t {
  Peppercilla = 1,
  Barbourziggy = 2,
  Landfalk = 3,
  Rubisliya = 4,
  Antigotla = 5,
  Golobenia = 6,
  Arthurwalland = 7,
};
inline constexpr PublicOpinionType kPublicOpinionTypes[] = {
    PublicOpinionType::Peppercilla, PublicOpinionType::Barbourziggy, PublicOpinionType::Landfalk,
    PublicOpinionType::Rubisliya,   PublicOpinionType::Antigotla,    PublicOpinionType::Golobenia,
    PublicOpinionType::Arthurwalland};
// Whether `id` names one of the seven nations.
bool IsPublicOpinionType(int id);

// Seconds still to run until a moment on the unscaled clock, 0 once past.
float OpinionSecondsLeft(float moment);
// The unscaled clock `seconds` from now.
float OpinionMomentIn(float seconds);

class PublicOpinionInfo {
 public:
  int id = 0;
  int exp = 0;
  int curLevel = 1;
  bool unLock = false;

  explicit PublicOpinionInfo(int nation) : id(nation) {}

  std::shared_ptr<CountryModel> coutryModel();
  std::string countryName();
  // A fresh login-record form of the state, as the exploration panels read it.
  std::shared_ptr<l2c_initialize_NationReputation> nationReputation() const;
  // Stage name and the level inside the stage; "" and 0 for a level without a row.
  std::string GetLevelStageName(int level) const;
  int GetLevelStageValue(int level) const;
  std::string curLevelStageName() const { return GetLevelStageName(curLevel); }
  int curLevelStageValue() const { return GetLevelStageValue(curLevel); }

  void SetNationServerData(const l2c_initialize_NationReputation& entry);
  void UpdateNationServerData(const l2c_upd_nation& msg);

 private:
  void Apply(int level, int experience);
  std::shared_ptr<CountryModel> country;
};

class PublicOpinionRewardInfo {
 public:
  int id = 0;  // a CountryExp row: the nation and the level whose reward this is
  bool isGet = false;
  int lastWeekLevel = 0;

  std::shared_ptr<CountryExpModel> expModel() const;
  // The reward ids; the last readable list when the reward row is missing.
  const std::vector<int>& reward();
  std::shared_ptr<PublicOpinionInfo> publicOpinionInfo();
  std::string levelStageName();
  std::string levelStageValueStr();

 private:
  std::vector<int> rewards;
  std::shared_ptr<PublicOpinionInfo> nation;
};

// One reputation-shop goods entry. (The popup's snapshot of it is `PublicOpinionShoppingInfo`.)
class PublicOpinionShopGoods {
 public:
  int id = 0;
  int restcount = 0;
  PublicOpinionType type = PublicOpinionType::Peppercilla;

  PublicOpinionShopGoods(const StoreGoods& goods, PublicOpinionType nation);

  std::shared_ptr<StoreGoodsModel> Model();
  bool isSell() const { return restcount < 1; }
  std::string maxBuyTimes();
  std::string limitBuyDes();
  std::shared_ptr<Resource> res();
  std::shared_ptr<Resource> feeRes();
  std::shared_ptr<Resource> GetCurBuyGood(int buyNum);
  int stageID();
  bool reputationIsEnough();
  bool stageIsPassed();
  bool unLock() { return reputationIsEnough() && stageIsPassed(); }
  std::string unLockTip();
  static std::string GetLevelName(int stageId);
  void UpdateServerData(const StoreGoods& goods);
  std::shared_ptr<PublicOpinionInfo> publicOpinionInfo();
  // What the buy popup and the shop's tip show of it.
  PublicOpinionShoppingInfo ToBuyInfo();

 private:
  std::shared_ptr<Resource> Build(bool cost, int times);
  std::shared_ptr<StoreGoodsModel> model;
  std::shared_ptr<Resource> resData, costData;
  std::shared_ptr<PublicOpinionInfo> nation;
};

class PublicOpinionActivityInfo {
 public:
  int id = 0;
  float timeTemp = 0;
  int enterTimes = 0;

  explicit PublicOpinionActivityInfo(const SpeechActivity& activity);
  void UpdateServerData(const SpeechActivity& activity);

  float time() const { return OpinionSecondsLeft(timeTemp); }
  void time(float seconds) { timeTemp = OpinionMomentIn(seconds); }
  std::shared_ptr<SpeechModel> model();
  int type();
  std::shared_ptr<PublicOpinionInfo> publicOpinionInfo();
  std::string name();
  std::string titile();
  std::string des();
  const std::vector<int>& reward();
  float power();
  std::string nameTip() const;
  bool isActivity() const { return activity; }
  void isActivity(bool value) { activity = value; }
  bool isCanEnter();

 private:
  std::shared_ptr<SpeechModel> row;
  std::shared_ptr<PublicOpinionInfo> nation;
  std::vector<int> rewards;
  bool rewardsRead = false, activity = false;
};

class PublicOpinionManager : public SingleMonoBehaviour<PublicOpinionManager> {
 public:
  std::vector<std::shared_ptr<PublicOpinionActivityInfo>> activityInfosTemp;
  std::vector<std::shared_ptr<PublicOpinionActivityInfo>> activityInfos;
  std::vector<std::shared_ptr<PublicOpinionRewardInfo>> rewardInfosLastWeek;
  std::vector<std::shared_ptr<PublicOpinionRewardInfo>> rewardInfosCurWeek;
  std::vector<std::shared_ptr<PublicOpinionShopGoods>> shoppingInfos;
  std::vector<PublicOpinionType> shopTypes;
  engine::OrderedMap<PublicOpinionType, std::shared_ptr<PublicOpinionInfo>> levles;
  bool isFromPublic = false;
  bool isPastReward = false;
  float rewardRefreshTimeTemp = 0;
  float shopRefreshTimeTemp = 0;
  std::vector<std::shared_ptr<PTGameElement>> ptGameElements;
  std::vector<int> activityInfosStageList;
  std::vector<int> shopInfosStageList;
  std::vector<int> publicOpinionStageInfoList;
  bool rewardInfosAsked = false;
  std::vector<CallBack<>> rewardInfosWaiting;

  float rewardRefreshTime() const { return OpinionSecondsLeft(rewardRefreshTimeTemp); }
  void rewardRefreshTime(float seconds) { rewardRefreshTimeTemp = OpinionMomentIn(seconds); }
  float shopRefreshTime() const { return OpinionSecondsLeft(shopRefreshTimeTemp); }
  void shopRefreshTime(float seconds) { shopRefreshTimeTemp = OpinionMomentIn(seconds); }

  void OnEnabled() override;
  void OnDisabled() override;

  // ---- state and weekly rewards
  void InitData(const l2c_initialize& data);
  void InitLevles(const l2c_initialize& data);
  void UpdateLevles(std::shared_ptr<l2c_upd_nation> msg);
  std::shared_ptr<PublicOpinionInfo> GetPublicOpinionInfo(PublicOpinionType nation);
  // Asks the weekly rewards (54701); while an answer is awaited another ask only adds its callback, so every
  // caller hears the one answer.
  void InitRewardInfos(CallBack<> callBack = {});
  void UpdateRewardInfos();
  std::vector<std::shared_ptr<PublicOpinionRewardInfo>>& GetPublicOpinionRewardInfo(bool isGet) {
    return isGet ? rewardInfosLastWeek : rewardInfosCurWeek;
  }
  void Clear();

  // ---- reputation shops
  void InitShoppingInfos(CallBack<> callBack = {});
  void UpdateShop(const l2c_store_upd& msg);
  void UpdateShoppingInfos(const l2c_store_goods_upd* data);
  void InitShopTypes();
  void InitPublicOpinionStageList();
  void GetPublicOpinionStageList();
  void GetShopInfosStageList();
  std::shared_ptr<PublicOpinionShopGoods> GetPublicOpinionShoppingInfo(int id);
  // A new list: the nation's goods still on sale, then the sold-out ones, each in arrival order.
  std::vector<std::shared_ptr<PublicOpinionShopGoods>> GetPublicOpinionShoppingInfos(PublicOpinionType nation);
  std::string GetShopTip(PublicOpinionType nation);

  // ---- speech tours
  void InitActivityInfosWithCallBack();
  void InitActivityInfos();
  void UpdateActivityInfos();
  void InitActivityInfosBeyondTime();
  std::shared_ptr<PublicOpinionActivityInfo> GetPublicOpinionActivityInfo(int id);
  void GetPublicOpinionActivityInfoList(CallBack<> callBack = {});

 private:
  // Applies one store's goods; false (logged) for a store that is not a nation's.
  bool TakeStore(const l2c_store_upd& store);
  int activityListRun = 0;  // the newest enterable-list rebuild; an older one's late answer is dropped
};

}  // namespace varel::game
