#pragma once
// One gift of a date's gift list: the item, its texts and quality frame, the selection toggles and the count
// to give, kept between 1 and the amount owned.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Button;
class Image;
class InputField;
class Sprite;
class Text;
class Toggle;
}  // namespace engine

namespace varel::game {

class Resource;
namespace ui {
class UIGameItem;
}

class ListOneItemUI : public engine::Component {
  ENGINE_REFLECT(ListOneItemUI)

 public:
  // Quality frame pictures, index = quality - 1.
  std::vector<engine::Ref<engine::Sprite>> sprites;

  engine::Ref<engine::Image> head, quality;
  engine::Ref<engine::Text> title, des;
  engine::Ref<engine::Toggle> toggle, select;
  engine::Ref<ui::UIGameItem> item;
  engine::Ref<engine::GameObject> gou, selectNum;
  engine::Ref<engine::InputField> inputField;

  const std::shared_ptr<Resource>& Data() const { return data_; }
  void Data(std::shared_ptr<Resource> value);
  void Refresh();
  bool IsSelect() const;
  int curSelectNum() const { return curSelectNum_; }
  void curSelectNum(int value) { curSelectNum_ = value; }
  void SetToogelGroup(engine::Transform* toogleGroup);
  void ClickToggle(bool isSelect);
  void UpdateSelect(bool isSelect);
  void ClickAddBtn();
  void ClickReduceBtn();
  void InputNum(const std::string& value);

 protected:
  void OnCreated() override;

 private:
  void ShowNum(int value);
  // Add and reduce take a tap only while the count can go that way.
  void SyncCountButtons(int value);
  engine::Ref<engine::Button> add_, reduce_;
  // The count field's number; 1 when it reads as none.
  int FieldNum() const;
  std::shared_ptr<Resource> data_;
  int curSelectNum_ = 1;
};

}  // namespace varel::game
