/*
 * Fills the profile tab from the settings, account, character and config services each time it is
 * enabled, then keeps it current through Messenger events for background, avatar, frame and name.
 * The buttons' handlers run the other way: they check locally, then hand the request to
 * SettingService or the SDK. Services are looked up at each use and tested for null, so a missing
 * one gives a default or a skipped step. The picture shown before a background pick is kept in
 * nameBeforePick, which ties one BGSelect call to a later one that reports a refusal.
 */
#include "game/settings/common_setting.h"

#include <set>

#include "account/account_data_service.h"
#include "account/sdk_manager.h"
#include "account/setting_service.h"
#include "config/constant_db.h"
#include "config/level_info_db.h"
#include "config/tables/profile_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/host.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/items/inventory_service.h"
#include "game/models/live2_d_capture.h"
#include "game/settings/avatar_set_view.h"
#include "net/auth_processor.h"
#include "net/game_tcp_client.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"

namespace varel::game {
namespace {

constexpr int kDefaultNameUnit = 6;
constexpr float kBgSpacing = 245;

// The fallback stands in for a missing table or a missing row; a row that holds 0 is returned as
// 0.
int ConstantInt(const std::string& id, int fallback) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(id) : nullptr;
  return row ? row->Value : fallback;
}

// Digits, spaces, punctuation and accented letters fall outside these three ranges and are
// refused.
bool AllowedNameChar(char16_t c) {
  return (c >= u'\u4E00' && c <= u'\u9FA5') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

// The length is measured in bytes, not characters. With unit 6 the limit is 18 bytes: six Chinese
// characters at 3 bytes each in UTF-8 just fit, a seventh makes 21 and gives 2541. The length test
// comes first, so a name that is both too long and badly spelled reports its length.
int CheckPlayerName(const std::string& name, int unit) {
  if (name.empty()) return 2540;
  if (name.size() > static_cast<size_t>(3 * unit)) return 2541;
  // Ranges are compared on UTF-16 units, where each allowed character is one unit. A character
  // that needs a surrogate pair, such as an emoji, fails on its first half.
  for (char16_t c : engine::ToUtf16(name))
    if (!AllowedNameChar(c)) {
      Logger::Log("用户名包含非法字符!");
      return 2539;
    }
  return 0;
}

// One pass over the level table, whatever level the server names.
int64_t CommonSetting::getCurrentLevelEXP(int level, int64_t exp) {
  // With 450 EXP in total and 300 taken by the lower levels, this gives 150. Nothing clamps the
  // result, so a total smaller than that sum comes out negative.
  return exp - LevelInfoNeedBefore(level, &LevelInfoModel::AccountExp);
}

// The tab is filled before it listens, so values that changed while it was disabled are picked up
// here rather than through events.
void CommonSetting::OnEnabled() {
  InitCommonSetting();
  Messenger::AddEventListener(Notif::SETTING_BG_SELECT, this, CallBack<int>(ENGINE_BIND(this, CommonSetting::BGSelect)));
  Messenger::AddEventListener(Notif::SETTING_AVATAR_SELECT, this, CallBack<int>(ENGINE_BIND(this, CommonSetting::AvatarSelect)));
  Messenger::AddEventListener(Notif::SETTING_AVATAR_FRAME_SELECT, this,
                              CallBack<int>(ENGINE_BIND(this, CommonSetting::HeadFrameSelect)));
  Messenger::AddEventListener(Notif::NAME_CHANGED, this, CallBack<>(ENGINE_BIND(this, CommonSetting::refreshName)));
}

// Must mirror OnEnabled pair by pair, with the same event, object and method. A listener added
// there but not removed here would stay registered after the tab is disabled.
void CommonSetting::OnDisabled() {
  Messenger::RemoveEventListener(Notif::SETTING_BG_SELECT, CallBack<int>(ENGINE_BIND(this, CommonSetting::BGSelect)));
  Messenger::RemoveEventListener(Notif::SETTING_AVATAR_SELECT, CallBack<int>(ENGINE_BIND(this, CommonSetting::AvatarSelect)));
  Messenger::RemoveEventListener(Notif::SETTING_AVATAR_FRAME_SELECT,
                                 CallBack<int>(ENGINE_BIND(this, CommonSetting::HeadFrameSelect)));
  Messenger::RemoveEventListener(Notif::NAME_CHANGED, CallBack<>(ENGINE_BIND(this, CommonSetting::refreshName)));
}

void CommonSetting::InitCommonSetting() {
  auto settings = SettingService::gi();
  if (HeadImage) HeadImage->sprite(SpriteLoader::loadHeadImagePic(settings ? settings->GetCurHeadImageID() : 0));
  if (HeadFramePic) HeadFramePic->sprite(SpriteLoader::loadHeadFramePic(settings ? settings->GetCurHeadFrameID() : 0));
  refreshName();
  if (IdText) IdText->text("ID  " + std::to_string(AuthProcessor::ID));
  auto characters = CharacterService::gi();
  // The account's level and EXP are those of the player's own character entry; without the service
  // the tab shows level 1 with 0 EXP.
  const int level = characters ? characters->GetLevelById(CharacterService::kPlayerCharacterId) : 1;
  const int64_t exp = characters ? characters->GetExpById(CharacterService::kPlayerCharacterId) : 0;
  auto levels = LevelInfoDB::gi();
  // The row of the current level supplies the figure after the slash, so 150 reached of 400 reads
  // "150/400". A level with no row shows 0 there.
  auto row = levels ? levels->GetDataById(level) : nullptr;
  if (LvText) LvText->text("<color=#8c9fec>LV.</color><color=#d5deff>" + std::to_string(level) + "</color>");
  if (ExpText)
    ExpText->text("<color=#d5deff>" + std::to_string(getCurrentLevelEXP(level, exp)) + "</color><color=#8c9fec>/" +
                  std::to_string(row ? row->AccountExp : 0) + "</color>");
  InitOwnedBGImageScrollView();
  // Customer service is the SDK's own page: with no SDK behind the client its button has nowhere to go.
  if (engine::Transform* service = transform()->Find("ServiceBtn"))
    if (auto* button = service->gameObject()->GetComponent<engine::Button>()) {
      auto sdk = SDKManager::gi();
      button->interactable(sdk && sdk->HasProxy());
    }
}

// Rebuilds the carousel with one button per background row, owned or not. Existing children are
// reused in order, missing ones are instantiated and surplus ones hidden, so calling it again does
// not pile up buttons.
void CommonSetting::InitOwnedBGImageScrollView() {
  if (!BGScrollViewContent) return;
  // The snap widget is off while its children change and comes back on after Refresh has seen the
  // finished list.
  if (BGScrollView) BGScrollView->enabled(false);
  auto settings = SettingService::gi();
  // Counted before anything is instantiated: the indexes below n are the children that were
  // already there, which both the reuse test and the hiding loop rely on.
  const int n = BGScrollViewContent->childCount();
  std::set<int> owned;
  if (settings) owned.insert(settings->GetOwnedBGList()->begin(), settings->GetOwnedBGList()->end());
  std::vector<engine::Ref<engine::GameObject>> buttons;
  int start = 0;
  int k = 0;
  if (auto rows = BackgroundImageDB::gi()) {
    for (const auto& row : rows->GetAllData()) {
      engine::GameObject* go = nullptr;
      if (k >= n) {
        // Without a prefab the list stops at the children it already has; later rows get no
        // button.
        if (!BGButtomPrefab) break;
        go = engine::Instantiate(BGButtomPrefab.get(), BGScrollViewContent.get());
      } else {
        go = BGScrollViewContent->GetChild(k)->gameObject();
      }
      go->SetActive(true);
      if (auto* b = go->GetComponent<BGSelectBtn>()) b->InitBtn(row->Id, owned.count(row->Id) != 0);
      go->name(std::to_string(row->Id));
      // Buttons are laid out by hand from the row index: 0, 245, 490 and so on.
      go->transform()->localPosition({kBgSpacing * k, 0, 0});
      buttons.emplace_back(go);
      // The start button is counted from 1: a current background in the third row (k = 2) gives 3.
      // 0 is left when no row matches.
      if (settings && row->Id == settings->GetCurBGImageID()) start = k + 1;
      ++k;
    }
  }
  // With 8 children and 5 rows, children 5 to 7 are hidden. If the table is missing, k stays 0 and
  // all the old children are hidden.
  for (int i = k; i < n; ++i) BGScrollViewContent->GetChild(i)->gameObject()->SetActive(false);
  if (BGScrollView) {
    BGScrollView->startButton = start;
    BGScrollView->refreshLength = 5000;
    BGScrollView->bttn = buttons;
    BGScrollView->Refresh();
    BGScrollView->enabled(true);
  }
}

void CommonSetting::InitOwnedAvatarScrollView() {
  auto& panel = m_settingAvatarPickPanel;
  if (!panel.AvatarScrollContent) return;
  auto settings = SettingService::gi();
  const int current = settings ? settings->GetCurHeadImageID() : 0;
  const int frame = settings ? settings->GetCurHeadFrameID() : 0;
  std::set<int> owned;
  if (settings) owned.insert(settings->GetOwnedAvatarList()->begin(), settings->GetOwnedAvatarList()->end());
  auto rows = HeadImagePicDB::gi();
  if (!rows) return;
  int k = 0;
  for (const auto& row : rows->GetAllData()) {
    engine::GameObject* go = nullptr;
    // The child count is read afresh on each pass because Instantiate adds to this same parent.
    if (k < panel.AvatarScrollContent->childCount()) go = panel.AvatarScrollContent->GetChild(k)->gameObject();
    else if (panel.AvatarPickPrefab) go = engine::Instantiate(panel.AvatarPickPrefab.get(), panel.AvatarScrollContent.get());
    if (!go) break;
    go->SetActive(true);
    // The last argument is true for an avatar the player does not own, the reverse of the flag
    // given to InitBtn for backgrounds.
    if (auto* b = go->GetComponent<AvatarPickBtn>()) b->InitAvaterPickBtn(row->Id, row->Id == current, frame, owned.count(row->Id) == 0);
    go->name(std::to_string(row->Id));
    ++k;
  }
}

// Runs for the player's pick and again for a refusal, and tells them apart by comparing the id
// with the current one.
void CommonSetting::BGSelect(int id) {
  auto settings = SettingService::gi();
  // Must be worked out before ChangeBGImage is called, since that call may alter the current id.
  // When the ids are equal, the name saved by the earlier pick is left alone for the fallback
  // below.
  const bool newPick = settings && id != settings->GetCurBGImageID();
  if (newPick) nameBeforePick = Live2DCapture::MainViewBGName;
  if (settings) settings->ChangeBGImage(id);
  auto rows = BackgroundImageDB::gi();
  auto row = rows ? rows->GetDataById(id) : nullptr;
  // The home screen shows the choice at once; a refusal comes back here with the id that stays, which
  // may be none chosen (no row): then the picture shown before the pick comes back.
  std::string name = row ? row->PicL : (newPick ? std::string() : nameBeforePick);
  if (!name.empty()) {
    // The shared name is set even when no stage exists, so it does not depend on the stage being
    // there at the time of the pick.
    Live2DCapture::MainViewBGName = name;
    if (auto stage = Live2DCapture::gi()) stage->SetBGSprite(Live2DCapture::BGType::Main);
  }
  if (!BGScrollViewContent) return;
  for (int i = 0; i < BGScrollViewContent->childCount(); ++i)
    if (auto* b = BGScrollViewContent->GetChild(i)->gameObject()->GetComponent<BGSelectBtn>()) {
      if (b->m_bgid == id) b->MarkThis();
      else b->UnMarkThis();
    }
}

// Changes the picture on this tab and nothing else; neither this nor HeadFrameSelect sends or
// stores the choice.
void CommonSetting::AvatarSelect(int id) {
  if (HeadImage) HeadImage->sprite(SpriteLoader::loadHeadImagePic(id));
}

void CommonSetting::HeadFrameSelect(int id) {
  if (HeadFramePic) HeadFramePic->sprite(SpriteLoader::loadHeadFramePic(id));
}

void CommonSetting::refreshName() {
  auto account = AccountDataService::gi();
  if (NameText) NameText->text(account ? account->getAccountData().name : std::string());
}

void CommonSetting::OnChangeNameBtnClick() {
  auto& panel = m_settingChangeName;
  if (panel.Self) panel.Self->SetActive(true);
  auto settings = SettingService::gi();
  // Without the settings service the rename counts as paid, so the cost is shown and the free
  // label hidden.
  const bool free = settings && settings->CanChangeNameFree();
  if (panel.CostIcon) panel.CostIcon->gameObject()->SetActive(!free);
  if (panel.CostText) {
    panel.CostText->gameObject()->SetActive(!free);
    panel.CostText->text(std::to_string(ConstantInt("RenameCost", 0)));
  }
  if (panel.FirstTimeFreeText) panel.FirstTimeFreeText->gameObject()->SetActive(free);
}

// Checks run in the order funds, then name, and the first failure shows its message and ends the
// attempt with nothing sent. No diamonds are deducted here.
void CommonSetting::OnConfirmChangeNameBtnClick() {
  auto settings = SettingService::gi();
  if (!settings) return;
  const bool free = settings->CanChangeNameFree();
  auto inventory = InventoryService::gi();
  // A missing inventory counts as 0 diamonds. A missing RenameCost row makes the cost 0, and 0 < 0
  // is false, so the rename goes on.
  if (!free && (inventory ? inventory->Diamond() : 0) < ConstantInt("RenameCost", 0)) {
    PopupMessageManager::ShowInfo(2354);
    return;
  }
  // If the constant is missing the unit is 6: the field is then limited to 12 characters and
  // CheckPlayerName to 18 bytes.
  const int unit = ConstantInt("MaximumCharacterOfName", kDefaultNameUnit);
  auto& field = m_settingChangeName.NewNameInputField;
  if (field) field->characterLimit(2 * unit);
  const std::string name = field ? field->text() : std::string();
  // The check's non-zero result is itself the id of the text to show.
  if (int refusal = CheckPlayerName(name, unit)) {
    PopupMessageManager::ShowInfo(refusal);
    return;
  }
  auto account = AccountDataService::gi();
  // Copied before the request, because the account data may already hold the new name when the
  // reply arrives and the SDK report needs the old one.
  const std::string oldName = account ? account->getAccountData().name : std::string();
  // The reply can come after this tab has gone, so the handle is tested before the panel is
  // touched. The message, the SDK report and the event do not depend on the tab and go out
  // regardless.
  Opening<CommonSetting> self = this;
  settings->ChangeName(name, CallBack<>([self, oldName] {
                         PopupMessageManager::ShowInfo(106);
                         if (self && self->m_settingChangeName.Self) self->m_settingChangeName.Self->SetActive(false);
                         if (auto sdk = SDKManager::gi()) sdk->UploadInfo(SDKUploadType::RoleRename, oldName, "");
                         Messenger::DispatchEvent(Notif::SETTING_NAME_CHANGE);
                       }),
                       CallBack<std::string>([](std::string) { PopupMessageManager::ShowInfo(2542); }));
}

void CommonSetting::CopyIDToBuffer() {
  // Copies the bare number, without the "ID  " prefix that IdText shows.
  engine::host::Current()->SetClipboardText(std::to_string(AuthProcessor::ID));
  PopupMessageManager::ShowInfo(2322);
}

// The first callback does nothing; the second carries out the log-out.
void CommonSetting::OnClickLogOutBtn() {
  PopupMessageManager::ShowSmallTip(2532, CallBack<>([] {}), CallBack<>([] {
                                      auto sdk = SDKManager::gi();
                                      if (!sdk) return;
                                      // Other SDK types log out through DovmarLogout and stop
                                      // there. The VarelOversea branch resets its stored login
                                      // type to -1, logs out with the current login type and then
                                      // sends the client back to the login itself.
                                      if (sdk->SDKParams.SDKType != SDKType::VarelOversea) {
                                        sdk->DovmarLogout({});
                                        return;
                                      }
                                      engine::Prefs::SetInt("VarelOverseaLoginType", -1);
                                      sdk->VarelLogout(sdk->loginType, {});
                                      if (auto client = GameTcpClient::gi()) client->DoReturnLogin();
                                    }));
}

void CommonSetting::OnClickKeFuBtn() {
  if (auto sdk = SDKManager::gi()) sdk->CustomerService("1", "1", "");
}

void CommonSetting::OnChangeHeadFramePicBtnClick() {
  if (auto* view = ViewMgr::ShowView<AvatarSetView>()) view->InitView();
}

}  // namespace varel::game

// The strings are the names by which the layout's data finds these members, so renaming one here
// without the layout would leave that part unset.
ENGINE_REGISTER(varel::game::SettingChangeName, void) {
  using T = varel::game::SettingChangeName;
  t.Field("Self", &T::Self);
  t.Field("CostIcon", &T::CostIcon);
  t.Field("CostText", &T::CostText);
  t.Field("FirstTimeFreeText", &T::FirstTimeFreeText);
  t.Field("NewNameInputField", &T::NewNameInputField);
}
ENGINE_REGISTER(varel::game::SettingAvatarPickPanel, void) {
  using T = varel::game::SettingAvatarPickPanel;
  t.Field("Panel", &T::Panel);
  t.Field("AvatarScrollContent", &T::AvatarScrollContent);
  t.Field("AvatarPickPrefab", &T::AvatarPickPrefab);
}
ENGINE_REGISTER(varel::game::CommonSetting, engine::Component) {
  using T = varel::game::CommonSetting;
  t.Field("NameText", &T::NameText);
  t.Field("IdText", &T::IdText);
  t.Field("LvText", &T::LvText);
  t.Field("ExpText", &T::ExpText);
  t.Field("HeadImage", &T::HeadImage);
  t.Field("HeadFramePic", &T::HeadFramePic);
  t.Field("BGScrollView", &T::BGScrollView);
  t.Field("BgPageSwitchBtns", &T::BgPageSwitchBtns);
  t.Field("BGScrollViewContent", &T::BGScrollViewContent);
  t.Field("BGButtomPrefab", &T::BGButtomPrefab);
  t.Field("m_settingChangeName", &T::m_settingChangeName);
  t.Field("m_settingAvatarPickPanel", &T::m_settingAvatarPickPanel);
  // These handlers are exposed by name, whereas BGSelect, AvatarSelect, HeadFrameSelect and
  // refreshName are reached through Messenger and need no entry.
  t.Method("OnChangeNameBtnClick", &T::OnChangeNameBtnClick);
  t.Method("OnConfirmChangeNameBtnClick", &T::OnConfirmChangeNameBtnClick);
  t.Method("CopyIDToBuffer", &T::CopyIDToBuffer);
  t.Method("OnClickLogOutBtn", &T::OnClickLogOutBtn);
  t.Method("OnClickKeFuBtn", &T::OnClickKeFuBtn);
  t.Method("OnChangeHeadFramePicBtnClick", &T::OnChangeHeadFramePicBtnClick);
  t.Method("InitOwnedAvatarScrollView", &T::InitOwnedAvatarScrollView);
}
