#pragma once
// Starts picture guides, marks the pages still to be shown, records a closed guide as seen and answers
// whether a guide is finished. The seen record is the current account's: another account's login loads
// its own.
#include <memory>
#include <string>

#include "core/callback.h"
#include "core/singleton.h"
#include "game/guide/new_bird.h"

namespace varel::game {

class NewBirdManager : public SingleMonoBehaviour<NewBirdManager> {
 public:
  NewBirdWholeGuide* CurShowGuide = nullptr;
  std::shared_ptr<NewBirdServiceData> CurNewBirdServiceData;

  void StartNewBirdGuide(int guideID);
  void StartNewBirdGuideWithData(int guideID);
  bool GuideIsFinish(int guideID);
  void RequesNewBridsServerData(CallBack<> callBack);
  void SendNewBridsServerData();
  void SendNewBridsServerData(int /*guideID*/, int /*guideIndex*/) {}
  // Opens the picture-guide screen when there is a UI.
  void SceneLoaded();

 private:
  bool RecordLoaded();
  std::string recordAccount_;  // whose record CurNewBirdServiceData is
};

}  // namespace varel::game
