/*
 * Declares the widgets, the view and the controller of a three-tab collection screen. Button
 * components are handed model objects through InitBtn, and the view keeps the current selection as
 * plain ids next to its panel references. The three tab handlers meet in showOutterPanel; a chosen
 * suit or part goes to one of two ShowSuitDetailPanel overloads, and FillDetail takes values that
 * are independent of which one it was. Selection state lives in the view itself, since the view
 * model is empty and the controller asks for no notifications.
 */
#pragma once
// The collection book: multi-role suits in a carousel with their parts, the single-role suits and the
// standalone clothes of one character, a suit's detail with the dressed model, and its reward panel. The
// screen shows the collection service's model as it is and claims through it.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
// Forward declarations are enough here because these types appear just as pointers or inside
// engine::Ref. A source file that calls into one of them has to include its full header.
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Material;
class RawImage;
class Sprite;
class Text;
class Transform;
}  // namespace engine

// Declared at global scope on purpose: inside a namespace this line would introduce a different,
// unrelated type.
class PTGameElement;

namespace varel::game {
class MultiSuit;
class SingleOfMultiSuit;
class SingleSuit;
class CollectionReward;
class PanelControlWithActive;
class TailorScrollRectSnap;
class BoxShaking;
class UpgradeBottomBtnHighlight;
}  // namespace varel::game

namespace varel::game::ui {

class PositionBtnHighlight;
class UIGameItem;

// The reward box of a suit button and of the detail panel: its claimable and plain looks.
struct RewardBoxLook {
  // Embedded by value in MultiSuitBtn and in the detail panel, so each owner has its own
  // references and Show on one leaves the other untouched.
  engine::Ref<engine::Image> box;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> glow;
  engine::Ref<BoxShaking> shaking;
  engine::Ref<engine::Sprite> YellowBox, BlueBox, BlueBoxOnClick;
  void Show(bool claimable);
};

class MultiSuitBtn : public engine::Component {
  ENGINE_REFLECT(MultiSuitBtn)

 public:
  engine::Ref<engine::Image> MultiSuitIcon;
  engine::Ref<engine::Text> SuitnameText, CollectText, ProgressText;
  engine::Ref<engine::Sprite> YellowBox, BlueBox, BlueBoxOnClick;
  // The button keeps the id but not the suit, which is why RefreshData must be given the suit
  // again, unlike SingleSuitBtn::RefreshData.
  int m_suitID = 0;
  bool ShowRedDot = false;
  RewardBoxLook look;

  void OnCreated() override;
  void InitBtn(const std::shared_ptr<MultiSuit>& suit);
  void RefreshData(const std::shared_ptr<MultiSuit>& suit);
  void OnMultiSuitBtnClick();
  void OnMultiSuitBtnRewardClick();
};

class SingleOfMultiSuitBtn : public engine::Component {
  ENGINE_REFLECT(SingleOfMultiSuitBtn)

 public:
  engine::Ref<engine::Image> IconImage;
  engine::Ref<engine::Text> SuitNameText, CollectText, ProgressText;
  engine::Ref<engine::Material> purpleMat;
  // Null until InitBtn has supplied a part. Shared ownership keeps the part alive for as long as
  // the button refers to it.
  std::shared_ptr<SingleOfMultiSuit> m_singleofmultisuit;
  bool canClick = true;

  void OnCreated() override;
  void InitBtn(const std::shared_ptr<SingleOfMultiSuit>& part);
  void OnSingleOfMultiSuitBtnClick();
};

class SingleSuitBtn : public engine::Component {
  ENGINE_REFLECT(SingleSuitBtn)

 public:
  engine::Ref<engine::Image> SingleSuitIcon;
  engine::Ref<engine::Text> SuitnameText, CollectText, ProgressText;
  engine::Ref<engine::GameObject> RedDot;
  engine::Ref<engine::CanvasGroup> group;
  int m_suitID = 0;
  // RefreshData and OnEnabled take no suit, so this is their source for it. It is null until
  // InitBtn runs, and a component can be enabled before that.
  std::shared_ptr<SingleSuit> m_singlesuit;

  void OnCreated() override;
  void OnEnabled() override;
  void InitBtn(const std::shared_ptr<SingleSuit>& suit);
  void RefreshData();
  void OnSingleSuitBtnClick();
};

// One parsed bonus, with the fields in the order of the text pieces: "2_5_30|1_5_10" gives {2, 5,
// 30} and then {1, 5, 10}.
struct RoleAndAttrAndValue {
  int roleID = 0, attrID = 0, amount = 0;
};

class CollectionItemRewardItem : public engine::Component {
  ENGINE_REFLECT(CollectionItemRewardItem)

 public:
  // The type is fully qualified because the member has the same name, which inside this class
  // refers to the member.
  engine::Ref<varel::game::ui::UIGameItem> UIGameItem;
  engine::Ref<engine::Text> Des;
  void InitItem(const PTGameElement& e);
};

class CollectionAttrRewardItem : public engine::Component {
  ENGINE_REFLECT(CollectionAttrRewardItem)

 public:
  engine::Ref<engine::Image> HeadIcon, AttrIcon;
  engine::Ref<engine::Text> Des;
  // Takes the three numbers in the field order of RoleAndAttrAndValue. All are plain ints, so
  // swapped arguments would still compile.
  void InitAttr(int roleID, int AttrID, int Amount);
};

class CollectionRewardPiece : public engine::Component {
  ENGINE_REFLECT(CollectionRewardPiece)

 public:
  static constexpr const char* kItemRow = "Prefabs/UI/Collection/CollectionItemRewardItem";
  static constexpr const char* kAttrRow = "Prefabs/UI/Collection/CollectionAttrRewardItem";

  engine::Ref<engine::GameObject> Gou;
  engine::Ref<engine::Text> DesText, ProgressText;
  engine::Ref<engine::Transform> PieceLoadTarget;
  engine::Ref<engine::Image> bg, Lineimage;
  engine::Ref<engine::Sprite> GotbgSP, notGotbgSP;
  bool targetCompleted = false;

  // The piece has no field for the suit or for rewardSort, so changed progress reaches it through
  // another call to this method or its overload.
  void InitCollectionRewardPiece(const MultiSuit& suit, int rewardSort);
  void InitCollectionRewardPiece(const SingleSuit& suit, int rewardSort);
  void putcompletedToTheLast();
  // The attribute bonuses of a node's text: "role_attr_amount" pieces between vertical bars.
  static std::vector<RoleAndAttrAndValue> ReadAttrs(const std::string& attrReward);

 private:
  // Works from a reward node and two counts, without knowing the kind of suit, so it fits both
  // public overloads. The current count comes before the target.
  void Fill(const CollectionReward& node, int current, int target);
};

// Adds nothing to VModel; it supplies the model type that the UIController template asks for.
class CollectionViewModel : public VModel {};

class CollectionView : public View {
  ENGINE_REFLECT(CollectionView)

 public:
  enum class OutterPanel { MultiSuitPanel = 0, SingleSuitPanel = 1, SingleItemPanel = 2 };
  static constexpr float ZOOMTRANSITIONTIME = 0.8f;
  static constexpr const char* kMultiSuitBtn = "Prefabs/UI/Collection/MultiSuitBtn";
  static constexpr const char* kPartBtn = "Prefabs/UI/Collection/SingleOfMultiSuitBtn";
  static constexpr const char* kSingleSuitBtn = "Prefabs/UI/Collection/SingleSuitBtn";
  static constexpr const char* kClothBtn = "Prefabs/UI/Collection/SingleItemBtn";
  static constexpr const char* kDot = "Prefabs/UI/Collection/Dot";
  static constexpr const char* kRewardPiece = "Prefabs/UI/Collection/CollectionRewardPiece";

  engine::Ref<PanelControlWithActive> Outter, MultiSuitPanel, SingleSuitPanel, SingleItemPanel, SuitDetailPanel,
      ClothingTipsPanel, RewardPanel;
  engine::Ref<UpgradeBottomBtnHighlight> SwitchToMultiSuitBtn, SwitchToSingleSuitBtn, SwitchToSingleItemBtn;
  engine::Ref<engine::GameObject> SwitchToMultiSuitBtnRedDot, SwitchToSingleSuitBtnRedDot;
  engine::Ref<TailorScrollRectSnap> MultiSuitScroll, SingleOfMultiSuitScroll, SingleSuitPanelRoleViewScroll,
      SingleItemPanelRoleViewScroll;
  engine::Ref<engine::Transform> MultiSuitScrollContent, SingleOfMultiSuitScrollContent, SingleSuitScrollContent,
      SingleItemScrollContent, RewardScrollContent, RewardPanelWindow;
  // Red dots have a list for the single-suit role tabs but none for the clothes role tabs, a
  // difference that the redDots flag of ShowRoleTabs can express.
  std::vector<engine::Ref<engine::GameObject>> SingleSuitPanelScrollRoles, SingleItemPanelScrollRoles,
      SingleSuitPanelScrollRoleRedDots;
  engine::Ref<PositionBtnHighlight> allpositionBtn;
  engine::Ref<engine::CanvasGroup> RewardPanelBlackBg;
  engine::Ref<engine::GameObject> swapEventListener;

  // The detail panel's widgets.
  struct SuitDetailPanelObject {
    int my_suitID = 0;
    engine::Ref<engine::Transform> RewardOffset;
    engine::Ref<engine::GameObject> decorationImage, RewardBoxIcon;
    bool ShowRedDot = false;
    engine::Ref<engine::Text> SuitNameText, CollectText, ProgressText;
    engine::Ref<engine::Transform> SuitSingleItemScrollContent;
    engine::Ref<engine::RawImage> RoleRawImage;
    engine::Ref<engine::Button> ZoomBtn;
    engine::Ref<engine::Sprite> ZoomOut1, ZoomOut2, ZoomIn1, ZoomIn2;
    RewardBoxLook look;
  } suitDetailPanelOBJECTS;
  // Separate members from the sprites of the same names in suitDetailPanelOBJECTS and its look, so
  // assigning one set does not update the other.
  engine::Ref<engine::Sprite> YellowBox, BlueBox, BlueBoxOnClick, ZoomOut1, ZoomOut2, ZoomIn1, ZoomIn2;

  // One flag per outer panel, all false in a new view, so that the panels can be set up
  // independently of each other.
  bool OutterMultiSuitPanelInited = false;
  bool OutterSingleSuitPanelInited = false;
  bool OutterSingleItemPanelInited = false;
  int space = 220;
  int SingleItemSelectPart = 0;
  int SingleItemShowingRoleID = 1;
  bool reEnterViewNeedRefreshSingleItem = true;
  // Read by the RefreshSingleOfMultiScroll overload without parameters. Until a suit id is stored
  // here, that overload passes 0.
  int displayingSingleOfMultiSuitID = 0;
  int currentMultiSuitID = 0;
  int currentMultiSuitRoleID = 0;
  int currentSingleSuitID = 0;
  // Order matters: it should match the buttons in the list, so that swiping follows what is on
  // screen. With PlaceSingleSuit, plain suits 1 and 2 followed by claimable suit 3 give 3, 1, 2; a
  // further claimable suit 4 goes ahead of 3.
  std::vector<std::shared_ptr<SingleSuit>> swapGroupSS;
  bool swappingSoMS = true;
  std::vector<int> clothWanted;
  bool ZoomState = false;

  void Init() override;
  // Whatever is subscribed here needs its counterpart in RemoveListener, or a callback could reach
  // a view that is no longer in use.
  void InitListener() override;
  void RemoveListener() override;
  void OnEnabled() override;
  void OnDisabled() override;
  // The type held by the std::any is checked at run time, so sender and any_cast must agree
  // exactly; a stored int cannot be read as a long.
  void OnSetData(std::any value) override;

  void InitView();
  void OutterBackBtnClick();
  void OnSwithToMultiSuitBtnClick() { showOutterPanel(OutterPanel::MultiSuitPanel); }
  void OnSwithToSingleSuitBtnClick() { showOutterPanel(OutterPanel::SingleSuitPanel); }
  void OnSwithToSingleItemBtnClick() { showOutterPanel(OutterPanel::SingleItemPanel); }
  void showOutterPanel(OutterPanel panel);
  void InitOutterMultiSuitPanel();
  // The focus id is used directly as a suit id, so the carousel has to report suit ids and not
  // positions: with suit 12 in the first place, it must send 12, not 0.
  void OnMultiSuitScrollFocusChange(int focusID) { RefreshSingleOfMultiScroll(focusID); }
  void RefreshSingleOfMultiScroll(int suitID);
  void RefreshSingleOfMultiScroll() { RefreshSingleOfMultiScroll(displayingSingleOfMultiSuitID); }
  void InitOutterSingleSuitPanel(int roleID);
  void RefreshSingleSuitScroll(int roleID);
  void InitOutterSingleItemPanel(int roleID);
  void RefreshSingleItemScroll(int roleID);
  void onSinglePartSelect(int part);
  // Overloaded on the pointer type, so a bare nullptr is ambiguous and does not compile.
  void ShowSuitDetailPanel(const std::shared_ptr<SingleSuit>& suit);
  void ShowSuitDetailPanel(const std::shared_ptr<SingleOfMultiSuit>& part);
  void OnMultiSuitBtnClick(int suitID);
  void HideSuitDetailPanel();
  void Swaped(bool toRight);
  void OnZoomClicked();
  void OnDetailPanelSingleSuitRewardBtnClick();
  void ShowClothingTipsPanel(int clothId);
  void showRewardDetailPanel(int SuitID);
  void RefreshRedDots();

 private:
  // The carousel is a borrowed raw pointer; ownership stays with the caller.
  void ShowRoleTabs(const std::vector<engine::Ref<engine::GameObject>>& tabs, TailorScrollRectSnap* carousel, bool redDots);
  // Puts `suit` into the list and swap group at the front when claimable (outside a guide), else appends.
  void PlaceSingleSuit(const std::shared_ptr<SingleSuit>& suit, engine::Transform* button);
  // Takes loose values so that a whole suit and a part of a multi-role suit can share it. The
  // owned count comes before the total, and collectText is a number, not the text itself.
  void FillDetail(const std::string& name, int have, int total, int collectText, const std::vector<int>& clothes);
  void ShowModel(int role);
  void ResetZoom();
  // The pointer is taken by value, so the suit outlives this call even if the button or swap group
  // that held it is rebuilt meanwhile. The distinct names here and below also spare callers from
  // choosing an overload when binding a handler.
  void OnSingleSuitClicked(std::shared_ptr<SingleSuit> suit) { ShowSuitDetailPanel(suit); }
  void OnPartClicked(std::shared_ptr<SingleOfMultiSuit> part) { ShowSuitDetailPanel(part); }
  std::shared_ptr<CollectionViewModel> model;
};

class CollectionViewController : public UIController<CollectionView, CollectionViewModel> {
 protected:
  // The empty list means no notification is requested. Adding a name also requires a body in
  // NotificationHandler, which otherwise drops the message silently.
  std::vector<std::string> Notification() override { return {}; }
  // The parameter type is qualified because plain Notification names the method above within this
  // class.
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
