/*
 * Finds its dots and arrows by path at creation, then keeps them in step with the page count and
 * index. Setting the count runs Init, which returns to page 0, makes the dots still needed and
 * refreshes the display. A click moves the index, refreshes and then reports through pageDirect.
 * OnCreated has to run before a count is set, since without the template no dots are made.
 */
#include "ui/widgets/change_page.h"

#include <algorithm>

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"

namespace varel::game {
namespace {

// Gives null when the path leads nowhere or the object there has no button; Show accepts that
// null.
engine::Button* ButtonAt(engine::Transform* root, const char* path) {
  engine::Transform* t = root->Find(path);
  return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
}

void Show(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

}  // namespace

void ChangePage::OnCreated() {
  dotPrefab = transform()->Find("Scroll View_Dot/Scroll View_Dot/Viewport/Dot");
  dotRoot = transform()->Find("Scroll View_Dot/Scroll View_Dot/Viewport/Content");
  leftBtn = ButtonAt(transform(), "LeftBtn");
  rightBtn = ButtonAt(transform(), "RightBtn");
  if (engine::Button* left = leftBtn.get()) left->onClick.AddListener(ENGINE_BIND(this, ChangePage::ClickLeftBtn));
  if (engine::Button* right = rightBtn.get())
    right->onClick.AddListener(ENGINE_BIND(this, ChangePage::ClickRightBtn));
}

void ChangePage::pageCount(int count) {
  pageCountTemp = count;
  Init();
}

void ChangePage::Init() {
  pageIndex_ = 0;
  engine::Transform* prefab = dotPrefab.get();
  // Only the shortfall is made: going from 3 pages to 5 adds two dots, and going down to 2 adds
  // none and hides three in the loop below.
  for (int i = static_cast<int>(dots.size()); i < pageCountTemp && prefab; ++i) {
    engine::GameObject* dot = engine::Instantiate(prefab->gameObject(), dotRoot.get(), true);
    dot->transform()->localScale({1, 1, 1});
    dot->SetActive(true);
    dots.emplace_back(dot->transform());
  }
  for (int i = 0; i < static_cast<int>(dots.size()); ++i) Show(dots[i].get(), i < pageCountTemp);
  RefreshPageStage();
}

void ChangePage::RefreshPageStage() {
  // An arrow shows only when there is a page on its side: of three pages, index 0 has the right
  // arrow, index 1 both and index 2 the left.
  Show(leftBtn.get(), pageIndex_ >= 1 && pageCountTemp > 1);
  Show(rightBtn.get(), pageIndex_ < pageCountTemp - 1 && pageCountTemp > 1);
  for (int i = 0; i < static_cast<int>(dots.size()); ++i) {
    engine::Transform* dot = dots[i].get();
    if (!dot) continue;
    if (engine::Transform* full = dot->Find("DotFull")) full->gameObject()->SetActive(i == pageIndex_);
  }
}

void ChangePage::RefreshPageStage(int index) {
  // The inner max keeps the upper bound at 0 when there are no pages, as std::clamp needs a low
  // bound no greater than the high one.
  pageIndex_ = std::clamp(index, 0, std::max(pageCountTemp - 1, 0));
  RefreshPageStage();
}

void ChangePage::ClickLeftBtn() {
  if (pageIndex_ > 0) --pageIndex_;
  RefreshPageStage();
  // Called last, so a listener that reads pageIndex() gets the page already moved to.
  if (pageDirect) pageDirect(-1);
}

void ChangePage::ClickRightBtn() {
  if (pageIndex_ < pageCountTemp - 1) ++pageIndex_;
  RefreshPageStage();
  if (pageDirect) pageDirect(1);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ChangePage, engine::Component) {
  using varel::game::ChangePage;
  t.Method("Init", &ChangePage::Init);
  t.Method("ClickLeftBtn", &ChangePage::ClickLeftBtn);
  t.Method("ClickRightBtn", &ChangePage::ClickRightBtn);
}
