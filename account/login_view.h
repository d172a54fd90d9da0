#pragma once
// The one screen of scene "Login": runs the loading chain (game settings, hot update, code patch, config
// tables, character models) with its progress on the login backdrop, then offers the start control, whose
// login path depends on the SDK type, and reacts to the login's outcome: failure texts, name creation for
// an account without a character, and the entry into the game once the player's data is complete.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "account/login_bg.h"
#include "config/data_config.h"
#include "engine/loop/routine.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace varel::game {

class ChangeNamePanel;
class PublicAnouncement;

class LoginViewModel : public VModel {};

// The server zone kind of the game settings' serverType.
enum class ZoneType { Official = 1, PublicTest = 2, PrivateTest = 3, Tishen = 4 };

class LoginView : public View {
  ENGINE_REFLECT(LoginView)

 public:
  static constexpr const char* kOverseaLoginTypeKey = "VarelOverseaLoginType";
  static constexpr const char* kAgreementKey = "agreementConfirmed";
  static constexpr const char* kVoiceShownKey = "VoiceAudioDownloadShown";
  // Shown when the config tables could not all be loaded; the player may try again.
  static constexpr const char* kConfigFailed = "配置文件加载失败，是否重试";

  // ---- scene references
  engine::Ref<engine::GameObject> goStart;
  engine::Ref<engine::Image> raycast;
  // The backdrop's template; the one of the resources when the scene names none.
  engine::Ref<engine::GameObject> loginPref;
  static constexpr const char* kLoginBGTemplate = "Prefabs/UI/Login/LoginBG";
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::GameObject> publicAnouncement;
  engine::Ref<engine::Button> btnAnoucement, btnRepair, btnCustomService, btnChangeAccount;
  engine::Ref<engine::GameObject> objInfo;
  engine::Ref<engine::GameObject> agreementPanel;
  engine::Ref<ChangeNamePanel> changeNamePanel;
  engine::Ref<engine::GameObject> goTempLogin;
  engine::Ref<engine::GameObject> ChoosePanel, BtnsParent, BtnTourist;

  // The one backdrop; survives scene changes and serves the next login screen while it exists.
  static inline engine::Ref<LoginBG> login;
  // The auth server of the command line, in place of the game settings' (address, port).
  static inline std::optional<std::pair<std::string, uint32_t>> authHostOverride;

  // ---- state
  bool loginLock = false;
  bool loadCompleted() const { return loadCompleted_; }
  void loadCompleted(bool value) { loadCompleted_ = value; }
  bool unPackCompleted = false;
  bool otherResourceProgress = false;
  bool parseProgress = false;
  bool autoAppleInAndroid = true;
  // Where the chain is, for the log and the tests: each stage's name as it begins.
  std::vector<std::string> stages;

  // The screen now in scene "Login", or null.
  static LoginView* Current();

  void Init() override;
  void InitListener() override;
  void RemoveListener() override;
  void SetLoadingBar(bool visible);
  bool IsNameCreationOpen() const;
  void ShowCustomInfo(int type);
  void CloseChoosePanel();
  void SetAnouncementAndOpen();
  // The announcement panel's component on `publicAnouncement`, or null.
  PublicAnouncement* AnnouncementPanel() const;
  void Repair();
  void ChangeAccount();
  void CustomService();

  // ---- the chain
  void NetLoad();
  void LoadLocalConfig();
  void LoadConfigCompletedHandler(bool result);
  void ParseConfig(ParseProgress progress);
  void LoadingFinish();
  bool CheckInfoConfirm();

  // ---- the login paths
  void OnClickLoginBtn();
  void tmpLogin();
  void Login();
  void VarelLogin();
  void InitChoosePanel();
  void OnClickBtn(engine::GameObject* clicked);
  static std::string GetNameByObjName(const std::string& name);
  void OnFailLoginAuth();
  void OnSuccessLoginAuth();
  void NoNameLogin();
  void OnLoginFail(int result, unsigned int accountId, long long unlockTime);
  // The message of a refused auth reply.
  static std::string LoginFailText(int result, unsigned int accountId, long long unlockTime);

  // ---- into the game
  void InitDataCompletedCallback(int maxNormal);
  void LoadFirstStory();
  void LoadStageMap();
  void LoadMain();

  void OnCreated() override;
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;
  void SetData(std::any value) override;

 private:
  void FetchAnnouncement(bool open);
  engine::Routine CheckSceneTrans();
  engine::Routine SettleForLogin();
  engine::Routine LoginRoutine();
  engine::Routine VarelLoginRoutine();
  void StartCapture();
  void ShowParse(const ParseProgress& progress);
  void ConfigFailed(const std::string& reason);
  void Stage(const std::string& name);
  void SetChildText(engine::GameObject* parent, const std::string& path, const std::string& text);

  std::shared_ptr<LoginViewModel> model;
  bool loadCompleted_ = false;
  std::mutex parseLock;
  std::vector<ParseProgress> parseProgressStack;
  std::vector<std::string> finishedPackages;
  bool listening = false;
};

class LoginViewController : public UIController<LoginView, LoginViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
