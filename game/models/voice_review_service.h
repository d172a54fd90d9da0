#pragma once
// Voice review's server state: the lines the player has unlocked and played, loaded in pages at each login
// and grown by unlock pushes, and the list model of the character whose lines the review screen shows.
#include <memory>
#include <vector>

#include "core/singleton.h"
#include "frame/view/vmodel.h"

namespace varel::game {

struct TcpClientEventArgs;
struct VoiceReviewModel;

struct VoiceReviewItemModel {
  VoiceReviewItemModel(bool activity, bool hasRead, std::shared_ptr<VoiceReviewModel> data)
      : activity(activity), hasRead(hasRead), data(std::move(data)) {}
  bool activity;
  bool hasRead;
  std::shared_ptr<VoiceReviewModel> data;
};

class VoiceReviewPanelModel : public VModel {
 public:
  int currentRole = 0;
  std::vector<VoiceReviewItemModel> data;
  // Unlocked first, then by Sort; rows alike on both keep their table order.
  static bool comparison(const VoiceReviewItemModel& a, const VoiceReviewItemModel& b);
  // The character's rows whose clip is in the current voice language's pack (all of them without voices).
  void SetData(int roleid);
};

class VoiceReviewService : public BaseService<VoiceReviewService> {
 public:
  std::vector<int> unlockedList;
  std::vector<int> readList;

  // At each login: both lists emptied and asked again.
  void Init() override;
  void HandleInit(bool failed, const std::vector<TcpClientEventArgs>& pages);
  void HandleUpdate(TcpClientEventArgs args);
  // Told to the server at every play; the line is remembered as played.
  void RecordRead(int id);
  void SetRole(int roleId);
  bool CheckUnlock(int id) const;
  bool CheckhasRead(int id) const;
  const std::shared_ptr<VoiceReviewPanelModel>& GetModel() const { return model; }
  bool GetRedDot() const { return false; }

 private:
  std::shared_ptr<VoiceReviewPanelModel> model;
};

}  // namespace varel::game
