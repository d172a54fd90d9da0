/*
 * Fills the information popup for one item, currency or experience kind, and draws the source
 * entries of its detail panel. A request passed to OnSetData goes straight to UpdateSimpleUI,
 * while callers of UpdateUI get the detail panel instead; each call shows one panel and hides the
 * other. UpdateUI turns the source string into models, the scroll view receives them as a list,
 * and ItemReferenceRenderer draws one of them and hands it to the installed jump when tapped.
 * Config rows are looked up through RowOf, so a missing table or row ends in a fallback text, not
 * a crash.
 */
#include "ui/popup/ui_item_view.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "config/country_db.h"
#include "config/function_open_db.h"
#include "config/item_db.h"
#include "config/item_tag_db.h"
#include "config/resource_enum_db.h"
#include "config/stage_data_db.h"
#include "core/extend.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/view/view_mgr.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/pop_in.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_texts.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/ui_scroll_view.h"

namespace varel::game::ui {

namespace {

// Compared with the Type column of the item table: cloth hides the tag in the simple panel,
// pattern makes the cell there tappable.
constexpr int kItemTypeCloth = 1;
constexpr int kItemTypePattern = 6;
// Sources with these two function ids also carry a stage, whose title fills the entry's detail
// line.
constexpr int kFunctionCommonRaids = 101;
constexpr int kFunctionHardRaids = 102;
constexpr float kOpenTime = 0.2f;
constexpr float kMaskAlpha = 0.85f;

// The return type follows GetDataById, so the same helper serves each table whatever row pointer
// it hands out. An absent table gives null just like an absent row, and callers test only once.
template <class DB>
auto RowOf(int id) -> decltype(DB::gi()->GetDataById(id)) {
  auto db = DB::gi();
  return db ? db->GetDataById(id) : nullptr;
}

// The tag row's id combines both columns: Type 6 with Kind 3 reads row 603. Ids stay distinct only
// while Kind is below 100. No row means an empty text.
std::string TagTextById(const ItemModel& item) {
  auto tag = RowOf<ItemTagDB>(item.Type * 100 + item.Kind);
  return tag ? TextById(tag->Tag) : std::string();
}

// The stored count is 64-bit but the cell takes an int; clamping first turns 3000000000 into
// 2147483647 where a bare cast would give a wrong, negative number.
int OwnedCount(int itemId) {
  return static_cast<int>(std::clamp<int64_t>(FrameJoins::Get().ItemNum(itemId), INT32_MIN, INT32_MAX));
}

// A label left unassigned is skipped, so the callers need no null checks of their own.
void SetText(engine::Text* label, const std::string& text) {
  if (label) label->text(text);
}

void SetShown(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

// The kinds whose icon is the element type's own; the experience kinds carry the id given.
bool IsCurrency(ResourceType t) { return t >= ResourceType::GOLD && t <= ResourceType::SP; }
// Both range tests include their ends and rely on the numeric order of ResourceType: an enumerator
// inserted between the ends joins the group without any change here.
bool IsExperience(ResourceType t) { return t >= ResourceType::GOODFEELING && t <= ResourceType::FinshExp; }

// Name, description and sources of a currency or experience kind. A kind without its row shows empty texts
// and no sources (the lookup logs the missing row).
struct KindTexts {
  std::string name, desc, source;
};

// The enum's numeric value is the row id, so renumbering ResourceType would read other rows.
KindTexts ResourceKindTexts(ResourceType type) {
  auto kind = RowOf<ResourceEnumDB>(static_cast<int>(type));
  if (!kind) return {};
  return {TextById(kind->Name), TextById(kind->Desc), kind->Source};
}

// A nation's experience: its texts from the nation's row, its sources from the kind's own row.
KindTexts NationExpTexts(int nationId) {
  KindTexts texts;
  if (auto nation = RowOf<CountryDB>(nationId)) {
    texts.name = TextById(nation->ExpName);
    texts.desc = TextById(nation->ExpDesc);
  }
  // Looked up apart from the nation, so an unknown nation id loses its texts but still lists the
  // sources.
  if (auto kind = RowOf<ResourceEnumDB>(static_cast<int>(ResourceType::NationExp))) texts.source = kind->Source;
  return texts;
}

}  // namespace

// ---- source entry

void ItemReferenceRenderer::SetData(std::any value) {
  ItemRenderer::SetData(value);
  // The model may arrive by value, as UpdateUI sends it, or behind a shared pointer. The pointer
  // form of any_cast yields null on a mismatch instead of throwing; any other value, or an empty
  // shared pointer, leaves data as it was.
  if (auto* model = std::any_cast<ItemReferenceRendererModel>(&value)) data = *model;
  else if (auto* shared = std::any_cast<std::shared_ptr<ItemReferenceRendererModel>>(&value); shared && *shared)
    data = **shared;
  auto function = RowOf<FunctionOpenDB>(data.functionId);
  // Title, icon and detail are written on each call, blank where no row exists, so an entry filled
  // a second time keeps nothing of its former source.
  SetText(txtTitle.get(), function ? TextById(function->Name) : std::string());
  if (imageIcon) imageIcon->sprite(function ? LoadSprite("Icons/FunctionIcon/" + function->Pic) : nullptr);
  std::string detail;
  // levelId is read as a stage id for the two raid functions only; other sources get an empty
  // detail line.
  if (data.functionId == kFunctionCommonRaids || data.functionId == kFunctionHardRaids) {
    auto stage = RowOf<StageDataDB>(data.levelId);
    if (stage) detail = TextById(stage->Title);
  }
  SetText(txtDetail.get(), detail);
}

void ItemReferenceRenderer::OnClick() {
  if (auto& jump = PopupJoins::Get().itemReferenceJump) jump(data);
  else engine::console::Warning("ItemReferenceRenderer: no jump installed");
}

// ---- view

void UIItemView::OnCreated() {
  View::OnCreated();
  // The listener captures a Ref and tests it on each tap, so a tap that comes after the view is
  // gone does nothing.
  engine::Ref<UIItemView> self(this);
  ExtendMethod::AddTriggerEventListener(gameObject(), engine::EventTriggerType::PointerClick,
                                        EventListener::TriggerAction([self](engine::BaseEventData&) {
                                          if (self) ViewMgr::CloseView(self->transform());
                                        }));
}

void UIItemView::OnEnabled() {
  View::OnEnabled();
  // Started on enabling, not on creation, so the animation plays again each time the view is
  // shown.
  PlayPopIn(content.get(), maskBg.get(), kMaskAlpha, kOpenTime);
}

void UIItemView::OnStart() {
  View::OnStart();
  // Zero offsets put the rect's corners exactly on its anchors. A transform that is no
  // RectTransform is left alone.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
    rect->offsetMin({0, 0});
    rect->offsetMax({0, 0});
  }
}

// Only an ItemViewRequest fills the panel here. With any other value just the model is set, and
// the caller has to call UpdateSimpleUI or UpdateUI itself.
void UIItemView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<UIItemViewModel>(this, value);
  // An item cell's tap opens the view with its request.
  if (auto* request = std::any_cast<UIGameItem::ItemViewRequest>(&value))
    UpdateSimpleUI(request->id, request->type, request->count);
}

void UIItemView::UpdateSimpleUI(int itemId, ResourceType resourceType, int count) {
  if (detailsView) detailsView->SetActive(false);
  if (simpleView) simpleView->SetActive(true);
  UIGameItem* cell = sUIGameItem.get();
  if (resourceType == ResourceType::TOOL) {
    // Only items show an amount, so the count matters in this branch alone. Any value but -1,
    // including 0, is shown as given.
    if (count == -1) count = OwnedCount(itemId);
    if (cell) cell->WithItemID(itemId, ResourceType::TOOL)->WithAmount(count)->WithRoundRectMask()->SetInternal()->SetFromSimpleUIItemView();
    auto item = RowOf<ItemDB>(itemId);
    if (!item) {
      engine::console::Error("物品ID不存在 错误的ID:" + std::to_string(itemId));
      SetText(sTitle.get(), kMissingItem);
      SetText(sDesc.get(), kMissingItem);
      return;
    }
    // Comes after the chain above has set up the cell, and needs the item row to know the type;
    // the detail panel has no such step.
    if (item->Type == kItemTypePattern && cell) cell->SetCanClick();
    SetText(sTitle.get(), TextById(item->Name));
    SetText(sDesc.get(), TextById(item->Desc));
    // Despite its name, sNum carries the tag text. Visibility is set both ways, so a label hidden
    // for a currency comes back for the next item.
    SetShown(sNum.get(), item->Type != kItemTypeCloth);
    SetText(sNum.get(), TagTextById(*item));
  } else if (IsCurrency(resourceType) || IsExperience(resourceType)) {
    if (cell) cell->WithResourceType(resourceType, IsCurrency(resourceType) ? 0 : itemId)->WithoutAmount()->SetInternal();
    const KindTexts texts = ResourceKindTexts(resourceType);
    SetText(sTitle.get(), texts.name);
    SetText(sDesc.get(), texts.desc);
    SetShown(sNum.get(), false);
  } else if (resourceType == ResourceType::NationExp) {
    // For this kind itemId is a nation id, used for both the cell and the texts.
    if (cell) cell->WithResourceType(ResourceType::NationExp, itemId)->WithoutAmount()->SetInternal();
    const KindTexts texts = NationExpTexts(itemId);
    SetText(sTitle.get(), texts.name);
    SetText(sDesc.get(), texts.desc);
    SetShown(sNum.get(), false);
  }
}

// The required number and the callback are not displayed here; they travel with itemId into each
// source entry for use by the jump. The three kinds differ only in cell, texts and tag, and all
// end in the shared list building below.
void UIItemView::UpdateUI(int itemId, int numRequired, ResourceType resourceType, CallBack<> jumbackAction) {
  if (detailsView) detailsView->SetActive(true);
  if (simpleView) simpleView->SetActive(false);
  UIGameItem* cell = uIGameItem.get();
  std::string source;
  if (resourceType == ResourceType::TOOL) {
    if (cell) cell->WithItemID(itemId, ResourceType::TOOL)->WithAmount(OwnedCount(itemId))->WithRoundRectMask()->SetInternal();
    // Shown before the lookup, so that the error text written for an unknown id is visible too.
    SetShown(ItemTag.get(), true);
    auto item = RowOf<ItemDB>(itemId);
    if (item) {
      SetText(txtItemTitle.get(), TextById(item->Name));
      SetText(txtItemDesc.get(), TextById(item->Desc));
      SetText(ItemTag.get(), TagTextById(*item));
      source = item->Source;
    } else {
      engine::console::Error("物品ID不存在 错误的ID:" + std::to_string(itemId));
      SetText(txtItemTitle.get(), kMissingItem);
      SetText(txtItemDesc.get(), kMissingItem);
      SetText(ItemTag.get(), kMissingItem);
    }
  } else if (IsCurrency(resourceType) || IsExperience(resourceType)) {
    if (cell) cell->WithResourceType(resourceType, IsCurrency(resourceType) ? 0 : itemId)->WithoutAmount()->SetInternal();
    const KindTexts texts = ResourceKindTexts(resourceType);
    SetText(txtItemTitle.get(), texts.name);
    SetText(txtItemDesc.get(), texts.desc);
    SetShown(ItemTag.get(), false);
    source = texts.source;
  } else if (resourceType == ResourceType::NationExp) {
    if (cell) cell->WithResourceType(ResourceType::NationExp, itemId)->WithoutAmount()->SetInternal();
    const KindTexts texts = NationExpTexts(itemId);
    SetText(txtItemTitle.get(), texts.name);
    SetText(txtItemDesc.get(), texts.desc);
    SetShown(ItemTag.get(), false);
    source = texts.source;
  } else {
    // Other kinds leave before the list is rebuilt; by then only the panels have been switched.
    return;
  }
  // The source string encodes groups of numbers with '|' and '_' as separators, and each group
  // becomes one entry. Models are stored by value, matching the first cast in
  // ItemReferenceRenderer::SetData. The list is sent even when it is empty, so the sources of the
  // item shown before do not linger.
  std::vector<std::any> entries;
  for (const std::vector<int32_t>& numbers : Utils::ParseEncodedIntArrayArray(source, '|', '_'))
    entries.emplace_back(ItemReferenceRendererModel(numbers, itemId, numRequired, jumbackAction));
  if (uIScrollView) uIScrollView->SetData(std::any(entries));
}

}  // namespace varel::game::ui

// The strings are the names reflection knows the members by, so renaming a member in C++ must not
// change them by accident. The data field is absent because SetData fills it at run time.
ENGINE_REGISTER(varel::game::ui::ItemReferenceRenderer, varel::game::ui::ItemRenderer) {
  using R = varel::game::ui::ItemReferenceRenderer;
  t.Field("txtTitle", &R::txtTitle);
  t.Field("txtDetail", &R::txtDetail);
  t.Field("imageIcon", &R::imageIcon);
  t.Method("OnClick", &R::OnClick);
}
ENGINE_REGISTER(varel::game::ui::UIItemViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::UIItemView, varel::game::View) {
  using V = varel::game::ui::UIItemView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("maskBg", &V::maskBg);
  t.Field("content", &V::content);
  t.Field("detailsView", &V::detailsView);
  t.Field("uIGameItem", &V::uIGameItem);
  t.Field("txtItemTitle", &V::txtItemTitle);
  t.Field("txtItemDesc", &V::txtItemDesc);
  t.Field("ItemTag", &V::ItemTag);
  t.Field("uIScrollView", &V::uIScrollView);
  t.Field("simpleView", &V::simpleView);
  t.Field("sUIGameItem", &V::sUIGameItem);
  t.Field("sTitle", &V::sTitle);
  t.Field("sDesc", &V::sDesc);
  t.Field("sNum", &V::sNum);
}
ENGINE_REGISTER(varel::game::ui::UIItemViewController, varel::game::IUIController) {}
