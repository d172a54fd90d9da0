#pragma once
// The count selector: an owned item with a slider and plus and minus buttons; confirm hands the chosen count
// to the caller. Shown at once by the popup view; nothing reports its end to the queue.
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/object/game_object.h"

namespace engine {
class Button;
class Image;
class RawImage;
class Slider;
class Sprite;
class Text;
}  // namespace engine
class UIScaleEffect;
class UICanveGroupEffect;

namespace varel::game {

struct ItemModel;

class MultiItemsSelectControl : public engine::Component {
  ENGINE_REFLECT(MultiItemsSelectControl)

 public:
  // From the template.
  engine::Ref<engine::Image> QualitySP;
  engine::Ref<engine::RawImage> IconImage;
  engine::Ref<engine::Text> TitleText, ItemName, ItemDescription, ItemSelectedNum, ItemAmountText, ItemTagText;
  engine::Ref<engine::Slider> SelectedSlider;
  engine::Ref<engine::Button> MinusBtn, PlusBtn;
  std::vector<engine::Ref<engine::Sprite>> ItemQualitySPList;
  engine::Ref<UIScaleEffect> my_UIScaleEffect;
  engine::Ref<UICanveGroupEffect> BGCanvasGroupEffect;

  std::shared_ptr<ItemModel> itemModel;
  int currentNum = 1;
  int _max = 30;
  CallBack<int> m_successAction;
  CallBack<> m_cancelAction;

  // Only items (element type 1) are shown; any other type, or an item without a row, shows nothing.
  void ShowAndInitPanel(const std::string& titleText, int gameElementType, int itemID, int maxCanSelect,
                        int minCanSelect, CallBack<int> successCallback, CallBack<> cancelCallback);
  void OnPlusBtnClicked();
  void OnMinusBtnClicked();
  void OnValueChanged();
  void OnConfirmBtnClicked();
  void OnBlackBgClickHidePanel();
  void ShowPanel();
  void HidePanel();
  void InitQualitySP();
  void loadItemIcon();
  void InitItemName();
  void InitItemDes();
  void InitCurrentSelectNum(int num);

 private:
  // The smallest count a confirm may hand: 1 whenever at least one can be chosen.
  int Lowest() const { return _max >= 1 ? 1 : 0; }
  // Minus and plus can be pressed only where they change the count.
  void UpdateButtons();
};

}  // namespace varel::game
