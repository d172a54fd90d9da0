// The outfit tip view and the embedded outfit info panel. Both show an outfit as a record at level 1, 0 stars
// and skill level 1, with the same attribute lists and skill row.
#include <algorithm>
#include <any>
#include <string>
#include <utility>

#include "config/item_equip_db.h"
#include "config/tables/item_tables.h"
#include "config/tables/skill_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/loop/routine.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/items/equip_item.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/outfits/clothing_tips_view.h"
#include "game/outfits/collection_clothing_tips.h"
#include "game/outfits/outfit_numbers.h"
#include "game/outfits/outfits_joins.h"
#include "game/outfits/skill_desc.h"
#include "game/outfits/stats_bar.h"
#include "resources/sprite_loader.h"
#include "ui/popup/item_reference_renderer_model.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_scale_effect.h"
#include "ui/widgets/ui_scroll_view.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {

namespace {

// Fills two panels that show one outfit by id, the popup view and the info panel embedded in it.
// An entry method stores the outfit in resData, then Refresh writes name, icon, description,
// attribute lists, skill row and owner's head through the shared helpers below, which work on the
// OutfitTipParts both classes inherit. The popup also keeps three buying flags, at most one of
// them set by an entry, which decide the title, the price and the confirm button. Its template
// parts are found in the protected Init, so that has to run before an entry can show anything.
constexpr int kClothItemType = 1;
constexpr int kBuyingTitle = 2557;
constexpr int kClawMedal = 108202;
constexpr int kSmallIconSkillType = 7;
constexpr float kShortSkillRow = 230, kLongSkillRow = 210, kExtraLineHeight = 36;

// Wraps the looked-up part in a Ref. Callers test the Ref, or the pointer taken from it, before
// use, so a part that came back null is left out of the refresh.
template <class T>
engine::Ref<T> Find(engine::Transform* root, std::string_view path) {
  return engine::Ref<T>(parts::At<T>(root, path));
}

// The attribute and skill lookups take an EquipItem, so a bare id is turned into a temporary one.
// Nothing here reads the player's own records.
EquipItem LevelOneRecord(int outfitId) { return EquipItem(outfitId, 1, 0, 0, 0, 1); }

// The type check comes first, so the tool table is consulted for TOOL resources only; a tool
// without a table row counts as no outfit.
bool IsClothTool(const Resource& res) {
  if (res.Type != ResourceType::TOOL) return false;
  auto row = res.ToolLocalData();
  return row && row->Type == kClothItemType;
}

void ShowBigIcon(engine::Image* icon, const Resource& res) {
  if (!icon) return;
  // The sprite has to be set before SetNativeSize, which takes the image's size from the sprite it
  // holds at that moment. The 0.8 scale then shrinks the result without changing that size.
  icon->sprite(res.BigIconSprite());
  icon->SetNativeSize();
  icon->rectTransform()->localScale({0.8f, 0.8f, 0.8f});
}

// An index outside the template's sprites is skipped: the image keeps what it shows.
void SetSpriteAt(engine::Image* image, const std::vector<engine::Ref<engine::Sprite>>& sprites, int index) {
  if (!image) return;
  // The range is tested while the index is still signed; a -1, as from position 0 minus 1, would
  // turn into a huge number in the cast below.
  if (index < 0 || index >= static_cast<int>(sprites.size())) {
    engine::console::Warning("outfit tip: no sprite " + std::to_string(index));
    return;
  }
  image->sprite(sprites[static_cast<size_t>(index)].get());
}

// The attribute rows of one list. The base list's background block is one of its own children: it gets the
// height of the extra grid and goes last, and is never filled as a row.
void SetAttr(const AttrMap& attr, size_t extraCount, engine::ScrollRect* scroll, engine::Component* container,
             engine::Transform* attrItem, engine::LayoutElement* extraAttrBg, bool isVertical, bool blueIcons) {
  if (!container || !attrItem) return;
  const int count = static_cast<int>(attr.size());
  engine::GameObject* prefab = attrItem->gameObject();
  // The vertical list asks for one row more than it has attributes, because the background block
  // is counted among the container's children. With 4 attributes it requests 5: 4 to fill and the
  // block. The grid has no block and requests exactly the count.
  std::vector<engine::Transform*> rows =
      isVertical ? ScrollViewUtil::CreatePrefabInVerticalLayoutGroup<engine::Transform>(
                       scroll, static_cast<engine::VerticalLayoutGroup*>(container), prefab, count + 1)
                 : ScrollViewUtil::CreatePrefabInGridLayoutGroup<engine::Transform>(
                       scroll, static_cast<engine::GridLayoutGroup*>(container), prefab, count);
  engine::Transform* block = extraAttrBg && isVertical ? extraAttrBg->transform() : nullptr;
  if (block) {
    // Height grows with the number of extra attributes: none gives 0, one gives 37 + 38 = 75,
    // three give 37 + 114 = 151.
    extraAttrBg->preferredHeight(extraCount == 0 ? 0.0f : 37.0f + 38.0f * static_cast<float>(extraCount));
    block->SetAsLastSibling();
  }
  // Every returned row is hidden first and only the filled ones are shown again, so a row left
  // over from an outfit with more attributes does not linger. This also hides the block, since it
  // is one of the rows, hence the next line.
  for (engine::Transform* row : rows) row->gameObject()->SetActive(false);
  if (block) block->gameObject()->SetActive(true);
  auto next = rows.begin();
  for (const auto& [id, value] : attr) {
    while (next != rows.end() && *next == block) ++next;
    // If fewer rows came back than there are attributes, the remaining attributes are dropped
    // instead of stepping past the end.
    if (next == rows.end()) break;
    engine::Transform* row = *next++;
    row->gameObject()->SetActive(true);
    // Only a row that lacks a LayoutElement gets one, so a height set in the template is kept.
    // Grid rows need none, as the grid sizes its cells itself.
    if (isVertical && !row->gameObject()->GetComponent<engine::LayoutElement>())
      row->gameObject()->AddComponent<engine::LayoutElement>()->preferredHeight(40);
    auto* bar = row->gameObject()->GetComponent<StatsBar>();
    if (!bar) bar = row->gameObject()->AddComponent<StatsBar>();
    bar->inil(blueIcons ? SpriteLoader::GetAttrIconBlue(id) : SpriteLoader::GetAttrIcon(id), outfit_text::AttrName(id),
              outfit_text::Stat(value, outfit_text::AttrIsPercent(id)));
  }
}

// Reads both attribute maps before filling either list, because the base list needs the number of
// extra attributes for the height of its block. Without the equipment table both maps are empty
// and all rows end up hidden.
void SetAttrs(OutfitTipParts& p, bool blueIcons) {
  const EquipItem record = LevelOneRecord(p.resData.id);
  auto equips = ItemEquipDB::gi();
  AttrMap base = equips ? equips->GetItemAttr(record) : AttrMap{};
  p.extraAttr = equips ? equips->GetItemExtraAttr(record) : AttrMap{};
  SetAttr(base, p.extraAttr.size(), p.attrScrollRect.get(), reinterpret_cast<engine::Component*>(p.attrGridlayout.get()),
          p.attrItem.get(), p.extraAttrBg.get(), true, blueIcons);
  // Passing false for isVertical makes SetAttr ignore the block, so this call cannot undo the
  // height the base list just gave it.
  SetAttr(p.extraAttr, p.extraAttr.size(), p.extraAttrScrollRect.get(),
          reinterpret_cast<engine::Component*>(p.extraAttrGridlayout.get()), p.attrItem.get(), p.extraAttrBg.get(), false,
          blueIcons);
}

// The skill row: the variant by skill type, its icon, name and description, and the row's height by the
// description's lines. Null, with the skill area hidden and the miss logged, when the outfit's skill has no row.
engine::Transform* FillSkill(int outfitId, engine::ScrollRect* skillArea, engine::Transform* skillItem,
                             std::string_view desPath) {
  auto equips = ItemEquipDB::gi();
  const EquipItem record = LevelOneRecord(outfitId);
  const int skillId = equips ? equips->GetSkillID(record) : 0;
  auto skills = SkillDB::gi();
  // A skill id of 0 means no skill and is not looked up; it ends in the same branch as an id
  // without a row.
  auto skill = skills && skillId != 0 ? skills->GetDataById(skillId) : nullptr;
  if (!skill) {
    engine::console::Error("当前服装没有配置技能:" + std::to_string(outfitId));
    parts::Show(skillArea, false);
    return nullptr;
  }
  // Shown again explicitly, since an earlier outfit without a skill may have hidden the area.
  parts::Show(skillArea, true);
  const bool small = skill->SkillType == kSmallIconSkillType;
  engine::Transform* variant = parts::ChildAt(skillItem, small ? "SmallIcon" : "BigIcon");
  // Both variants live under the same reused item, so the one not wanted has to be switched off
  // each time.
  parts::Show(parts::ObjectAt(skillItem, small ? "BigIcon" : "SmallIcon"), false);
  if (variant) parts::Show(variant->gameObject(), true);
  if (auto* image = parts::At<engine::Image>(variant, "Icon")) image->sprite(SpriteLoader::loadSkillIconSprite(skillId));
  if (auto* name = parts::At<engine::Text>(variant, "Left/Name")) name->text(outfit_text::TextOf(skill->Name));
  auto* desc = parts::At<engine::Text>(variant, desPath);
  if (desc) desc->text(SkillDesc::showMaxRankSkillDes(skillId));
  // Only the height changes; the width is read back and kept. Two lines or fewer give 230, three
  // or more give 210.
  if (auto* row = dynamic_cast<engine::RectTransform*>(skillItem)) {
    const int lines = desc ? desc->cachedTextGenerator().lineCount() : 0;
    row->sizeDelta({row->sizeDelta().x, lines <= 2 ? kShortSkillRow : kLongSkillRow});
  }
  // The popup uses the returned variant to start the description's height adjustment; the info
  // panel ignores it.
  return variant;
}

// The owner's head, shown for an outfit item only; a missing outfit row keeps the head's sprite.
std::shared_ptr<ItemEquipModel> ShowOwner(const Resource& res, engine::Image* manHead,
                                          const std::vector<engine::Ref<engine::Sprite>>& heads) {
  auto equips = ItemEquipDB::gi();
  // IsClothTool is evaluated first, so the id of some other kind of item is never looked up among
  // the outfits, where the same number could belong to an unrelated one.
  auto row = IsClothTool(res) && equips ? equips->GetDataById(res.id) : nullptr;
  // Without its outfit row the owner is unknown: no head rather than another character's.
  parts::Show(manHead, row != nullptr);
  // RoleId indexes the heads directly, with character 0 at element 0, unlike the part marks, which
  // are shifted by one.
  if (row) SetSpriteAt(manHead, heads, row->RoleId);
  return row;
}

// Takes Refs instead of raw pointers because it runs on after the caller has returned; both are
// tested after the wait.
engine::Routine AdjustDesHeight(engine::Ref<engine::Text> text, engine::Ref<engine::Transform> tran,
                                engine::Vector2 constRect) {
  // The line count comes from the text's generator, so the measurement waits until the new text
  // has been laid out. Each line beyond the second adds 36 to the base height: 4 lines add 72, 1
  // or 2 add nothing. The size is computed from constRect, not from the current size, so repeated
  // refreshes do not add up.
  co_await engine::WaitEndOfFrame{};
  const int lines = text ? text->cachedTextGenerator().lineCount() : 0;
  if (auto* rect = dynamic_cast<engine::RectTransform*>(tran.get()))
    rect->sizeDelta({constRect.x, constRect.y + kExtraLineHeight * static_cast<float>(std::max(lines - 2, 0))});
}

// One entry per group of the item's source cell: the function id, then the stage; a group that is not all
// numbers is skipped, logged.
std::vector<std::any> SourcesOf(const std::string& cell) {
  std::vector<std::any> sources;
  for (const std::vector<std::string>& group : Utils::ParseEncodedStringArrayArray(cell, '|', '_')) {
    std::vector<int> numbers;
    for (const std::string& part : group)
      if (auto number = Utils::TryParseInt(part)) numbers.push_back(*number);
    // Parts that fail to parse are left out of numbers, so a size mismatch reveals them: the parts
    // "12" and "x" give one number against two parts. The test for empty also rejects a group
    // without any parts. One bad group does not stop the others.
    if (numbers.size() != group.size() || numbers.empty()) {
      engine::console::Error("CollectionClothingTips: a source that is not numbers in \"" + cell + "\"");
      continue;
    }
    sources.emplace_back(ItemReferenceRendererModel(numbers, 0, 0, {}));
  }
  return sources;
}

// The panel is activated before the effect starts, so the effect runs on an active object. A panel
// without a UIScaleEffect simply appears.
void StartPopIn(engine::Transform* panel) {
  if (!panel) return;
  panel->gameObject()->SetActive(true);
  if (auto* effect = panel->gameObject()->GetComponent<UIScaleEffect>()) effect->StartEffect();
}

}  // namespace

// The paths are relative to the panel passed in, so both templates must keep the same structure
// below it. The extraAttrBg object sits inside the base list's Content, which is why SetAttr meets
// it among the rows.
void OutfitTipParts::FindTipParts(engine::Transform* panel) {
  clothingName = Find<engine::Text>(panel, "ClothingName");
  icon = Find<engine::Image>(panel, "IconMask/Icon");
  des = Find<engine::Text>(panel, "Des");
  attrScrollRect = Find<engine::ScrollRect>(panel, "Attr/Scroll View");
  attrGridlayout = Find<engine::VerticalLayoutGroup>(panel, "Attr/Scroll View/Viewport/Content");
  extraAttrScrollRect = Find<engine::ScrollRect>(panel, "Attr/Scroll View_Add");
  extraAttrGridlayout = Find<engine::GridLayoutGroup>(panel, "Attr/Scroll View_Add/Viewport/Content");
  attrItem = engine::Ref<engine::Transform>(parts::ChildAt(panel, "Attr/AttrItem"));
  extraAttrBg = Find<engine::LayoutElement>(panel, "Attr/Scroll View/Viewport/Content/Image");
  skillScrollRect = Find<engine::ScrollRect>(panel, "Scroll View");
  skillItem = engine::Ref<engine::Transform>(parts::ChildAt(panel, "Scroll View/Viewport/Content/Item"));
  manHead = Find<engine::Image>(panel, "manHead");
}

// ---- CollectionClothingTips

void CollectionClothingTips::OnCreated() { FindParts(); }

// Runs from OnCreated and again from Refresh, so an Init that arrives before OnCreated still finds
// its parts. The flag makes the second call return at once.
void CollectionClothingTips::FindParts() {
  if (found_) return;
  found_ = true;
  engine::Transform* window = parts::ChildAt(transform(), "window");
  FindTipParts(window);
  ClothPartTag = Find<engine::Image>(window, "ClothPartTag");
}

void CollectionClothingTips::Init(int equipID) {
  resData = Resource(equipID, 1);
  Refresh();
}

// Resolves the offer to its goods through the shop join. If there is no offer, no join or no
// goods, it logs and returns before touching resData, so the panel keeps the outfit it had.
void CollectionClothingTips::Init(const std::shared_ptr<SupplyItemInfo>& offer) {
  auto& reach = OutfitsJoins::Get();
  auto goods = offer && reach.shopGoods ? reach.shopGoods(*offer) : nullptr;
  if (!goods) {
    engine::console::Error("CollectionClothingTips: the offer names no goods");
    return;
  }
  resData = *goods;
  Refresh();
}

// Only deactivates the object; the parts and resData stay, and ClothingTipsView::IsTip activates
// it again through PopIn.
void CollectionClothingTips::Close() { gameObject()->SetActive(false); }

void CollectionClothingTips::Refresh() {
  FindParts();
  if (engine::Text* name = clothingName.get()) name->text(resData.Name());
  ShowBigIcon(icon.get(), resData);
  if (engine::Text* text = des.get()) text->text(resData.Description());
  SetAttrs(*this, true);
  FillSkill(resData.id, skillScrollRect.get(), skillItem.get(), "Left/Scroll View/Viewport/Content/Des");
  auto row = ShowOwner(resData, manHead.get(), belongTo);
  // The part mark follows the owner's head: both are shown only when ShowOwner found an outfit
  // row.
  parts::Show(ClothPartTag.get(), row != nullptr);
  if (row) {
    // Positions count from 1 and the sprites from 0, so position 1 uses element 0.
    SetSpriteAt(ClothPartTag.get(), ClothPartSp, row->Position - 1);
    // Type 1 is the success variant of a tailored outfit, 2 the accident one, 0 an ordinary outfit.
    if (row->Type >= 0 && row->Type <= 2) {
      // Each tag is set both ways, so type 0 hides the two of them and a switch from type 1 to
      // type 2 swaps them.
      parts::Show(SucTag.get(), row->Type == 1);
      parts::Show(AccTag.get(), row->Type == 2);
    }
  }
  std::vector<std::any> sources;
  auto items = ItemDB::gi();
  auto item = items ? items->GetDataById(resData.id) : nullptr;
  if (item) sources = SourcesOf(item->Source);
  // SetData is called even when no source was found, so the list is handed an empty set instead of
  // keeping the previous outfit's sources.
  if (ui::UIScrollView* list = uIScrollView.get()) list->SetData(std::any(sources));
}

// ---- ClothingTipsView

void ClothingTipsView::Init() {
  View::Init();
  engine::Transform* root = transform();
  content = engine::Ref<engine::Transform>(parts::ChildAt(root, "Content"));
  FindTipParts(content.get());
  title = Find<engine::Text>(root, "Content/Name");
  btnConfirm = Find<engine::Button>(root, "Content/Confirm_YellowBtn");
  feeIcon = Find<engine::Image>(root, "Content/Confirm_YellowBtn/FeeIcon");
  feeNum = Find<engine::Text>(root, "Content/Confirm_YellowBtn/FeeValue");
  // The template's size is recorded here, before any Refresh, because FillSkill changes the height
  // of this same object. AdjustDesHeight later uses it as its base.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(skillItem.get())) constRect = rect->sizeDelta();
  tip = Find<CollectionClothingTips>(root, "ClothingTipsPanel");
  if (btnConfirm) {
    const auto buy = ENGINE_BIND(this, ClothingTipsView::Buy);
    // Removing the listener before adding it keeps Buy bound once even if Init runs again;
    // otherwise one click would buy twice.
    btnConfirm->onClick.RemoveListener(buy);
    btnConfirm->onClick.AddListener(buy);
  }
}

// The view model has no fields of its own; the outfit to show arrives through the Init and IsTip
// entries, not through this value.
void ClothingTipsView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<ClothingTipsViewModel>(this, value);
}

// The goods are resolved before any member changes, so an offer that names none leaves the current
// content as it was. The offer itself is kept in data for Buy and for the price in Refresh.
void ClothingTipsView::Init(std::shared_ptr<SupplyItemInfo> offer) {
  auto& reach = OutfitsJoins::Get();
  auto goods = offer && reach.shopGoods ? reach.shopGoods(*offer) : nullptr;
  if (!goods) {
    engine::console::Error("ClothingTipsView: the offer names no goods");
    return;
  }
  data = std::move(offer);
  resData = *goods;
  forShop = true;
  forGachaShop = forJiawawaStore = false;
  if (btnConfirm) {
    // A gacha or claw-machine purchase shown earlier may have left its own callback on the button,
    // so all listeners go before Buy is bound again.
    btnConfirm->onClick.RemoveAllListeners();
    btnConfirm->onClick.AddListener(ENGINE_BIND(this, ClothingTipsView::Buy));
  }
  Refresh();
  PopIn(content.get());
}

// Makes the given action the button's only listener, dropping Buy and any earlier callback. The
// action may be empty; the view then just closes.
void ClothingTipsView::ConfirmThenClose(CallBack<> action) {
  if (!btnConfirm) return;
  btnConfirm->onClick.RemoveAllListeners();
  engine::Ref<ClothingTipsView> self(this);
  btnConfirm->onClick.AddListener(CallBack<>([self, action] {
    if (action) action();
    // The reference is tested after the action has run, so closing is skipped if it no longer
    // points to a view.
    if (self) self->CloseView();
  }));
}

// The fee and its amount must be stored before Refresh, which reads them for the button. The other
// two flags are cleared because Refresh tests forShop first and a stale one would win.
void ClothingTipsView::InitGachaBuy(int equipId, Resource gachafee, int num, CallBack<> confirmCallback) {
  resData = Resource(equipId, 1);
  gachaFee = std::move(gachafee);
  gachaFeeNum = num;
  forGachaShop = true;
  forShop = forJiawawaStore = false;
  ConfirmThenClose(std::move(confirmCallback));
  Refresh();
  PopIn(content.get());
}

// The item is given by its tool id and the cost as a bare number; the icon for the cost is chosen
// in Refresh.
void ClothingTipsView::InitJiawawaStoreBuy(int itemid, int cost, CallBack<> ComfirmAction) {
  forJiawawaStore = true;
  resData = Resource(ResourceType::TOOL, itemid);
  jiawawacost = cost;
  forShop = forGachaShop = false;
  Refresh();
  ConfirmThenClose(std::move(ComfirmAction));
  PopIn(content.get());
}

// With all three flags cleared Refresh hides the confirm button, so whatever listener it still has
// cannot be clicked.
void ClothingTipsView::Init(int equipID) {
  resData = Resource(equipID, 1);
  forShop = forGachaShop = forJiawawaStore = false;
  Refresh();
  PopIn(content.get());
}

void ClothingTipsView::IsTip(int equipId) {
  if (!tip) {
    engine::console::Error("ClothingTipsView: no info panel");
    return;
  }
  // The info panel keeps its own resData, so the outfit in the main panel and its buying flags are
  // not affected.
  tip->Init(equipId);
  PopIn(tip->transform());
}

void ClothingTipsView::IsTip(std::shared_ptr<SupplyItemInfo> offer) {
  if (!tip) {
    engine::console::Error("ClothingTipsView: no info panel");
    return;
  }
  tip->Init(offer);
  PopIn(tip->transform());
}

// Hands the pattern's Parm1 on as the id of the outfit to show.
void ClothingTipsView::IsTipWithPaper(const ItemModel& paper) { IsTip(paper.Parm1); }

// Passes the offer stored by the shop entry with a count of 1. It does not close the view, unlike
// the listener ConfirmThenClose installs.
void ClothingTipsView::Buy() {
  auto& reach = OutfitsJoins::Get();
  if (!reach.shopBuyOne || !data) {
    engine::console::Error("ClothingTipsView: no shop offer to buy");
    return;
  }
  reach.shopBuyOne(data, 1);
}

void ClothingTipsView::CloseView() { ViewMgr::CloseView(ViewMap::ClothingTipsView); }

void ClothingTipsView::PopIn(engine::Transform* panel) { StartPopIn(panel); }

void ClothingTipsView::Refresh() {
  const bool buying = forShop || forGachaShop || forJiawawaStore;
  // While buying, the title shows a fixed text and the outfit's name goes to clothingName;
  // otherwise the name is the title and clothingName is blanked, so it never appears twice.
  if (engine::Text* text = title.get()) text->text(buying ? outfit_text::TextOf(kBuyingTitle) : resData.Name());
  if (engine::Text* text = clothingName.get()) text->text(buying ? resData.Name() : std::string());
  ShowBigIcon(icon.get(), resData);
  if (engine::Text* text = des.get()) text->text(resData.Description());
  SetAttrs(*this, false);
  engine::Transform* variant = FillSkill(resData.id, skillScrollRect.get(), skillItem.get(), "Left/Des");
  ShowOwner(resData, manHead.get(), blongTo);
  parts::Show(btnConfirm.get(), buying);
  // Both start empty, so a shop offer whose cost cannot be found clears the label and icon instead
  // of leaving the price of an earlier purchase.
  engine::Sprite* fee = nullptr;
  std::string price;
  if (forShop) {
    auto& reach = OutfitsJoins::Get();
    auto cost = data && reach.shopCost ? reach.shopCost(*data) : nullptr;
    if (cost) {
      price = std::to_string(cost->Amount);
      fee = cost->IconSprite();
    }
  } else if (forJiawawaStore) {
    price = std::to_string(jiawawacost);
    fee = Resource(kClawMedal, 0).IconSprite();
  } else if (forGachaShop) {
    price = std::to_string(gachaFeeNum);
    fee = gachaFee.IconSprite();
  }
  if (buying) {
    if (engine::Text* text = feeNum.get()) text->text(price);
    if (engine::Image* image = feeIcon.get()) image->sprite(fee);
  }
  // Without a skill row there is no description to measure, so no routine is started.
  if (variant)
    engine::StartRoutine(this, AdjustDesHeight(engine::Ref<engine::Text>(parts::At<engine::Text>(variant, "Left/Des")),
                                               engine::Ref<engine::Transform>(variant), constRect));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::CollectionClothingTips, engine::Component) {
  using C = varel::game::CollectionClothingTips;
  // These fields are not looked up by FindParts, so their values have to come from the template.
  t.Field("belongTo", &C::belongTo);
  t.Field("ClothPartSp", &C::ClothPartSp);
  t.Field("SucTag", &C::SucTag);
  t.Field("AccTag", &C::AccTag);
  t.Field("uIScrollView", &C::uIScrollView);
  // Init is overloaded, so the cast picks the variant that takes an outfit id; the one taking an
  // offer is not registered.
  t.Method("Init", static_cast<void (C::*)(int)>(&C::Init));
  t.Method("Close", &C::Close);
}
ENGINE_REGISTER(varel::game::ClothingTipsViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ClothingTipsViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::ClothingTipsView, varel::game::View) {
  using V = varel::game::ClothingTipsView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("blongTo", &V::blongTo);
  // The entries other layers reach by message: an outfit id each.
  t.Method("Init", static_cast<void (V::*)(int)>(&V::Init));
  t.Method("IsTip", static_cast<void (V::*)(int)>(&V::IsTip));
  t.Method("Buy", &V::Buy);
  t.Method("CloseView", &V::CloseView);
}
