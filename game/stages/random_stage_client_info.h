#pragma once
// A random stage as the client keeps it: the server's offer, its countdown on the unscaled clock and what
// its row's parameter columns say. A column that does not parse fails only the read that needed it (logged,
// nothing returned), so the action that read it is dropped.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/view/opening.h"
#include "proto/logic_fwd.h"

namespace varel::game {

struct StageDataModel;
struct RandomStageDataModel;

class RandomStageClientInfo : public std::enable_shared_from_this<RandomStageClientInfo> {
 public:
  enum class StageType { None = 0, Fight = 1, Fish = 2, WawaMachine = 3, Speach = 4 };

  RandomStageClientInfo();
  explicit RandomStageClientInfo(const RandomStageInfo& serviceData);
  ~RandomStageClientInfo();

  // Replaces the record; the countdown runs on from its start.
  void UpdateServiceData(const RandomStageInfo& info);
  const RandomStageInfo& serviceData() const { return *serviceData_; }
  void serviceData(const RandomStageInfo& info);

  int id() const;
  std::shared_ptr<RandomStageDataModel> randomStageData() const;
  int stageType() const;
  float countTime() const;
  void countTime(float seconds);
  bool isBeyondTime() const { return countTime() <= 0; }
  int chapter() const;
  int Position() const;
  // The key naming this offer toward the server; one object, following the latest record.
  const RandomStageIndex& randomStageIndex();

  std::optional<std::vector<int>> StageParm();
  std::optional<std::vector<int>> StageParm2();
  std::optional<std::vector<int>> StageParm3();
  std::optional<std::vector<int>> DropList();
  std::shared_ptr<StageDataModel> stageDataModel();
  std::optional<int> FishIndex();
  bool IsNeedCountTime();
  float MaxRemainTime();
  float remainTime() const;
  void remainTime(float seconds);
  int fishCount = 0;
  bool isSuccss = false;
  const std::vector<std::string>& FishConditonDes();
  const std::vector<std::string>& CondionsDes();
  std::string Process();

  // A node's tap: an accepted stage is entered, another shows its tip on the random-stage screen.
  void Enter(Opening<engine::Component> asker = {});
  // Checks the battle files of the stage's row, then a fight opens the pre-battle screen and a fishing task
  // the fishing screen on its space; the claw machine and speech tasks have nothing to enter. Nothing opens
  // once `asker`'s opening (the screen the player asked from; none: it opens on its own) has ended.
  void Go(Opening<engine::Component> asker = {});

  // Once a fight's pre-battle screen is opened: its way back sets the home character up again.
  void ListenPreBattleReturn();

  // The scene the player accepted the stage in, until the server's acceptance comes; empty when none is awaited.
  std::string acceptedInScene;
  // The screen the acceptance was tapped over: the stage is entered from it only while that opening lasts.
  Opening<engine::Component> acceptedFrom;

  static std::string QualityTxt(int quality);

 private:
  bool listensPreBattleReturn = false;
  float tempCountTime = 0;
  std::shared_ptr<RandomStageIndex> tempRandomStageIndex;
  std::vector<std::string> conditonDes;
  std::vector<int> dropIdArray;
  std::shared_ptr<RandomStageInfo> serviceData_;
  std::vector<int> stageParam, stageParam2, stageParam3;
  std::vector<std::string> fishConditonDes;
  float tempRemainTime = 0;

  std::optional<std::vector<int>> Parsed(std::vector<int>& cache, const std::string& column, char sep, bool emptyOk);
  std::optional<int> At(std::optional<std::vector<int>> list, size_t index, const char* column);
};

}  // namespace varel::game
