/*
 * Fills one gift row from a Resource and keeps a chosen count in step with its text field and its
 * plus and minus buttons. OnCreated finds the parts by child path and hooks up the listeners; a
 * part that is not found stays null, and later methods test for that. Data stores the item and
 * Refresh draws it, setting the count back to 1. Typing and the buttons both end in ShowNum or
 * SyncCountButtons, which write without raising the field's change event again.
 */
#include "game/story/list_one_item_ui.h"

#include <charconv>
#include <cstdint>

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/table_name.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {
namespace {

template <class T>
T* Part(engine::Transform* root, const char* path) {
  engine::Transform* t = root->Find(path);
  return t ? t->GetComponent<T>() : nullptr;
}

// The number a count text starts with; -1 when it has none.
int ParseCount(const std::string& text) {
  // std::from_chars takes no leading plus, so it is stepped over first. "+12" gives 12, "3x" gives
  // 3, and "" or "x" gives -1.
  int value = 0;
  const char* begin = text.data();
  if (!text.empty() && text[0] == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
  // A number too large for int becomes INT32_MAX rather than -1, so InputNum caps it at the owned
  // amount instead of treating it as unreadable and showing 1.
  if (ec == std::errc::result_out_of_range) return text[0] == '-' ? 0 : INT32_MAX;
  return ec == std::errc() && end != begin ? value : -1;
}

}  // namespace

void ListOneItemUI::OnCreated() {
  engine::Transform* root = transform();
  head = Part<engine::Image>(root, "Icon/Head");
  title = Part<engine::Text>(root, "Title");
  des = Part<engine::Text>(root, "Des");
  toggle = Part<engine::Toggle>(root, "Toggle");
  select = Part<engine::Toggle>(root, "Select");
  quality = Part<engine::Image>(root, "Icon/quality");
  if (engine::Transform* cell = root->Find("Icon/UIItem")) {
    item = cell->GetComponent<ui::UIGameItem>();
    if (!item) item = cell->gameObject()->AddComponent<ui::UIGameItem>();
  }
  if (engine::Transform* t = root->Find("Gou")) gou = t->gameObject();
  if (engine::Transform* t = root->Find("SelectNum")) selectNum = t->gameObject();
  inputField = Part<engine::InputField>(root, "SelectNum/InputField");
  // The listeners capture this Ref and test it at each call, because an event may still fire after
  // the row is gone.
  engine::Ref<ListOneItemUI> self = this;
  if (toggle)
    toggle->onValueChanged.AddListener(engine::Delegate<bool>([self](bool on) {
      if (!self) return;
      self->ClickToggle(on);
      // The story window keeps the gift chosen last.
      if (auto* window = self->GetComponentInParent<GameStoryWindow>(true)) window->ClickGiftToggle(self->toggle.get());
    }));
  if (inputField)
    inputField->onValueChanged.AddListener(engine::Delegate<std::string>([self](std::string value) {
      if (self) self->InputNum(value);
    }));
  add_ = Part<engine::Button>(root, "SelectNum/Add");
  reduce_ = Part<engine::Button>(root, "SelectNum/Reduce");
  if (add_)
    add_->onClick.AddListener(engine::Delegate<>([self] {
      if (self) self->ClickAddBtn();
    }));
  if (reduce_)
    reduce_->onClick.AddListener(engine::Delegate<>([self] {
      if (self) self->ClickReduceBtn();
    }));
}

// A null value replaces the stored item but leaves the row's texts, frame and count as they were,
// since Refresh returns early.
void ListOneItemUI::Data(std::shared_ptr<Resource> value) {
  data_ = std::move(value);
  Refresh();
}

void ListOneItemUI::Refresh() {
  if (!data_) return;
  gameObject()->name(std::to_string(data_->id));
  if (item)
    item->WithItemID(data_->id, ResourceType::TOOL)
        ->WithoutName()
        ->WithAmount(data_->Amount)
        ->WithCircleBg()
        ->WithRoundRectMask();
  if (title) title->text(ReplaceTableName(data_->Name()));
  if (des) des->text(ReplaceTableName(data_->Description()));
  const int q = data_->Quality();
  // Quality counts from 1 and the list from 0: with five sprites, quality 5 uses sprites[4], while
  // 0 or 6 hides the frame.
  const bool framed = q >= 1 && q <= static_cast<int>(sprites.size());
  if (quality) {
    quality->gameObject()->SetActive(framed);
    if (framed) {
      quality->sprite(sprites[q - 1].get());
      quality->SetNativeSize();
    }
  }
  curSelectNum_ = 1;
  ShowNum(1);
}

bool ListOneItemUI::IsSelect() const { return toggle && toggle->isOn(); }

void ListOneItemUI::SetToogelGroup(engine::Transform* toogleGroup) {
  if (!toogleGroup || !toggle) return;
  // The first row given this parent creates the group and later rows find it, so they share one
  // exclusive choice. A group that already exists keeps its own switch-off setting.
  auto* group = toogleGroup->GetComponent<engine::ToggleGroup>();
  if (!group) {
    group = toogleGroup->gameObject()->AddComponent<engine::ToggleGroup>();
    group->allowSwitchOff(true);  // no gift is chosen until the player picks one
  }
  toggle->group(group);
}

void ListOneItemUI::ClickToggle(bool isSelect) { UpdateSelect(isSelect); }

void ListOneItemUI::UpdateSelect(bool isSelect) {
  if (select) select->SetIsOnWithoutNotify(isSelect);
  if (gou) gou->SetActive(isSelect);
  if (selectNum) selectNum->SetActive(isSelect);
}

void ListOneItemUI::ClickAddBtn() {
  // Counting starts from what the field shows, so an emptied field reads as 1 and a tap then shows
  // 2 when at least two are owned.
  curSelectNum_ = FieldNum();
  if (data_ && curSelectNum_ < data_->Amount) {
    ++curSelectNum_;
    ShowNum(curSelectNum_);
  }
}

void ListOneItemUI::ClickReduceBtn() {
  if (curSelectNum_ >= 2) {
    --curSelectNum_;
    ShowNum(curSelectNum_);
  }
}

void ListOneItemUI::InputNum(const std::string& value) {
  if (value.empty()) return;
  const int amount = data_ ? data_->Amount : 1;
  const int n = ParseCount(value);
  // An unreadable count counts as 1, as does anything below it; the owned amount caps it.
  const int count = n > amount ? amount : (n < 1 ? 1 : n);
  // The texts are compared, not the numbers, so "03" is rewritten as "3" as well as 9 being cut to
  // 5 when five are owned. When the text already matches, only the buttons need updating and the
  // field is left alone while the player types.
  if (std::to_string(count) != value)
    ShowNum(count);
  else
    SyncCountButtons(count);
  curSelectNum_ = count;
}

void ListOneItemUI::ShowNum(int value) {
  if (inputField) inputField->SetTextWithoutNotify(std::to_string(value));
  SyncCountButtons(value);
}

void ListOneItemUI::SyncCountButtons(int value) {
  // With five owned, a count of 5 turns add off and leaves reduce on; without an item add stays
  // off.
  if (add_) add_->interactable(data_ && value < data_->Amount);
  if (reduce_) reduce_->interactable(value > 1);
}

int ListOneItemUI::FieldNum() const {
  const int n = inputField ? ParseCount(inputField->text()) : -1;
  return n < 1 ? 1 : n;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ListOneItemUI, engine::Component) {
  using L = varel::game::ListOneItemUI;
  t.Field("sprites", &L::sprites);
  t.Method("ClickAddBtn", &L::ClickAddBtn);
  t.Method("ClickReduceBtn", &L::ClickReduceBtn);
}
