#pragma once
// Whether a game function is open for the player: the function-open table's level and stage, the logic
// server's switches, and (on the domestic servers) per-channel closings. Also notices functions that open
// while the player plays.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace varel::game {

class CharacterInfo;
class StageData;
struct TcpClientEventArgs;

class FunctionService : public BaseService<FunctionService> {
 public:
  struct FunctionType {
    static constexpr int StoryRaids = 100, CommonRaids = 101, HardRaids = 102;
    static constexpr int Characters = 200, CharacterLevelUp = 201, Clothing = 202, Friendship = 203;
    static constexpr int GarmentFactory = 300, GarmentPowerUp = 301, GarmentStarUp = 302, GarmentCompose = 303,
                         GarmentDecompose = 304, GarmentLevelUp = 305, GarmentClassUp = 306;
    static constexpr int Wechat = 400, Mall = 500, Pool = 600;
    static constexpr int DailyRaids = 700, CoinRaids = 701, PowerUpRaids = 702, ComposeRaids = 703;
    static constexpr int Payments = 800, TotalRecharge = 801, MonthCard = 802;
    static constexpr int GASHAPON = 900, MonoRaids = 1000, Encyclopedia = 1100, Fishing = 1200, Friends = 1300,
                         Mails = 1400, Milestones = 1500, Explore = 1600, Mission = 1700, Collection = 1800;
    static constexpr int PublicOpinion = 2000, Backpack = 2101, PrestigeStore = 2201, ActivityStageMap = 2301,
                         FishingMatch = 2401, ChangeShop = 2501, MainTask = 2601, GotGit = 2701, Share = 2801,
                         Claw = 2901;
    static constexpr int Bulletin = 3001, Operation = 3101, DailySign = 3201, FirstSign = 3202,
                         ActivitySign = 3203, ClothReplacement = 3301, Foundation = 3401, ActivityMission = 3501,
                         BindPhone = 3601, BindMail = 3602, DateFate = 3701, MemoryForce = 3801;
  };

  // Message ids of the function-lock exchange.
  static constexpr int kLockInit = 53900, kLockInitReply = 53901, kLockUpdate = 53902;
  static constexpr int kLockInitDomestic = 53903, kLockInitDomesticReply = 53904, kLockUpdateDomestic = 53905;

  // Per function-open row: open by level and stage when last looked at, in table order.
  engine::OrderedMap<int, bool> functionStatus;
  // The server's switch per function (true = allowed).
  std::map<int, bool> ServerFunctionStatus;
  // Per-channel allowance from the domestic lock text.
  std::map<int, bool> ChanelFunctionStatus;
  // Functions that opened during this run, in the order they opened; the home screen takes out the ones it
  // has introduced.
  std::vector<int> FunctionsOpenedRecently;

  // The login step: every function allowed by the server until the lock reply says otherwise.
  void InitData();

  // (level condition met, all conditions met).
  std::pair<bool, bool> GetFunctionStatus(int functionType);
  bool IsFunctionOpen(int functionType);
  bool IsFunctionAllOpen(int functionType);
  // True when the function may be used; otherwise shows why as a tip.
  bool CheckFunctionWithPopupMessage(int functionType);

  // Applies a lock text: entries "id_state[_channel...]" separated by "|".
  void InitRemoteFunction(const std::string& text);

  void InitLocalFunction();
  void UpdateStatusAndDispatch();
  void StageChangedHandler(std::shared_ptr<StageData> stage);
  void LevelChangedHandler(std::shared_ptr<CharacterInfo> character);

 private:
  void OnLockInit(TcpClientEventArgs args);
  void OnLockUpdate(TcpClientEventArgs args);
  void OnLockInitDomestic(TcpClientEventArgs args);
  void OnLockUpdateDomestic(TcpClientEventArgs args);
};

}  // namespace varel::game
