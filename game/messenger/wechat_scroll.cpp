/*
 * Shows a long chat through twenty reused row views. firstIndex is the model row at the window's
 * top and disToTop the height of the rows above it; the layout group's top padding stands in for
 * those rows, so the views sit where they would if every row had one. ScrollUp and ScrollDown
 * shift the window by one row and must change all three together. OnFrame decides when to shift
 * and also drives the pull for older chats. A row view lays out its bubble through a routine that
 * shows the typing indicator once per row model.
 */
#include "game/messenger/wechat_scroll.h"

#include <cmath>

#include "config/tables/text_tables.h"
#include "core/guide_signal.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "game/messenger/lookups.h"
#include "game/messenger/msg_detailed_model.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"

namespace varel::game {

using namespace messenger;
namespace {

engine::Text* TextIn(engine::GameObject* go) {
  return go ? go->GetComponentInChildren<engine::Text>(true) : nullptr;
}

// A missing table or row gives an empty string, and the indicator then shows dots alone.
std::string TypingText() {
  auto table = TextDB::gi();
  auto row = table ? table->GetDataById(2631) : nullptr;
  return row ? row->Text : std::string();
}

}  // namespace

// ---- Row view

engine::RectTransform* MsgDetailedItemRender::rect() { return gameObject()->rectTransform(); }

float MsgDetailedItemRender::pos() {
  engine::RectTransform* r = rect();
  return r ? r->anchoredPosition().y : 0;
}

void MsgDetailedItemRender::Height(float h) {
  if (engine::RectTransform* r = rect()) r->sizeDelta({width, h});
}

engine::RectTransform* MsgDetailedItemRender::Body() {
  engine::GameObject* body = Child(currentHolder.get(), "Msg");
  return body ? body->rectTransform() : nullptr;
}

void MsgDetailedItemRender::SetData(MsgRow row) {
  auto* group = gameObject()->GetComponent<engine::CanvasGroup>();
  // Views are reused, so a typing routine left from the previous row has to stop before the model
  // changes, or it would go on writing into the new row's bubble.
  if (typing_.running()) StopRoutine(typing_);
  if (!row) {
    model = nullptr;
    // The view is made transparent and flat but stays in its place among the siblings, so the
    // positions Item counts by do not shift.
    if (group) group->alpha(0);
    Height(0);
    return;
  }
  if (group) group->alpha(1);
  model = std::move(row);
  // The view may last have shown a row of another kind, so all four holders are hidden before one
  // is chosen.
  for (engine::GameObject* child : {queen.get(), master.get(), line.get(), date.get()}) Show(child, false);
  switch (model->type) {
    case MsgDetailedType::DATE:
      Show(date.get(), true);
      if (auto* text = TextIn(date.get())) text->text(model->msg);
      Height(model->widgetHeight);
      return;
    case MsgDetailedType::LINE:
      Show(line.get(), true);
      Height(model->widgetHeight);
      return;
    default:
      currentHolder = model->type == MsgDetailedType::QUEEN ? queen : master;
      Show(currentHolder.get(), true);
      SetHead();
      // A provisional height for the typing indicator; FinalLayout replaces it with the row's own
      // widgetHeight.
      Height(MsgDetailedItemModel::_sHeight);
      typing_ = StartRoutine(PlayTextAnimation());
  }
}

void MsgDetailedItemRender::SetHead() {
  engine::GameObject* head = Child(currentHolder.get(), "Head/Mask/Image");
  auto* image = head ? head->GetComponent<engine::Image>() : nullptr;
  if (image && model) image->sprite(SpriteLoader::LoadRoleAvatarSprite(model->roleId));
}

engine::Routine MsgDetailedItemRender::PlayTextAnimation() {
  // The mark is on the row model, not the view, and is set before the first wait. A bubble
  // scrolled away in mid-typing therefore comes back finished, in whichever view it lands.
  if (model && !model->animationPlayed) {
    model->animationPlayed = true;
    if (engine::RectTransform* body = Body()) body->sizeDelta({250, -20});
    Show(Child(currentHolder.get(), "Msg/Text"), true);
    Show(Child(currentHolder.get(), "Msg/ImgMsg"), false);
    engine::GameObject* label = Child(currentHolder.get(), "Msg/Text");
    auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
    const std::string base = TypingText();
    float timer = 0;
    int counter = 0;
    // Six passes of 0.2 seconds show 0, 1, 2, 3, 0 and 1 dots. The small margin in the end test
    // absorbs float rounding, which could otherwise leave the sum just under 1.2 and add a seventh
    // pass.
    do {
      timer += 0.2f;
      if (text) text->text(base + std::string(counter % 4, '.'));
      ++counter;
      co_await engine::WaitSeconds(0.2f);
    } while (timer < 1.2f - 1e-4f);
    // Reached only when the indicator has run to its end. A row shown again skips it, so the guide
    // hears of each row at most once.
    GuideAnimationFinished(3);
  }
  FinalLayout();
}

void MsgDetailedItemRender::FinalLayout() {
  if (!model || model->type == MsgDetailedType::DATE || model->type == MsgDetailedType::LINE) return;
  Height(model->widgetHeight);
  if (engine::RectTransform* body = Body()) body->sizeDelta({model->msgWidth, -20});
  // An empty message text is what marks a picture row.
  if (model->msg.empty())
    SetMsgImage();
  else
    SetMsgText();
}

void MsgDetailedItemRender::SetMsgText() {
  if (engine::RectTransform* body = Body()) body->sizeDelta({model->msgWidth, -20});
  engine::GameObject* label = Child(currentHolder.get(), "Msg/Text");
  Show(label, true);
  if (auto* text = label ? label->GetComponent<engine::Text>() : nullptr) text->text(model->msg);
  // The view may have shown a picture for an earlier row, so both children are set each time, here
  // and in SetMsgImage.
  Show(Child(currentHolder.get(), "Msg/ImgMsg"), false);
}

void MsgDetailedItemRender::SetMsgImage() {
  if (engine::RectTransform* body = Body()) body->sizeDelta({model->msgWidth, -20});
  Show(Child(currentHolder.get(), "Msg/Text"), false);
  engine::GameObject* picture = Child(currentHolder.get(), "Msg/ImgMsg");
  Show(picture, true);
  if (auto* image = picture ? picture->GetComponent<engine::Image>() : nullptr) image->sprite(model->msgImage);
}

// ---- Scroll

void WechatScroll::OnCreated() {
  ScrollRect::OnCreated();
  if (engine::Transform* t = transform()->Find("MoreMessage")) more = t->gameObject();
  if (engine::RectTransform* own = gameObject()->rectTransform()) rootHeight = engine::RectTransformUtil::GetRect(own).height;
  disToTop = 0;
  isDraging = false;
  BuildAllItems();
}

engine::VerticalLayoutGroup* WechatScroll::vgroup() const {
  engine::RectTransform* c = content();
  return c ? c->gameObject()->GetComponent<engine::VerticalLayoutGroup>() : nullptr;
}

void WechatScroll::BuildAllItems() {
  engine::RectTransform* c = content();
  // Existing children mean the pool is already there; adding to them would break the fixed count
  // that ScrollDown and RefreashFromBtm rely on.
  if (!c || c->childCount() > 0) return;
  if (!_itemRender) _itemRender = ResourceManager::LoadByResources<engine::GameObject>(renderPath);
  if (!_itemRender) {
    engine::console::Error(std::string("WechatScroll: no row template ") + renderPath);
    return;
  }
  for (int i = 0; i < itemCount; ++i) engine::Instantiate(_itemRender, c);
}

// The index is the current place among the siblings, not a model row. After ScrollUp has moved
// view 0 to the end, the former view 1 answers to 0.
MsgDetailedItemRender* WechatScroll::Item(int index) const {
  engine::RectTransform* c = content();
  if (!c || index < 0 || index >= c->childCount()) return nullptr;
  return c->GetChild(index)->gameObject()->GetComponent<MsgDetailedItemRender>();
}

int WechatScroll::displayCount() const { return model ? model->displayCount() : 0; }

float WechatScroll::RowHeight(int index) const {
  MsgRow row = model ? model->GetAItemModel(index) : nullptr;
  return row ? row->widgetHeight : 0;
}

// With twenty rows or fewer every row has a view, so OnFrame has no window to move.
bool WechatScroll::isFull() const { return displayCount() > itemCount; }

void WechatScroll::TopPadding(int top) {
  if (engine::VerticalLayoutGroup* group = vgroup()) {
    engine::RectOffset padding = group->padding();
    padding.top = top;
    group->padding(padding);
  }
}

void WechatScroll::SetItemData(int index, MsgRow row) {
  if (MsgDetailedItemRender* item = Item(index)) item->SetData(std::move(row));
}

void WechatScroll::ClearAll() {
  engine::RectTransform* c = content();
  for (int i = 0; c && i < c->childCount(); ++i) SetItemData(i, nullptr);
}

// Fills from the last view upward, so a short chat sits in the last views. With 5 rows, views 15
// to 19 show rows 0 to 4; for the other views the index is negative and the loop counts on the
// model answering with no row, which hides them.
void WechatScroll::RefreashFromBtm() {
  const int count = displayCount();
  float sum = 0;
  bool any = false;
  for (int n = 1; n <= itemCount; ++n) {
    const int index = count - n;
    MsgRow row = model ? model->GetAItemModel(index) : nullptr;
    if (row) {
      // The loop runs toward older rows, so the last value stored is the topmost row shown.
      firstIndex = index;
      sum += row->widgetHeight;
      any = true;
    }
    SetItemData(itemCount - n, row);
  }
  // What the window does not show lies above it. With a total height of 5000 and 3000 in the
  // window, disToTop is 2000. With no rows at all the old value stays.
  if (any) disToTop = (model ? model->totalHeight : 0) - sum;
}

void WechatScroll::SetToBtm() {
  // The content is as tall as all rows together, not just the pooled ones, so scroll positions
  // mean the same wherever the window is. It is sized first because the normalized position below
  // depends on that height.
  if (engine::RectTransform* c = content()) c->sizeDelta({0, model ? model->totalHeight : 0});
  TopPadding(static_cast<int>(std::nearbyint(disToTop)));  // half to even
  verticalNormalizedPosition(0);
  // Left-over inertia would carry the content away from the position just set.
  StopMovement();
}

void WechatScroll::ScrollToButtom() {
  RefreashFromBtm();
  SetToBtm();
  canLoadmore = EnableScrollHistory && model && model->HasMoreHistory();
}

bool WechatScroll::ScrollUp() {
  // No row lies below the window. With 25 rows the last shift is from firstIndex 4 to 5, after
  // which row 24 is in the last view.
  if (displayCount() <= firstIndex + itemCount) return false;
  engine::VerticalLayoutGroup* group = vgroup();
  // Read before firstIndex advances, because the row leaving at the top is the one measured. The
  // padding grows by what that row took up, so the remaining rows do not jump.
  const float height = RowHeight(firstIndex);
  if (group) TopPadding(group->padding().top + static_cast<int>(height));
  disToTop += height;
  if (MsgDetailedItemRender* first = Item(0)) {
    first->SetData(model->GetAItemModel(firstIndex + itemCount));
    first->transform()->SetAsLastSibling();
  }
  ++firstIndex;
  return true;
}

void WechatScroll::ScrollDown() {
  if (firstIndex <= 0) return;
  // Lowered first, unlike in ScrollUp: here the height needed is that of the row coming in above
  // the window.
  --firstIndex;
  const float height = RowHeight(firstIndex);
  engine::VerticalLayoutGroup* group = vgroup();
  if (group) TopPadding(group->padding().top - static_cast<int>(height));
  disToTop -= height;
  if (MsgDetailedItemRender* last = Item(itemCount - 1)) {
    last->transform()->SetAsFirstSibling();
    last->SetData(model->GetAItemModel(firstIndex));
  }
}

void WechatScroll::ScrollOneItemAtBtm() {
  // ScrollUp fails when no row lies below the window, as in a chat that still fits the pool; the
  // views are then refilled from the end. Otherwise the window advances by one row per call.
  if (!ScrollUp()) RefreashFromBtm();
  SetToBtm();
}

void WechatScroll::RefreashFromIndex(int startIndex) {
  firstIndex = startIndex;
  disToTop = 0;
  // The distance is summed afresh from the rows above, so earlier shifts leave nothing behind in
  // it.
  for (int i = 0; i < startIndex; ++i) disToTop += RowHeight(i);
  for (int i = 0; i < itemCount; ++i) SetItemData(i, model ? model->GetAItemModel(startIndex + i) : nullptr);
}

void WechatScroll::ScrollToIndex(int index) {
  RefreashFromIndex(index);
  if (engine::RectTransform* c = content()) {
    c->sizeDelta({0, model ? model->totalHeight : 0});
    TopPadding(static_cast<int>(std::nearbyint(disToTop)));
    // A larger y moves the content up, so y equal to disToTop puts the asked row at the top edge,
    // which is also the resting range OnFrame tests for.
    c->anchoredPosition({0, disToTop});
  }
  StopMovement();
  canLoadmore = EnableScrollHistory && model && model->HasMoreHistory();
}

void WechatScroll::RefreashFromTop() {
  firstIndex = 0;
  disToTop = 0;
  for (int i = 0; i < itemCount; ++i) SetItemData(i, model ? model->GetAItemModel(i) : nullptr);
}

void WechatScroll::SetToTop() {
  if (engine::RectTransform* c = content()) c->sizeDelta({0, model ? model->totalHeight : 0});
  TopPadding(0);
  verticalNormalizedPosition(1);
  StopMovement();
}

void WechatScroll::OnFrame() {
  ScrollRect::OnFrame();
  engine::RectTransform* c = content();
  if (!c) return;
  const float y = c->anchoredPosition().y;
  // A negative y means the content is pulled below its top, which asks for older chats only when
  // row 0 is in the window. The hint appears past 70 units and the spinner past 200.
  if (firstIndex == 0 && isDraging) {
    if (y < -70) SetVisible();
    if (y < -200) SetSpin();
  }
  // The request goes out on release, not while the finger is down. The flag is cleared first, so
  // one pull asks once.
  if (spinning && !isDraging) {
    spinning = false;
    SetInVisible();
    if (requestLoad) requestLoad();
  }
  if (isFull()) {
    // One shift per frame at most, so a fast fling catches up over several frames. With disToTop
    // 1000 and a first row of 120, a y above 1120 shifts forward, one below 1000 shifts back, and
    // anything between leaves the window alone.
    if (y > disToTop + RowHeight(firstIndex))
      ScrollUp();
    else if (y < disToTop)
      ScrollDown();
  }
}

void WechatScroll::OnBeginDrag(engine::PointerEventData& data) {
  ScrollRect::OnBeginDrag(data);
  isDraging = true;
}

void WechatScroll::OnEndDrag(engine::PointerEventData& data) {
  ScrollRect::OnEndDrag(data);
  isDraging = false;
}

void WechatScroll::SetVisible() {
  // With no older chat to load the pull does nothing, and since SetSpin has the same check,
  // spinning stays false and no request follows.
  if (!canLoadmore || !more) return;
  more->SetActive(true);
  // Child 0 is the pull hint and child 1 the spinner; the count check guards both lookups.
  if (more->transform()->childCount() > 1) {
    more->transform()->GetChild(0)->gameObject()->SetActive(true);
    more->transform()->GetChild(1)->gameObject()->SetActive(false);
  }
  spinning = false;
}

void WechatScroll::SetSpin() {
  if (!canLoadmore || !more) return;
  more->SetActive(true);
  if (more->transform()->childCount() > 1) {
    more->transform()->GetChild(0)->gameObject()->SetActive(false);
    more->transform()->GetChild(1)->gameObject()->SetActive(true);
  }
  // One spinner: a pull held past the mark re-arms it every frame but never starts a second.
  const bool turning = spinning && spin_.running();
  spinning = true;
  if (!turning) spin_ = StartRoutine(Spin());
}

void WechatScroll::SetInVisible() {
  if (more) more->SetActive(false);
  spinning = false;
}

engine::Routine WechatScroll::Spin() {
  int counter = 0;
  // Each pass turns the picture by 45 degrees, a full turn in eight passes, and the loop ends at
  // the first check that finds spinning cleared.
  while (spinning) {
    if (more && more->transform()->childCount() > 1)
      more->transform()->GetChild(1)->localEulerAngles({0, 0, 45.f * counter});
    ++counter;
    co_await engine::WaitSeconds(0.1f);
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::MsgDetailedItemRender, engine::Component) {
  using R = varel::game::MsgDetailedItemRender;
  // The four holders are registered by name; currentHolder and model are not, since SetData
  // assigns them while running.
  t.Field("queen", &R::queen);
  t.Field("master", &R::master);
  t.Field("line", &R::line);
  t.Field("date", &R::date);
}

ENGINE_REGISTER(varel::game::WechatScroll, engine::ScrollRect) {
  using S = varel::game::WechatScroll;
  // The history switch is the one registered value. The pool, the window and the hint object are
  // set up by OnCreated and the refresh methods.
  t.Field("EnableScrollHistory", &S::EnableScrollHistory);
}
