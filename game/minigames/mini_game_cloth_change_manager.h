#pragma once
// The dress-up challenge's rules: the stage's wanted and unwanted tags, the challenge wardrobe (owned pieces
// of role 1 plus a few drawn extras), the rank of the outfit worn, the countdown and the server's answer.
// One instance for the whole run; the rank, the server's rank, the thresholds and the rewards outlive a
// challenge for the story conditions, the speech game and the result panel.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "config/tables/minigame_tables.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/loop/routine.h"
#include "frame/items/equip_item.h"
#include "frame/items/resource.h"
#include "game/outfits/mini_game_outfit.h"

namespace varel::game {

class MiniGameClothChangeManager : public SingleMonoBehaviour<MiniGameClothChangeManager> {
 public:
  using TagMap = engine::OrderedMap<int, int>;

  MiniGameClothChangeManager();

  void InitMiniGame(int miniGameID);
  // Rescores the worn outfit into ResultRank and raises "MINIGAME_CLOTH_CHANGE".
  void CalculateRank();
  // Stops the countdown and sends the worn cloth ids; the answer raises the stage type's finish event while
  // its challenge is the one in play (no InitMiniGame since), and is kept either way.
  void EndGame();
  // "3_20|5_10" → {3: 20, 5: 10}; pieces without '_' and tag 0 are skipped, a bad number reads 0, a repeated
  // tag keeps its last value.
  static TagMap TagStrProcess(const std::string& tagStr);
  void InitMiniGameInventory();
  void GetStageRankInterval();
  // Distinct values are drawn only as many as the range holds (a shorter list otherwise).
  static std::vector<int> GetRandom(int minNum, int maxNum, int ResultCount, bool isIncludeMinNum,
                                    bool isIncludeMaxNum, bool isSame);
  // Ends the challenge after `countdown` seconds of scaled time; reachable by the message "SetCountdown".
  void SetCountdown(int countdown);

  const TagMap& BestScoreDic() const { return bestScoreDic; }
  const TagMap& WorstScoreDic() const { return worstScoreDic; }
  float ResultRank() const { return resultRank; }
  // The server's score of the last challenge, a share of kPerfectRank; one past it counts as perfect, so that
  // what is built on it (the speech game's standard score, the result's heart) stays in range.
  static constexpr unsigned kPerfectRank = 100;
  unsigned ServerRank() const { return serverRank; }
  int miniGameID() const { return m_miniGameID; }

  // The outfit being built (shared with the wardrobe cells and the model dresser).
  MiniGameOutfit::Slots& MiniGameRoleEquipping = MiniGameOutfit::worn;
  // The challenge wardrobe by slot (index = the piece's Position), cloth id to record.
  MiniGameOutfit::Wardrobe& itemEquipInv = MiniGameOutfit::wardrobe;
  // [0] normal, [1] so-so, [2] good, [3] excellent, in percent.
  std::array<int, 4> RankInterval{0, 60, 80, 100};
  // Item id to count, coins under 0.
  std::map<int, int> RewardDic;
  std::vector<int> NeedToImproveTags;
  float CountDown = 0;
  float FullCountDown = 0;
  // The wardrobe lists' tag filter (shared with the list).
  std::set<int>& SelectTagList = MiniGameOutfit::filter;
  TagMap EquipingTag;

 protected:
  void OnFrame() override;

 private:
  TagMap bestScoreDic, worstScoreDic;
  float resultRank = 0;
  unsigned serverRank = 0;
  int gameType = 0;
  int m_miniGameID = 0;
  // Counts the challenges started, so that an answer knows whether its own is still in play.
  unsigned challenges = 0;
  bool enterCountDownGame = false;
  int countdownSoundID = -1;
  bool countDownBgPlayed = false;
  std::shared_ptr<DressStageDataModel> m_dressModel;

  void AddExtraCloth(int id);
};

// What the challenge sends: its id and the ids of the worn pieces in slot order.
class MiniGameClothChangeServiceData {
 public:
  MiniGameClothChangeServiceData(int id, const std::vector<std::shared_ptr<EquipItem>>& equips);
  int id = 0;
  int standard = 0;
  std::vector<int> equips;
};

struct MiniGameClothChangeTypeReward {
  int type = 0;
  std::vector<ResourceServerData> items;
};

struct MiniGameClothChangeReward {
  std::vector<MiniGameClothChangeTypeReward> reward;
  // Items and coins (groups of type 1 and 3) summed by id; each item takes its group's type.
  std::map<int, int> GetRewradDic();
};

}  // namespace varel::game
