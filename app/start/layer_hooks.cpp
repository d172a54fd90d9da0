// The answers the lower layers ask of the layers above them that only the top reaches whole: the popup queue,
// the account and SDK, the scenes and the features, one function a layer.
#include <charconv>
#include <string>

#include "account/account_data_service.h"
#include "account/account_joins.h"
#include "account/login_service.h"
#include "app/entry/enter_manager.h"
#include "app/home/main_view.h"
#include "account/sdk_manager.h"
#include "account/setting_service.h"
#include "app/start/top_wiring.h"
#include "config/config_joins.h"
#include "engine/anim/timeline.h"
#include "core/utils/helpers.h"
#include "engine/base/join.h"
#include "engine/base/log.h"
#include "engine/loop/routine.h"
#include "engine/platform/host.h"
#include "frame/frame_joins.h"
#include "frame/prefs/language_setting.h"
#include "frame/local/native_data_manager.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_mgr.h"
#include "game/characters/character_service.h"
#include "game/fishing/fishing_manager.h"
#include "game/guide/player_guide_manager.h"
#include "game/notices/notification_service.h"
#include "game/notices/share_service.h"
#include "game/stages/chapter_service.h"
#include "game/items/inventory_service.h"
#include "game/items/tmp_static_data_save.h"
#include "game/messenger/we_chat_manager.h"
#include "resources/resource_downloader_manager.h"
#include "net/net_joins.h"
#include "resources/resources_joins.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_view.h"
#include "ui/popup/special_item_pop_up_view.h"
#include "ui/popup/ui_popup_panel.h"
#include "ui/popup/ui_item_view.h"
#include "ui/popup/unlocking_tip.h"

namespace varel::game {
namespace {

// Declared ahead because the two functions call each other: a refused change starts the routine,
// and the routine asks for the change again.
void ToLoginScene(SceneTransition& transition, CallBack<> loaded);

// Takes the callback by value, so that it lives in the coroutine while it waits. The transition is
// looked up anew after the wait and not carried across it.
engine::Routine LoginOnceNoChangeIsUnderWay(CallBack<> loaded) {
  co_await engine::WaitUntil([] { return !SceneTransition::Leaving(); });
  if (auto transition = SceneTransition::gi()) ToLoginScene(*transition, std::move(loaded));
}

// The connection has gone and the login is the one way on: refused while another scene change is under way,
// it is asked again once that change has handed over.
void ToLoginScene(SceneTransition& transition, CallBack<> loaded) {
  // The lambda copies the callback and does not move it, because a refused change still needs it
  // for the retry below.
  const bool started =
      transition.ToScene("Login", engine::LoadSceneMode::Single, {},
                         SceneTransition::SceneCallBack([loaded](engine::Scene*, std::any) { loaded(); }));
  // Only a refusal caused by a change under way is retried. Should yet another change be under way
  // when the routine asks, it comes back here and waits once more.
  if (!started && SceneTransition::Leaving()) {
    engine::console::Warning("back to the login once the scene change under way has handed over");
    engine::StartRoutine(&transition, LoginOnceNoChangeIsUnderWay(std::move(loaded)));
  }
}

// The answers hold before the services exist: the untranslated text, favour level 1, and no main
// story battle.
void WireConfig() {
  ConfigJoins& tables = ConfigJoins::Get();
  tables.loadingText = [] {
    auto language = LanguageSetting::gi();
    return language ? language->GetText("加载配置文件") : std::string("加载配置文件");
  };
  tables.favorLevel = [](int roleId) {
    auto characters = CharacterService::gi();
    return characters ? characters->GetFavorabilityLevelByCharacterId(roleId) : 1;
  };
  // All three conditions are needed, since a battle manager can exist while no battle data is
  // loaded.
  tables.mainStoryBattle = [] {
    auto battle = BattleManager::gi();
    return battle && battle->BattleData && battle->BattleData->IsMainStage();
  };
}

// Gives the resource layer its texts, account facts and player data without it having to include
// the classes they come from.
void WireResources() {
  ResourcesJoins& resources = ResourcesJoins::Get();
  // Without a language setting the key itself is shown, and the values are not filled in.
  resources.text = [](const std::string& key, const std::vector<std::string>& values) {
    auto language = LanguageSetting::gi();
    return language ? language->GetText(key, values) : key;
  };
  // The SDK type crosses the layers as a plain int. If the numbers of these three types drift
  // apart, the build stops here instead of the resource layer taking one SDK for another.
  static_assert(static_cast<int>(SDKType::Native) == ResourcesJoins::Sdk::kNative &&
                static_cast<int>(SDKType::Oversea) == ResourcesJoins::Sdk::kOversea &&
                static_cast<int>(SDKType::VarelOversea) == ResourcesJoins::Sdk::kVarelOversea);
  // Copies the parameters at the moment of the call, so a later change to them needs a new call.
  // Without an SDK manager the caller gets a default Sdk.
  resources.sdk = [] {
    ResourcesJoins::Sdk facts;
    auto sdk = SDKManager::gi();
    if (!sdk) return facts;
    const auto& p = sdk->SDKParams;
    facts.sdkType = static_cast<int>(p.SDKType);
    facts.appKey = p.AppKey;
    facts.appId = p.AppId;
    facts.cchId = p.CchId;
    facts.mdId = p.MdId;
    facts.pf = sdk->Pf();
    facts.deviceId = p.DeviceID;
    facts.adId = p.AdId;
    facts.imei = p.Imei;
    return facts;
  };
  // Takes over the id only when the text starts with a number that fits an int: "123" sets 123,
  // while "", "abc" or a number too large leave MdId as it was. Parsing stops at the first
  // character that is no digit, so "12ab" sets 12.
  resources.setMdId = [](const std::string& mdId) {
    auto sdk = SDKManager::gi();
    int value = 0;
    if (sdk && std::from_chars(mdId.data(), mdId.data() + mdId.size(), value).ec == std::errc()) sdk->SDKParams.MdId = value;
  };
  ResourcesJoins::Get().ownedOutfitIds = [] { return InventoryService::EquipItemInventory.Keys(); };
  resources.openUrl = [](const std::string& url) {
    if (auto host = engine::host::Current()) host->OpenUrl(url);
  };
  resources.quit = [] { Utils::QuitApp(); };
  // Hands out a bare pointer, which is null without a setting service. The caller doesn't own it,
  // and must not keep it beyond the life of the picture held in CustomAvatar.
  ResourcesJoins::Get().playerAvatar = [] {
    auto settings = SettingService::gi();
    return settings ? settings->CustomAvatar.get() : nullptr;
  };
}

// Lets the network layer show waiting panels, change scene and reach the login data. Where a
// getter finds no service it answers with an empty string, false or 0, and the setters do nothing.
void WireNet() {
  NetJoins& net = NetJoins::Get();
  // The loading type is converted by number here and in the two hooks like it below, so NetLoading
  // and LoadingType must keep the same values.
  net.wait = [](float seconds, int priority, NetLoading type, CallBack<> onTimeout, bool countDown) {
    PopupMessageManager::Wait(seconds, priority, static_cast<LoadingType>(type), std::move(onTimeout), countDown, "");
  };
  net.stopWait = [](int priority, NetLoading type) {
    PopupMessageManager::StopWait(priority, static_cast<LoadingType>(type));
  };
  net.stopAllLoading = [] { PopupMessageManager::StopAllLoading(); };
  net.hasLoading = [](NetLoading type) { return PopupMessageManager::HasLoadingType(static_cast<LoadingType>(type)); };
  net.showReconnectWindow = [](const std::string& text, CallBack<> left, CallBack<> middle, CallBack<> right,
                               bool middleOnly) {
    PopupMessageManager::ShowReconnectWindow(text, std::move(left), std::move(middle), std::move(right), middleOnly);
  };
  net.closeReconnectTip = [] { PopupMessageManager::CloseTip(PanelType::ReConnectTip); };
  net.sceneName = [] { return SceneTransition::sceneName(); };
  // With no transition to run, the callback is called at once, so that the caller's next step is
  // not lost.
  net.loadLoginScene = [](CallBack<> loaded) {
    auto transition = SceneTransition::gi();
    if (!transition) {
      loaded();
      return;
    }
    ToLoginScene(*transition, std::move(loaded));
  };
  net.appleUserIdentifier = [] { return SDKManager::gi() ? SDKManager::gi()->AppleUserIdentifier : std::string(); };
  net.setAppleUserIdentifier = [](const std::string& v) {
    if (auto sdk = SDKManager::gi()) sdk->AppleUserIdentifier = v;
  };
  net.appleUserToken = [] { return SDKManager::gi() ? SDKManager::gi()->AppleUserToken : std::string(); };
  net.setAppleUserToken = [](const std::string& v) {
    if (auto sdk = SDKManager::gi()) sdk->AppleUserToken = v;
  };
  net.appleSessionKey = [] { return SDKManager::gi() ? SDKManager::gi()->AppleSessionKey : std::string(); };
  net.setAppleSessionKey = [](const std::string& v) {
    if (auto sdk = SDKManager::gi()) sdk->AppleSessionKey = v;
  };
  net.sdkOffline = [] {
    if (auto sdk = SDKManager::gi()) sdk->GameOnLine(false);
  };
  // The settings screen's platform binding, pending until the next login sends it.
  net.bindSwitch = [] { return SDKManager::gi() && SDKManager::gi()->AcountBindSwitch; };
  // The switch stays on until this is called, so bindSwitch goes on answering true to every
  // question before that.
  net.clearBindSwitch = [] {
    if (auto sdk = SDKManager::gi()) sdk->AcountBindSwitch = false;
  };
  // The number is cast unchecked to the enum, so callers must pass a value DefaultAccountBindType
  // has.
  net.setBindType = [](int bindType) {
    if (auto sdk = SDKManager::gi()) sdk->AcountBindType = static_cast<DefaultAccountBindType>(bindType);
  };
  net.bindUserId = [] { return LoginService::gi() ? LoginService::gi()->UID : std::string(); };
  net.bindToken = [] { return LoginService::gi() ? LoginService::gi()->Token : std::string(); };
  net.bindType = [] { return LoginService::gi() ? static_cast<int>(LoginService::gi()->BindingType) : 0; };
  // The caller goes on in either case: the downloader is given the callback, or, without a
  // downloader, it runs right here. An empty callback is only tested in the second case.
  net.fetchAllCloth = [](CallBack<> done) {
    if (auto downloads = ResourceDownloaderManager::gi())
      downloads->GetAllCloth(std::move(done));
    else if (done)
      done();
  };
  // Clears what belongs to the account that was logged in. The order matters for the first two
  // steps; a service that does not exist is passed over, and the static item data is reset
  // regardless.
  net.resetLoginData = [] {
    // First: it saves the tutorial's local copy before the store is flushed.
    if (auto guide = PlayerGuideManager::gi()) guide->ResetPlayerGuide();
    if (auto native = NativeDataManager::gi()) native->OnReturnToLogin();
    if (auto characters = CharacterService::gi()) characters->OnReturnToLoginResetData();
    TmpStaticDataSave::ResetAllDataOnReturnToLogin();
  };
  net.maxNormalStage = [] {
    auto account = AccountDataService::gi();
    return account ? account->getAccountData().maxNormal : 0;
  };
  net.avatarChanged = [] {
    if (auto settings = SettingService::gi()) settings->KnowledgeAvatarUpdate();
  };
}

void WireFrame() {
  FrameJoins& hooks = FrameJoins::Get();
  // True only for a level change of the player's own character; another character's new level is
  // answered with false.
  hooks.isPlayerLevelChange = [](const CharacterInfo& character) {
    return character.CheckIsUpdated(CharacterInfo::PROP_NAME_LEVEL) &&
           character.Id() == CharacterService::kPlayerCharacterId;
  };
  hooks.preloadBattleScene = [] {
    if (auto battle = BattleMgr::gi()) battle->LoadBattleScenePrefab();
  };
  // A home screen that is not there counts as not locked.
  hooks.homeLoginLocked = [] {
    auto* main = ViewMgr::GetView<ui::MainView>("MainView");
    return main && main->loginLock;
  };
  hooks.registerNotifications = [] {
    if (auto notices = NotificationService::gi()) notices->RegisterNotification();
  };
}

void WireAccount() {
  // The account reaches the popup queue, the popup frame, the tutorial and the stages.
  AccountJoins& reach = AccountJoins::Get();
  reach.smallTip = [](const std::string& text, CallBack<> confirm, bool exclusive) {
    // Four parameters: the tip shows its middle button alone, which runs the fourth.
    PopupMessageManager::ShowInfoContainOnlyPara(PanelType::SmallTip, exclusive,
                                                 {text, CallBack<>(), CallBack<>(), std::move(confirm)});
  };
  reach.confirmNow = [](const std::string& text, CallBack<> confirm) {
    PopupMessageManager::ShowSmallTip(text, CallBack<>(), std::move(confirm));
  };
  // The account layer knows the frame only as an engine component. The cast turns null or a
  // component of another class into null, and then nothing happens.
  reach.rewindPopupFrame = [](engine::Component* frame) {
    auto* panel = dynamic_cast<ui::UIPopupPanel*>(frame);
    if (!panel || !panel->playableDirector) return;
    panel->playableDirector->time(0);
    // Setting the time alone does not redraw the frame; Evaluate applies the first pose at once.
    panel->playableDirector->Evaluate();
  };
  reach.setPopupFrameClose = [](engine::Component* frame, CallBack<> onClose) {
    auto* panel = dynamic_cast<ui::UIPopupPanel*>(frame);
    if (!panel) return;
    // Clearing first makes the new callback the only one: setting it twice on the same panel runs
    // just the second when it closes, and handlers added elsewhere go too.
    panel->OnClose.Clear();
    panel->OnClose.Add(std::move(onClose));
  };
  // A null stage gives 0, so callers must read 0 as no stage.
  reach.stageIdOf = [](const StageData* stage) { return stage ? stage->StageID : 0; };
}

// Fills only some members of PopupJoins. top::WireItems sets others on the same object, so members
// are assigned one by one and the object is never replaced as a whole.
void WirePopup() {
  // The item view's source jumps and the unlock costs' icons are the feature entry's.
  PopupJoins::Get().itemReferenceJump = [](const ItemReferenceRendererModel& source) {
    EnterManager::gi()->ChangeViewByFunID(source.functionId, source.levelId, 0);
  };
  PopupJoins::Get().unlockIconOf = [](int type, int id) { return EnterManager::gi()->GetIconSpriteByTypeAndID(type, id); };
  // The messenger banner's tap opens the chat or the article.
  PopupJoins::Get().openMessenger = [](int itemType, int id) {
    // The item type arrives as a number and must be one that WechatItem has. Without the messenger
    // the tap does nothing.
    if (auto messenger = WeChatManager::gi())
      messenger->OpenWithResCheck(static_cast<WechatItem>(itemType), id, WeChatManager::EnterMode::Wechat);
  };
  // A story picture just unlocked is shared from its tip; the share's end raises "ENDSHARE", which closes it.
  PopupJoins::Get().sharePicture = [] {
    if (auto share = ShareService::gi()) share->Share(ShareService::ShareSource::CGUNLOCK, {});
  };
  // The special item card shows its drops only outside a random stage's fishing space.
  PopupJoins::Get().fishingNormalMode = [] {
    // No fishing manager means no fishing space, so the answer is the normal mode.
    auto fishing = FishingManager::gi();
    return !fishing || fishing->IsNormalMode();
  };
}

}  // namespace

// Each function fills the joins of one layer and reads nothing from the others, so their order is
// free. The step object lives until the end of the function and so spans all six.
void top::WireLowerLayers() {
  const engine::joins::WiringStep step("top::WireLowerLayers");
  WireConfig();
  WireResources();
  WireNet();
  WireFrame();
  WireAccount();
  WirePopup();
}

}  // namespace varel::game
