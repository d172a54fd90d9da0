// The answers the lower layers ask of the account, the popup queue and the features. Those are header-only
// for now, so the top installs them for them; each moves into its owner's library once it has one.
#include "account/account_data_service.h"
#include "app/entry/enter_manager.h"
#include "app/home/main_view.h"
#include "account/sdk_manager.h"
#include "account/setting_service.h"
#include "core/utils/helpers.h"
#include "engine/platform/host.h"
#include "frame/frame_hooks.h"
#include "frame/prefs/language_setting.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_mgr.h"
#include "game/characters/character_service.h"
#include "game/notices/notification_service.h"
#include "game/stages/chapter_service.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/ui_item_view.h"
#include "ui/popup/unlocking_tip.h"

namespace varel::game {
namespace {

const bool g_installed = [] {
  FrameHooks& hooks = FrameHooks::Get();
  hooks.showTip = [](const std::string& text) { PopupMessageManager::ShowInfo(text); };
  hooks.showTipById = [](int textId) { PopupMessageManager::ShowInfo(textId); };
  hooks.stopAllLoading = [] { PopupMessageManager::StopAllLoading(); };
  hooks.overseasSdk = [] {
    auto sdk = SDKManager::gi();
    return sdk && sdk->SDKParams.SDKType == SDKType::VarelOversea;
  };
  hooks.sdkChannel = [] {
    auto sdk = SDKManager::gi();
    return sdk ? sdk->SDKParams.CchId : 0;
  };
  hooks.playerLevel = []() -> std::optional<int> {
    auto characters = CharacterService::gi();
    if (!characters) return std::nullopt;
    return characters->GetLevelById(CharacterService::kPlayerCharacterId);
  };
  hooks.maxNormalStage = []() -> std::optional<int> {
    auto account = AccountDataService::gi();
    if (!account) return std::nullopt;
    return account->getAccountData().maxNormal;
  };
  hooks.isPlayerLevelChange = [](const CharacterInfo& character) {
    return character.CheckIsUpdated(CharacterInfo::kLevelField) &&
           character.Id == CharacterService::kPlayerCharacterId;
  };
  hooks.stagePassed = [](int chapter, int stageId) -> std::optional<bool> {
    auto chapters = ChapterService::gi();
    if (!chapters) return std::nullopt;
    auto it = chapters->ChapterDataDict.find(chapter);
    if (it == chapters->ChapterDataDict.end() || it->second.empty()) return std::nullopt;
    auto found = it->second.find(stageId);
    return found != it->second.end() && found->second && found->second->IsPassed;
  };
  hooks.preloadBattleScene = [] {
    if (auto battle = BattleMgr::gi()) battle->LoadBattleScenePrefab();
  };
  hooks.homeLoginLocked = [] {
    auto* main = ViewMgr::GetView<ui::MainView>("MainView");
    return main && main->loginLock;
  };
  hooks.registerNotifications = [] {
    if (auto notices = NotificationService::gi()) notices->RegisterNotification();
  };
  ResourceHooks& resources = ResourceManager::Hooks();
  resources.text = [](const std::string& key, const std::vector<std::string>& values) {
    auto language = LanguageSetting::gi();
    return language ? language->GetText(key, values) : key;
  };
  resources.confirm = [](const std::string& tips, CallBack<> ok, CallBack<> cancel) {
    PopupMessageManager::ShowInfoDelayAtFirst(PanelType::SmallTip, true, {tips, std::move(cancel), std::move(ok)});
  };
  resources.notice = [](const std::string& tips, CallBack<> ok) {
    PopupMessageManager::ShowInfoDelayAtFirst(PanelType::SmallTip, true, {tips, CallBack<>(), CallBack<>(), std::move(ok)});
  };
  resources.sdk = [] {
    ResourceHooks::Sdk facts;
    if (auto sdk = SDKManager::gi()) {
      facts.sdkType = static_cast<int>(sdk->SDKParams.SDKType);
      facts.cchId = sdk->SDKParams.CchId;
      facts.appId = sdk->SDKParams.AppId;
      facts.mdId = sdk->SDKParams.MediumId;
    }
    return facts;
  };
  resources.setMdId = [](const std::string& mdId) {
    if (auto sdk = SDKManager::gi()) sdk->SDKParams.MediumId = mdId;
  };
  resources.openUrl = [](const std::string& url) {
    if (auto host = engine::host::Current()) host->OpenUrl(url);
  };
  resources.quit = [] { Utils::DoAndroidHelperAsync([](const Utils::AndroidHelper& helper) { helper.Call("Quit"); }); };
  SpriteLoader::PlayerAvatar() = [] {
    auto settings = SettingService::gi();
    return settings ? settings->CustomAvatar.get() : nullptr;
  };
  // The item view's source jumps and the unlock costs' icons are the feature entry's.
  ui::ItemReferenceRenderer::Jump = [](const ItemReferenceRendererModel& source) {
    EnterManager::gi()->ChangeViewByFunID(source.functionId, source.levelId, 0);
  };
  ui::UnLockingTip::IconOf = [](int type, int id) { return EnterManager::gi()->GetIconSpriteByTypeAndID(type, id); };
  return true;
}();

}  // namespace
}  // namespace varel::game
