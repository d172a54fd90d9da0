#pragma once
// The square icon cell of one item, currency or experience kind. Callers configure it by a chain of calls
// that each change the display at once and return the cell, content first and presentation after it:
// content calls change presentation (a non-item kind shows the amount and hides the owner tag), so the
// order of a chain decides what the cell shows. A tap opens the item information view, or the cloth tip
// for clothes and patterns, and always plays the short click sound.
//
// Cells are reused by lists: content calls overwrite the kind, id and faces, but the item row, tags, mask
// and tap switches stay as the last caller left them.
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/base/join.h"
#include "engine/base/test_seam.h"
#include "engine/object/game_object.h"
#include "frame/items/rarity.h"
#include "frame/items/resource_type.h"

enum GameElementType : int;
class PTGameElement;

namespace engine {
class Image;
class Sprite;
class SoftMask;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {
struct ItemModel;
class Resource;
}

namespace varel::game::ui {

class UIGameItem : public engine::Component {
 public:
  // What a tap asks of the item information view: count -1 means "show the owned count".
  struct ItemViewRequest {
    int id = 0;
    ResourceType type = ResourceType::TOOL;
    int count = -1;
  };
  // Opens the item information view in place of the default (tests): when empty, the view "UIItemView" is
  // shown with the request as its data.
  static engine::TestSeam<void(const ItemViewRequest&)> ShowItemView;

  static constexpr const char* kClickSound = "sound_effect_ClickShort.ogg";
  static constexpr const char* kGoldIcon = "Icons/Icon/0.png";

  // ---- parts set on the template
  engine::Ref<engine::GameObject> goCommonItem, goBlueprintItem;
  engine::Ref<engine::Image> imgBlueprintBg, imgBlueprintIcon;
  engine::Ref<engine::Sprite> RBlueprintBg, SRBlueprintBg, SSRBlueprintBg;
  engine::Ref<engine::Image> BelongingTagImage;
  // Indexed by character id.
  std::vector<engine::Ref<engine::Sprite>> BelongingTagSps;
  engine::Ref<engine::SoftMask> softmask;
  engine::Ref<engine::Sprite> RoundRectMaskSP, RoundMaskSP;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> goFirstPassTag, goUpFlag;
  // Child r-1 is the frame of rarity r.
  engine::Ref<engine::Transform> uIBackground;
  engine::Ref<engine::Text> amount, itemName;
  // Round variants of the frames, index rarity-1.
  std::vector<engine::Ref<engine::Sprite>> circleBg;

  // ---- state
  // The image of the frame shown; null while no frame is shown.
  engine::Ref<engine::Image> currentBg;
  // The cell shows no star mark; kept for the lists that set it.
  bool closeShowStar = false;
  // The property setters write the name label.
  bool showName = false;
  CallBack<> OnClickCallback;

  int ID() const { return id; }
  void ID(int value);
  ResourceType Type() const { return type; }
  void Type(ResourceType value);
  // The entity the sweep lists assign; once set, the ID and Type setters also write its amount.
  const std::shared_ptr<Resource>& ItemInfo() const { return itemInfo; }
  void ItemInfo(std::shared_ptr<Resource> value);
  game::Rarity Rarity() const { return rarity; }
  void Rarity(game::Rarity value) { WithRarity(value); }
  // The Item row of the last item configured; null when that id had no row.
  const std::shared_ptr<ItemModel>& itemData() const { return itemData_; }
  int targetAmount() const { return targetAmount_; }
  bool isShowOwnedAmount() const { return isShowOwnedAmount_; }
  bool canClick() const { return canClick_; }
  bool withClothingTips() const { return withClothingTips_; }
  bool fromSimpleUIItemView() const { return fromSimpleUIItemView_; }

  // Once per cell: name hidden, tap routed to the item view, soft mask on.
  void Init();

  // ---- content
  UIGameItem* WithItemID(int resID, ResourceType resType);
  UIGameItem* WithResourceType(ResourceType resType, int resID);
  UIGameItem* WithResourceType(GameElementType resType, int resID);
  UIGameItem* WithDropId(int dropId);
  UIGameItem* WithRewardId(int rewardId);
  UIGameItem* WithResource(const Resource& res);
  UIGameItem* WithResource(const PTGameElement& res);

  // ---- presentation
  UIGameItem* WithRarity(game::Rarity value);
  UIGameItem* WithCircleBg();
  UIGameItem* WithoutRarity();
  UIGameItem* WithoutIconBg() { return WithoutRarity(); }
  UIGameItem* WithName(const std::string& name);
  UIGameItem* WithName();
  UIGameItem* WithoutName();
  UIGameItem* WithAmount(int amountNumber);
  UIGameItem* WithAmount();
  UIGameItem* WithoutAmount();
  UIGameItem* HideAmount() { return WithoutAmount(); }
  UIGameItem* WithClickShowAmount();
  UIGameItem* WithFirstPassTag(bool has);
  UIGameItem* SwitchUpFlag(bool open);
  UIGameItem* WithBelongingTag();
  UIGameItem* WithBelongingTag(int roleId);
  UIGameItem* WithBelongingTagToRight();
  UIGameItem* WithoutBelongingTag();
  UIGameItem* WithRoundRectMask();
  UIGameItem* WithRoundMask();
  UIGameItem* WithOutRoundMask();

  // ---- taps
  UIGameItem* WithButtonToItemView();
  UIGameItem* WithoutButtonToItemView();
  UIGameItem* SetInternal() { return WithoutButtonToItemView(); }
  UIGameItem* SetCanClick();
  UIGameItem* WithClothinTipsView();
  UIGameItem* WithoutClothinTipsView();
  UIGameItem* SetFromSimpleUIItemView();
  UIGameItem* WithOnClickCallback(CallBack<> callBack);
  UIGameItem* WithoutOnClickCallback();
  // The tap routine (the button plays the click sound after it).
  void ClickCallback();

  // At most 5 characters whole; a longer name as its first 5 and "...".
  static std::string SetItemName(const std::string& name);

  void OnCreated() override { Init(); }

 private:
  void SetItemIconSprite(ResourceType resType, int resID);
  void SetIcon(const std::string& iconId);
  // The Item row, or null; `log` reports a missing row with the missing-id error.
  std::shared_ptr<ItemModel> ItemRow(int resID, bool log);
  void ShowAmount(bool on);
  void ShowName(bool on);
  void SetNameText(const std::string& text);
  void SetMask(engine::Sprite* shape);
  void OnButtonClick();
  void WriteItemInfoAmount();

  int id = 0;
  ResourceType type = ResourceType::TOOL;
  game::Rarity rarity = static_cast<game::Rarity>(0);
  std::shared_ptr<Resource> itemInfo;
  std::shared_ptr<ItemModel> itemData_;
  int targetAmount_ = 0;
  bool isShowOwnedAmount_ = true;
  bool canClick_ = true;
  bool withClothingTips_ = false;
  bool fromSimpleUIItemView_ = false;
  bool isInited = false;
  bool routed = false;
};

}  // namespace varel::game::ui
