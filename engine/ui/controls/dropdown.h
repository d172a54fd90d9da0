#pragma once
// A dropdown: a list of options (text and image), the chosen one shown in its caption. Showing the list
// copies the template child into a child "Dropdown List" (Viewport/Content holds one copy of the template's
// item toggle per option) drawn above everything, with a full-screen blocker under it that closes the list
// when pressed; choosing an item sets the value and closes it. Hiding destroys the list.
#include <string>
#include <vector>

#include "engine/ui/controls/selectable.h"
#include "engine/ui/events/ui_event.h"

namespace engine {

class Image;
class RectTransform;
class Sprite;
class Text;
class Toggle;

using DropdownEvent = UiEvent<int>;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
 public:
  struct OptionData {
    std::string text;
    Ref<Sprite> image;
  };

  DropdownEvent onValueChanged;
  std::vector<OptionData> options;

  // Clamped to the options; setting it raises onValueChanged when it changes (not with no options).
  int value() const { return value_; }
  void value(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }

  void AddOptions(const std::vector<OptionData>& more);
  void AddOptions(const std::vector<std::string>& texts);
  // Options go, and the value goes back to 0.
  void ClearOptions();
  // The caption shows the current option.
  void RefreshShownValue();

  // The inactive child the list is copied from; it must hold a Toggle (the item).
  RectTransform* templateRect() const;
  void templateRect(RectTransform* rt);
  Text* captionText() const;
  void captionText(Text* t);
  Image* captionImage() const;
  void captionImage(Image* i);
  // Inside the template's item: where each option's text and image go.
  Text* itemText() const;
  void itemText(Text* t);
  Image* itemImage() const;
  void itemImage(Image* i);

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }
  GameObject* listObject() const { return list_.get(); }

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit(BaseEventData& data) override;
  void OnCancel(BaseEventData& data) override;
  void OnDisabled() override;

 private:
  void Set(int v, bool sendCallback);
  void OnSelectItem(Toggle* toggle);
  void DestroyList(bool immediate);

  int value_ = 0;
  Ref<RectTransform> template_;
  Ref<Text> captionText_;
  Ref<Image> captionImage_;
  Ref<Text> itemText_;
  Ref<Image> itemImage_;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
  std::vector<Ref<Toggle>> items_;
};

}  // namespace engine
