#pragma once
// The decomposition screen's working part: the choice of spare copies per outfit (one copy of each always
// stays), its totals, gold cost and material yield, the quick choice by rarity, the request and its result
// window, and the count picker. Counts, costs and yields are summed in 64 bits and shown saturated.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/loop/routine.h"
#include "engine/object/game_object.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class InputField;
class Material;
class RawImage;
class RectTransform;
class Slider;
class Sprite;
class Text;
}  // namespace engine

class UIScaleEffect;
class UICanveGroupEffect;

namespace varel::game {

class CollectionClothingTips;
class EquipItem;
class SpawnObtainMaterial;

class DecomposeController : public SingleMonoBehaviour<DecomposeController> {
 public:
  static constexpr float outtime1 = 0.25f, outtime2 = 0.01f;

  // Outfit id -> copies chosen; entries of 0 stay and are never sent.
  engine::OrderedMap<int, int> ItemSelectedToDecompose;
  int selected = 0, maxCount = 0, maxRCount = 0, maxSRCount = 0, cost = 0;
  engine::OrderedMap<int, int> DecomposeResult;
  bool selectR = false, selectSR = false;
  bool updating = false;

  engine::Ref<engine::Text> selectedText, costText;
  engine::Ref<engine::Button> ConfirmBtn;
  engine::Ref<engine::Material> grayScale;
  // The outfit list; told "SpawnBtn" (part) and "RefreshList" (it lives above the workshop).
  engine::Ref<engine::GameObject> _decomposeSpawnItemBtn;
  // The part-1 tab; told "OnClickSPChange" after a quick choice.
  engine::Ref<engine::GameObject> hairBtn;
  engine::Ref<SpawnObtainMaterial> _spawnObtainMaterial, _GotPanelSpawnObtainMaterial;
  engine::Ref<engine::CanvasGroup> DecomposeSuccess;
  engine::Ref<engine::RectTransform> DecomposeSuccessWindow;
  engine::Ref<engine::GameObject> qualityPopUpPanel;
  engine::Ref<engine::CanvasGroup> qualityBlackBg;
  engine::Ref<engine::RectTransform> qualityWindow;
  engine::Ref<engine::Text> SRCountText, RCountText;
  engine::Ref<engine::GameObject> SRSelectgouzi, RSelectgouzi;

  void UpdateTotalSelected();
  void ClearUpSelectedItem() { ItemSelectedToDecompose.Clear(); }
  void SetDecomposeBtnActive(bool on);
  void InitMaxDecomposeCount();
  void UpdateCost();
  void CalculateDecomposeResult(SpawnObtainMaterial* into);
  void ShowSelectQualityWindow();
  void SRselectClick();
  void RselectClick();
  void SelectPanelClose();
  void SelectAll();
  void OnDecomposeBtnClicked();
  void DecomposeSuccessResult();
  void DecomposeErrorResult();
  void CloseSuccessPanel();
  void wantUpdateDisplay(std::shared_ptr<EquipItem> oldRecord, std::shared_ptr<EquipItem> newRecord);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Routine DelayedRefresh();
  void ShowGroup(engine::CanvasGroup* group, bool on);
};

// The count picker of one outfit: 0 to its copies − 1, as the inventory holds them at each change.
class DecomposePopUpWindowControl : public engine::Component {
 public:
  engine::Ref<engine::Image> QualitySP;
  engine::Ref<engine::RawImage> IconImage;
  engine::Ref<engine::Text> ItemName, ItemDescription;
  engine::Ref<engine::InputField> ItemSelectedNum;
  engine::Ref<engine::Slider> SelectedSlider;
  engine::Ref<engine::Button> MinusBtn, PlusBtn;
  // By quality value.
  std::vector<engine::Ref<engine::Sprite>> ItemQualitySPList;
  engine::Ref<::UIScaleEffect> my_UIScaleEffect;
  engine::Ref<::UICanveGroupEffect> BGCanvasGroupEffect;
  engine::Ref<CollectionClothingTips> m_collectionClothingTips;

  std::shared_ptr<EquipItem> _equipItem;
  // The list button that opened it; told "SetDecomposeNum" on confirm.
  engine::Ref<engine::GameObject> _itemBtn;
  int currentNum = 1;
  int _max = 30;

  template <class Btn>
  void ShowPanelAndInit(const std::shared_ptr<EquipItem>& piece, int currentSelectedNum, Btn* btn) {
    Open(piece, currentSelectedNum, btn ? btn->gameObject() : nullptr);
  }
  void Open(const std::shared_ptr<EquipItem>& piece, int currentSelectedNum, engine::GameObject* btn);
  void Init();
  void ShowPanel();
  void HidePanel();
  void OnPlusBtnClicked();
  void OnMinusBtnClicked();
  void OnInputFiledValueChanged(std::string text);
  void OnValueChanged(float value);
  void OnConfirmBtnClicked();

  // Template events carry no value: the typed text and the slider reach the picker from code.
  void OnFirstFrame() override;

 private:
  // The outfit's record as the inventory holds it now, and its spare copies as the limit.
  void ReadHeld();
  void Show(int count);
  // Minus and plus can be pressed only where they change the count.
  void UpdateButtons();
};

}  // namespace varel::game
