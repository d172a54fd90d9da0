/*
 * Decides when to offer the rating prompt and carries out what the player picks in it. TryOffer
 * checks platform, chapter and a stored mark, then shows the view; OnCreated finds the parts and
 * wires the three buttons to Close, GotoSuggest and GotoMarket. GotoMarket picks a store route by
 * SDK type, and both of its routes use the link built by EvaluationStoreLink.
 */
#include "account/evaluation_view.h"

#include "account/open_link.h"
#include "account/sdk_manager.h"
#include "config/text_db.h"
#include "core/audio_manager.h"
#include "core/utils/helpers.h"
#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "engine/platform/prefs.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "frame/view/view_mgr.h"
#include "net/auth_processor.h"
#include "resources/game_setting.h"
#include "ui/widgets/pop_in.h"

namespace varel::game {
namespace {

constexpr const char* kEvaluateChapter = "EvaluateChapter";
constexpr const char* kStorePackage = "com.android.vending";
constexpr const char* kAppStoreHost = "itunes.apple.com";

SDKType EvaluationSdkType() {
  auto sdk = SDKManager::gi();
  // No manager reads as None, which keeps TryOffer from offering and sends GotoMarket to the
  // system route.
  return sdk ? sdk->SDKParams.SDKType : SDKType::None;
}

std::string EvaluationStoreLink() {
  auto settings = GameSetting::gi();
  return std::string(EvaluationView::kMarketPrefix) + (settings ? settings->appPackageId : "");
}

template <class T>
T* EvaluationPartAt(engine::Transform* from, const char* path) {
  // A null start is allowed, so when Content is missing each button lookup logs its own error and
  // returns null instead of crashing.
  engine::Transform* t = from ? from->Find(path) : nullptr;
  T* part = t ? t->gameObject()->GetComponent<T>() : nullptr;
  if (!part) engine::console::Error(std::string("EvaluationView: no ") + path);
  return part;
}

}  // namespace

std::string EvaluationView::ShownKey() { return std::to_string(AuthProcessor::ID) + "ShowedEvaluateView"; }

bool EvaluationView::TryOffer(int chapterId) {
  if (EvaluationSdkType() != SDKType::Native || engine::app::Platform() != "iOS") return false;
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(kEvaluateChapter) : nullptr;
  // The chapter must match exactly: with a value of 5, leaving chapter 4 or 6 offers nothing. A
  // missing constant also means no offer.
  if (!row || engine::Prefs::GetInt(ShownKey(), 0) == 1 || chapterId != row->Value) return false;
  // Written before the prompt opens: an account is offered it once, whatever it then chooses.
  engine::Prefs::SetInt(ShownKey(), 1);
  engine::Prefs::Save();
  ViewMgr::ShowView<EvaluationView>();
  return true;
}

void EvaluationView::OnCreated() {
  View::OnCreated();
  content = transform()->Find("Content");
  if (!content) engine::console::Error("EvaluationView: no Content");
  maskBg = EvaluationPartAt<engine::Image>(transform(), "Mask");
  btnBack = EvaluationPartAt<engine::Button>(content.get(), "BtnBack");
  btnSuggest = EvaluationPartAt<engine::Button>(content.get(), "BtnSuggest");
  btnEvaluate = EvaluationPartAt<engine::Button>(content.get(), "BtnEvaluate");
  // Checked again on each click, before the action is called on the view.
  engine::Ref<EvaluationView> self(this);
  auto wire = [self](engine::Button* button, void (EvaluationView::*action)()) {
    // A part that was not found has been logged already; the other buttons still get their action.
    if (!button) return;
    button->onClick.AddListener(CallBack<>([self, action] {
      if (auto audio = AudioManager::gi()) audio->PlayUISound(UISoundName::ClickShort);
      if (self) (self.get()->*action)();
    }));
  };
  wire(btnBack.get(), &EvaluationView::Close);
  wire(btnSuggest.get(), &EvaluationView::GotoSuggest);
  wire(btnEvaluate.get(), &EvaluationView::GotoMarket);
}

void EvaluationView::OnEnabled() {
  View::OnEnabled();
  // Played at every enabling, so a view shown again opens with the same animation.
  ui::PlayPopIn(content.get(), maskBg.get(), kMaskAlpha, kOpenSeconds);
}

void EvaluationView::GotoSuggest() {
  if (auto sdk = SDKManager::gi()) sdk->OpenSuggestWindow();
}

void EvaluationView::GotoMarket() {
  // Any type other than VarelOversea, None included, takes the system route.
  if (EvaluationSdkType() == SDKType::VarelOversea) GotoGooglePlay();
  else GotoSystemMarket();
}

void EvaluationView::GotoGooglePlay() {
  const std::string link = EvaluationStoreLink();
  // The store app itself, through the host's view intent; a host without the helper opens the link.
  if (!engine::host::Current()->HasAndroidHelper()) {
    OpenLink(link);
    return;
  }
  // The package name goes along with the link so that the intent is meant for the store app. The
  // lambda borrows link, which lives until this method returns.
  Utils::DoAndroidHelper([&link](const Utils::AndroidHelper& helper) { helper.Call("ViewIntent", {link, kStorePackage}); });
}

void EvaluationView::GotoSystemMarket() { OpenLink(EvaluationStoreLink()); }

void EvaluationView::GotoAppstore() {
  auto sdk = SDKManager::gi();
  // The native SDK has its own review call; the other types open the store page by the app id from
  // the SDK parameters, with the query asking for the review form.
  if (EvaluationSdkType() == SDKType::Native) {
    if (sdk) sdk->GuideToAppStoreReview();
    return;
  }
  const std::string appId = sdk ? sdk->SDKParams.AppleAppId : "";
  engine::host::Current()->OpenUrl(std::string("itms-apps://") + kAppStoreHost + "/cn/app/id" + appId +
                                   "?mt=8&action=write-review");
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::EvaluationViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::EvaluationView, varel::game::View) {
  using V = varel::game::EvaluationView;
  t.Field("model", &V::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::EvaluationViewController, varel::game::IUIController) {}
