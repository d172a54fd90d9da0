#pragma once
// The fish manual's parts: a tab per fishing space (and one for every fish), the fish grid, and a fish
// button greyed until the fish was caught. They talk only through "FISHING_MANAUL_FISHSPACETAG_BTN_CLICKED"
// and "FISHING_MANAUL_FISH_BTN_CLICKED"; the fishing screen shows the chosen fish.
#include <string>
#include <vector>

#include "game/fishing/fishing_panels.h"

namespace engine {
class Material;
}

namespace varel::game {

class FishingSpaceTagBtn : public FishingPart {
 public:
  engine::Ref<engine::Text> BtnName, HighlightBtnName;
  engine::Ref<engine::Image> Icon, Highlight;
  engine::Ref<engine::Sprite> HightIcon, NormalIcon;
  int _SpaceID = 0;

  void InitSpaceBtn(int spaceid);
  void OnFishingSpaceBtnClick();
  void SetToNormal();
  void SetToHightlight();

 protected:
  void Bind() override;
};

class FishBtn : public FishingPart {
 public:
  engine::Ref<engine::Image> FishImage, qualityImage;
  engine::Ref<engine::Material> grayScale;
  engine::Ref<engine::GameObject> ItemSelected;
  engine::Ref<engine::Image> Crown;
  engine::Ref<engine::CanvasGroup> InactiveFadeGroup;
  std::vector<engine::Ref<engine::Sprite>> QualitySP;
  int _fishID = 0;

  void InitFishBtn(int fishID);
  void SelectAtManual();
  void itemSelected();
  void itemUnselected();
  void LoadFishIcon();
  void LoadQuality();
  void CheckOwning();
  void CheckShowCrown();

 protected:
  void Bind() override;
};

class FishManualSpawnFishBtn : public FishingPart {
 public:
  engine::Ref<engine::GameObject> _btnPrefab;

  void SpawnFishBtn(int fishingspaceID);
  // Fish ids of a "fishId_weight|…" cell in the order written; parts not of two pieces, unreadable or 0
  // ids are skipped, repeats kept.
  static std::vector<int> ParseFishList(const std::string& fishlistString);
  void InstantiateFishBtn(const std::vector<int>& fishList);

 protected:
  void Bind() override;
};

}  // namespace varel::game
