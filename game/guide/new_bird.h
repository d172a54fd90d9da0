#pragma once
// Picture guides: one-time explanations of a few pages of images. Their contents ship as one data asset;
// which pages an account has seen lives only in that account's local data.
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/reflect.h"

namespace varel::game {

enum class GuideShowType : int { ThreeDays = 0 };
enum class GuideShowState : int { Ready = 0, Proceess = 1, End = 2 };

struct NewBirdGuide {
  int index = 0;  // the page's number in its guide: what the seen record holds
  GuideShowType type = GuideShowType::ThreeDays;
  std::vector<float> showRect;         // x, y, width, height; carried only
  std::vector<std::string> showImage;  // sprite paths, shown in order
  GuideShowState State = GuideShowState::Ready;  // run time only
};

struct NewBirdWholeGuide {
  int guideID = 0;
  std::vector<NewBirdGuide> wholeGuide;
};

class NewBirdInfomation : public engine::Reflected {
 public:
  static constexpr const char* path = "ScriptableObjects/NewBirdInfomation";
  std::vector<NewBirdWholeGuide> infos;

  // The first guide with the id, from the asset loaded once (so page states set on it are the ones the
  // screen reads); none when the asset or the guide is missing.
  static NewBirdWholeGuide* GetInformation(int id);
};

struct NewBirdWholeGuideServerData {
  int guideID = 0;
  std::vector<int> ids;  // seen page numbers, no duplicates, in the order added
  bool ContainsID(int id) const;
  void AddID(int id);
};

struct NewBirdServiceData {
  std::vector<NewBirdWholeGuideServerData> datas;
  NewBirdWholeGuideServerData* GetNewBirdWholeGuideServerData(int guideID);
  void Add(const NewBirdWholeGuideServerData* data);
  void Remove(int guideID);
};

}  // namespace varel::game
