/*
 * Shows the chosen option in a caption and opens a list of options on click or submit. Show copies
 * the template, clones its item once per option, sizes the content to fit and puts a full-canvas
 * blocker behind the list. Choosing an item goes through OnSelectItem, which sets the value and
 * hides the list; a press on the blocker just hides it. list_, blocker_ and items_ exist only
 * while the list is open and are cleared together by DestroyList.
 */
#include "engine/ui/controls/dropdown.h"

#include <optional>

#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// The blocker uses one less, 29999, so it sits directly under the list and over canvases of lower
// order.
constexpr int kListSortingOrder = 30000;

// "a/b" from `root` down to `t`; nullopt when `t` is not below `root` ("" for root itself).
std::optional<std::string> RelativePath(const Transform* root, const Transform* t) {
  // Built from the bottom up by putting each parent's name in front: Item, then Content/Item, then
  // Viewport/Content/Item. Running out of parents before meeting root gives nullopt.
  std::string path;
  for (; t && t != root; t = t->parent()) path = path.empty() ? t->name() : t->name() + "/" + path;
  if (t != root) return std::nullopt;
  return path;
}

Transform* FindRelative(Transform* root, const std::optional<std::string>& path) {
  if (!path) return nullptr;
  return path->empty() ? root : root->Find(*path);
}

template <class C>
C* ComponentAt(Transform* root, const std::optional<std::string>& path) {
  Transform* t = FindRelative(root, path);
  return t ? t->gameObject()->GetComponent<C>() : nullptr;
}

// Makes the object draw and take pointers above its canvas, at `order`.
void OverrideSorting(GameObject* go, int order) {
  Canvas* c = go->GetComponent<Canvas>();
  if (!c) c = go->AddComponent<Canvas>();
  c->overrideSorting(true);
  c->sortingOrder(order);
  if (!go->GetComponent<GraphicRaycaster>()) go->AddComponent<GraphicRaycaster>();
}

}  // namespace

RectTransform* Dropdown::templateRect() const { return template_.get(); }
void Dropdown::templateRect(RectTransform* rt) { template_ = rt; }
Text* Dropdown::captionText() const { return captionText_.get(); }
void Dropdown::captionText(Text* t) {
  captionText_ = t;
  RefreshShownValue();
}
Image* Dropdown::captionImage() const { return captionImage_.get(); }
void Dropdown::captionImage(Image* i) {
  captionImage_ = i;
  RefreshShownValue();
}
Text* Dropdown::itemText() const { return itemText_.get(); }
void Dropdown::itemText(Text* t) { itemText_ = t; }
Image* Dropdown::itemImage() const { return itemImage_.get(); }
void Dropdown::itemImage(Image* i) { itemImage_ = i; }

// Clamps to the options: with three of them, 7 becomes 2 and -1 becomes 0. With no options, or an
// unchanged result, nothing happens, not even a caption refresh. value_ is stored before the event
// so that listeners read the new one.
void Dropdown::Set(int v, bool sendCallback) {
  if (options.empty()) return;
  int next = mathf::Clamp(v, 0, static_cast<int>(options.size()) - 1);
  if (next == value_) return;
  value_ = next;
  RefreshShownValue();
  if (sendCallback) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, {}});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

// If value_ lies outside the options, a default OptionData is shown, which disables the caption
// image. This covers an empty list and direct edits to options.
void Dropdown::RefreshShownValue() {
  OptionData shown;
  if (value_ >= 0 && value_ < static_cast<int>(options.size())) shown = options[static_cast<size_t>(value_)];
  if (Text* t = captionText_.get()) t->text(shown.text);
  if (Image* img = captionImage_.get()) {
    img->sprite(shown.image.get());
    img->enabled(shown.image.get() != nullptr);
  }
}

void Dropdown::Show() {
  if (!IsActive() || !IsInteractable() || list_) return;
  RectTransform* tmpl = template_.get();
  if (!tmpl) {
    console::Error("Dropdown '" + name() + "': no template to show the list from");
    return;
  }
  Toggle* itemToggle = tmpl->gameObject()->GetComponentInChildren<Toggle>(true);
  // The item must lie below the template root, because its clones are added to the item's parent,
  // which has to be inside the copied list.
  if (!itemToggle || itemToggle->gameObject() == tmpl->gameObject()) {
    console::Error("Dropdown '" + name() + "': the template has no item with a Toggle below it");
    return;
  }
  auto itemPath = RelativePath(tmpl, itemToggle->transform());
  // itemText_ and itemImage_ point into the template, not into the copies, so their place is kept
  // as a path from the item and looked up again in each clone. Outside the item, the path is
  // nullopt and that part is skipped.
  auto textPath = itemText_ ? RelativePath(itemToggle->transform(), itemText_->transform()) : std::nullopt;
  auto imagePath = itemImage_ ? RelativePath(itemToggle->transform(), itemImage_->transform()) : std::nullopt;

  GameObject* list = Instantiate(tmpl->gameObject(), transform(), false);
  list->name("Dropdown List");
  list_ = list;
  OverrideSorting(list, kListSortingOrder);
  list->SetActive(true);

  Transform* itemTemplate = FindRelative(list->transform(), itemPath);
  if (!itemTemplate) {
    console::Error("Dropdown '" + name() + "': the copied list has lost its item");
    DestroyList(true);
    return;
  }
  itemTemplate->gameObject()->SetActive(true);
  auto* itemRect = dynamic_cast<RectTransform*>(itemTemplate);
  auto* content = dynamic_cast<RectTransform*>(itemTemplate->parent());

  // Where the item sits in the content: the padding below and above it.
  Rect contentRect = content ? RectTransformUtil::GetRect(content) : Rect{};
  Rect itemLocal = itemRect ? RectTransformUtil::GetRect(itemRect) : Rect{};
  Vector2 itemPos = itemRect && content ? RectTransformUtil::AnchorReference(itemRect, contentRect) + itemRect->anchoredPosition()
                                        : Vector2::zero();
  // Padding between item and content edges. Content 28 high with a 20 high item centred in it
  // gives offsetMin.y 4 and offsetMax.y -4.
  Vector2 offsetMin = itemLocal.min() - contentRect.min() + itemPos;
  Vector2 offsetMax = itemLocal.max() - contentRect.max() + itemPos;
  float itemHeight = itemLocal.height;

  items_.clear();
  Ref<Dropdown> self(this);
  for (size_t i = 0; i < options.size(); ++i) {
    const OptionData& option = options[i];
    GameObject* itemGo = Instantiate(itemTemplate->gameObject(), itemTemplate->parent(), false);
    itemGo->name("Item " + std::to_string(i) + ": " + option.text);
    itemGo->SetActive(true);
    if (Text* t = ComponentAt<Text>(itemGo->transform(), textPath)) t->text(option.text);
    if (Image* img = ComponentAt<Image>(itemGo->transform(), imagePath)) {
      img->sprite(option.image.get());
      img->enabled(option.image.get() != nullptr);
    }
    Toggle* toggle = itemGo->GetComponent<Toggle>();
    // Marked before the listener is added and without notifying, so showing the current choice
    // does not count as choosing it.
    toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
    Ref<Toggle> toggleRef(toggle);
    toggle->onValueChanged.AddListener([self, toggleRef](bool) {
      if (self && toggleRef) self->OnSelectItem(toggleRef.get());
    });
    items_.emplace_back(toggle);
  }
  itemTemplate->gameObject()->SetActive(false);

  // Content as tall as the items (and the template's padding), items stacked from its top, and the list
  // no taller than its content.
  if (content && itemRect) {
    Vector2 size = content->sizeDelta();
    // With the padding above and three options: 20 * 3 + 4 + 4 = 68.
    size.y = itemHeight * static_cast<float>(options.size()) + offsetMin.y - offsetMax.y;
    content->sizeDelta(size);
    size_t n = items_.size();
    for (size_t i = 0; i < n; ++i) {
      RectTransform* rt = items_[i]->gameObject()->rectTransform();
      rt->anchorMin({rt->anchorMin().x, 0});
      rt->anchorMax({rt->anchorMax().x, 0});
      // Anchors are at the content's bottom, so the first option gets the largest offset. In the
      // same example with pivot 0.5, item 0 is at 4 + 40 + 10 = 54 and spans 44 to 64, leaving 4
      // above it.
      rt->anchoredPosition({rt->anchoredPosition().x,
                            offsetMin.y + itemHeight * static_cast<float>(n - 1 - i) + itemHeight * rt->pivot().y});
      rt->sizeDelta({rt->sizeDelta().x, itemHeight});
    }
    auto* listRect = list->rectTransform();
    // A list 150 high over content of 68 shrinks by 82; one shorter than its content keeps its
    // height.
    float extra = RectTransformUtil::GetRect(listRect).height - RectTransformUtil::GetRect(content).height;
    if (extra > 0) listRect->sizeDelta(listRect->sizeDelta() - Vector2(0, extra));
  }

  // Presses anywhere else close the list.
  if (Canvas* root = RootCanvasOf(gameObject())) {
    GameObject* blocker = GameObject::Create("Blocker", true);
    blocker->transform()->SetParent(root->transform(), false);
    RectTransform* brt = blocker->rectTransform();
    brt->anchorMin(Vector2::zero());
    brt->anchorMax(Vector2::one());
    brt->sizeDelta(Vector2::zero());
    brt->anchoredPosition(Vector2::zero());
    OverrideSorting(blocker, kListSortingOrder - 1);
    blocker->AddComponent<Image>()->color(Color::clear());
    auto* button = blocker->AddComponent<Button>();
    button->onClick.AddListener([self] {
      if (self) self->Hide();
    });
    blocker_ = blocker;
  }
}

void Dropdown::Hide() {
  DestroyList(false);
  if (IsActive()) Select();
}

// The references are reset at once even when destruction is deferred, so Show can open a new list
// straight away. Null references are skipped, which makes repeated calls harmless.
void Dropdown::DestroyList(bool immediate) {
  for (Ref<GameObject>* r : {&list_, &blocker_}) {
    if (GameObject* go = r->get()) {
      if (immediate) Object::DestroyImmediate(go);
      else Object::Destroy(go);
    }
    r->reset();
  }
  items_.clear();
}

void Dropdown::OnSelectItem(Toggle* toggle) {
  // Clicking the item already chosen switches its toggle off; it is switched back on, and the
  // click still closes the list.
  if (!toggle->isOn()) toggle->SetIsOnWithoutNotify(true);
  int index = -1;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == toggle) index = static_cast<int>(i);
  if (index < 0) return;
  Ref<Dropdown> self(this);
  value(index);
  // Listeners run by value() may destroy this dropdown, so it is checked again before Hide.
  if (self) Hide();
}

void Dropdown::OnPointerClick(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnDisabled() {
  // Deferred: this runs inside a deactivation pass over the hierarchy.
  DestroyList(false);
  // DestroyList is used above instead of Hide, which could also call Select.
  Selectable::OnDisabled();
}

}  // namespace engine
