// The login screens' reach into the layers above the account: the popup queue, the home screen, the stage
// map, the first story and the voice-pack offer; and the services' steps of a logic login
// (app/start/login_steps.cpp).

#include "account/account_data_service.h"
#include "account/account_joins.h"
#include "account/login_service.h"
#include "account/login_view.h"
#include "account/open_api_manager.h"
#include "account/sdk_manager.h"
#include "app/home/main_view.h"
#include "app/start/login_steps.h"
#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "engine/base/log.h"
#include "frame/view/view_mgr.h"
#include "game/models/live2_d_capture.h"
#include "game/models/voice_audio_download_view.h"
#include "game/settings/settings_joins.h"
#include "game/stages/stage_map_manager.h"
#include "game/story/story_manager.h"
#include "net/net_joins.h"
#include "frame/scene/scene_transition.h"
#include "resources/resources_joins.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

void top::WireLogin() {
  const engine::joins::WiringStep step("top::WireLogin");
  NetJoins& net = NetJoins::Get();
  WireLoginSteps(net);
  net.loginScreenShown = [] { return LoginView::Current() != nullptr; };
  net.loginUnderWay = [] {
    auto* view = LoginView::Current();
    return view && view->loginLock;
  };
  net.nameCreationOpen = [] {
    auto* view = LoginView::Current();
    return view && view->IsNameCreationOpen();
  };
  net.unlockLogin = [] {
    if (auto* view = LoginView::Current()) view->loginLock = false;
  };

  ResourcesJoins& resources = ResourcesJoins::Get();
  resources.resetLoginBar = [] {
    if (auto bar = LoginView::login) {
      bar->SetBarVisible(false);
      bar->UpdateLoadProgress(LoadingStep::CDN_load, "", 0);
    }
  };
  resources.versionLine = [](const std::string& line) {
    if (auto bar = LoginView::login) bar->UpdateVersionInfo(line);
  };

  // The settings screens' bind and gift-code requests go to the login and the web API.
  SettingsJoins& settings = SettingsJoins::Get();
  settings.redeemGiftCode = [](const std::string& code) {
    if (auto api = OpenApiManager::gi()) api->GotGift(code, nullptr);
  };
  settings.repeatGuestLoginToBind = [](const std::string& uid, const std::string& token, int bindType) {
    auto service = LoginService::gi();
    auto sdk = SDKManager::gi();
    if (!service || !sdk) return;
    service->UID = uid;
    service->Token = token;
    service->BindingType = static_cast<DefaultAccountBindType>(bindType);
    service->LoginWithNameAndPassword(sdk->SDKParams.DeviceID, "");
  };

  AccountJoins& login = AccountJoins::Get();
  // Without a model stage the chain's step ends at once.
  login.captureInit = [](CallBack<float> progression) {
    auto stage = Live2DCapture::gi();
    if (!stage) {
      progression(100);
      return;
    }
    stage->Init([progression](float report) { progression(report); });
  };
  login.wait = [](int priority, bool countDown) {
    PopupMessageManager::WaitAllTheTime(priority, LoadingType::Default);
    (void)countDown;
  };
  login.openHome = [](bool locked) {
    auto* main = ViewMgr::ShowView<ui::MainView>();
    if (!main) {
      engine::console::Error("login: the home screen cannot be opened");
      return;
    }
    main->loginLock = locked;
    main->SetInteractable(!locked);
  };
  login.unlockHome = [] {
    if (auto* main = ViewMgr::GetView<ui::MainView>("MainView")) {
      main->loginLock = false;
      main->SetInteractable(true);
    }
  };
  login.enterStageMap = [](bool withLoading) {
    if (auto maps = StageMapManager::gi()) maps->EnterMainStage(withLoading);
  };
  login.enterFirstStory = [] {
    // Stage 1's story, entered like any stage story: its records first, then scene "Story".
    if (auto stories = StoryManager::gi())
      stories->EnterMainMapStory(1, false);
    else
      engine::console::Error("login: no story manager for the first story");
  };
  // The voice-pack offer opens over the login screen and hands the announcement step back once it has closed.
  login.voiceOffer = [](CallBack<> closed) {
    auto* offer = ViewMgr::ShowView<VoiceAudioDownloadView>();
    if (!offer) {
      engine::console::Error("VoiceAudioDownloadView: the offer window could not be opened");
      if (closed) closed();
      return;
    }
    offer->SetCloseAction(std::move(closed));
  };
}

}  // namespace varel::game
