/*
 * Runs the picker for avatars and head frames, and the buttons that choose or buy a settings
 * background. ShowList opens one of the two lists and refills it from the config tables and
 * SettingService, reusing the cells already there. A tapped entry moves its marks and sends a
 * message; the screen listens for it, passes the id to SettingService and sets the marks again.
 * Init adds those listeners and OnDestroyed removes them. Background buttons work on their own:
 * they send a pick, offer a purchase or explain what unlocks them.
 */
#include "game/settings/avatar_set_view.h"

#include <algorithm>
#include <set>

#include "account/sdk_manager.h"
#include "account/setting_service.h"
#include "config/tables/profile_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/items/inventory_service.h"
#include "game/items/tmp_static_data_save.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_texts.h"
#include "ui/widgets/mesh_gradients.h"

namespace varel::game {
namespace {

// Locked entries stay visible under a dark tint. Cells are reused, so the unlocked state has to
// set kWhite explicitly.
constexpr engine::Color kLockedFrameTint{105 / 255.f, 105 / 255.f, 130 / 255.f, 1};
constexpr engine::Color kLockedBgTint{76 / 255.f, 76 / 255.f, 76 / 255.f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
// Element types of a background's cost, compared in OnThisBgBtnClick to choose the balance that
// must cover it.
constexpr int kElementCoin = 3;
constexpr int kElementDiamond = 4;

void SetSprite(engine::Image* image, engine::Sprite* sprite) {
  if (image) image->sprite(sprite);
}

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

std::shared_ptr<SettingService> Settings() { return SettingService::gi(); }

// Child `k` of `content`, shown, or a new copy of the template under it; null without either.
engine::GameObject* EntryAt(engine::Transform* content, int k, engine::GameObject* prefab) {
  if (!content) return nullptr;
  // Cells from an earlier fill are reused, and HideFrom may have switched them off, so they are
  // activated again. Callers raise k by one per cell, which puts a new copy right after the
  // existing children.
  if (k < content->childCount()) {
    engine::GameObject* go = content->GetChild(k)->gameObject();
    go->SetActive(true);
    return go;
  }
  if (!prefab) return nullptr;
  engine::GameObject* go = engine::Instantiate(prefab, content);
  go->SetActive(true);
  return go;
}

void HideFrom(engine::Transform* content, int from) {
  if (!content) return;
  // Switches off cells left from a longer fill: with 12 children and 9 entries, children 9 to 11
  // are hidden and kept for reuse.
  for (int i = from; i < content->childCount(); ++i) content->GetChild(i)->gameObject()->SetActive(false);
}

// The sibling buttons of the same kind that are shown.
template <class Btn>
std::vector<Btn*> ActiveSiblings(engine::Component* self) {
  // The result includes the calling button itself when it is active, so callers clear the whole
  // list first and mark their own button afterwards.
  std::vector<Btn*> out;
  engine::Transform* parent = self->transform()->parent();
  if (!parent) return out;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* go = parent->GetChild(i)->gameObject();
    if (!go->activeInHierarchy()) continue;
    if (auto* b = go->GetComponent<Btn>()) out.push_back(b);
  }
  return out;
}

// An avatar or frame entry: the avatar in its frame, whether it is the pick, and a locked one greyed.
template <class Btn>
void ShowPick(Btn& btn, int avatarID, bool selected, int frameID, bool locked) {
  // Works for both button classes because they share these member names. The lock tint goes on the
  // frame image only; the avatar keeps its colours.
  SetSprite(btn.AvatarImage.get(), SpriteLoader::loadHeadImagePic(avatarID));
  SetSprite(btn.HeadFrameImage.get(), SpriteLoader::loadHeadFramePic(frameID));
  if (selected) btn.SelectThisBtn();
  else btn.UnSelectThisBtn();
  if (btn.HeadFrameImage) btn.HeadFrameImage->color(locked ? kLockedFrameTint : kWhite);
  Show(btn.LockImage, locked);
}

}  // namespace

// ---- the screen

void AvatarSetView::Init() {
  View::Init();
  // Two colour keys at the ends and full alpha throughout. Both gradients are built once here from
  // the registered colour fields, so a later change to those colours does not reach them.
  gradient_Active = engine::Gradient({{activeColor_A, 0}, {activeColor_B, 1}}, {{1, 0}, {1, 1}});
  gradient_Inactive = engine::Gradient({{inActiveColor_A, 0}, {inActiveColor_B, 1}}, {{1, 0}, {1, 1}});
  // Each listener added here needs its counterpart in OnDestroyed, or messages would go on
  // reaching a destroyed screen.
  Messenger::AddEventListener(Notif::SETTING_AVATAR_SELECT, this, CallBack<int>(ENGINE_BIND(this, AvatarSetView::AvatarSelect)));
  Messenger::AddEventListener(Notif::SETTING_AVATAR_FRAME_SELECT, this,
                              CallBack<int>(ENGINE_BIND(this, AvatarSetView::HeadFrameSelect)));
}

void AvatarSetView::OnDestroyed() {
  // The callbacks are built anew from the same object and method as in Init; both must be changed
  // together.
  Messenger::RemoveEventListener(Notif::SETTING_AVATAR_SELECT, CallBack<int>(ENGINE_BIND(this, AvatarSetView::AvatarSelect)));
  Messenger::RemoveEventListener(Notif::SETTING_AVATAR_FRAME_SELECT,
                                 CallBack<int>(ENGINE_BIND(this, AvatarSetView::HeadFrameSelect)));
  View::OnDestroyed();
}

// The screen starts on the avatar list.
void AvatarSetView::InitView() { OnShowAvatarPanelBtnClick(); }
void AvatarSetView::OnShowAvatarPanelBtnClick() { ShowList(true); }
void AvatarSetView::OnShowHeadFramePanelBtnClick() { ShowList(false); }

void AvatarSetView::ShowList(bool avatars) {
  // The lists exclude each other. Each call refills the one it opens, so ownership and the worn
  // pick are read anew whenever a tab is tapped.
  Show(AvatarScrollView, avatars);
  Show(HeadFrameScrollView, !avatars);
  // Both tabs stay fully opaque; the light and the gradient alone tell which is open.
  if (AvatarPanelBtnCG) AvatarPanelBtnCG->alpha(1);
  if (HeadFramePanelBtnCG) HeadFramePanelBtnCG->alpha(1);
  Show(AvatarPanelBtnBGLight, avatars);
  Show(HeadFramePanelBtnBGLight, !avatars);
  if (AvatarPanelBtnBGGradient) AvatarPanelBtnBGGradient->EffectGradient(avatars ? gradient_Active : gradient_Inactive);
  if (HeadFramePanelBtnBGGradient)
    HeadFramePanelBtnBGGradient->EffectGradient(avatars ? gradient_Inactive : gradient_Active);
  for (auto* g : {AvatarPanelBtnBGGradient.get(), HeadFramePanelBtnBGGradient.get()}) {
    if (!g) continue;
    // Switching the component off and on restarts it after its gradient was replaced.
    g->enabled(false);
    g->enabled(true);
  }
  if (MainTitleText) MainTitleText->text(ui::TextById(avatars ? 2233 : 2234));
  if (SubTitleText) SubTitleText->text("");
  if (avatars) FillAvatarList();
  else FillFrameList();
}

void AvatarSetView::FillAvatarList() {
  auto settings = Settings();
  if (!settings || !AvatarScrollContent) return;
  const int current = settings->GetCurHeadImageID();
  // Avatar cells are all drawn in the frame now worn, so the player sees each avatar as it would
  // look.
  const int frame = settings->GetCurHeadFrameID();
  auto ownedList = settings->GetOwnedAvatarList();
  // A set, because each table row below is looked up in it.
  std::set<int> owned(ownedList->begin(), ownedList->end());
  int k = 0;
  // The own picture is always first and never locked; the layout provides its button.
  if (engine::GameObject* first = EntryAt(AvatarScrollContent.get(), k, nullptr))
    if (auto* b = first->GetComponent<AvatarPickBtn>())
      b->InitAvaterPickBtn(kOwnPictureAvatarId, IsOwnPicture(current), frame, false);
  // Child 0 is kept for the own picture, so table rows start at child 1.
  ++k;
  if (auto rows = HeadImagePicDB::gi()) {
    for (const auto& row : rows->GetAllData()) {
      // The own picture already has the first cell; a table row for it would show it twice.
      if (IsOwnPicture(row->Id)) continue;
      engine::GameObject* go = EntryAt(AvatarScrollContent.get(), k, AvatarPickPrefab.get());
      // Null here means that the existing cells are used up and there is no template, so later
      // rows could not get a cell either.
      if (!go) break;
      ++k;
      go->name(std::to_string(row->Id));
      if (auto* b = go->GetComponent<AvatarPickBtn>())
        b->InitAvaterPickBtn(row->Id, row->Id == current, frame, owned.count(row->Id) == 0);
    }
  }
  // k is now the number of cells in use; the ones after it belong to an earlier fill.
  HideFrom(AvatarScrollContent.get(), k);
}

void AvatarSetView::FillFrameList() {
  auto settings = Settings();
  if (!settings || !HeadFrameScrollContent) return;
  const int avatar = settings->GetCurHeadImageID();
  const int current = settings->GetCurHeadFrameID();
  auto ownedList = settings->GetOwnedHeadFrameList();
  // Owned frames come first by ascending id, then the others in table order. With 5, 2 and 5 owned
  // and rows 1 to 6 open to all channels, the list reads 2, 5, 1, 3, 4, 6. Owned frames are listed
  // without the channel test.
  std::vector<int> order(ownedList->begin(), ownedList->end());
  std::sort(order.begin(), order.end());
  // std::unique removes only neighbouring duplicates, so it depends on the sort above.
  order.erase(std::unique(order.begin(), order.end()), order.end());
  std::set<int> owned(order.begin(), order.end());
  auto sdk = SDKManager::gi();
  const int channel = sdk ? sdk->SDKParams.CchId : 0;
  if (auto rows = HeadFramePicDB::gi()) {
    for (const auto& row : rows->GetAllData()) {
      // The set covers owned frames; the search through `order` also catches an id that an earlier
      // row has already added.
      if (owned.count(row->Id) || std::find(order.begin(), order.end(), row->Id) != order.end()) continue;
      // An empty channel list means every channel. Otherwise the player's channel must be named:
      // "3|7" shows the frame on channel 7 and hides it on channel 4. Without the SDK manager the
      // channel is 0.
      bool forChannel = row->CchId.empty();
      if (!forChannel)
        for (int id : Utils::ParseEncodedIntArray(row->CchId, '|')) forChannel = forChannel || id == channel;
      if (forChannel) order.push_back(row->Id);
    }
  }
  int k = 0;
  for (int id : order) {
    engine::GameObject* go = EntryAt(HeadFrameScrollContent.get(), k, HeadFramePickPrefab.get());
    if (!go) break;
    ++k;
    go->name(std::to_string(id));
    // Here the avatar is the same in each cell and the frame varies, the reverse of the avatar
    // list. A frame that is not owned is shown locked.
    if (auto* b = go->GetComponent<HeadFramePickBtn>()) b->InitAvaterPickBtn(avatar, id == current, id, owned.count(id) == 0);
  }
  HideFrom(HeadFrameScrollContent.get(), k);
}

void AvatarSetView::AvatarSelect(int id) {
  // The service's own raises (a record, a refusal) name the worn avatar, which it sends nothing for.
  if (auto settings = Settings()) settings->ChangeAvatar(id);
  if (!AvatarScrollContent) return;
  // The marks are set from the message, not only by the tapped button, because the service raises
  // it too. If 5 is worn, 8 is tapped and the service refuses, its message names 5 and the mark
  // moves back.
  for (int i = 0; i < AvatarScrollContent->childCount(); ++i)
    if (auto* b = AvatarScrollContent->GetChild(i)->gameObject()->GetComponent<AvatarPickBtn>()) {
      // Avatars are matched through SameAvatar, whereas frames compare plain ids.
      if (SameAvatar(b->m_avatarID, id)) b->SelectThisBtn();
      else b->UnSelectThisBtn();
    }
}

void AvatarSetView::HeadFrameSelect(int id) {
  // Same course as AvatarSelect: the service hears of the pick first, then every frame cell is
  // marked or cleared by its id.
  if (auto settings = Settings()) settings->ChangeHeadFrame(id);
  if (!HeadFrameScrollContent) return;
  for (int i = 0; i < HeadFrameScrollContent->childCount(); ++i)
    if (auto* b = HeadFrameScrollContent->GetChild(i)->gameObject()->GetComponent<HeadFramePickBtn>()) {
      if (b->m_headFrameID == id) b->SelectThisBtn();
      else b->UnSelectThisBtn();
    }
}

void AvatarSetView::TakePhotoBtnClick() {
  Logger::Log("拍照去！");
  // Clears the way for the clothing screen: this one closes first, then the three named views.
  Close();
  for (const char* name : {"MainView", "SettingView", "FriendView"}) ViewMgr::CloseView(std::string(name));
  // Both role ids are set before ShowView so that they are in place when the clothing view opens.
  TmpStaticDataSave::ClothingChangeRoleID(1);
  TmpStaticDataSave::CharacterRoleID(1);
  ViewMgr::ShowView(std::string("ClothingView"));
}

// ---- avatar and frame buttons

void AvatarPickBtn::InitAvaterPickBtn(int avatarID, bool Selected, int FrameID, bool locked) {
  // The id and the lock are kept for the click handler; the rest of the arguments only affect how
  // the entry looks.
  m_avatarID = avatarID;
  m_locked = locked;
  ShowPick(*this, avatarID, Selected, FrameID, locked);
}

void AvatarPickBtn::SelectThisBtn() {
  Show(SelectedMark1, true);
  Show(SelectedMark2, true);
}

void AvatarPickBtn::UnSelectThisBtn() {
  Show(SelectedMark1, false);
  Show(SelectedMark2, false);
}

void AvatarPickBtn::OnAvatarBtnClick() {
  // A locked entry explains how it is unlocked and sends nothing, so the current pick and its
  // marks stay as they are. Without a table row the tip is built from an empty condition.
  if (m_locked) {
    auto rows = HeadImagePicDB::gi();
    auto row = rows ? rows->GetDataById(m_avatarID) : nullptr;
    PopupMessageManager::ShowInfo(EncyclopediaManager::GetLimitTips(row ? row->Limit : std::string()));
    return;
  }
  // The marks move before the message goes out. A listener that sets them differently, as after a
  // refusal, therefore has the last word.
  for (auto* b : ActiveSiblings<AvatarPickBtn>(this)) b->UnSelectThisBtn();
  SelectThisBtn();
  Messenger::DispatchEvent(Notif::SETTING_AVATAR_SELECT, m_avatarID);
}

void HeadFramePickBtn::InitAvaterPickBtn(int avatarID, bool Selected, int FrameID, bool locked) {
  // The frame is this entry's identity; the avatar id is used only to draw the picture inside it.
  m_headFrameID = FrameID;
  m_locked = locked;
  ShowPick(*this, avatarID, Selected, FrameID, locked);
}

// A frame entry shows its pick with one mark, where an avatar entry switches two.
void HeadFramePickBtn::SelectThisBtn() { Show(SelectedMark2, true); }
void HeadFramePickBtn::UnSelectThisBtn() { Show(SelectedMark2, false); }

void HeadFramePickBtn::OnHeadFrameBtnClick() {
  if (m_locked) {
    auto rows = HeadFramePicDB::gi();
    auto row = rows ? rows->GetDataById(m_headFrameID) : nullptr;
    // The table names the unlock text directly by id, unlike avatars, whose condition is turned
    // into text. Without a row, text 0 is used.
    PopupMessageManager::ShowInfo(ui::TextById(row ? row->UnlockTips : 0));
    return;
  }
  for (auto* b : ActiveSiblings<HeadFramePickBtn>(this)) b->UnSelectThisBtn();
  // Marks first, message second, as in OnAvatarBtnClick.
  SelectThisBtn();
  Messenger::DispatchEvent(Notif::SETTING_AVATAR_FRAME_SELECT, m_headFrameID);
}

// ---- background buttons

void BGSelectBtn::InitBtn(int BGid, bool Unlocked) {
  m_bgid = BGid;
  SetSprite(BGImage.get(), SpriteLoader::loadSettingSmallBG(BGid));
  // Sets up every state anew, so the same button can be given another background. The lock comes
  // from the caller, while the mark comes from the background SettingService holds as current.
  if (Unlocked) UnlockThis();
  else LockThis();
  auto settings = Settings();
  if (settings && settings->GetCurBGImageID() == BGid) MarkThis();
  else UnMarkThis();
  auto rows = BackgroundImageDB::gi();
  auto row = rows ? rows->GetDataById(BGid) : nullptr;
  // Without a table row the title is emptied, which removes the text of an earlier background.
  if (BGTitleText) BGTitleText->text(row ? ui::TextById(row->Name) : std::string());
}

void BGSelectBtn::UnlockThis() {
  // The flag decides what a click does, while the lock image and tint only show it. UnlockThis and
  // LockThis change all three together; setting the flag alone would leave the picture out of
  // step.
  unlocked = true;
  Show(LockImage, false);
  if (BGImage) BGImage->color(kWhite);
}

void BGSelectBtn::LockThis() {
  unlocked = false;
  Show(LockImage, true);
  if (BGImage) BGImage->color(kLockedBgTint);
}

void BGSelectBtn::MarkThis() { Show(Mark, true); }
void BGSelectBtn::UnMarkThis() { Show(Mark, false); }

void BGSelectBtn::OnThisBgBtnClick() {
  // An unlocked background is picked at once: the siblings lose their mark, this one gains it and
  // the message carries its id. What follows handles locked ones by their table row.
  if (unlocked) {
    for (auto* b : ActiveSiblings<BGSelectBtn>(this)) b->UnMarkThis();
    MarkThis();
    Messenger::DispatchEvent(Notif::SETTING_BG_SELECT, m_bgid);
    return;
  }
  auto rows = BackgroundImageDB::gi();
  auto row = rows ? rows->GetDataById(m_bgid) : nullptr;
  if (!row) return;
  // Type 2 is bought and type 1 is unlocked by conditions. For other types, a missing row or a
  // cost that cannot be parsed, the click does nothing.
  if (row->UnlockType == 2) {
    auto cost = Utils::ParseEncodedPTGameElement(row->Cost);
    if (!cost) return;
    const int type = static_cast<int>(cost->etype());
    const int count = cost->ncount();
    auto inventory = InventoryService::gi();
    // Stays false without the inventory service or for a cost in another element type. A balance
    // equal to the price is enough: 300 diamonds cover a cost of 300.
    bool affordable = false;
    if (inventory && type == kElementDiamond) affordable = inventory->Diamond() >= count;
    else if (inventory && type == kElementCoin) affordable = inventory->Gold() >= count;
    // Two handles for two moments: the confirm step needs only the button to exist, while the
    // success step unlocks it only if it is still in the opening that asked. Otherwise the player
    // is just told of the purchase.
    engine::Ref<BGSelectBtn> self(this);
    Opening<BGSelectBtn> shown = this;
    PopupMessageManager::ShowBuyComfirm(count, type, ui::TextById(row->Name), affordable,
                                        CallBack<CallBack<>>([self](CallBack<> success) {
                                          // The popup supplies the success callback, and
                                          // ComfirmBuy passes it on to the service.
                                          if (self) self->ComfirmBuy(success);
                                        }),
                                        CallBack<>([shown] {
                                          if (shown) shown->OnBuySuccess();
                                          else TellBought();
                                        }));
    return;
  }
  if (row->UnlockType == 1) {
    std::string text;
    size_t start = 0;
    bool first = true;
    const std::string& limit = row->Limit;
    // Splits the conditions at each bar and joins their tips with text 2494 and a line break:
    // "a|b" gives the tip of a, the joining text, then the tip of b. Because the test is <=, an
    // empty condition still passes once and a trailing bar yields one last empty part.
    while (start <= limit.size()) {
      size_t bar = limit.find('|', start);
      std::string part = limit.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      if (!first) text += ui::TextById(2494) + "\n";
      text += EncyclopediaManager::GetLimitTips(part);
      first = false;
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    PopupMessageManager::ShowInfo(text);
  }
}

void BGSelectBtn::ComfirmBuy(CallBack<> callback) {
  auto settings = Settings();
  if (!settings) return;
  // The service receives both outcomes: the popup's callback for success, and a refusal message
  // that needs nothing from this button and so captures nothing.
  settings->PurchaseBackgroundImage(m_bgid, callback, CallBack<>([] { PopupMessageManager::ShowInfo(std::string(kPurchaseRefused)); }));
}

// Static, so the purchase can be confirmed to the player after the button's opening has ended.
void BGSelectBtn::TellBought() { PopupMessageManager::ShowInfo(2112); }

void BGSelectBtn::OnBuySuccess() {
  TellBought();
  // Unlocks the button without picking the background; the player has to tap it again to choose
  // it.
  UnlockThis();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::AvatarSetViewModel, varel::game::VModel) {}
// The strings are the registered names; renaming a C++ member does not change them.
ENGINE_REGISTER(varel::game::AvatarSetView, varel::game::View) {
  using V = varel::game::AvatarSetView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("MainTitleText", &V::MainTitleText);
  t.Field("SubTitleText", &V::SubTitleText);
  t.Field("AvatarPanelBtnCG", &V::AvatarPanelBtnCG);
  t.Field("HeadFramePanelBtnCG", &V::HeadFramePanelBtnCG);
  t.Field("AvatarPanelBtnBGLight", &V::AvatarPanelBtnBGLight);
  t.Field("HeadFramePanelBtnBGLight", &V::HeadFramePanelBtnBGLight);
  t.Field("AvatarPanelBtnBGGradient", &V::AvatarPanelBtnBGGradient);
  t.Field("HeadFramePanelBtnBGGradient", &V::HeadFramePanelBtnBGGradient);
  t.Field("AvatarScrollView", &V::AvatarScrollView);
  t.Field("AvatarScrollContent", &V::AvatarScrollContent);
  t.Field("AvatarPickPrefab", &V::AvatarPickPrefab);
  t.Field("HeadFrameScrollView", &V::HeadFrameScrollView);
  t.Field("HeadFrameScrollContent", &V::HeadFrameScrollContent);
  t.Field("HeadFramePickPrefab", &V::HeadFramePickPrefab);
  t.Field("activeColor_A", &V::activeColor_A);
  t.Field("activeColor_B", &V::activeColor_B);
  t.Field("inActiveColor_A", &V::inActiveColor_A);
  t.Field("inActiveColor_B", &V::inActiveColor_B);
  t.Method("InitView", &V::InitView);
  t.Method("OnShowAvatarPanelBtnClick", &V::OnShowAvatarPanelBtnClick);
  t.Method("OnShowHeadFramePanelBtnClick", &V::OnShowHeadFramePanelBtnClick);
  t.Method("TakePhotoBtnClick", &V::TakePhotoBtnClick);
  // The cast names the Close overload without arguments. A pointer to a virtual method still calls
  // the override of the actual object.
  t.Method("Close", static_cast<void (varel::game::BaseView::*)()>(&varel::game::BaseView::Close));
}
ENGINE_REGISTER(varel::game::AvatarSetViewController, varel::game::IUIController) {}
// The avatar id and lock state are not registered; InitAvaterPickBtn has to set them before a
// click means anything.
ENGINE_REGISTER(varel::game::AvatarPickBtn, engine::Component) {
  using T = varel::game::AvatarPickBtn;
  t.Field("AvatarImage", &T::AvatarImage);
  t.Field("HeadFrameImage", &T::HeadFrameImage);
  t.Field("SelectedMark1", &T::SelectedMark1);
  t.Field("SelectedMark2", &T::SelectedMark2);
  t.Field("LockImage", &T::LockImage);
  t.Method("OnAvatarBtnClick", &T::OnAvatarBtnClick);
}
ENGINE_REGISTER(varel::game::HeadFramePickBtn, engine::Component) {
  using T = varel::game::HeadFramePickBtn;
  t.Field("AvatarImage", &T::AvatarImage);
  t.Field("HeadFrameImage", &T::HeadFrameImage);
  t.Field("SelectedMark1", &T::SelectedMark1);
  t.Field("SelectedMark2", &T::SelectedMark2);
  t.Field("LockImage", &T::LockImage);
  t.Method("OnHeadFrameBtnClick", &T::OnHeadFrameBtnClick);
}
// The background id and the unlocked flag are left out here because InitBtn sets them at run time.
ENGINE_REGISTER(varel::game::BGSelectBtn, engine::Component) {
  using T = varel::game::BGSelectBtn;
  t.Field("BGImage", &T::BGImage);
  t.Field("Mark", &T::Mark);
  t.Field("BGTitleText", &T::BGTitleText);
  t.Field("LockImage", &T::LockImage);
  t.Method("OnThisBgBtnClick", &T::OnThisBgBtnClick);
}
