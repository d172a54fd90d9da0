/*
 * Runs the login screen from the first download to the moment the player enters the game. Loading
 * is a chain: settings, hot update, code patch, local config, character models and table parsing,
 * ending in LoadingFinish, which brings up the start control. Steps that end in callbacks or
 * messages raise flags, and OnFrame lowers each flag and starts the next step. A press on start
 * then takes a login path chosen by SDK type, with loadCompleted and loginLock deciding whether an
 * attempt may begin. Results come back as Messenger events, and InitDataCompletedCallback picks
 * the first story, the stage map or the main scene.
 */
#include "account/login_view.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>

#include <fmt/format.h>

#include "account/account_joins.h"
#include "account/login_name_panel.h"
#include "account/login_service.h"
#include "account/open_api_manager.h"
#include "account/open_link.h"
#include "account/public_anouncement.h"
#include "account/sdk_manager.h"
#include "account/stage_tracking_manager.h"
#include "config/constant_db.h"
#include "config/text_db.h"
#include "core/audio_manager.h"
#include "core/core_joins.h"
#include "core/logger.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/helpers.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/app.h"
#include "engine/platform/host.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/prefs/language_setting.h"
#include "frame/quality/quality_manager.h"
#include "frame/scene/scene_transition.h"
#include "frame/view/facade.h"
#include "frame/view/opening.h"
#include "net/net_joins.h"
#include "net/network_manager.h"
#include "proto/auth.pb.h"
#include "proto/logic.pb.h"
#include "resources/game_setting.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"
#include "resources/resources_joins.h"

namespace varel::game {

namespace {

// Not owning. Null before the first view is created and after the current one is destroyed.
LoginView* g_current = nullptr;

// A missing text table or a missing row gives an empty string, so a label goes blank and the
// caller needs no check of its own.
std::string TextOf(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : std::string();
}

// Without a language setting the key itself is shown. The progress captions pass readable Chinese
// text as the key, so they still make sense then.
std::string Localised(const std::string& key) {
  auto language = LanguageSetting::gi();
  return language ? language->GetText(key) : key;
}

// With no showTip hook set, the text is dropped silently.
void Tip(const std::string& text) {
  if (auto& tip = NetJoins::Get().showTip) tip(text);
}

// A missing SDK manager and one whose parameters say None look the same to callers: both lead to
// the account and password form.
SDKType CurrentSdkType() {
  auto sdk = SDKManager::gi();
  return sdk ? sdk->SDKParams.SDKType : SDKType::None;
}

void UploadStep(DeviceUpload step) {
  if (auto sdk = SDKManager::gi()) sdk->UploadDeviceInfo(step);
}

// A null object or one without a Text component is skipped, so optional pieces of the scene can be
// absent.
void SetText(engine::GameObject* object, const std::string& text) {
  if (!object) return;
  if (auto* t = object->GetComponent<engine::Text>()) t->text(text);
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// The local date and time of Unix seconds, in the default format.
std::string LocalDateTime(long long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  // localtime_r fills the struct given here, where localtime would return a static one shared
  // between calls.
  localtime_r(&t, &local);
  // A four-digit year gives 19 characters, as in 2024/01/31 08:05:09, plus the terminator, so 32
  // bytes are enough.
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &local);
  return buf;
}

// Into the main stage scene when no login screen takes the player there; `then` once it has loaded. False
// when there is no way there now (no overlay, or another scene change under way).
bool ToMainStage(std::function<void()> then) {
  auto transition = SceneTransition::gi();
  if (!transition) engine::console::Error("LoginView: no scene transition into the main stage");
  return transition &&
         transition->ToScene(
             "MainStage", engine::LoadSceneMode::Single, {},
             SceneTransition::SceneCallBack([then = std::move(then)](engine::Scene*, std::any) { then(); }));
}

}  // namespace

LoginView* LoginView::Current() { return g_current; }

void LoginView::SetData(std::any value) {
  View::SetData(value);
  // The pointer form of any_cast gives null for any other held type instead of throwing, so a
  // value of the wrong kind leaves the present model in place.
  if (auto* held = std::any_cast<std::shared_ptr<LoginViewModel>>(&value)) model = *held;
}

void LoginView::OnCreated() {
  if (auto facade = Facade::gi()) facade->Add2ControlMap("LoginView", "LoginViewController");
  // Set before View::OnCreated, because that call runs Init and InitListener, and whatever they
  // start can already reach this view through Current().
  g_current = this;
  // The view's creation runs Init, then InitListener.
  View::OnCreated();
}

void LoginView::OnDestroyed() {
  // If a newer view has already taken over as current, destroying the older one must not clear the
  // pointer.
  if (g_current == this) g_current = nullptr;
  if (login) login->DestoryCheck();
  View::OnDestroyed();
}

// Appends and never overwrites, so the list keeps the order in which the steps were reached. A
// config retry adds its steps a second time.
void LoginView::Stage(const std::string& name) {
  stages.push_back(name);
  engine::console::Log("login: " + name);
}

// ---- set-up

void LoginView::Init() {
  View::Init();
  if (auto quality = QualityManager::gi()) quality->Init();
  Messenger::DispatchEvent(Notif::LOG_OUT);
  // A prefab assigned to the view wins. The template is loaded only when loginPref is empty.
  engine::GameObject* prefab = loginPref ? loginPref.get() : engine::resources::Load<engine::GameObject>(kLoginBGTemplate);
  if (!login && prefab) {
    auto* made = engine::Instantiate(prefab);
    // A prefab without a LoginBG component leaves login null, which is why later uses of login
    // test it first.
    login = made ? engine::Ref<LoginBG>(made->GetComponent<LoginBG>()) : engine::Ref<LoginBG>();
  }
  if (login) login->Init();
  if (changeNamePanel) {
    changeNamePanel->gameObject()->SetActive(false);
    // The panel's parent is hidden as well, so NoNameLogin has to activate both before the panel
    // can be seen.
    if (auto* parent = changeNamePanel->transform()->parent()) parent->gameObject()->SetActive(false);
  }
  Show(publicAnouncement, false);
  Show(ChoosePanel, false);
  if (auto& stop = CoreJoins::Get().waitingOverlayStopWait) stop(1000);
  Show(goStart, false);
  if (login) {
    login->infoText.clear();
    if (login->loadingBar) login->loadingBar->value(0);
    if (login->loadInfo) login->loadInfo->text("");
  }
  // Callbacks hold this reference and test it before use, since they can run after the view has
  // been destroyed.
  engine::Ref<LoginView> self(this);
  if (btnAnoucement)
    btnAnoucement->onClick.AddListener(CallBack<>([self] {
      if (auto* panel = self ? self->AnnouncementPanel() : nullptr) panel->ShowPanel(0);
    }));
  if (btnChangeAccount) btnChangeAccount->onClick.AddListener(CallBack<>(ENGINE_BIND(this, LoginView::ChangeAccount)));
  if (btnRepair) btnRepair->onClick.AddListener(CallBack<>(ENGINE_BIND(this, LoginView::Repair)));
  if (btnCustomService) btnCustomService->onClick.AddListener(CallBack<>(ENGINE_BIND(this, LoginView::CustomService)));
  // The customer service button is hidden for the Native SDK type. The listener added above stays
  // on it but cannot be pressed.
  if (CurrentSdkType() == SDKType::Native && btnCustomService) btnCustomService->gameObject()->SetActive(false);
  UploadStep(DeviceUpload::StartLoading);
  // Comes last because the chain writes to the loading bar and labels that the lines above have
  // just reset.
  NetLoad();
}

void LoginView::InitListener() {
  // Guards against a second registration, which would make each message and click run its handler
  // twice. RemoveListener lowers the flag so that the view can register again.
  if (listening) return;
  listening = true;
  if (goTempLogin) {
    // The account form belongs to builds without an SDK. With any SDK type it is hidden here and
    // its button is never wired.
    if (CurrentSdkType() != SDKType::None) {
      goTempLogin->SetActive(false);
    } else if (auto* button = goTempLogin->transform()->Find("Login")) {
      if (auto* b = button->gameObject()->GetComponent<engine::Button>()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(CallBack<>(ENGINE_BIND(this, LoginView::tmpLogin)));
      }
    }
  }
  Messenger::AddEventListener(Notif::LOAD_CONFIG_COMPLETED, this,
                              CallBack<bool>(ENGINE_BIND(this, LoginView::LoadConfigCompletedHandler)));
  Messenger::AddEventListener(Notif::LOGIN_FAIL, this,
                              CallBack<int, unsigned int, long long>(ENGINE_BIND(this, LoginView::OnLoginFail)));
  // The raycast area and the start control both lead to OnClickLoginBtn. Once one press has set
  // loginLock, a press on the other returns at once.
  if (raycast)
    if (auto* button = raycast->gameObject()->GetComponent<engine::Button>())
      button->onClick.AddListener(CallBack<>(ENGINE_BIND(this, LoginView::OnClickLoginBtn)));
  if (goStart)
    if (auto* button = goStart->GetComponent<engine::Button>())
      button->onClick.AddListener(CallBack<>(ENGINE_BIND(this, LoginView::OnClickLoginBtn)));
  Messenger::AddEventListener(Notif::INHOUSE_LOGIN_INIT_DATA_COMPLETED, this,
                              CallBack<int>(ENGINE_BIND(this, LoginView::InitDataCompletedCallback)));
  Messenger::AddEventListener(Notif::NO_NAME_LOG_IN, this, CallBack<>(ENGINE_BIND(this, LoginView::NoNameLogin)));
  Messenger::AddEventListener(Notif::LoginAuth_FAIL, this, CallBack<>(ENGINE_BIND(this, LoginView::OnFailLoginAuth)));
  Messenger::AddEventListener(Notif::LoginAuth_SUCCESS, this,
                              CallBack<>(ENGINE_BIND(this, LoginView::OnSuccessLoginAuth)));
  Messenger::AddEventListener(Notif::PARSE_CONFIG, this,
                              CallBack<ParseProgress>(ENGINE_BIND(this, LoginView::ParseConfig)));
  // Fills the announcement panel early without opening it. LoadingFinish fetches again and opens
  // it.
  FetchAnnouncement(false);
}

void LoginView::RemoveListener() {
  // Mirrors the Messenger registrations in InitListener. A message added there needs a matching
  // removal here, with the same argument types and the same bound method.
  if (!listening) return;
  listening = false;
  Messenger::RemoveEventListener(Notif::NO_NAME_LOG_IN, CallBack<>(ENGINE_BIND(this, LoginView::NoNameLogin)));
  Messenger::RemoveEventListener(Notif::LOAD_CONFIG_COMPLETED,
                                 CallBack<bool>(ENGINE_BIND(this, LoginView::LoadConfigCompletedHandler)));
  Messenger::RemoveEventListener(Notif::LoginAuth_FAIL, CallBack<>(ENGINE_BIND(this, LoginView::OnFailLoginAuth)));
  Messenger::RemoveEventListener(Notif::LoginAuth_SUCCESS,
                                 CallBack<>(ENGINE_BIND(this, LoginView::OnSuccessLoginAuth)));
  Messenger::RemoveEventListener(Notif::PARSE_CONFIG, CallBack<ParseProgress>(ENGINE_BIND(this, LoginView::ParseConfig)));
  Messenger::RemoveEventListener(Notif::LOGIN_FAIL,
                                 CallBack<int, unsigned int, long long>(ENGINE_BIND(this, LoginView::OnLoginFail)));
  Messenger::RemoveEventListener(Notif::INHOUSE_LOGIN_INIT_DATA_COMPLETED,
                                 CallBack<int>(ENGINE_BIND(this, LoginView::InitDataCompletedCallback)));
}

void LoginView::OnEnabled() {
  View::OnEnabled();
  // The button makes sense only when a login type is remembered; -1 stands for no stored choice,
  // whether the key is missing or was reset.
  if (btnChangeAccount) btnChangeAccount->gameObject()->SetActive(engine::Prefs::GetInt(kOverseaLoginTypeKey, -1) != -1);
  // Keeps repair directly under the view, so it can be reached while loading runs or has stalled.
  // LoadingFinish later moves it into the top bar.
  if (btnRepair) btnRepair->transform()->SetParent(transform(), false);
}

void LoginView::OnFirstFrame() {
  StartRoutine(CheckSceneTrans());
  // Of the SDK types, only Native on iOS is initialised from this view.
  if (CurrentSdkType() == SDKType::Native && engine::app::Platform() == "iOS")
    if (auto sdk = SDKManager::gi()) sdk->InitSDK({});
}

engine::Routine LoginView::CheckSceneTrans() {
  for (;;) {
    auto transition = SceneTransition::gi();
    // Waits until the transition overlay has faded to an alpha below 0.001, so the music starts
    // with the screen in sight. The tolerance is there because a faded float need not reach
    // exactly zero. With no overlay the wait ends at once.
    if (!transition || !transition->canvas || std::fabs(transition->canvas->alpha()) < 1e-3f) break;
    co_await engine::NextFrame();
  }
  if (auto audio = AudioManager::gi()) audio->PlayFolderBgm("sound_story_bgm19.mp3", true);
}

void LoginView::SetLoadingBar(bool visible) {
  if (login) login->SetBarVisible(visible);
}

bool LoginView::IsNameCreationOpen() const {
  // activeInHierarchy also needs every parent to be active, so a panel switched on under a hidden
  // parent does not count as open.
  return changeNamePanel && changeNamePanel->gameObject()->activeInHierarchy();
}

// ---- the loading chain

void LoginView::NetLoad() {
  Stage("settings");
  Logger::Log("加载各种配置...");
  auto resources = ResourceManager::gi();
  if (!resources) {
    engine::console::Error("LoginView: no resource manager, the loading chain cannot run");
    return;
  }
  engine::Ref<LoginView> self(this);
  // The hot update is started from inside this callback because it must follow the settings. If
  // the view is gone by then, the chain stops here.
  resources->LoadGameSetting(CallBack<>([self, resources] {
    if (!self) return;
    // The override replaces the host and port just loaded, so it has to be applied after
    // LoadGameSetting has finished and before anything further uses them.
    if (authHostOverride)
      if (auto settings = GameSetting::gi()) {
        settings->ip = authHostOverride->first;
        settings->port = authHostOverride->second;
      }
    self->Stage("hot update");
    resources->LoadCDNConfig(
        ResourceManager::HotProgressHandler([self, resources](int count, LoadResourcePtr r, float p) {
          if (!self || !self->login) return;
          const std::string url = r ? r->url : std::string();
          const bool finished =
              std::find(self->finishedPackages.begin(), self->finishedPackages.end(), url) != self->finishedPackages.end();
          // A finished package may report completion again. Without this check it would be added
          // to the list twice and push the counter too far.
          if (p >= 1 && finished) return;
          self->SetLoadingBar(true);
          const float overall = resources->GetLoadedProgress(url, p);
          // The number shown is that of the package in progress. With 2 packages finished out of 5
          // it reads (3/5), and the package joins the finished list only after its own last report
          // has been drawn.
          const int k = static_cast<int>(self->finishedPackages.size()) + 1;
          self->login->UpdateLoadProgress(LoadingStep::CDN_load,
                                          fmt::format("{}({}/{})", Localised("加载网络资源"), k, count), overall);
          if (p >= 1) self->finishedPackages.push_back(url);
        }),
        ResourceManager::HotCompletedHandler([self, resources](std::shared_ptr<std::vector<ResPair>> list, int loaded) {
          // Skipped only when there is no list and the count is -1; any other result shows the bar
          // and records the hot update as completed. The work is queued on the main thread because
          // it touches UI.
          if (list || loaded != -1) {
            MainThreadDispatcher::Enqueue(CallBack<>([self] {
              if (self) self->SetLoadingBar(true);
              if (auto tracking = StageTrackingManager::gi()) tracking->ADHotfixCompletedEvent();
            }));
          }
          // Only a flag is set here; OnFrame picks it up and goes on to the code patch.
          if (self) self->unPackCompleted = true;
          // Runs even if the view has gone, since it concerns the resource manager and not this
          // screen.
          resources->UpdateVersionInfo();
        }));
  }));
}

void LoginView::LoadLocalConfig() {
  Stage("local config");
  Logger::Log("加载本地配置...");
  // Also the entry point for a retry after failed tables, so the bar and the version label are
  // switched on again here and not assumed to be visible.
  SetLoadingBar(true);
  if (login && login->versionInfo) login->versionInfo->gameObject()->SetActive(true);
  engine::Ref<LoginView> self(this);
  // These two handlers cover progress and an unreadable index only. The chain goes on when
  // LOAD_CONFIG_COMPLETED reaches LoadConfigCompletedHandler.
  DataConfig::Start(
      [self](const std::string& info, float fraction) {
        if (self && self->login) self->login->UpdateLoadProgress(LoadingStep::Config_load, info, fraction);
      },
      [self](const std::string& reason) {
        // No index to load: the chain stays in the loading state; repair stays usable.
        engine::console::Error("LoginView: the config index cannot be read: " + reason);
      });
}

void LoginView::LoadConfigCompletedHandler(bool result) {
  // Leaves the next step to OnFrame. A false result keeps the flag down, so StartCapture does not
  // run and the chain waits.
  otherResourceProgress = result;
  if (!result) Logger::Log("加载配置错误.");
}

void LoginView::StartCapture() {
  Stage("character models");
  SetLoadingBar(true);
  engine::Ref<LoginView> self(this);
  // Reports run from 0 to 100 while the bar takes a fraction, so a report of 50 is drawn as 0.5.
  CallBack<float> progression([self](float report) {
    if (!self) return;
    if (self->login) self->login->UpdateLoadProgress(LoadingStep::Live2D_load, Localised("初始化资源中"), report / 100);
    if (report >= 100) {
      Logger::Log("初始化资源完毕");
      // More than one report can reach 100. The stage is noted only on the first, while
      // parseProgress is still down.
      if (!self->parseProgress) self->Stage("table parsing");
      self->parseProgress = true;
    }
  });
  // With no capture hook there is nothing to prepare, so the step reports itself complete and
  // parsing output is shown from the next check in OnFrame.
  if (auto& capture = AccountJoins::Get().captureInit)
    capture(progression);
  else
    progression(100);
}

void LoginView::ParseConfig(ParseProgress progress) {
  // The lock lets reports come from a thread other than the one running OnFrame. Reports that
  // arrive before parseProgress is raised stay queued, so an early final report is not lost.
  std::lock_guard<std::mutex> lock(parseLock);
  parseProgressStack.push_back(std::move(progress));
}

void LoginView::ShowParse(const ParseProgress& progress) {
  const bool last = progress.IsLast();
  const bool failed = last && !progress.failed.empty();
  // LoadingFinish is handed to the progress display along with the fraction. When tables have
  // failed an empty callback goes instead, so the start control does not appear over a broken
  // config.
  if (login)
    login->UpdateLoadProgress(
        LoadingStep::Config_parse,
        fmt::format("{}({}/{})", Localised("解析配置文件"), progress.curParse, progress.parseCount),
        progress.GetProgress(), failed ? CallBack<>() : CallBack<>(ENGINE_BIND(this, LoginView::LoadingFinish)));
  if (!last) return;
  // Stops OnFrame from draining further reports. A retry raises the flag again through
  // StartCapture.
  parseProgress = false;
  if (failed) {
    std::string reasons;
    // Joins the failures with a separator between entries only: two entries a and b give "a; b".
    for (const auto& f : progress.failed) reasons += (reasons.empty() ? "" : "; ") + f;
    ConfigFailed(reasons);
    return;
  }
  // Opens the gate tested by OnClickLoginBtn, Login and VarelLogin. It is reached only when the
  // last report carries no failures.
  loadCompleted(true);
  Logger::Log(fmt::format("===IP:PORT==={0}:{1}", Utils::ip(), Utils::port()));
  UploadStep(DeviceUpload::InitStep);
}

void LoginView::ConfigFailed(const std::string& reason) {
  engine::console::Error("LoginView: config files failed: " + reason);
  engine::Ref<LoginView> self(this);
  // The retry starts again at the local config, not at the download. Declining does nothing, so
  // the screen stays in its loading state.
  CallBack<> retry([self] {
    if (self) self->LoadLocalConfig();
  });
  if (auto& confirm = ResourcesJoins::Get().confirm)
    confirm(kConfigFailed, retry, CallBack<>());
  else
    Tip(kConfigFailed);
}

void LoginView::OnFrame() {
  if (unPackCompleted) {
    // Each flag is lowered before its step starts, so the step runs once, and a flag raised again
    // while it runs is kept for a later frame.
    unPackCompleted = false;
    Stage("code patch");
    engine::Ref<LoginView> self(this);
    if (auto resources = ResourceManager::gi())
      resources->HotFix(CallBack<>([self] {
        // The download manager is created and initialised after the patch and before the local
        // config step.
        if (!ResourceDownloaderManager::gi()) ResourceDownloaderManager::Create(true);
        if (auto downloads = ResourceDownloaderManager::gi()) downloads->Init();
        if (self) self->LoadLocalConfig();
      }));
  }
  if (otherResourceProgress) {
    otherResourceProgress = false;
    StartCapture();
  }
  // Reports are left in the queue until the capture step has finished, so parsing progress never
  // draws over the capture progress.
  if (parseProgress) {
    std::optional<ParseProgress> newest;
    {
      std::lock_guard<std::mutex> lock(parseLock);
      // Only the newest report matters for display. If 3/10, 4/10 and 5/10 arrive within one
      // frame, 5/10 is drawn and the others are dropped.
      if (!parseProgressStack.empty()) newest = parseProgressStack.back();
      parseProgressStack.clear();
    }
    // Called after the lock is released, because it updates UI and may open a dialog, and
    // ParseConfig should not have to wait for that.
    if (newest) ShowParse(*newest);
  }
}

void LoginView::SetChildText(engine::GameObject* parent, const std::string& path, const std::string& text) {
  if (!parent) return;
  if (auto* child = parent->transform()->Find(path)) SetText(child->gameObject(), text);
}

void LoginView::LoadingFinish() {
  Stage("ready");
  if (auto resources = ResourceManager::gi()) resources->ResetStreamingAssetsInfo();
  if (btnRepair && root)
    if (auto* top = root->transform()->Find("Top")) {
      // The false argument keeps the local placement instead of the world position, so the button
      // is laid out by its new parent. Index 1 makes it the second child of the bar.
      btnRepair->transform()->SetParent(top, false);
      btnRepair->transform()->SetSiblingIndex(1);
    }
  SetLoadingBar(false);
  Show(root, true);
  Show(goStart, true);
  // The text may sit on the start object itself or on a child named Text. Both are tried, and
  // whichever is missing is skipped.
  SetText(goStart.get(), TextOf(2558));
  if (goStart)
    if (auto* label = goStart->transform()->Find("Text")) SetText(label->gameObject(), TextOf(2558));
  engine::Ref<LoginView> self(this);
  // The voice offer is made unless the stored value is 1. The announcement waits for the offer's
  // callback so the two do not cover each other; with no offer hook it opens directly.
  if (engine::Prefs::HasKey(kVoiceShownKey) && engine::Prefs::GetInt(kVoiceShownKey) == 1) {
    SetAnouncementAndOpen();
  } else if (auto& offer = AccountJoins::Get().voiceOffer) {
    offer(CallBack<>([self] {
      if (self) self->SetAnouncementAndOpen();
    }));
  } else {
    SetAnouncementAndOpen();
  }
  if (login) login->StartRotate();
  Show(goTempLogin, CurrentSdkType() == SDKType::None);
  // Text ids follow the order of the buttons: announcement 2602, repair 2603, customer service
  // 2604, change account 2605. The id advances even when a button is missing, so reordering the
  // list means renumbering the texts.
  int text = 2602;
  for (auto* button : {btnAnoucement.get(), btnRepair.get(), btnCustomService.get(), btnChangeAccount.get()}) {
    if (button && button->transform()->childCount() > 0) SetText(button->transform()->GetChild(0)->gameObject(), TextOf(text));
    ++text;
  }
  Show(objInfo, true);
  if (objInfo) {
    if (auto* toggle = objInfo->transform()->Find("Toggle"))
      if (auto* t = toggle->gameObject()->GetComponent<engine::Toggle>())
        t->isOn(engine::Prefs::GetInt(kAgreementKey, 0) == 1);
    SetChildText(objInfo.get(), "Text", TextOf(2598));
  }
  SetChildText(agreementPanel.get(), "Text", TextOf(2597));
  SetChildText(agreementPanel.get(), "Button/Text", TextOf(2600));
}

void LoginView::SetAnouncementAndOpen() { FetchAnnouncement(true); }

PublicAnouncement* LoginView::AnnouncementPanel() const {
  return publicAnouncement ? publicAnouncement->GetComponent<PublicAnouncement>() : nullptr;
}

// The publisher's announcement into the panel, read to the end once the player closes it; no answer leaves
// the panel as it was, and so does one that comes once the login screen has hidden for its scene change.
void LoginView::FetchAnnouncement(bool open) {
  auto api = OpenApiManager::gi();
  if (!api) return;
  Opening<LoginView> self = this;
  api->GetAnnouncement([self, open](const std::string& title, const std::string& content) {
    auto* panel = self ? self->AnnouncementPanel() : nullptr;
    if (!panel) return;
    // The close handler captures nothing from the view, so it still records the event if the view
    // has gone.
    panel->SetContent(title, content, CallBack<>([] {
                        if (auto tracking = StageTrackingManager::gi()) tracking->ADNotifcationCompletedEvent();
                      }));
    if (open) panel->ShowPanel(0.2f);
  });
}

bool LoginView::CheckInfoConfirm() {
  engine::Toggle* toggle = nullptr;
  if (objInfo)
    if (auto* t = objInfo->transform()->Find("Toggle")) toggle = t->gameObject()->GetComponent<engine::Toggle>();
  // A missing toggle counts as not agreed: the agreement panel opens and the caller must stop.
  if (!toggle || !toggle->isOn()) {
    Show(agreementPanel, true);
    return false;
  }
  engine::Prefs::SetInt(kAgreementKey, 1);
  // Written out at once, so the agreement is kept even if the game ends before a later save.
  engine::Prefs::Save();
  return true;
}

void LoginView::ShowCustomInfo(int type) {
  auto constants = ConstantDB::gi();
  // Zero selects the privacy agreement, any other value the user terms. A missing row passes an
  // empty address on to OpenLink.
  auto row = constants ? constants->GetDataById(type != 0 ? "URLUserTerms" : "URLPrivacyAgreement") : nullptr;
  const std::string url = row ? row->ValueStr : std::string();
  OpenLink(url);
}

void LoginView::CloseChoosePanel() { Show(ChoosePanel, false); }

void LoginView::Repair() {
  auto& hooks = ResourcesJoins::Get();
  // Repair deletes downloads, so without a dialog to confirm it nothing is done.
  if (!hooks.confirm) return;
  hooks.confirm(Localised("修复"), CallBack<>([] {
                  // The downloads under way (the login's own update list among them) stop before their
                  // folder goes.
                  ResourceManager::RepairDownloadCache();
                  if (auto& notice = ResourcesJoins::Get().notice)
                    notice(Localised("修复完毕"), CallBack<>([] {
                             engine::console::Log("quit game");
                             if (auto& quit = ResourcesJoins::Get().quit) quit();
                           }));
                }),
                CallBack<>());
}

void LoginView::ChangeAccount() {
  auto& hooks = ResourcesJoins::Get();
  if (!hooks.confirm) return;
  engine::Ref<LoginView> self(this);
  hooks.confirm(TextOf(2601), CallBack<>([self] {
                  // Must come before OnClickLoginBtn, which reads this value: finding -1, an
                  // oversea build opens the chooser instead of repeating the last login type.
                  engine::Prefs::SetInt(kOverseaLoginTypeKey, -1);
                  if (!self) return;
                  self->OnClickLoginBtn();
                  if (self->btnChangeAccount) self->btnChangeAccount->gameObject()->SetActive(false);
                }),
                CallBack<>());
}

void LoginView::CustomService() {
  if (auto sdk = SDKManager::gi()) sdk->CustomerService("1", "1", "");
}

// ---- the login paths

void LoginView::OnClickLoginBtn() {
  // The order matters. The agreement check comes last because it can open a panel, which should
  // not happen during a login or while loading.
  if (loginLock || !loadCompleted() || !CheckInfoConfirm()) return;
  const SDKType type = CurrentSdkType();
  // Without an SDK the press only shows the form; its own button then calls tmpLogin.
  if (type == SDKType::None) {
    Show(goTempLogin, true);
    return;
  }
  if (type != SDKType::VarelOversea) {
    Login();
    return;
  }
  const int stored = engine::Prefs::GetInt(kOverseaLoginTypeKey, -1);
  engine::console::Log("VarelOverseaLoginType: " + std::to_string(stored));
  if (auto tracking = StageTrackingManager::gi()) tracking->ADLogin1Event();
  // No stored choice: the chooser opens, and the login goes on from OnClickBtn when a button is
  // picked.
  if (stored == -1) {
    InitChoosePanel();
    Show(ChoosePanel, true);
    return;
  }
  // A remembered type goes straight to the SDK manager, which is where VarelLoginRoutine reads it.
  if (auto sdk = SDKManager::gi()) sdk->loginType = static_cast<LoginType>(stored);
  Show(ChoosePanel, false);
  VarelLogin();
}

void LoginView::tmpLogin() {
  if (!CheckInfoConfirm() || !goTempLogin) return;
  // A missing child or input component reads as an empty string.
  auto field = [&](const char* name) -> std::string {
    auto* child = goTempLogin->transform()->Find(name);
    auto* input = child ? child->gameObject()->GetComponent<engine::InputField>() : nullptr;
    return input ? input->text() : std::string();
  };
  const std::string account = field("Account"), password = field("Password");
  auto* superChild = goTempLogin->transform()->Find("Super");
  auto* toggle = superChild ? superChild->gameObject()->GetComponent<engine::Toggle>() : nullptr;
  const bool super = toggle && toggle->isOn();
  loginLock = true;
  // The values are captured by copy because StopRotate takes this as a callback and may run it
  // later, when the fields could have changed. The super login uses the account name alone.
  CallBack<> go([account, password, super] {
    auto service = LoginService::gi();
    if (!service) return;
    if (super)
      service->SuperLogInWithAccount(account);
    else
      service->LoginWithNameAndPassword(account, password, true, {});
  });
  if (login)
    login->StopRotate(go);
  else
    go();
}

void LoginView::Login() {
  // Tested again here, so Login keeps the same gate when it is called without going through
  // OnClickLoginBtn.
  if (loginLock || !loadCompleted()) return;
  StartRoutine(LoginRoutine());
}

// Locks the login, stops the card ring and hides the start control; ends once the cards have settled.
engine::Routine LoginView::SettleForLogin() {
  // Taken before the first wait, so a second press while the cards are settling cannot start
  // another attempt. Failure handlers and the Load methods at the end release it.
  loginLock = true;
  // Shared with the callback, not a plain local, because the callback may outlive this routine.
  auto settled = std::make_shared<bool>(false);
  CallBack<> mark([settled] { *settled = true; });
  if (login)
    login->StopRotate(mark);
  else
    mark();
  // If the callback has already run, the loop below ends without waiting a single frame.
  Show(goStart, false);
  while (!*settled) co_await engine::NextFrame();
}

engine::Routine LoginView::LoginRoutine() {
  // The SDK is opened only after the cards have come to rest.
  co_await SettleForLogin();
  UploadStep(DeviceUpload::ClickEnterServer);
  auto sdk = SDKManager::gi();
  if (CurrentSdkType() != SDKType::None && sdk) {
    UploadStep(DeviceUpload::RegistStart);
    engine::Ref<LoginView> self(this);
    sdk->DovmarLogin([self](int state, const SDKAnswer& answer) {
      // Any state but 1 means no login; releasing the lock lets the player press start again.
      if (state != 1) {
        if (self) self->loginLock = false;
        return;
      }
      UploadStep(DeviceUpload::SDKLoginSucc);
      auto token = answer.find("token"), uid = answer.find("uid");
      const std::string t = token == answer.end() ? "" : token->second;
      const std::string u = uid == answer.end() ? "" : uid->second;
      if (t.empty() || u.empty()) {
        // Nothing to log in with: the attempt ends here and the player may start again.
        if (self) self->loginLock = false;
      }
      if (auto service = LoginService::gi()) service->LogInWithToken(t, u);
    });
  } else if (auto service = LoginService::gi()) {
    service->LogInWithPresetRandomAccount();
  }
}

void LoginView::InitChoosePanel() {
  if (CurrentSdkType() != SDKType::VarelOversea) return;
  if (BtnTourist) {
    if (auto* label = BtnTourist->transform()->Find("Text")) SetText(label->gameObject(), TextOf(2576));
    if (auto* parent = BtnTourist->transform()->parent())
      if (auto* main = parent->Find("TxtMain")) SetText(main->gameObject(), TextOf(2575));
    if (auto* b = BtnTourist->GetComponent<engine::Button>()) {
      // This method runs each time the chooser opens, so earlier listeners are cleared first.
      // Otherwise one click would start as many logins as there had been openings.
      b->onClick.RemoveAllListeners();
      engine::Ref<engine::GameObject> tourist = BtnTourist;
      engine::Ref<LoginView> self(this);
      b->onClick.AddListener(CallBack<>([self, tourist] {
        if (self) self->OnClickBtn(tourist.get());
      }));
    }
  }
  const bool android = engine::app::Platform() == "Android";
  auto sdk = SDKManager::gi();
  // Decides which provider buttons are visible. FaceBook and Google are always offered; Apple is
  // offered on Android, and elsewhere only if the SDK reports support. Any other name, the empty
  // one included, is hidden.
  auto allowed = [&](const std::string& name) {
    if (name == "FaceBook" || name == "Google") return true;
    if (name == "Apple") return android || (sdk && sdk->CanLoginWithApple);
    return false;
  };
  if (!BtnsParent) return;
  for (engine::Transform* child : BtnsParent->transform()->children()) {
    engine::GameObject* button = child->gameObject();
    button->SetActive(allowed(GetNameByObjName(button->name())));
    if (auto* b = button->GetComponent<engine::Button>()) {
      b->onClick.RemoveAllListeners();
      // The listener keeps its own reference to the button, because the login type is read from
      // the button's name at click time.
      engine::Ref<engine::GameObject> kept(button);
      engine::Ref<LoginView> self(this);
      b->onClick.AddListener(CallBack<>([self, kept] {
        if (self) self->OnClickBtn(kept.get());
      }));
    }
  }
}

// Takes the part after the underscore and accepts exactly one underscore. "Btn_Google" gives
// "Google", while "Google" and "Btn_Google_2" both give an empty string.
std::string LoginView::GetNameByObjName(const std::string& name) {
  const auto first = name.find('_');
  if (first == std::string::npos || name.find('_', first + 1) != std::string::npos) return "";
  return name.substr(first + 1);
}

void LoginView::OnClickBtn(engine::GameObject* clicked) {
  const std::string suffix = clicked ? GetNameByObjName(clicked->name()) : std::string();
  engine::console::Log("--OnClickBtn-type---" + suffix);
  static constexpr std::pair<const char*, LoginType> kNames[] = {
      {"Account", LoginType::Account}, {"SDKToken", LoginType::SDKToken}, {"Super", LoginType::Super},
      {"Tourist", LoginType::Tourist}, {"Google", LoginType::Google},     {"Apple", LoginType::Apple},
      {"FaceBook", LoginType::FaceBook}, {"GameCenter", LoginType::GameCenter}};
  auto sdk = SDKManager::gi();
  // The comparison is exact, so button names must use this spelling, as in FaceBook with a capital
  // B. An unknown suffix leaves loginType as it was, and the login goes on with that.
  for (auto& [name, type] : kNames)
    if (suffix == name) {
      if (sdk) sdk->loginType = type;
      break;
    }
  VarelLogin();
}

void LoginView::VarelLogin() {
  if (loginLock || !loadCompleted()) return;
  StartRoutine(VarelLoginRoutine());
}

engine::Routine LoginView::VarelLoginRoutine() {
  auto sdk = SDKManager::gi();
  // Read before the wait, so a change to the SDK's loginType while the cards settle does not
  // affect this attempt.
  const LoginType type = sdk ? sdk->loginType : LoginType::Account;
  co_await SettleForLogin();
  // The SDK's guest is an account logon of the device id to the network layer.
  if (type == LoginType::Tourist) {
    if (auto tracking = StageTrackingManager::gi()) tracking->ADLogin2Event();
    if (auto service = LoginService::gi())
      service->LoginWithNameAndPassword(sdk ? sdk->SDKParams.DeviceID : std::string(), "", true, {});
    // Remembering the type lets the next press on start skip the chooser. A refused logon sets it
    // back to -1.
    engine::Prefs::SetInt(kOverseaLoginTypeKey, static_cast<int>(LoginType::Tourist));
    Show(ChoosePanel, false);
    co_return;
  }
  // After an accepted logon in this session, Apple on Android reuses the identifier and token held
  // by the SDK manager instead of asking the player again. OnSuccessLoginAuth then closes the
  // chooser and sends LOG_IN, as the SDK callback below is not used.
  if (autoAppleInAndroid && sdk && !sdk->AppleUserIdentifier.empty() && type == LoginType::Apple &&
      engine::app::Platform() == "Android") {
    if (auto network = NetworkManager::gi()) network->ConnectAuth_Apple(sdk->AppleUserIdentifier, sdk->AppleUserToken);
    co_return;
  }
  // Apart from the tourist path, nothing can go on without an SDK, so the lock taken by
  // SettleForLogin is given back.
  if (!sdk) {
    loginLock = false;
    co_return;
  }
  engine::Ref<LoginView> self(this);
  sdk->VarelLogin(type, [self, type](int state, const SDKAnswer& answer) {
    // The answer may come after the screen has gone; it is then dropped whole, and no type is
    // remembered.
    if (!self) return;
    if (state != 1) {
      self->loginLock = false;
      return;
    }
    if (auto tracking = StageTrackingManager::gi()) tracking->ADLogin2Event();
    // Stored once the SDK has accepted the player, before the server has answered. OnFailLoginAuth
    // clears it if the server refuses.
    engine::Prefs::SetInt(kOverseaLoginTypeKey, static_cast<int>(type));
    auto get = [&](const char* key) {
      auto it = answer.find(key);
      return it == answer.end() ? std::string() : it->second;
    };
    const std::string uid = get("uid"), token = get("token");
    if (uid.empty() && token.empty()) {
      engine::console::Log("---uid and token is nil");
      self->loginLock = false;
      return;
    }
    auto network = NetworkManager::gi();
    if (network) {
      switch (type) {
        case LoginType::Google: network->ConnectAuth_Google(uid, token); break;
        case LoginType::Apple: network->ConnectAuth_Apple(uid, token); break;
        case LoginType::FaceBook: network->ConnectAuth_FaceBook(uid, token); break;
        case LoginType::GameCenter: {
          c2a_logon_apple_gamecenter packet;
          packet.set_user_identifier(uid);
          network->ConnectAuth_LoginGameCenter(packet);
          break;
        }
        default:
          // No logon of this kind from the SDK's answer: nothing goes out, so the attempt ends.
          self->loginLock = false;
          break;
      }
    }
    Show(self->ChoosePanel, false);
    Messenger::DispatchEvent(Notif::LOG_IN);
  });
}

void LoginView::OnSuccessLoginAuth() {
  if (CurrentSdkType() != SDKType::VarelOversea) return;
  // Allows the next Apple login on Android to reuse the stored identifier. A refused logon
  // withdraws this.
  autoAppleInAndroid = true;
  auto sdk = SDKManager::gi();
  if (sdk && sdk->loginType == LoginType::Apple && engine::app::Platform() == "Android") {
    Show(ChoosePanel, false);
    Messenger::DispatchEvent(Notif::LOG_IN);
  }
}

void LoginView::OnFailLoginAuth() {
  // Every refused logon ends the attempt, whichever the build: the start control must work again.
  loginLock = false;
  if (CurrentSdkType() != SDKType::VarelOversea) return;
  // Forgets the stored type and the Apple shortcut, so the next attempt starts from a fresh
  // choice, and then puts the chooser back on screen.
  engine::Prefs::SetInt(kOverseaLoginTypeKey, -1);
  autoAppleInAndroid = false;
  InitChoosePanel();
  Show(ChoosePanel, true);
}

std::string LoginView::LoginFailText(int result, unsigned int accountId, long long unlockTime) {
  switch (result) {
    case AOR_SVC_MAINTENANCE: return TextOf(2402);
    case AOR_ACCOUNT_LOCKED: {
      auto texts = TextDB::gi();
      auto row = texts ? texts->GetDataById(2401) : nullptr;
      if (!row) return "";
      // An unlock time of 0 has no date to show, so a fixed text takes its place. Any other value
      // is Unix seconds turned into local time.
      const std::string when = unlockTime == 0 ? TextOf(2403) : LocalDateTime(unlockTime);
      // Table texts hold a line break as a backslash followed by the letter n; this turns the pair
      // into a real newline after the parameters are filled in.
      return engine::ReplaceAll(row->ReplaceParms(std::to_string(accountId), when), "\\n", "\n");
    }
    case AOR_ID_OUT_RANGE: return "本次注册人数已满，敬请期待下次测试";
    // An unlisted code is shown as a number, so the player can at least report it.
    default: return "登录失败 " + std::to_string(result);
  }
}

void LoginView::OnLoginFail(int result, unsigned int accountId, long long unlockTime) {
  Tip(LoginFailText(result, accountId, unlockTime));
  // The attempt is over, so start can be pressed again.
  loginLock = false;
}

void LoginView::NoNameLogin() {
  if (btnAnoucement) btnAnoucement->gameObject()->SetActive(false);
  if (login) login->Kill(0, CallBack<>([] {}));
  UploadStep(DeviceUpload::RoleNameStart);
  if (changeNamePanel) {
    // Init hid both the parent and the panel; with either one left inactive the name panel would
    // stay invisible.
    if (auto* parent = changeNamePanel->transform()->parent()) parent->gameObject()->SetActive(true);
    changeNamePanel->gameObject()->SetActive(true);
  }
}

// ---- into the game

void LoginView::InitDataCompletedCallback(int maxNormal) {
  // Zero means no progress yet, so the player goes straight into the opening story. Otherwise the
  // stage map is used only if its hook exists and returns true, and the main scene in all other
  // cases.
  if (maxNormal == 0) {
    Logger::Log("新手引导流程, 直接进入第一关");
    LoadFirstStory();
    return;
  }
  auto& hooks = AccountJoins::Get();
  if (hooks.goToStageMapDirect && hooks.goToStageMapDirect())
    LoadStageMap();
  else
    LoadMain();
}

void LoginView::LoadFirstStory() {
  loginLock = false;
  if (login) {
    // With a LoginBG present the change of scene is left to it; the hook below serves only when
    // there is none.
    login->ToFirstStory();
    return;
  }
  if (auto& story = AccountJoins::Get().enterFirstStory) story();
}

void LoginView::LoadStageMap() {
  loginLock = false;
  // Hidden before the scene change is requested, so a refused change has to make the screen
  // visible again.
  gameObject()->SetActive(false);
  if (login) {
    login->ToStageMap();
    return;
  }
  // Not on the way: the login screen stays, to be pressed again.
  if (!ToMainStage([] {
        // Runs once the stage scene has loaded and captures nothing from this view, which the
        // single-mode load may have destroyed by then.
        if (auto& enter = AccountJoins::Get().enterStageMap) enter(true);
      }))
    gameObject()->SetActive(true);
}

void LoginView::LoadMain() {
  loginLock = false;
  // The same pattern as LoadStageMap: hide first, then leave the move to login if there is one,
  // and show the screen again if ToMainStage returns false.
  gameObject()->SetActive(false);
  if (login) {
    login->ToMain();
    return;
  }
  if (!ToMainStage([] {
        if (auto& open = AccountJoins::Get().openHome) open(false);
      }))
    gameObject()->SetActive(true);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::LoginViewModel, varel::game::VModel) {}

ENGINE_REGISTER(varel::game::LoginViewController, varel::game::IUIController) {}

// Registers the scene references under the same spelling as the members, odd ones such as
// btnAnoucement included. Running state such as loginLock and the loading flags is not registered.
ENGINE_REGISTER(varel::game::LoginView, varel::game::View) {
  using varel::game::LoginView;
  // The only field registered as private; SetData is what fills it.
  t.Field("model", &LoginView::model, engine::Visibility::Private);
  t.Field("goStart", &LoginView::goStart);
  t.Field("raycast", &LoginView::raycast);
  t.Field("loginPref", &LoginView::loginPref);
  t.Field("root", &LoginView::root);
  t.Field("publicAnouncement", &LoginView::publicAnouncement);
  t.Field("btnAnoucement", &LoginView::btnAnoucement);
  t.Field("btnRepair", &LoginView::btnRepair);
  t.Field("btnCustomService", &LoginView::btnCustomService);
  t.Field("btnChangeAccount", &LoginView::btnChangeAccount);
  t.Field("objInfo", &LoginView::objInfo);
  t.Field("agreementPanel", &LoginView::agreementPanel);
  t.Field("changeNamePanel", &LoginView::changeNamePanel);
  t.Field("goTempLogin", &LoginView::goTempLogin);
  t.Field("ChoosePanel", &LoginView::ChoosePanel);
  t.Field("BtnsParent", &LoginView::BtnsParent);
  t.Field("BtnTourist", &LoginView::BtnTourist);
}
