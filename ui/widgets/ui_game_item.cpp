/*
 * Turns ids and resource kinds into the faces of a cell by looking them up in the config tables.
 * The content calls store kind and id, then go through SetItemIconSprite, WithRarity and
 * SetNameText; the ID and Type setters, fed by ItemInfo, are a second route to the same labels and
 * frames. Optional parts are tested before use, so a template may leave them out. What these calls
 * store, above all id, type and targetAmount_, is read again only when the cell is tapped, in
 * ClickCallback.
 */
#include "ui/widgets/ui_game_item.h"

#include <any>

#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "config/country_db.h"
#include "config/drop_db.h"
#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/resource_enum_db.h"
#include "config/reward_db.h"
#include "config/text_db.h"
#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/asset_name.h"

namespace varel::game::ui {
namespace {

// Item row types with special handling. A pattern's Parm1 is the item id of the cloth it belongs
// to, which supplies its icon, its owner and its tip.
constexpr int kCloth = 1, kPattern = 6;

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) { SetActive(go.get(), on); }
template <class C>
void SetActive(const engine::Ref<C>& c, bool on) {
  // Switches the whole object that carries the component, not just the component.
  if (c) c->gameObject()->SetActive(on);
}

// Gives null when the table has no instance, so callers cover a missing table and a missing row
// with one check.
template <class DB>
auto Row(int id) -> decltype(DB::gi()->GetDataById(id)) {
  auto table = DB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

std::shared_ptr<TextModel> TextRow(int textId) { return Row<TextDB>(textId); }

// Rarities come from casts of table numbers and start at 0, so a value may lie outside the four
// frames; such a value selects none.
bool InRarity(int r) { return r >= 1 && r <= 4; }

}  // namespace

// Built before the ordinary static initialisers whatever the link order, so that none finds it unbuilt.
engine::TestSeam<void(const UIGameItem::ItemViewRequest&)> UIGameItem::ShowItemView;

void UIGameItem::Init() {
  // Init is public and also run by OnCreated; a second run would hide a name that the caller has
  // shown in between.
  if (isInited) return;
  isInited = true;
  showName = false;
  ShowName(false);
  WithButtonToItemView();
  if (softmask) softmask->enabled(true);
}

std::shared_ptr<ItemModel> UIGameItem::ItemRow(int resID, bool log) {
  auto row = Row<ItemDB>(resID);
  if (!row && log) engine::console::Error("物品ID不存在  错误的ID:" + std::to_string(resID));
  return row;
}

// ---- content

UIGameItem* UIGameItem::WithItemID(int resID, ResourceType resType) {
  // Content calls clear this flag, so SetFromSimpleUIItemView has to come after them in a chain.
  fromSimpleUIItemView_ = false;
  type = resType;
  id = resID;
  // Id 0 is stored along with the kind, but icon, frame, name and item row stay as they were.
  if (resID == 0) return this;
  // Only these two kinds get faces here. For others just kind and id are recorded, which is why
  // WithDropId and the PTGameElement overload follow up with WithResourceType.
  if (resType == ResourceType::NationExp) {
    SetItemIconSprite(ResourceType::NationExp, resID);
    if (auto kind = Row<ResourceEnumDB>(static_cast<int>(ResourceType::NationExp)))
      WithRarity(static_cast<game::Rarity>(kind->Quality));
  } else if (resType == ResourceType::TOOL) {
    // Assigned even when the row is missing, so that WithBelongingTag cannot work from the
    // previous item's row.
    itemData_ = ItemRow(resID, true);
    if (itemData_) {
      SetItemIconSprite(ResourceType::TOOL, resID);
      WithRarity(static_cast<game::Rarity>(itemData_->Quality));
      if (auto text = TextRow(itemData_->Name)) SetNameText(text->Text);
      else engine::console::Error("不存在的物品名");
    }
  }
  return this;
}

UIGameItem* UIGameItem::WithResourceType(ResourceType resType, int resID) {
  fromSimpleUIItemView_ = false;
  type = resType;
  // An id of 0 keeps the stored one; WithRewardId relies on this when it passes 0 after
  // WithItemID.
  if (resID != 0) id = resID;
  if (resType != ResourceType::TOOL) {
    SetActive(goCommonItem, true);
    SetActive(goBlueprintItem, false);
    SetActive(BelongingTagImage, false);
    auto kind = Row<ResourceEnumDB>(static_cast<int>(resType));
    if (kind)
      if (auto text = TextRow(kind->Name)) SetNameText(text->Text);
    SetItemIconSprite(resType, resID);
    if (kind) WithRarity(static_cast<game::Rarity>(kind->Quality));
    // Only makes the label visible; the number comes from a WithAmount call, before or after.
    ShowAmount(true);
    return this;
  }
  if (resID == 0) return this;
  itemData_ = ItemRow(resID, true);
  if (!itemData_) return this;
  auto text = TextRow(itemData_->Name);
  // An item without a name text shows its id instead: 1001 gives "resID1001文本缺失".
  SetNameText(text ? text->Text : "resID" + std::to_string(resID) + "文本缺失");
  SetItemIconSprite(ResourceType::TOOL, resID);
  WithRarity(static_cast<game::Rarity>(itemData_->Quality));
  return this;
}

// The cast goes through the number, so both enums must number their kinds alike.
UIGameItem* UIGameItem::WithResourceType(GameElementType resType, int resID) {
  return WithResourceType(static_cast<ResourceType>(static_cast<int>(resType)), resID);
}

UIGameItem* UIGameItem::WithDropId(int dropId) {
  auto row = Row<DropDB>(dropId);
  if (!row) {
    engine::console::Error("尝试引用不存在的掉落数据(数据ID" + std::to_string(dropId) + "),请检查配置");
    return this;
  }
  const auto kind = static_cast<ResourceType>(row->Type);
  // WithItemID covers the item and nation experience faces, then WithResourceType adds the name,
  // frame and icon of the other kinds. Reversing the two would not lose the id, since both store
  // it.
  WithItemID(row->ItemId, kind);
  WithResourceType(kind, row->ItemId);
  // The lower bound of the drop is the count shown. The label is written without being switched
  // on, so an item drop keeps the label's current visibility, while the other kinds had it shown
  // by WithResourceType.
  targetAmount_ = row->MinNum;
  if (amount) amount->text(std::to_string(row->MinNum));
  return this;
}

UIGameItem* UIGameItem::WithRewardId(int rewardId) {
  auto row = Row<RewardDB>(rewardId);
  if (!row) {
    engine::console::Error("尝试引用不存在的奖励数据(数据ID" + std::to_string(rewardId) + "),请检查配置");
    return this;
  }
  // The reward is first set up as an item. If its type is TOOL, the next call returns early on id
  // 0 and these faces stand; for another type it replaces them with those of the resource and
  // keeps the item id.
  WithItemID(row->ItemId, ResourceType::TOOL);
  WithResourceType(static_cast<ResourceType>(row->Type), 0);
  return WithAmount(row->Num);
}

UIGameItem* UIGameItem::WithResource(const Resource& res) {
  if (res.Type == ResourceType::TOOL) {
    // A missing row goes through with the entity's id, so the cell reports the missing item.
    auto row = res.ToolLocalData();
    WithItemID(row ? row->Id : res.id, ResourceType::TOOL);
  } else {
    WithResourceType(res.Type, res.CountryID);
  }
  return WithAmount(res.Amount);
}

UIGameItem* UIGameItem::WithResource(const PTGameElement& res) {
  const auto kind = static_cast<ResourceType>(static_cast<int>(res.etype()));
  WithItemID(res.nid(), kind);
  WithResourceType(kind, res.nid());
  return WithAmount(res.ncount());
}

void UIGameItem::SetItemIconSprite(ResourceType resType, int resID) {
  // Back to the common face first, since a reused cell may still show a pattern.
  SetActive(goCommonItem, true);
  SetActive(goBlueprintItem, false);
  const int k = static_cast<int>(resType);
  // These kinds take the icon of their own resource row and ignore resID. A kind that matches no
  // branch keeps the icon it had.
  if ((k >= 3 && k <= 7) || (k >= 10 && k <= 13)) {
    if (auto kind = Row<ResourceEnumDB>(k)) SetIcon(kind->Icon);
  } else if (resType == ResourceType::TOOL) {
    auto row = Row<ItemDB>(resID);
    if (!row) return;
    if (row->Type != kPattern) {
      SetIcon(std::to_string(row->Icon));
      return;
    }
    // A pattern swaps to the blueprint face: the picture is that of the cloth, the background
    // follows the pattern's own quality. With Quality 3 and Parm1 2001 the cell shows the icon of
    // item 2001 on the SR background.
    SetActive(goCommonItem, false);
    SetActive(goBlueprintItem, true);
    if (imgBlueprintIcon)
      if (auto cloth = Row<ItemDB>(row->Parm1))
        imgBlueprintIcon->sprite(SpriteLoader::loadItemIconSpriteByIconId(cloth->Icon));
    // Qualities 1 and 2 share the R background; outside 1 to 4 bg stays null and the image keeps
    // its sprite.
    engine::Sprite* bg = nullptr;
    if (row->Quality == 1 || row->Quality == 2) bg = RBlueprintBg.get();
    else if (row->Quality == 3) bg = SRBlueprintBg.get();
    else if (row->Quality == 4) bg = SSRBlueprintBg.get();
    if (bg && imgBlueprintBg) imgBlueprintBg->sprite(bg);
  } else if (resType == ResourceType::NationExp) {
    // For nation experience resID is a country id, not an item id.
    if (auto country = Row<CountryDB>(resID)) SetIcon(country->ResourceIcon);
  }
}

void UIGameItem::SetIcon(const std::string& iconId) {
  // Currency and nation icon ids are table text: a bad one leaves the icon as it was.
  if (icon && AssetName::IsPlain(iconId, "UIGameItem")) icon->sprite(SpriteLoader::loadItemIconSpriteByIconId(iconId));
}

// ---- presentation

UIGameItem* UIGameItem::WithRarity(game::Rarity value) {
  rarity = value;
  // Cleared before the early return and the loop, so it cannot point at a frame of the former
  // rarity when none is shown now.
  currentBg = nullptr;
  if (!uIBackground) return this;
  const int r = static_cast<int>(value);
  for (int i = 0; i < uIBackground->childCount(); ++i) {
    engine::GameObject* frame = uIBackground->GetChild(i)->gameObject();
    // Rarity 3 turns on child 2 and turns off the others; rarity 0 turns them all off.
    const bool shown = InRarity(r) && i == r - 1;
    frame->SetActive(shown);
    if (shown) currentBg = frame->GetComponent<engine::Image>();
  }
  return this;
}

UIGameItem* UIGameItem::WithCircleBg() {
  // Works on the stored rarity, so the call belongs after the one that sets it. Rarity 4 with only
  // three round sprites changes nothing.
  const int r = static_cast<int>(rarity);
  if (!InRarity(r) || !uIBackground || r > uIBackground->childCount() || r > static_cast<int>(circleBg.size()))
    return this;
  if (auto* image = uIBackground->GetChild(r - 1)->gameObject()->GetComponent<engine::Image>())
    image->sprite(circleBg[r - 1].get());
  return this;
}

UIGameItem* UIGameItem::WithoutRarity() {
  // Hides the parent of the frames. WithRarity switches only the children, so a later content call
  // does not bring the frame back.
  if (uIBackground) uIBackground->gameObject()->SetActive(false);
  return this;
}

void UIGameItem::ShowAmount(bool on) { SetActive(amount, on); }
void UIGameItem::ShowName(bool on) { SetActive(itemName, on); }
void UIGameItem::SetNameText(const std::string& text) {
  if (itemName) itemName->text(text);
}

UIGameItem* UIGameItem::WithName(const std::string& name) {
  ShowName(true);
  SetNameText(name);
  return this;
}
UIGameItem* UIGameItem::WithName() {
  ShowName(true);
  return this;
}
UIGameItem* UIGameItem::WithoutName() {
  ShowName(false);
  return this;
}

UIGameItem* UIGameItem::WithAmount(int amountNumber) {
  ShowAmount(true);
  if (amount) amount->text(std::to_string(amountNumber));
  // Kept even without a label, because a tap may send it to the item view.
  targetAmount_ = amountNumber;
  return this;
}
UIGameItem* UIGameItem::WithAmount() {
  ShowAmount(true);
  return this;
}
UIGameItem* UIGameItem::WithoutAmount() {
  ShowAmount(false);
  return this;
}
UIGameItem* UIGameItem::WithClickShowAmount() {
  // A tap now asks for targetAmount_ instead of -1: after WithAmount(30) the request carries count
  // 30. The value is read at the tap, so the two calls may come in either order.
  isShowOwnedAmount_ = false;
  return this;
}
UIGameItem* UIGameItem::WithFirstPassTag(bool has) {
  SetActive(goFirstPassTag, has);
  return this;
}
UIGameItem* UIGameItem::SwitchUpFlag(bool open) {
  SetActive(goUpFlag, open);
  return this;
}

UIGameItem* UIGameItem::WithBelongingTag() {
  // Needs the row left by a content call for an item; a cell of another kind without one is passed
  // over silently.
  if (!itemData_) {
    if (type == ResourceType::TOOL) engine::console::Error("取不到itemData，请确保在WithItemId后调用此方法");
    return this;
  }
  int equipId;
  // The equipment table is keyed by cloth id: a cloth uses its own id, a pattern the one in Parm1.
  // Other item types have no owner and leave the cell unchanged.
  if (itemData_->Type == kCloth) equipId = id;
  else if (itemData_->Type == kPattern) equipId = itemData_->Parm1;
  else return this;
  auto row = Row<ItemEquipDB>(equipId);
  if (!row) {
    engine::console::Error("服装ID不存在  错误的ID:" + std::to_string(id));
    return this;
  }
  // The tag replaces the amount, so a chain that wants both must call WithAmount afterwards.
  ShowAmount(false);
  return WithBelongingTag(row->RoleId);
}

UIGameItem* UIGameItem::WithBelongingTag(int roleId) {
  SetActive(BelongingTagImage, true);
  if (BelongingTagImage && roleId >= 0 && roleId < static_cast<int>(BelongingTagSps.size()))
    BelongingTagImage->sprite(BelongingTagSps[roleId].get());
  return this;
}

UIGameItem* UIGameItem::WithBelongingTagToRight() {
  if (BelongingTagImage) {
    engine::Transform* t = BelongingTagImage->transform();
    t->localPosition(engine::Vector3{61.8f, -46.8f, 0});
    t->localScale(engine::Vector3{0.7f, 0.7f, 0.7f});
  }
  return this;
}

UIGameItem* UIGameItem::WithoutBelongingTag() {
  SetActive(BelongingTagImage, false);
  return this;
}

void UIGameItem::SetMask(engine::Sprite* shape) {
  if (!softmask) return;
  // Choosing a shape also turns the mask back on after WithOutRoundMask.
  softmask->enabled(true);
  softmask->sprite(shape);
}
UIGameItem* UIGameItem::WithRoundRectMask() {
  SetMask(RoundRectMaskSP.get());
  return this;
}
UIGameItem* UIGameItem::WithRoundMask() {
  SetMask(RoundMaskSP.get());
  return this;
}
UIGameItem* UIGameItem::WithOutRoundMask() {
  if (softmask) softmask->enabled(false);
  return this;
}

// ---- taps

UIGameItem* UIGameItem::WithButtonToItemView() {
  // Set before the early return, so that a repeated call still re-enables taps switched off
  // earlier.
  canClick_ = true;
  // A second listener on the button would run the tap routine twice for one click.
  if (routed) return this;
  auto* button = gameObject()->GetComponent<engine::Button>();
  if (!button) button = gameObject()->AddComponent<engine::Button>();
  button->onClick.AddListener(CallBack<>::Bind(this, &UIGameItem::OnButtonClick));
  routed = true;
  return this;
}
UIGameItem* UIGameItem::WithoutButtonToItemView() {
  // The listener stays on the button; ClickCallback checks the flag and returns.
  canClick_ = false;
  return this;
}
UIGameItem* UIGameItem::SetCanClick() {
  canClick_ = true;
  return this;
}
UIGameItem* UIGameItem::WithClothinTipsView() {
  withClothingTips_ = true;
  return this;
}
UIGameItem* UIGameItem::WithoutClothinTipsView() {
  withClothingTips_ = false;
  return this;
}
UIGameItem* UIGameItem::SetFromSimpleUIItemView() {
  fromSimpleUIItemView_ = true;
  return this;
}
UIGameItem* UIGameItem::WithOnClickCallback(CallBack<> callBack) {
  OnClickCallback = std::move(callBack);
  return this;
}
UIGameItem* UIGameItem::WithoutOnClickCallback() {
  OnClickCallback = {};
  return this;
}

void UIGameItem::ClickCallback() {
  // Blocks the caller's callback as well as the views.
  if (!canClick_) return;
  // A missing row counts as neither cloth nor pattern; 0 is no item, and a resource of another kind (favour,
  // a character's experience) has no item row, so their lookups are skipped unlogged.
  auto row = id != 0 && type == ResourceType::TOOL ? Row<ItemDB>(id) : nullptr;
  // The outfit tip view sits above the widgets: it is reached by its entry's name, with the outfit id.
  if (withClothingTips_ && row && row->Type == kCloth) {
    if (engine::GameObject* tips = ViewMgr::ShowView(ViewMap::ClothingTipsView)) tips->SendMessage("IsTip", id, true);
  } else if (row && row->Type == kPattern && fromSimpleUIItemView_) {
    if (engine::GameObject* tips = ViewMgr::ShowView(ViewMap::ClothingTipsView))
      tips->SendMessage("IsTip", row->Parm1, true);
  } else {
    // Reached by everything that opened no tip, including a cloth without withClothingTips_ and a
    // pattern without the simple-view flag.
    const ItemViewRequest request{id, type, isShowOwnedAmount_ ? -1 : targetAmount_};
    if (ShowItemView) ShowItemView(request);
    else ViewMgr::ShowView(ViewMap::UIItemView, std::any(request));
  }
  // Runs after the view was requested, whichever branch was taken.
  if (OnClickCallback) OnClickCallback();
}

void UIGameItem::OnButtonClick() {
  ClickCallback();
  // Played here and not in ClickCallback, so code that calls ClickCallback directly gets no sound.
  if (auto audio = AudioManager::gi()) audio->PlayUISound(kClickSound, false, {}, -1.0f);
}

// ---- properties

void UIGameItem::ItemInfo(std::shared_ptr<Resource> value) {
  // Stored before ID or Type is called, as both read it to write the amount. Null only drops the
  // entity and leaves the display alone.
  itemInfo = std::move(value);
  if (!itemInfo) return;
  if (itemInfo->Type == ResourceType::TOOL) {
    auto row = itemInfo->ToolLocalData();
    ID(row ? row->Id : itemInfo->id);
  } else {
    Type(itemInfo->Type);
  }
}

void UIGameItem::WriteItemInfoAmount() {
  if (!itemInfo) return;
  targetAmount_ = itemInfo->Amount;
  if (amount) amount->text(std::to_string(itemInfo->Amount));
}

// Unlike WithItemID, this hides the whole cell when the row is missing; a later valid id shows it
// again.
void UIGameItem::ID(int value) {
  id = value;
  auto row = Row<ItemDB>(value);
  if (!row) {
    engine::console::Error("无此道具数据");
    gameObject()->SetActive(false);
    return;
  }
  gameObject()->SetActive(true);
  WithRarity(static_cast<game::Rarity>(row->Quality));
  if (icon) SetIcon(std::to_string(row->Icon));
  WriteItemInfoAmount();
  // Init sets showName to false, so a list that wants names must set it after Init and before
  // assigning.
  if (showName) {
    ShowName(true);
    auto text = TextRow(row->Name);
    SetNameText(SetItemName(text ? text->Text : ""));
  }
}

void UIGameItem::Type(ResourceType value) {
  type = value;
  if (itemInfo) WithRarity(static_cast<game::Rarity>(itemInfo->Quality()));
  // Gold has a fixed icon and the SSR frame, which overrides the rarity taken from the entity just
  // above.
  if (value == ResourceType::GOLD && icon) {
    icon->sprite(SpriteLoader::loadItemIconSpriteByIconId("0"));
    WithRarity(game::Rarity::SSR);
  }
  WriteItemInfoAmount();
  if (!showName) return;
  ShowName(true);
  // Searches by the ResourceType column, and the first match wins.
  if (auto kinds = ResourceEnumDB::gi())
    for (const auto& kind : kinds->GetAllData())
      if (kind->ResourceType == static_cast<int>(value)) {
        auto text = TextRow(kind->Name);
        SetNameText(SetItemName(text ? text->Text : ""));
        break;
      }
}

std::string UIGameItem::SetItemName(const std::string& name) {
  // Counts UTF-16 units: "ABCDE" stays whole, "ABCDEFG" becomes "ABCDE...".
  if (engine::Utf16Length(name) <= 5) return name;
  return engine::Utf16Substring(name, 0, 5) + "...";
}

}  // namespace varel::game::ui

// Registers the template parts and three state fields by name. The id, kind, amount and tap
// switches are not among them and start from their in-class defaults.
ENGINE_REGISTER(varel::game::ui::UIGameItem, engine::Component) {
  using varel::game::ui::UIGameItem;
  t.Field("goCommonItem", &UIGameItem::goCommonItem);
  t.Field("goBlueprintItem", &UIGameItem::goBlueprintItem);
  t.Field("imgBlueprintBg", &UIGameItem::imgBlueprintBg);
  t.Field("imgBlueprintIcon", &UIGameItem::imgBlueprintIcon);
  t.Field("RBlueprintBg", &UIGameItem::RBlueprintBg);
  t.Field("SRBlueprintBg", &UIGameItem::SRBlueprintBg);
  t.Field("SSRBlueprintBg", &UIGameItem::SSRBlueprintBg);
  t.Field("BelongingTagImage", &UIGameItem::BelongingTagImage);
  t.Field("BelongingTagSps", &UIGameItem::BelongingTagSps);
  t.Field("softmask", &UIGameItem::softmask);
  t.Field("RoundRectMaskSP", &UIGameItem::RoundRectMaskSP);
  t.Field("RoundMaskSP", &UIGameItem::RoundMaskSP);
  t.Field("icon", &UIGameItem::icon);
  t.Field("goFirstPassTag", &UIGameItem::goFirstPassTag);
  t.Field("goUpFlag", &UIGameItem::goUpFlag);
  t.Field("uIBackground", &UIGameItem::uIBackground);
  t.Field("amount", &UIGameItem::amount);
  t.Field("itemName", &UIGameItem::itemName);
  t.Field("circleBg", &UIGameItem::circleBg);
  t.Field("currentBg", &UIGameItem::currentBg);
  t.Field("closeShowStar", &UIGameItem::closeShowStar);
  t.Field("showName", &UIGameItem::showName);
}
