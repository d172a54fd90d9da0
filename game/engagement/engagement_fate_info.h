#pragma once
// A fate: dates of one character grouped into a dated episode whose text grows as they are finished, and
// whose reward can be claimed once all of them are.
#include <memory>
#include <string>
#include <vector>

namespace varel::game {

struct DestinyModel;
class EngagementInfo;

class EngagementFateInfo {
 public:
  enum class RewardState { CannotGet = 0, CanGet = 1, HaveGot = 2 };

  // `claimed` holds the fate ids the server reports as claimed.
  EngagementFateInfo(std::shared_ptr<DestinyModel> row, const std::vector<int>& claimed);

  int id = 0;
  std::string name;
  std::string time;
  std::string year = "1719";
  std::string monthAndDay = "11/5";
  int sortTime = 0;  // year, month and day as one number (yyyymmdd); 0 without a date
  std::vector<int> dates;
  std::vector<std::shared_ptr<EngagementInfo>> dateInfos;  // the manager's own entries
  std::vector<int> rewardIds;
  std::shared_ptr<DestinyModel> model;

  RewardState rewardStage() const;
  void rewardStage(RewardState value) { rewardStageTemp = value; }
  bool isNew() const;
  std::string des() const;

  static std::string GetCGPath(int id);
  static std::string GetCGName(int id);
  static bool IsChapter(int id);
  bool DateIsUnLock(int id) const;

 private:
  RewardState rewardStageTemp = RewardState::CannotGet;
};

}  // namespace varel::game
