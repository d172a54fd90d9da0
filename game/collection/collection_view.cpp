/*
 * Drives the collection book screen: tabs for multi-role suits, single suits and loose clothes, a
 * detail panel with a dressed Live2D model, and a reward panel. CollectionService holds the data;
 * the view makes buttons and rows from templates, fills them and names the buttons by id. A click
 * on a suit or part button goes out as a Messenger event, which CollectionView hears between
 * InitListener and RemoveListener. Opening the view recounts the collection before it fills the
 * first tab, and the other tabs fill when chosen. Claims run through the service, and their
 * callbacks check what is still on screen before changing it.
 */
#include "game/collection/collection_view.h"

#include <algorithm>
#include <string>

#include "account/account_joins.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/event_listener.h"
#include "core/extend.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "core/utils/rewards.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource_type.h"
#include "frame/view/opening.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/collection/collection_joins.h"
#include "game/collection/collection_service.h"
#include "game/collection/collection_texts.h"
#include "game/items/single_item_btn.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/outfits_joins.h"
#include "game/workshop/upgrade_bottom_btn_highlight.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/box_shaking.h"
#include "game/outfits/clothing_tips_view.h"
#include "ui/widgets/panel_controller.h"
#include "ui/widgets/position_btn_highlight.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"
#include "ui/widgets/timeline_delay.h"
#include "ui/widgets/ui_canve_group_effect.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/view_parts.h"

namespace {
using namespace varel::game::ui;
}

// The three box sprites arrive through these fields and OnCreated copies them into look, so they
// have to be set by then. A field changed later does not reach the box.
ENGINE_REGISTER(varel::game::ui::MultiSuitBtn, engine::Component) {
  t.Field("YellowBox", &MultiSuitBtn::YellowBox);
  t.Field("BlueBox", &MultiSuitBtn::BlueBox);
  t.Field("BlueBoxOnClick", &MultiSuitBtn::BlueBoxOnClick);
  t.Method("OnMultiSuitBtnClick", &MultiSuitBtn::OnMultiSuitBtnClick);
  t.Method("OnMultiSuitBtnRewardClick", &MultiSuitBtn::OnMultiSuitBtnRewardClick);
}
ENGINE_REGISTER(varel::game::ui::SingleOfMultiSuitBtn, engine::Component) {
  t.Field("purpleMat", &SingleOfMultiSuitBtn::purpleMat);
  t.Method("OnSingleOfMultiSuitBtnClick", &SingleOfMultiSuitBtn::OnSingleOfMultiSuitBtnClick);
}
ENGINE_REGISTER(varel::game::ui::SingleSuitBtn, engine::Component) {
  t.Method("OnSingleSuitBtnClick", &SingleSuitBtn::OnSingleSuitBtnClick);
}
ENGINE_REGISTER(varel::game::ui::CollectionItemRewardItem, engine::Component) {}
ENGINE_REGISTER(varel::game::ui::CollectionAttrRewardItem, engine::Component) {}
ENGINE_REGISTER(varel::game::ui::CollectionRewardPiece, engine::Component) {
  t.Field("GotbgSP", &CollectionRewardPiece::GotbgSP);
  t.Field("notGotbgSP", &CollectionRewardPiece::notGotbgSP);
  t.Method("putcompletedToTheLast", &CollectionRewardPiece::putcompletedToTheLast);
}
ENGINE_REGISTER(varel::game::ui::CollectionViewModel, varel::game::VModel) {}
// Init copies the box and zoom sprites from these fields into suitDetailPanelOBJECTS, so they must
// be filled before Init runs. Later changes to the fields do not reach the detail panel.
ENGINE_REGISTER(varel::game::ui::CollectionView, varel::game::View) {
  using V = varel::game::ui::CollectionView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("YellowBox", &V::YellowBox);
  t.Field("BlueBox", &V::BlueBox);
  t.Field("BlueBoxOnClick", &V::BlueBoxOnClick);
  t.Field("ZoomOut1", &V::ZoomOut1);
  t.Field("ZoomOut2", &V::ZoomOut2);
  t.Field("ZoomIn1", &V::ZoomIn1);
  t.Field("ZoomIn2", &V::ZoomIn2);
  t.Method("OutterBackBtnClick", &V::OutterBackBtnClick);
  t.Method("OnSwithToMultiSuitBtnClick", &V::OnSwithToMultiSuitBtnClick);
  t.Method("OnSwithToSingleSuitBtnClick", &V::OnSwithToSingleSuitBtnClick);
  t.Method("OnSwithToSingleItemBtnClick", &V::OnSwithToSingleItemBtnClick);
  t.Method("RefreshSingleSuitScroll", &V::RefreshSingleSuitScroll);
  t.Method("RefreshSingleItemScroll", &V::RefreshSingleItemScroll);
  t.Method("onSinglePartSelect", &V::onSinglePartSelect);
  t.Method("HideSuitDetailPanel", &V::HideSuitDetailPanel);
  t.Method("OnZoomClicked", &V::OnZoomClicked);
  t.Method("OnDetailPanelSingleSuitRewardBtnClick", &V::OnDetailPanelSingleSuitRewardBtnClick);
}
ENGINE_REGISTER(varel::game::ui::CollectionViewController, varel::game::IUIController) {}

namespace varel::game::ui {

using parts::At;
using parts::ChildAt;
using parts::ObjectAt;
using parts::Show;

namespace {

// Row ids of the text table, turned into words by BookText; they are labels, not amounts.
constexpr int kSuitCollected = 243, kPartCollected = 247, kNothingCollected = 248;
constexpr const char* kOpenSound = "sound_effect_CollectionOpen.ogg";
// Role ids run from 1 to 8. The per-role vectors of the view hold role r at index r - 1, so role 8
// sits at index 7. Raising the number needs child objects named after the new ids under both Roles
// lists.
constexpr int kRoles = 8;

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->text(value);
}

// The collect label and progress of a suit or part: the label of `collected` and "have/total" once
// something is owned, else the nothing-owned label and no progress.
void CollectTexts(engine::Text* collect, engine::Text* progress, int have, int total, int collected) {
  // Both texts hang on have: 3 of 8 gives the collected label and "3/8", while 0 of 8 gives the
  // nothing-owned label and clears the progress, so a reused button keeps no old numbers.
  SetText(collect, BookText(have != 0 ? collected : kNothingCollected));
  SetText(progress, have != 0 ? std::to_string(have) + "/" + std::to_string(total) : std::string());
}

// A node can be claimed when the server has marked it active and not yet received. One such node
// is enough for the whole suit; null nodes are passed over and a suit without rewards gives false.
bool Claimable(const CollectionRewards& rewards) {
  for (const auto& [sort, node] : rewards)
    if (node && node->Actived && !node->Received) return true;
  return false;
}

// With no roleIsMeet hook installed each role counts as met, so tabs and parts stay open instead
// of vanishing.
bool RoleMet(int role) { return CollectionJoins::Get().roleIsMeet ? CollectionJoins::Get().roleIsMeet(role) : true; }
bool GuideRunning() { return AccountJoins::Get().GuideRunning(); }
void GuideSignal(int step) { OutfitsJoins::Get().AnimationFinished(step); }

// Returns null, after logging the path, when the template cannot be loaded. Callers that go on to
// use the new object test for that and skip the entry, so one missing template does not stop the
// rest of a list.
engine::GameObject* Make(const char* path, engine::Transform* parent) {
  auto* prefab = ResourceManager::LoadByResources<engine::GameObject>(path);
  if (!prefab) {
    engine::console::Error(std::string("CollectionView: no template ") + path);
    return nullptr;
  }
  return engine::Instantiate(prefab, parent);
}

void DestroyChildren(engine::Transform* parent) {
  if (!parent) return;
  // Counting down keeps the indices still to visit valid, whether or not Destroy takes a child out
  // of its parent at once.
  for (int i = parent->childCount() - 1; i >= 0; --i) engine::Object::Destroy(parent->GetChild(i)->gameObject());
}

// Moves list content back to its origin. A null content, or one whose transform is not a
// RectTransform, is left alone.
void ScrollToStart(engine::Transform* content) {
  if (auto* rect = content ? dynamic_cast<engine::RectTransform*>(content) : nullptr) rect->anchoredPosition({0, 0});
}

// The service may be absent, so callers test the result. The shared pointer they hold also keeps
// it alive while they walk its maps.
std::shared_ptr<CollectionService> Service() { return CollectionService::gi(); }

void Panel(PanelControlWithActive* panel, bool on) {
  if (!panel) return;
  if (on) panel->ShowPanel();
  else panel->HidePanel();
}

}  // namespace

// ---- reward box

void RewardBoxLook::Show(bool claimable) {
  // Switches all parts of the box together, so that colour, pressed sprite, glow and shaking
  // agree. Each part may be missing on its own, and the others still change.
  if (box) box->sprite(claimable ? YellowBox.get() : BlueBox.get());
  if (button) {
    // This is a copy of the button's state, so the new pressed sprite takes effect only once the
    // copy is written back.
    auto state = button->spriteState();
    state.pressedSprite = claimable ? nullptr : BlueBoxOnClick.get();
    button->spriteState(state);
  }
  parts::Show(glow.get(), claimable);
  if (shaking) {
    shaking->enabled(claimable);
    // Shaking may stop while the box is tilted, so a box that turns plain is set upright again.
    if (!claimable && box) box->transform()->localRotation(engine::Quaternion::identity());
  }
}

// ---- suit buttons

void MultiSuitBtn::OnCreated() {
  // The paths are child names in the template; renaming a child there needs the same change here.
  MultiSuitIcon = At<engine::Image>(transform(), "Icon");
  SuitnameText = At<engine::Text>(transform(), "Name");
  CollectText = At<engine::Text>(transform(), "Collect");
  ProgressText = At<engine::Text>(transform(), "Progress");
  look.box = At<engine::Image>(transform(), "Box");
  look.button = At<engine::Button>(transform(), "Box");
  look.glow = ObjectAt(transform(), "Box/Glow");
  look.shaking = At<BoxShaking>(transform(), "Box");
  look.YellowBox = YellowBox;
  look.BlueBox = BlueBox;
  look.BlueBoxOnClick = BlueBoxOnClick;
  // Two buttons live on one object: the button on the object itself opens the suit, and the one on
  // "Box" opens and claims its rewards.
  if (auto* self = gameObject()->GetComponent<engine::Button>()) self->onClick.AddListener([this] { OnMultiSuitBtnClick(); });
  if (look.button) look.button->onClick.AddListener([this] { OnMultiSuitBtnRewardClick(); });
}

// The icon is loaded only when the button changes to another suit. Texts and box are refreshed on
// each call, because the counts and reward states of the same suit can change.
void MultiSuitBtn::InitBtn(const std::shared_ptr<MultiSuit>& suit) {
  if (!suit) return;
  if (suit->SuitID != m_suitID) {
    m_suitID = suit->SuitID;
    if (MultiSuitIcon) MultiSuitIcon->sprite(SpriteLoader::loadMultiSuitIcon(suit->Icon));
  }
  RefreshData(suit);
}

// Refills what can change about a suit while its button stays. InitOutterMultiSuitPanel calls it
// directly for buttons that already exist, which leaves their icon as it was.
void MultiSuitBtn::RefreshData(const std::shared_ptr<MultiSuit>& suit) {
  if (!suit) return;
  SetText(SuitnameText.get(), suit->Name.value_or(""));
  CollectTexts(CollectText.get(), ProgressText.get(), suit->curHave, suit->TotalCount, kSuitCollected);
  // Remembered beside the look because OnMultiSuitBtnRewardClick uses it to decide whether a click
  // also claims.
  ShowRedDot = Claimable(suit->Rewards);
  look.Show(ShowRedDot);
}

void MultiSuitBtn::OnMultiSuitBtnClick() { Messenger::DispatchEvent<int>(Notif::COLLECTION_MULTI_SUIT_BTN_CLICK, m_suitID); }

void MultiSuitBtn::OnMultiSuitBtnRewardClick() {
  // Sent before the ShowRedDot test, so the box opens the reward panel even for a suit that has
  // nothing to claim.
  Messenger::DispatchEvent<int>(Notif::COLLECTION_SHOW_REWARD_DETAIL_BTN_CLICK, m_suitID);
  if (!ShowRedDot) return;
  Logger::Log("尝试领取套装" + std::to_string(m_suitID) + "的奖励");
  // The button may show another suit by the answer (the book closed and opened again): only the opening that
  // claimed, while it still shows the suit, turns its box plain.
  Opening<MultiSuitBtn> self = this;
  // The id is copied because m_suitID may have moved on to another suit when the callback compares
  // the two.
  const int suitID = m_suitID;
  if (auto service = Service())
    service->GetSuitReward(m_suitID, CallBack<>([self, suitID] {
                             if (self && self->m_suitID == suitID) self->look.Show(false);
                           }));
}

void SingleOfMultiSuitBtn::OnCreated() {
  IconImage = At<engine::Image>(transform(), "Icon");
  SuitNameText = At<engine::Text>(transform(), "Name");
  CollectText = At<engine::Text>(transform(), "Collect");
  ProgressText = At<engine::Text>(transform(), "Progress");
  if (auto* self = gameObject()->GetComponent<engine::Button>())
    self->onClick.AddListener([this] { OnSingleOfMultiSuitBtnClick(); });
}

void SingleOfMultiSuitBtn::InitBtn(const std::shared_ptr<SingleOfMultiSuit>& part) {
  // Stored before the null test, so a button given no part forgets its old one and its click does
  // nothing.
  m_singleofmultisuit = part;
  if (!part) return;
  if (IconImage) IconImage->sprite(SpriteLoader::loadSuitSmall(part->Icon.value_or("")));
  // Parts of roles not yet met are drawn with purpleMat and ignore clicks. The answer is kept from
  // this moment, so a role met later shows after the next InitBtn.
  canClick = RoleMet(part->RoleID);
  if (IconImage) IconImage->material(canClick ? nullptr : purpleMat.get());
  SetText(SuitNameText.get(), part->Name.value_or(""));
  CollectTexts(CollectText.get(), ProgressText.get(), part->singleHave, part->singleCount, kPartCollected);
}

void SingleOfMultiSuitBtn::OnSingleOfMultiSuitBtnClick() {
  if (canClick && m_singleofmultisuit)
    Messenger::DispatchEvent<std::shared_ptr<SingleOfMultiSuit>>(Notif::COLLECTION_SINGLE_OF_MULTI_SUIT_BTN_CLICK,
                                                                m_singleofmultisuit);
}

void SingleSuitBtn::OnCreated() {
  SingleSuitIcon = At<engine::Image>(transform(), "Icon");
  SuitnameText = At<engine::Text>(transform(), "Name");
  CollectText = At<engine::Text>(transform(), "Collect");
  ProgressText = At<engine::Text>(transform(), "Progress");
  RedDot = ObjectAt(transform(), "RedDot");
  group = gameObject()->GetComponent<engine::CanvasGroup>();
  if (auto* self = gameObject()->GetComponent<engine::Button>()) self->onClick.AddListener([this] { OnSingleSuitBtnClick(); });
}

// Reads the dot from the service again whenever the button is enabled, so a reward claimed while
// it was hidden no longer shows. Before the first InitBtn there is no suit and nothing happens. A
// suit without an entry in RedDot has no dot.
void SingleSuitBtn::OnEnabled() {
  if (!m_singlesuit) return;
  auto service = Service();
  const bool* dot = service ? service->RedDot.Find(m_singlesuit->SuitID) : nullptr;
  Show(RedDot.get(), dot && *dot);
}

void SingleSuitBtn::InitBtn(const std::shared_ptr<SingleSuit>& suit) {
  if (!suit) return;
  if (suit->SuitID != m_suitID) {
    m_suitID = suit->SuitID;
    m_singlesuit = suit;
    if (SingleSuitIcon) SingleSuitIcon->sprite(SpriteLoader::loadSuitBig(suit->Icon));
  }
  // Assigned for an unchanged id too, so the button follows a new SingleSuit object that replaces
  // the old one under the same id.
  m_singlesuit = suit;
  RefreshData();
}

// Needs m_singlesuit to be set, as it is dereferenced without a test; InitBtn sees to that before
// calling.
void SingleSuitBtn::RefreshData() {
  const SingleSuit& suit = *m_singlesuit;
  SetText(SuitnameText.get(), suit.Name.value_or(""));
  CollectTexts(CollectText.get(), ProgressText.get(), suit.curHave, suit.TotalCount, kSuitCollected);
  // A suit of which nothing is owned is faded to 0.3 as a whole through its canvas group, but it
  // can still be opened.
  if (group) group->alpha(suit.curHave != 0 ? 1.0f : 0.3f);
  // Called by hand because filling a button that is already enabled would otherwise leave the dot
  // of the previous suit.
  OnEnabled();
}

void SingleSuitBtn::OnSingleSuitBtnClick() {
  if (m_singlesuit)
    Messenger::DispatchEvent<std::shared_ptr<SingleSuit>>(Notif::COLLECTION_SINGLE_SUIT_BTN_CLICK, m_singlesuit);
}

// ---- reward panel rows

void CollectionItemRewardItem::InitItem(const PTGameElement& e) {
  // The type is written with its namespace because the member of the same name hides it inside
  // this class. Children are looked up at first use, so the row can be filled right after it is
  // made.
  if (!UIGameItem) UIGameItem = At<varel::game::ui::UIGameItem>(transform(), "Item");
  if (!Des) Des = At<engine::Text>(transform(), "Des");
  const auto kind = static_cast<GameElementType>(e.etype());
  std::string name;
  if (UIGameItem) {
    UIGameItem->WithResourceType(kind, 0);
    // The element type alone does not say which item it is, so items also need their id. Other
    // resources are fully named by the type.
    if (e.etype() == GAME_ELE_T_ITEM) UIGameItem->WithItemID(static_cast<int>(e.nid()), ResourceType::TOOL);
    UIGameItem->WithoutAmount()->WithoutName()->WithoutButtonToItemView();
  }
  // Items take their name from the item table by nid, other resources from the resource table by
  // their type. A missing row leaves the name empty, so an amount of 5 then reads "+5".
  if (e.etype() == GAME_ELE_T_ITEM) {
    auto items = ItemDB::gi();
    auto row = items ? items->GetDataById(static_cast<int>(e.nid())) : nullptr;
    name = row ? BookText(row->Name) : std::string();
  } else {
    auto kinds = ResourceEnumDB::gi();
    auto row = kinds ? kinds->GetDataById(static_cast<int>(e.etype())) : nullptr;
    name = row ? BookText(row->Name) : std::string();
  }
  SetText(Des.get(), name + "+" + std::to_string(e.ncount()));
}

// Fills a row for an attribute bonus: the role's round portrait, the attribute's icon, and the
// name with the amount, as in "name+10". Without a row in the attribute table the text is just
// "+10".
void CollectionAttrRewardItem::InitAttr(int roleID, int AttrID, int Amount) {
  if (!HeadIcon) HeadIcon = At<engine::Image>(transform(), "Head");
  if (!AttrIcon) AttrIcon = At<engine::Image>(transform(), "Attr");
  if (!Des) Des = At<engine::Text>(transform(), "Des");
  if (HeadIcon) HeadIcon->sprite(SpriteLoader::LoadRoundMaskedRoleAvatar(roleID));
  if (AttrIcon) AttrIcon->sprite(SpriteLoader::GetAttrIcon(AttrID));
  auto attrs = AttributeDB::gi();
  auto row = attrs ? attrs->GetDataById(AttrID) : nullptr;
  SetText(Des.get(), (row ? BookText(row->Name) : std::string()) + "+" + std::to_string(Amount));
}

// Splits the text at "|" into bonuses and each bonus at "_" into role, attribute and amount. From
// "3_2_10|0_1_5|4_1" one bonus remains, role 3, attribute 2, amount 10: the second names role 0
// and the third has two fields.
std::vector<RoleAndAttrAndValue> CollectionRewardPiece::ReadAttrs(const std::string& attrReward) {
  std::vector<RoleAndAttrAndValue> out;
  size_t start = 0;
  while (start <= attrReward.size()) {
    size_t end = attrReward.find('|', start);
    if (end == std::string::npos) end = attrReward.size();
    const std::string piece = attrReward.substr(start, end - start);
    // Moved on before the piece is checked, so the continue below cannot loop on the same piece.
    // After the last piece start is size + 1, which ends the loop.
    start = end + 1;
    std::vector<int> fields;
    size_t at = 0;
    // For "3_2_10" the stops are 1, 3 and 6, giving 3, 2 and 10, and at becomes 7, past the size
    // of 6. The empty test keeps a blank piece from adding a field.
    while (at <= piece.size() && !piece.empty()) {
      size_t stop = piece.find('_', at);
      if (stop == std::string::npos) stop = piece.size();
      // A field that is not a number becomes 0. In the role or attribute place that drops the
      // bonus, while in the amount place the bonus stays with amount 0. Fields after the third are
      // ignored.
      fields.push_back(Utils::TryParseInt(piece.substr(at, stop - at)).value_or(0));
      at = stop + 1;
    }
    if (fields.size() < 3 || fields[0] == 0 || fields[1] == 0) continue;
    out.push_back({fields[0], fields[1], fields[2]});
  }
  return out;
}

// Draws one reward node: texts, tick and colours by state, then its item and attribute rows. Both
// InitCollectionRewardPiece overloads end here and differ in how they work out current and target.
void CollectionRewardPiece::Fill(const CollectionReward& node, int current, int target) {
  if (!Gou) Gou = ObjectAt(transform(), "Gou");
  if (!DesText) DesText = At<engine::Text>(transform(), "Des");
  if (!ProgressText) ProgressText = At<engine::Text>(transform(), "Progress");
  if (!PieceLoadTarget) PieceLoadTarget = ChildAt(transform(), "Rows");
  if (!bg) bg = gameObject()->GetComponent<engine::Image>();
  if (!Lineimage) Lineimage = At<engine::Image>(transform(), "Line");
  SetText(DesText.get(), node.DesTextString.value_or(""));
  // A node counts as completed once its goal is reached, claimed or not, so a reward still waiting
  // to be claimed already shows the tick.
  const bool completed = node.Actived || node.Received;
  Show(Gou.get(), completed);
  targetCompleted = completed;
  // The float divisor matters: 178 / 255 in whole numbers would be 0 and give black or invisible
  // colours.
  const engine::Color faded{178 / 255.0f, 147 / 255.0f, 107 / 255.0f, 178 / 255.0f};
  const engine::Color plain{96 / 255.0f, 67 / 255.0f, 33 / 255.0f, 1};
  if (bg) {
    bg->sprite(completed ? GotbgSP.get() : notGotbgSP.get());
    bg->color(completed ? engine::Color{125 / 255.0f, 88 / 255.0f, 39 / 255.0f, 178 / 255.0f} : engine::Color::white());
  }
  if (Lineimage) {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(Lineimage->transform()))
      rect->sizeDelta(completed ? engine::Vector2{566, 2} : engine::Vector2{702, 2});
    Lineimage->color(completed ? engine::Color{137 / 255.0f, 101 / 255.0f, 58 / 255.0f, 1}
                               : engine::Color{190 / 255.0f, 165 / 255.0f, 133 / 255.0f, 1});
  }
  if (DesText) DesText->color(completed ? faded : plain);
  if (ProgressText) ProgressText->color(completed ? faded : plain);
  // Types 1 and 2 have a count to show. For other types the progress text is not written and keeps
  // what it held.
  if ((node.Type == 1 || node.Type == 2) && ProgressText)
    ProgressText->text("(" + std::to_string(current) + "/" + std::to_string(target) + ")");
  // Old rows go first, so that filling a piece again does not add to them. Item rows are then made
  // before attribute rows.
  DestroyChildren(PieceLoadTarget.get());
  if (node.RewardID != 0)
    for (const PTGameElement& e : Utils::DecodeRewardGroupID(node.RewardID))
      if (auto* go = Make(kItemRow, PieceLoadTarget.get()))
        if (auto* row = go->GetComponent<CollectionItemRewardItem>()) row->InitItem(e);
  for (const auto& bonus : ReadAttrs(node.AttrReward))
    if (auto* go = Make(kAttrRow, PieceLoadTarget.get()))
      if (auto* row = go->GetComponent<CollectionAttrRewardItem>()) row->InitAttr(bonus.roleID, bonus.attrID, bonus.amount);
  // Open nodes go to the top as they are made, so the later open node ends above the earlier.
  if (!completed) transform()->SetAsFirstSibling();
}

// Target is read in two ways. For type 2 it is a number of clothes: 4 owned with Target 10 shows
// "(4/10)". For type 1 it is a role id: Target 3 looks up role 3's part, and 2 of its 5 clothes
// shows "(2/5)".
void CollectionRewardPiece::InitCollectionRewardPiece(const MultiSuit& suit, int rewardSort) {
  const auto* node = suit.Rewards.Find(rewardSort);
  if (!node || !*node) return;
  int current = 0, target = 0;
  if ((*node)->Type == 2) {
    current = suit.curHave;
    target = (*node)->Target;
  } else if ((*node)->Type == 1) {
    // A node naming a role without a part in the suit counts nothing of nothing.
    if (const auto* part = suit.RoleEquips.Find((*node)->Target); part && *part) {
      current = (*part)->singleHave;
      target = (*part)->singleCount;
    }
  }
  Fill(**node, current, target);
}

// A single suit has no parts, so the owned count is always the suit's own. With 2 of 6 owned, a
// type 2 node with Target 4 shows "(2/4)" and a type 1 node shows "(2/6)".
void CollectionRewardPiece::InitCollectionRewardPiece(const SingleSuit& suit, int rewardSort) {
  const auto* node = suit.Rewards.Find(rewardSort);
  if (!node || !*node) return;
  Fill(**node, suit.curHave, (*node)->Type == 2 ? (*node)->Target : suit.TotalCount);
}

// Uses the state that Fill stored, so it has to run after the piece was initialised. Open pieces
// stay where they are.
void CollectionRewardPiece::putcompletedToTheLast() {
  if (targetCompleted) transform()->SetAsLastSibling();
}

// ---- the book

void CollectionView::Init() {
  View::Init();
  engine::Transform* root = transform();
  // Panels are fetched through a helper that is also given the view's name; the other widgets use
  // the plain lookups.
  auto panel = [&](const char* path) { return parts::Part<PanelControlWithActive>(root, path, "CollectionView"); };
  Outter = panel("Outter");
  MultiSuitPanel = panel("Outter/MultiSuitPanel");
  SingleSuitPanel = panel("Outter/SingleSuitPanel");
  SingleItemPanel = panel("Outter/SingleItemPanel");
  SuitDetailPanel = panel("SuitDetailPanel");
  ClothingTipsPanel = panel("ClothingTipsPanel");
  RewardPanel = panel("RewardPanel");
  SwitchToMultiSuitBtn = At<UpgradeBottomBtnHighlight>(root, "Outter/Tabs/Multi");
  SwitchToSingleSuitBtn = At<UpgradeBottomBtnHighlight>(root, "Outter/Tabs/Single");
  SwitchToSingleItemBtn = At<UpgradeBottomBtnHighlight>(root, "Outter/Tabs/Item");
  SwitchToMultiSuitBtnRedDot = ObjectAt(root, "Outter/Tabs/Multi/RedDot");
  SwitchToSingleSuitBtnRedDot = ObjectAt(root, "Outter/Tabs/Single/RedDot");
  MultiSuitScroll = At<TailorScrollRectSnap>(root, "Outter/MultiSuitPanel/Suits");
  MultiSuitScrollContent = ChildAt(root, "Outter/MultiSuitPanel/Suits/Content");
  SingleOfMultiSuitScroll = At<TailorScrollRectSnap>(root, "Outter/MultiSuitPanel/Parts");
  SingleOfMultiSuitScrollContent = ChildAt(root, "Outter/MultiSuitPanel/Parts/Content");
  SingleSuitPanelRoleViewScroll = At<TailorScrollRectSnap>(root, "Outter/SingleSuitPanel/Roles");
  SingleItemPanelRoleViewScroll = At<TailorScrollRectSnap>(root, "Outter/SingleItemPanel/Roles");
  SingleSuitScrollContent = ChildAt(root, "Outter/SingleSuitPanel/List/Content");
  SingleItemScrollContent = ChildAt(root, "Outter/SingleItemPanel/List/Content");
  // An entry is added for each role even when the lookup finds nothing, because position stands
  // for role. Skipping a missing tab would shift the later roles onto the wrong entries;
  // ShowRoleTabs handles the empty ones.
  for (int role = 1; role <= kRoles; ++role) {
    const std::string n = std::to_string(role);
    SingleSuitPanelScrollRoles.emplace_back(ObjectAt(root, "Outter/SingleSuitPanel/Roles/Content/" + n));
    SingleSuitPanelScrollRoleRedDots.emplace_back(ObjectAt(root, "Outter/SingleSuitPanel/Roles/Content/" + n + "/RedDot"));
    SingleItemPanelScrollRoles.emplace_back(ObjectAt(root, "Outter/SingleItemPanel/Roles/Content/" + n));
  }
  allpositionBtn = At<PositionBtnHighlight>(root, "Outter/SingleItemPanel/Positions/0");
  RewardScrollContent = ChildAt(root, "RewardPanel/Window/List/Content");
  RewardPanelBlackBg = At<engine::CanvasGroup>(root, "RewardPanel/BlackBg");
  RewardPanelWindow = ChildAt(root, "RewardPanel/Window");
  swapEventListener = ObjectAt(root, "SuitDetailPanel/Swipe");
  // The detail panel has a single reward box that serves whichever suit is open, so its look is
  // wired once here and switched by ShowSuitDetailPanel.
  auto& d = suitDetailPanelOBJECTS;
  d.RewardOffset = ChildAt(root, "SuitDetailPanel/Reward");
  d.RewardBoxIcon = ObjectAt(root, "SuitDetailPanel/Reward/Box");
  d.decorationImage = ObjectAt(root, "SuitDetailPanel/Reward/Decoration");
  d.look.box = At<engine::Image>(root, "SuitDetailPanel/Reward/Box");
  d.look.button = At<engine::Button>(root, "SuitDetailPanel/Reward/Box");
  d.look.glow = ObjectAt(root, "SuitDetailPanel/Reward/Glow");
  d.look.shaking = At<BoxShaking>(root, "SuitDetailPanel/Reward/Box");
  d.look.YellowBox = YellowBox;
  d.look.BlueBox = BlueBox;
  d.look.BlueBoxOnClick = BlueBoxOnClick;
  d.SuitNameText = At<engine::Text>(root, "SuitDetailPanel/Name");
  d.CollectText = At<engine::Text>(root, "SuitDetailPanel/Collect");
  d.ProgressText = At<engine::Text>(root, "SuitDetailPanel/Progress");
  d.SuitSingleItemScrollContent = ChildAt(root, "SuitDetailPanel/Clothes/Content");
  d.RoleRawImage = At<engine::RawImage>(root, "SuitDetailPanel/Role");
  d.ZoomBtn = At<engine::Button>(root, "SuitDetailPanel/Zoom");
  d.ZoomOut1 = ZoomOut1;
  d.ZoomOut2 = ZoomOut2;
  d.ZoomIn1 = ZoomIn1;
  d.ZoomIn2 = ZoomIn2;
}

void CollectionView::InitListener() {
  View::InitListener();
  if (swapEventListener) {
    auto* listener = EventListener::Get(swapEventListener.get());
    // A slide to the right goes to the previous suit or part and one to the left to the next, as
    // worked out in Swaped.
    listener->onSlide2Right.AddListener([this](engine::PointerEventData*) { Swaped(true); });
    listener->onSlide2Left.AddListener([this](engine::PointerEventData*) { Swaped(false); });
  }
  if (MultiSuitScroll) MultiSuitScroll->onFocusChanged().AddListener([this](int id) { OnMultiSuitScrollFocusChange(id); });
  // Each of the six subscriptions from here on has its counterpart in RemoveListener, with the
  // same event, argument type and method. A new one has to be added in both places.
  ExtendMethod::AddEventListener(this, Notif::COLLECTION_SINGLE_ITEM_BTN_CLICK, CallBack<int>(ENGINE_BIND(this, CollectionView::ShowClothingTipsPanel)));
  ExtendMethod::AddEventListener(this, Notif::COLLECTION_SINGLE_SUIT_BTN_CLICK,
                                 CallBack<std::shared_ptr<SingleSuit>>(ENGINE_BIND(this, CollectionView::OnSingleSuitClicked)));
  ExtendMethod::AddEventListener(this, Notif::COLLECTION_SINGLE_OF_MULTI_SUIT_BTN_CLICK,
                                 CallBack<std::shared_ptr<SingleOfMultiSuit>>(ENGINE_BIND(this, CollectionView::OnPartClicked)));
  ExtendMethod::AddEventListener(this, Notif::COLLECTION_SHOW_REWARD_DETAIL_BTN_CLICK, CallBack<int>(ENGINE_BIND(this, CollectionView::showRewardDetailPanel)));
  ExtendMethod::AddEventListener(this, Notif::COLLECTION_MULTI_SUIT_BTN_CLICK, CallBack<int>(ENGINE_BIND(this, CollectionView::OnMultiSuitBtnClick)));
  // After a successful claim the dots on the suit tabs are worked out anew, since other suits may
  // still have rewards waiting.
  ExtendMethod::AddEventListener(this, Notif::COLLECTION_GET_REWARD_SUCCESS, CallBack<>(ENGINE_BIND(this, CollectionView::RefreshRedDots)));
}

void CollectionView::RemoveListener() {
  ExtendMethod::RemoveEventListener(this, Notif::COLLECTION_SINGLE_ITEM_BTN_CLICK, CallBack<int>(ENGINE_BIND(this, CollectionView::ShowClothingTipsPanel)));
  ExtendMethod::RemoveEventListener(this, Notif::COLLECTION_SINGLE_SUIT_BTN_CLICK,
                                    CallBack<std::shared_ptr<SingleSuit>>(ENGINE_BIND(this, CollectionView::OnSingleSuitClicked)));
  ExtendMethod::RemoveEventListener(this, Notif::COLLECTION_SINGLE_OF_MULTI_SUIT_BTN_CLICK,
                                    CallBack<std::shared_ptr<SingleOfMultiSuit>>(ENGINE_BIND(this, CollectionView::OnPartClicked)));
  ExtendMethod::RemoveEventListener(this, Notif::COLLECTION_SHOW_REWARD_DETAIL_BTN_CLICK, CallBack<int>(ENGINE_BIND(this, CollectionView::showRewardDetailPanel)));
  ExtendMethod::RemoveEventListener(this, Notif::COLLECTION_MULTI_SUIT_BTN_CLICK, CallBack<int>(ENGINE_BIND(this, CollectionView::OnMultiSuitBtnClick)));
  ExtendMethod::RemoveEventListener(this, Notif::COLLECTION_GET_REWARD_SUCCESS, CallBack<>(ENGINE_BIND(this, CollectionView::RefreshRedDots)));
  // The base class is undone last, the reverse of InitListener, where it comes first.
  View::RemoveListener();
}

void CollectionView::OnSetData(std::any value) { model = VModel::CopyData<CollectionViewModel>(this, value); }

void CollectionView::OnEnabled() {
  View::OnEnabled();
  Messenger::DispatchEvent<std::string>("SHOW_VIEW", ViewMap::CollectionView);
  // Lets the item tab refresh its list once in this opening. InitOutterSingleItemPanel clears the
  // flag when it has done so.
  reEnterViewNeedRefreshSingleItem = true;
  InitView();
}

void CollectionView::OnDisabled() {
  // Makes the single-suit tab rebuild at the next opening, starting again from role 1 with suits
  // ordered by their current dots. The other two tabs keep their objects and are refreshed in
  // place.
  OutterSingleSuitPanelInited = false;
  View::OnDisabled();
}

void CollectionView::InitView() {
  // Role 0 is outside the book's roles of 1 to 8. HideSuitDetailPanel makes the same call when it
  // leaves the model.
  if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  // Runs before any tab is filled, because the buttons write the owned counts into their texts as
  // they are set up.
  if (auto service = Service()) service->RecalculateCollectionCount();
  showOutterPanel(OutterPanel::MultiSuitPanel);
  RefreshSingleOfMultiScroll();
  Panel(ClothingTipsPanel.get(), false);
  Panel(SuitDetailPanel.get(), false);
}

void CollectionView::OutterBackBtnClick() {
  ViewMgr::ShowView(ViewMap::MainView);
  Close();
}

// Runs on each tab switch and after a successful claim. Without the service both dots are hidden.
void CollectionView::RefreshRedDots() {
  auto service = Service();
  Show(SwitchToMultiSuitBtnRedDot.get(), service && service->MultiSuitRedDot());
  Show(SwitchToSingleSuitBtnRedDot.get(), service && service->SingleSuitRedDot());
}

// The one place that switches tabs: it refreshes the dots, highlights the chosen tab, shows its
// panel, hides the other two and then fills the shown one. The fill functions decide for
// themselves whether to build or just refresh.
void CollectionView::showOutterPanel(OutterPanel panel) {
  Panel(Outter.get(), true);
  RefreshRedDots();
  const std::pair<UpgradeBottomBtnHighlight*, OutterPanel> tabs[] = {{SwitchToMultiSuitBtn.get(), OutterPanel::MultiSuitPanel},
                                                                     {SwitchToSingleSuitBtn.get(), OutterPanel::SingleSuitPanel},
                                                                     {SwitchToSingleItemBtn.get(), OutterPanel::SingleItemPanel}};
  for (const auto& [tab, which] : tabs)
    if (tab) which == panel ? tab->SetToHightlight() : tab->SetToNormal();
  Panel(MultiSuitPanel.get(), panel == OutterPanel::MultiSuitPanel);
  Panel(SingleSuitPanel.get(), panel == OutterPanel::SingleSuitPanel);
  Panel(SingleItemPanel.get(), panel == OutterPanel::SingleItemPanel);
  // The role tabs start at role 1. If the panel was already built the argument has no effect, and
  // the role last looked at stays.
  if (panel == OutterPanel::MultiSuitPanel) InitOutterMultiSuitPanel();
  else if (panel == OutterPanel::SingleSuitPanel) InitOutterSingleSuitPanel(1);
  else InitOutterSingleItemPanel(1);
}

// The first call builds a button for each suit. Later calls find each button by name and refresh
// it, so the list keeps its icons and place. Both ways end with the opening sound.
void CollectionView::InitOutterMultiSuitPanel() {
  auto service = Service();
  if (!service || !MultiSuitScrollContent) return;
  auto makeButton = [&](const std::shared_ptr<MultiSuit>& suit, int i) {
    engine::GameObject* go = Make(kMultiSuitBtn, MultiSuitScrollContent.get());
    if (!go) return;
    if (auto* button = go->GetComponent<MultiSuitBtn>()) button->InitBtn(suit);
    // Buttons appear one after another, 0.3 apart: the first at 0, the third, with i = 2, at 0.6.
    if (auto* delay = go->GetComponent<TimelineDelay>()) delay->InitDelayTimeAndPlay(i * 0.3f);
    // The name is how later calls find the button again. They search by map key, so the key in
    // My_MultiSuits has to equal the suit's SuitID.
    go->name(std::to_string(suit->SuitID));
  };
  if (!OutterMultiSuitPanelInited) {
    // The scroll is off while its children are replaced. It comes back on after it has received
    // the new buttons and been refreshed, so it does not snap against a half-made list.
    if (MultiSuitScroll) MultiSuitScroll->enabled(false);
    DestroyChildren(MultiSuitScrollContent.get());
    int i = 0;
    for (const auto& [id, suit] : service->My_MultiSuits)
      if (suit) makeButton(suit, i++);
    PlayBookSound(kOpenSound);
    if (MultiSuitScroll) {
      MultiSuitScroll->SetClidrenAsBtns(MultiSuitScrollContent->gameObject());
      MultiSuitScroll->Refresh();
      MultiSuitScroll->enabled(true);
    }
    // OnDisabled leaves this set, so the buttons outlive a closing of the book and the next
    // opening takes the refresh path below.
    OutterMultiSuitPanelInited = true;
    return;
  }
  bool remade = false;
  int i = 0;
  for (const auto& [id, suit] : service->My_MultiSuits) {
    if (!suit) continue;
    auto* child = MultiSuitScrollContent->Find(std::to_string(id));
    auto* button = child ? child->gameObject()->GetComponent<MultiSuitBtn>() : nullptr;
    if (button) {
      button->RefreshData(suit);
    } else {
      Logger::Log("进入了理论上不会进到的地方************************************");
      makeButton(suit, i);
      // The scroll keeps its own list of buttons, which has to be handed over again once a button
      // was added.
      remade = true;
    }
    // Counts refreshed buttons as well, so a button made late gets the delay that belongs to its
    // place in the list.
    ++i;
  }
  if (remade && MultiSuitScroll) MultiSuitScroll->SetClidrenAsBtns(MultiSuitScrollContent->gameObject());
  PlayBookSound(kOpenSound);
}

// Shows the parts of one multi-role suit in the lower row. An id of 0 changes nothing, so the row
// and the remembered suit stay.
void CollectionView::RefreshSingleOfMultiScroll(int suitID) {
  if (suitID == 0) return;
  displayingSingleOfMultiSuitID = suitID;
  // Swaped steps through the parts of this suit while the detail panel shows a part.
  currentMultiSuitID = suitID;
  // Cleared before the suit is looked up, so an unknown id leaves an empty row and not the parts
  // of the previous suit.
  DestroyChildren(SingleOfMultiSuitScrollContent.get());
  auto service = Service();
  const auto* suit = service ? service->My_MultiSuits.Find(suitID) : nullptr;
  if (!suit || !*suit || !SingleOfMultiSuitScrollContent) return;
  if (SingleOfMultiSuitScroll) SingleOfMultiSuitScroll->enabled(false);
  for (const auto& [role, part] : (*suit)->RoleEquips)
    if (auto* go = part ? Make(kPartBtn, SingleOfMultiSuitScrollContent.get()) : nullptr)
      if (auto* button = go->GetComponent<SingleOfMultiSuitBtn>()) button->InitBtn(part);
  if (SingleOfMultiSuitScroll) {
    SingleOfMultiSuitScroll->SetClidrenAsBtns(SingleOfMultiSuitScrollContent->gameObject());
    SingleOfMultiSuitScroll->Refresh();
    SingleOfMultiSuitScroll->enabled(true);
  }
}

// Shows the tabs of met roles side by side without gaps and gives the carousel just those. If
// roles 1, 3 and 4 are met, they stand at 0, space and 2 * space, and role 2's tab is hidden.
void CollectionView::ShowRoleTabs(const std::vector<engine::Ref<engine::GameObject>>& tabs, TailorScrollRectSnap* carousel,
                                  bool redDots) {
  auto service = Service();
  int shown = 0;
  std::vector<engine::Ref<engine::GameObject>> entries;
  for (int role = 1; role <= kRoles && role <= static_cast<int>(tabs.size()); ++role) {
    engine::GameObject* tab = tabs[role - 1].get();
    if (!tab) {
      engine::console::Warning("CollectionView: no role tab " + std::to_string(role));
      continue;
    }
    const bool met = RoleMet(role);
    tab->SetActive(met);
    // Left before shown is raised, so a hidden tab takes no place in the row.
    if (!met) continue;
    if (auto* rect = dynamic_cast<engine::RectTransform*>(tab->transform()))
      rect->anchoredPosition({static_cast<float>(shown * space), 0});
    ++shown;
    if (redDots && role - 1 < static_cast<int>(SingleSuitPanelScrollRoleRedDots.size()))
      Show(SingleSuitPanelScrollRoleRedDots[role - 1].get(), service && service->RoleSingleSuitRedDot(role));
    entries.emplace_back(tab);
  }
  if (carousel) {
    // Hidden tabs are missing from this list, so the carousel has no empty stop to snap to.
    carousel->bttn = entries;
    carousel->Refresh();
  }
}

// Keeps the button order and the swipe order the same, by placing the suit in both at once. Suits
// with a dot go to the front, the rest to the end: with dots on 12 and 14, the suits 11, 12, 13,
// 14 become 14, 12, 11, 13.
void CollectionView::PlaceSingleSuit(const std::shared_ptr<SingleSuit>& suit, engine::Transform* button) {
  auto service = Service();
  const bool* dot = service ? service->RedDot.Find(suit->SuitID) : nullptr;
  // While the guide runs the suits keep the order of the service's map, whatever their dots.
  if (!GuideRunning() && dot && *dot) {
    if (button) button->SetAsFirstSibling();
    swapGroupSS.insert(swapGroupSS.begin(), suit);
  } else {
    swapGroupSS.push_back(suit);
  }
}

void CollectionView::InitOutterSingleSuitPanel(int roleID) {
  // Already built in this opening: the list and its role stay, and only the scroll position is
  // reset.
  if (OutterSingleSuitPanelInited) {
    ScrollToStart(SingleSuitScrollContent.get());
    return;
  }
  ShowRoleTabs(SingleSuitPanelScrollRoles, SingleSuitPanelRoleViewScroll.get(), true);
  swapGroupSS.clear();
  DestroyChildren(SingleSuitScrollContent.get());
  if (auto service = Service(); service && SingleSuitScrollContent)
    for (const auto& [id, suit] : service->My_SingleSuits) {
      if (!suit || suit->BelongingRoleID != roleID) continue;
      engine::GameObject* go = Make(kSingleSuitBtn, SingleSuitScrollContent.get());
      // Leaves before PlaceSingleSuit, so a suit without a button does not turn up in the swipe
      // order either.
      if (!go) continue;
      if (auto* button = go->GetComponent<SingleSuitBtn>()) button->InitBtn(suit);
      go->name(std::to_string(id));
      PlaceSingleSuit(suit, go->transform());
    }
  OutterSingleSuitPanelInited = true;
}

// Fills the list for another role with the buttons that are there. With 5 buttons, a role with 3
// suits reuses 3 and hides 2, and a role with 7 suits reuses 5 and makes 2 more.
void CollectionView::RefreshSingleSuitScroll(int roleID) {
  swapGroupSS.clear();
  auto service = Service();
  if (!service || !SingleSuitScrollContent) return;
  // Children are reused by position; moving one to the top shifts the rest, so take them up front.
  std::vector<engine::GameObject*> children;
  for (int i = 0; i < SingleSuitScrollContent->childCount(); ++i) children.push_back(SingleSuitScrollContent->GetChild(i)->gameObject());
  size_t used = 0;
  for (const auto& [id, suit] : service->My_SingleSuits) {
    if (!suit || suit->BelongingRoleID != roleID) continue;
    engine::GameObject* go = used < children.size() ? children[used] : Make(kSingleSuitBtn, SingleSuitScrollContent.get());
    ++used;
    if (!go) continue;
    // The button may have been hidden by an earlier role with fewer suits.
    go->SetActive(true);
    if (auto* button = go->GetComponent<SingleSuitBtn>()) button->InitBtn(suit);
    go->name(std::to_string(id));
    PlaceSingleSuit(suit, go->transform());
  }
  // Spare buttons are hidden and not destroyed, so the next role can use them. If more suits than
  // buttons were needed, the loop does not run.
  for (size_t i = used; i < children.size(); ++i) children[i]->SetActive(false);
  ScrollToStart(SingleSuitScrollContent.get());
}

// Builds the clothes list once and shows all positions at first. After reopening the book the
// first visit refreshes it for the role and position last chosen, and further visits just scroll
// back to the start.
void CollectionView::InitOutterSingleItemPanel(int roleID) {
  if (OutterSingleItemPanelInited) {
    if (reEnterViewNeedRefreshSingleItem) {
      RefreshSingleItemScroll(SingleItemShowingRoleID);
      reEnterViewNeedRefreshSingleItem = false;
    }
    ScrollToStart(SingleItemScrollContent.get());
    return;
  }
  ShowRoleTabs(SingleItemPanelScrollRoles, SingleItemPanelRoleViewScroll.get(), false);
  DestroyChildren(SingleItemScrollContent.get());
  if (auto service = Service(); service && SingleItemScrollContent)
    if (const auto* clothes = service->StandaloneEquips.Find(roleID))
      for (int id : *clothes)
        if (auto* go = Make(kClothBtn, SingleItemScrollContent.get())) {
          if (auto* button = go->GetComponent<SingleItemBtn>()) button->InitBtn(id);
          go->name(std::to_string(id));
          if (auto* group = go->GetComponent<engine::CanvasGroup>()) group->alpha(1);
        }
  SingleItemSelectPart = 0;
  // Agrees with the role 1 that showOutterPanel passes in; RefreshSingleItemScroll keeps it up to
  // date from then on.
  SingleItemShowingRoleID = 1;
  if (allpositionBtn) allpositionBtn->HighlightThis();
  OutterSingleItemPanelInited = true;
}

// Fills the clothes list for a role, reusing buttons by position as the single-suit list does. The
// role is remembered first, so that a change of position or a reopening refreshes the same one.
void CollectionView::RefreshSingleItemScroll(int roleID) {
  SingleItemShowingRoleID = roleID;
  auto service = Service();
  if (!service || !SingleItemScrollContent) return;
  std::vector<engine::GameObject*> children;
  for (int i = 0; i < SingleItemScrollContent->childCount(); ++i) children.push_back(SingleItemScrollContent->GetChild(i)->gameObject());
  size_t used = 0;
  auto equips = ItemEquipDB::gi();
  if (const auto* clothes = service->StandaloneEquips.Find(roleID))
    for (int id : *clothes) {
      // Position 0 means no filter. With a filter, clothes of another position and clothes without
      // a table row are skipped before a button is used up, so the list has no gaps.
      if (SingleItemSelectPart != 0) {
        auto row = equips ? equips->GetDataById(id) : nullptr;
        if (!row || row->Position != SingleItemSelectPart) continue;
      }
      engine::GameObject* go = used < children.size() ? children[used] : Make(kClothBtn, SingleItemScrollContent.get());
      ++used;
      if (!go) continue;
      go->SetActive(true);
      if (auto* button = go->GetComponent<SingleItemBtn>()) button->InitBtn(id);
      go->name(std::to_string(id));
    }
  for (size_t i = used; i < children.size(); ++i) children[i]->SetActive(false);
  ScrollToStart(SingleItemScrollContent.get());
}

// Position and role work together: picking a position keeps the role, and changing the role keeps
// the position.
void CollectionView::onSinglePartSelect(int part) {
  SingleItemSelectPart = part;
  RefreshSingleItemScroll(SingleItemShowingRoleID);
}

// Fills the part of the detail panel that single suits and parts share, and collects the clothes
// for the model. It has to run before ShowModel, which dresses the model from clothWanted.
void CollectionView::FillDetail(const std::string& name, int have, int total, int collectText, const std::vector<int>& clothes) {
  auto& d = suitDetailPanelOBJECTS;
  SetText(d.SuitNameText.get(), name);
  CollectTexts(d.CollectText.get(), d.ProgressText.get(), have, total, collectText);
  engine::Transform* list = d.SuitSingleItemScrollContent.get();
  DestroyChildren(list);
  // Each cloth is followed by a dot as a separator, and the last dot is hidden at the end. Three
  // clothes give cloth, dot, cloth, dot, cloth. An empty list leaves this null.
  engine::GameObject* lastDot = nullptr;
  for (size_t i = 0; i < clothes.size() && list; ++i) {
    if (auto* go = Make(kClothBtn, list)) {
      if (auto* button = go->GetComponent<SingleItemBtn>()) button->InitBtn(clothes[i]);
      go->name(std::to_string(clothes[i]));
      if (auto* fade = go->GetComponent<UICanveGroupEffect>()) {
        // The clothes fade in one by one, 0.1 apart: the fourth, with i = 3, starts at 0.3.
        fade->delayTime = static_cast<float>(i) * 0.1f;
        fade->StartEffect();
      }
    }
    lastDot = Make(kDot, list);
  }
  Show(lastDot, false);
  // The model wears its default outfit with the suit's clothes of type 0.
  clothWanted.clear();
  // Walks the clothes separately from the buttons, so the model is dressed even if the list object
  // or a button is missing. Clothes without a table row are left out.
  auto equips = ItemEquipDB::gi();
  for (int id : clothes)
    if (auto row = equips ? equips->GetDataById(id) : nullptr; row && row->Type == 0) clothWanted.push_back(id);
}

// Puts the role's model on stage in its near place, connects its render texture to the panel and
// then dresses it. Relies on FillDetail having filled clothWanted for the same suit.
void CollectionView::ShowModel(int role) {
  auto& d = suitDetailPanelOBJECTS;
  auto stage = Live2DCapture::gi();
  if (stage) stage->OpenTheOnlyLive2D(role, Live2DCapture::BGType::empty, 1);
  const engine::Vector4 place = CollectionJoins::Get().modelPlace ? CollectionJoins::Get().modelPlace(role, false) : engine::Vector4{};
  // Zooming exists for role 1 alone, so the button is hidden for the others. For role 1 the button
  // goes back to its near state, to match the near place passed to the stage below.
  Show(d.ZoomBtn.get(), role == 1);
  if (role == 1) ResetZoom();
  if (stage) {
    stage->SetLive2DHolderWithRenderTexture(role, place, true);
    if (d.RoleRawImage) d.RoleRawImage->texture(stage->GetRenderTexture(role));
  }
  ClothChanging::RoleDefaultDress(role, ClothChanging::ClothingMode::AVG, &clothWanted);
}

// Opens the detail panel for a single suit, from a click or a swipe. It records the suit and the
// swipe mode, so that Swaped goes on from here and the reward box acts on this suit.
void CollectionView::ShowSuitDetailPanel(const std::shared_ptr<SingleSuit>& suit) {
  if (!suit) return;
  auto& d = suitDetailPanelOBJECTS;
  Panel(SuitDetailPanel.get(), true);
  Panel(Outter.get(), false);
  swappingSoMS = false;
  currentSingleSuitID = suit->SuitID;
  d.ShowRedDot = Claimable(suit->Rewards);
  d.look.Show(d.ShowRedDot);
  // A suit id here makes the reward box clickable; the overload for a part writes 0 instead.
  d.my_suitID = suit->SuitID;
  if (d.RewardOffset) d.RewardOffset->localPosition({127.3f, 126.2f, 0});
  Show(d.RewardBoxIcon.get(), true);
  Show(d.decorationImage.get(), true);
  FillDetail(suit->Name.value_or(""), suit->curHave, suit->TotalCount, kSuitCollected, suit->EquipIDs);
  ShowModel(suit->BelongingRoleID);
  GuideSignal(3);
}

// Opens the same panel for one role's part of a multi-role suit. Rewards belong to the whole suit,
// so the box and its decoration are hidden and the reward group moves to x = 0.
void CollectionView::ShowSuitDetailPanel(const std::shared_ptr<SingleOfMultiSuit>& part) {
  if (!part) return;
  auto& d = suitDetailPanelOBJECTS;
  Panel(SuitDetailPanel.get(), true);
  Panel(Outter.get(), false);
  d.ShowRedDot = false;
  swappingSoMS = true;
  // Swaped finds the current part by its role, since a part has no suit id of its own.
  currentMultiSuitRoleID = part->RoleID;
  d.my_suitID = 0;
  if (d.RewardOffset) d.RewardOffset->localPosition({0, 126.2f, 0});
  Show(d.RewardBoxIcon.get(), false);
  Show(d.decorationImage.get(), false);
  FillDetail(part->Name.value_or(""), part->singleHave, part->singleCount, kSuitCollected, part->Equips);
  ShowModel(part->RoleID);
}

// A click on a suit opens the part of the first met role in RoleEquips order. If no role of the
// suit has been met, the click has no effect.
void CollectionView::OnMultiSuitBtnClick(int suitID) {
  auto service = Service();
  const auto* suit = service ? service->My_MultiSuits.Find(suitID) : nullptr;
  if (!suit || !*suit) return;
  for (const auto& [role, part] : (*suit)->RoleEquips)
    if (part && RoleMet(part->RoleID)) {
      ShowSuitDetailPanel(part);
      return;
    }
}

// The reverse of ShowSuitDetailPanel: the tabs come back as they were left, and the stage goes to
// role 0. The guide is told step 1 here, and step 3 when a single suit opens.
void CollectionView::HideSuitDetailPanel() {
  Panel(SuitDetailPanel.get(), false);
  Panel(Outter.get(), true);
  if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  GuideSignal(1);
}

void CollectionView::Swaped(bool toRight) {
  // Steps around in a circle. With 4 entries, a slide right from 0 gives 3 and a slide left from 3
  // gives 0; with one entry both lead back to it. The size must not be 0, hence the empty tests
  // before each use.
  auto step = [toRight](int at, int size) { return toRight ? (at == 0 ? size - 1 : at - 1) : (at + 1 >= size ? 0 : at + 1); };
  if (swappingSoMS) {
    auto service = Service();
    const auto* suit = service ? service->My_MultiSuits.Find(currentMultiSuitID) : nullptr;
    if (!suit || !*suit) {
      engine::console::Warning("CollectionView: no suit " + std::to_string(currentMultiSuitID) + " to swipe through");
      return;
    }
    // Only parts of met roles take part, matching the parts that can be opened by a click.
    std::vector<std::shared_ptr<SingleOfMultiSuit>> met;
    for (const auto& [role, part] : (*suit)->RoleEquips)
      if (part && RoleMet(part->RoleID)) met.push_back(part);
    if (met.empty()) {
      engine::console::Warning("CollectionView: no part of a met character to swipe to");
      return;
    }
    // If the current role is not among the met parts, the step is counted from the first one.
    int at = 0;
    for (size_t i = 0; i < met.size(); ++i)
      if (met[i]->RoleID == currentMultiSuitRoleID) at = static_cast<int>(i);
    ShowSuitDetailPanel(met[step(at, static_cast<int>(met.size()))]);
    return;
  }
  if (swapGroupSS.empty()) {
    engine::console::Warning("CollectionView: no suit to swipe to");
    return;
  }
  // swapGroupSS follows the order of the buttons in the list, so a swipe leads to the neighbouring
  // button's suit. A suit that is no longer in the group counts as the first.
  int at = 0;
  for (size_t i = 0; i < swapGroupSS.size(); ++i)
    if (swapGroupSS[i] && swapGroupSS[i]->SuitID == currentSingleSuitID) {
      at = static_cast<int>(i);
      break;
    }
  ShowSuitDetailPanel(swapGroupSS[step(at, static_cast<int>(swapGroupSS.size()))]);
}

// Resets the button and the state but does not move the model; ShowModel passes the near place
// itself. False means near, where the button offers zooming out.
void CollectionView::ResetZoom() {
  auto& d = suitDetailPanelOBJECTS;
  if (auto* image = d.ZoomBtn ? d.ZoomBtn->gameObject()->GetComponent<engine::Image>() : nullptr) image->sprite(d.ZoomOut1.get());
  if (d.ZoomBtn) {
    auto state = d.ZoomBtn->spriteState();
    state.pressedSprite = d.ZoomOut2.get();
    d.ZoomBtn->spriteState(state);
  }
  ZoomState = false;
}

void CollectionView::OnZoomClicked() {
  auto& d = suitDetailPanelOBJECTS;
  auto stage = Live2DCapture::gi();
  // Role 1 is fixed because ShowModel shows the zoom button for that role alone.
  engine::GameObject* holder = stage ? stage->GetRoleHolder(1) : nullptr;
  const bool toFar = !ZoomState;
  // The same hook places the model in ShowModel, where false asks for the near place. Without the
  // hook the target is the origin.
  const engine::Vector4 place = CollectionJoins::Get().modelPlace ? CollectionJoins::Get().modelPlace(1, toFar) : engine::Vector4{};
  if (holder) engine::DoLocalMove(holder->transform(), {place.x, place.y, place.z}, ZOOMTRANSITIONTIME);
  // State and sprites change at once while the model is still moving, so a second click during the
  // move turns it back.
  ZoomState = toFar;
  if (auto* image = d.ZoomBtn ? d.ZoomBtn->gameObject()->GetComponent<engine::Image>() : nullptr)
    image->sprite(toFar ? d.ZoomIn1.get() : d.ZoomOut1.get());
  if (d.ZoomBtn) {
    auto state = d.ZoomBtn->spriteState();
    state.pressedSprite = toFar ? d.ZoomIn2.get() : d.ZoomOut2.get();
    d.ZoomBtn->spriteState(state);
  }
}

void CollectionView::OnDetailPanelSingleSuitRewardBtnClick() {
  auto& d = suitDetailPanelOBJECTS;
  // A part of a multi-role suit is open, and it has no reward of its own to show or claim.
  if (d.my_suitID == 0) return;
  showRewardDetailPanel(d.my_suitID);
  if (d.ShowRedDot) {
    Logger::Log("尝试领取套装" + std::to_string(d.my_suitID) + "的奖励");
    auto service = Service();
    const auto* suit = service ? service->My_SingleSuits.Find(d.my_suitID) : nullptr;
    // Taken now because the answer must update the tab of the claimed suit's role, even if a suit
    // of another role is open by then. An unknown suit gives 0, which the range test in the
    // callback turns away.
    const int role = suit && *suit ? (*suit)->BelongingRoleID : 0;
    // By the answer the detail panel may show another claimable suit (swiped to, or a later opening's): its box
    // stays claimable.
    Opening<CollectionView> self = this;
    const int suitID = d.my_suitID;
    if (service)
      service->GetSuitReward(suitID, CallBack<>([self, role, suitID] {
                               // The view was closed, or opened anew, before the answer came, so
                               // there is nothing of that opening left to update.
                               if (!self) return;
                               auto& detail = self->suitDetailPanelOBJECTS;
                               if (detail.my_suitID == suitID) detail.ShowRedDot = false;
                               // The tab's dot is asked for again and not just cleared, since
                               // another suit of the same role may still have a reward.
                               auto now = Service();
                               if (role >= 1 && role <= static_cast<int>(self->SingleSuitPanelScrollRoleRedDots.size()))
                                 Show(self->SingleSuitPanelScrollRoleRedDots[role - 1].get(), now && now->RoleSingleSuitRedDot(role));
                             }));
  }
  d.look.Show(false);
}

void CollectionView::ShowClothingTipsPanel(int clothId) {
  if (auto* tips = ViewMgr::ShowView<ClothingTipsView>()) tips->IsTip(clothId);
}

// Lists the reward nodes of a suit, for a suit button's box and for the detail panel alike. Open
// nodes move to the top as they are made, so nodes 1 done, 2 open and 3 open end up as 3, 2, 1.
void CollectionView::showRewardDetailPanel(int SuitID) {
  Panel(RewardPanel.get(), true);
  DestroyChildren(RewardScrollContent.get());
  auto service = Service();
  auto suits = EquipSuitDB::gi();
  auto row = suits ? suits->GetDataById(SuitID) : nullptr;
  if (service && row && RewardScrollContent) {
    auto piece = [&]() -> CollectionRewardPiece* {
      auto* go = Make(kRewardPiece, RewardScrollContent.get());
      return go ? go->GetComponent<CollectionRewardPiece>() : nullptr;
    };
    // The callers pass a bare id, so the table row's type tells which of the two maps holds the
    // suit: 2 for multi-role suits, 1 for single ones. An id without a row, or with another type,
    // leaves the list empty.
    if (row->Type == 2) {
      if (const auto* suit = service->My_MultiSuits.Find(SuitID); suit && *suit)
        for (const auto& [sort, node] : (*suit)->Rewards)
          if (auto* p = piece()) p->InitCollectionRewardPiece(**suit, sort);
    } else if (row->Type == 1) {
      if (const auto* suit = service->My_SingleSuits.Find(SuitID); suit && *suit)
        for (const auto& [sort, node] : (*suit)->Rewards)
          if (auto* p = piece()) p->InitCollectionRewardPiece(**suit, sort);
    }
  }
  // Played last, when the rows are in place. The effect needs both the dark background and the
  // window, so it is skipped if either is missing.
  if (RewardPanelBlackBg && RewardPanelWindow) UGUITools::BgFadeWindowPopUpEffect(RewardPanelBlackBg.get(), RewardPanelWindow.get());
}

}  // namespace varel::game::ui
