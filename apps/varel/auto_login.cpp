#include "apps/varel/auto_login.h"

#include <fmt/format.h>

#include <algorithm>

#include "account/login_bg.h"
#include "account/login_name_panel.h"
#include "account/login_service.h"
#include "account/login_view.h"
#include "app/home/main_view.h"
#include "app/home/panels/main_player_stats_init.h"
#include "apps/varel/play/walk.h"
#include "core/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/messenger/ui_sound_call.h"
#include "game/models/voice_audio_download_view.h"
#include "game/notices/bulletin_sign_view.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_dialog_ui.h"
#include "resources/resource_downloader_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_view.h"

namespace varel::client {

namespace {

template <class T>
T* Child(engine::GameObject* parent, const char* path) {
  if (!parent) return nullptr;
  auto* child = parent->transform()->Find(path);
  return child ? child->gameObject()->GetComponent<T>() : nullptr;
}

std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : std::string("?"); }

}  // namespace

struct AutoLogin::ProgressWatch : engine::ScopedSeam<decltype(game::LoginBG::progressObserver)> {
  using ScopedSeam::ScopedSeam;
};

AutoLogin::AutoLogin(bool autoLogin, std::string newName, std::function<void(const std::string&)> print)
    : autoLogin_(autoLogin), newName_(std::move(newName)), print_(std::move(print)) {
  // The bar as it goes: a line when a step begins and at each tenth of the bar it passes.
  progress_ = std::make_unique<ProgressWatch>(
      game::LoginBG::progressObserver, [this](game::LoadingStep step, const std::string& info, float bar) {
        FlushStages();
        if (info.empty()) return;  // the bar set back for the next step, not a step of its own
        const int tenth = static_cast<int>(bar * 10 + 1e-4f);
        if (static_cast<int>(step) == lastStep_ && tenth == lastTenth_) return;
        lastStep_ = static_cast<int>(step);
        lastTenth_ = tenth;
        print_(fmt::format("progress: {:3d}% {}", static_cast<int>(bar * 100 + 1e-4f), info));
      });
}

void AutoLogin::FlushStages() {
  game::LoginView* view = game::LoginView::Current();
  if (!view) {
    stagesShown_ = 0;
    return;
  }
  for (; stagesShown_ < view->stages.size(); ++stagesShown_) print_("loading: " + view->stages[stagesShown_]);
}

AutoLogin::~AutoLogin() = default;

void AutoLogin::End(std::string failure) {
  failure_ = std::move(failure);
  done_ = true;
}

// Each tip once, as it enters the popup queue; the newest is what a refusal said.
void AutoLogin::NoteTips() {
  std::vector<std::shared_ptr<game::PanelTipInfo>> now;
  for (const auto& tip : game::PopupMessageManager::needShows) {
    if (tip->type != game::PanelType::INFO) continue;
    now.push_back(tip);
    if (std::find(tipsSeen_.begin(), tipsSeen_.end(), tip) != tipsSeen_.end()) continue;
    lastTip_ = tip->Text(0);
    print_("tip: " + lastTip_);
  }
  tipsSeen_ = std::move(now);
}

// The return-to-login dialog of a login is answered as a player would; once the login screen is ready again
// the run ends there, short of the game. True while this has the screen (nothing else is pressed meanwhile).
bool AutoLogin::TakeTheWayBack(game::LoginView* view) {
  if (homeShown_) return false;  // the game was reached: what follows is the game's
  if (!wayBack_) {
    const auto& tip = game::PopupMessageManager::reConnectTipInfo;
    if (!tip || !tip->isShowing() || !tip->Bool(4)) return false;
    auto* popup = game::ViewMgr::GetView<game::ui::PopupView>("PopupView");
    if (!popup || !popup->middleBtn) return false;
    if (view && view->IsNameCreationOpen()) NoteRefusal();
    wayBack_ = tip->Text(0);
    print_("login: " + *wayBack_ + " (back to the login screen)");
    popup->middleBtn->Press();
    return true;
  }
  if (!view || !view->loadCompleted() || view->loginLock || view->IsNameCreationOpen()) return true;
  print_("login: the login screen is ready again");
  if (namesRefused_ > 0 && namesRefused_ == namesTried_.size()) {
    std::string names;
    for (const auto& name : namesTried_) names += (names.empty() ? "" : ", ") + name;
    End(fmt::format("the names {} were refused: {}", names, lastTip_));
  } else {
    End("the login ended in the return-to-login dialog: " + *wayBack_);
  }
  return true;
}

void AutoLogin::NoteRefusal() {
  if (!nameSent_) return;
  nameSent_ = false;
  ++namesRefused_;
  print_("name: refused: " + lastTip_);
}

// The name panel: a refused name gets a letter more, as a player would try again, as often as the panel
// allows in one showing (its last refusal sends the player back to login).
void AutoLogin::TryAName(game::LoginView* view) {
  auto* panel = view->changeNamePanel.get();
  if (!panel || !panel->btnConfirm || !panel->btnConfirm->interactable() || !panel->inputName) return;
  NoteRefusal();
  if (namesTried_.size() >= static_cast<size_t>(game::ChangeNamePanel::FAILRETURNTHRESHOLD)) return;
  const std::string name = newName_ + std::string(namesTried_.size(), 'a');
  namesTried_.push_back(name);
  nameSent_ = true;
  panel->inputName->text(name);
  print_("name: " + name);
  panel->btnConfirm->Press();
}

bool AutoLogin::Step() {
  if (done_) return true;
  game::LoginView* view = game::LoginView::Current();
  FlushStages();
  if (!autoLogin_) return false;
  NoteTips();
  if (TakeTheWayBack(view)) return done_;

  auto* offer = game::ViewMgr::GetView<game::VoiceAudioDownloadView>("VoiceAudioDownloadView");
  if (offer && !voiceAnswered_ && offer->JPVoiceDownloadBtn && offer->JPVoiceDownloadBtn->activeInHierarchy()) {
    if (auto* japanese = offer->JPVoiceDownloadBtn->GetComponent<engine::Button>()) {
      voiceAnswered_ = true;
      print_(fmt::format("voice: the Japanese pack ({}; the Chinese {})", TextOf(offer->JPVoiceSizeText),
                         TextOf(offer->CNVoiceSizeText)));
      japanese->Press();
    }
  }

  // A download the game asks to confirm (the chosen voice pack) is confirmed, as a player would.
  if (auto downloads = game::ResourceDownloaderManager::gi())
    if (auto* box = downloads->view(); box && box->gameObject()->activeInHierarchy() && box->currentRequest &&
                                       box->currentRequest->state == 0 &&
                                       box->currentRequest->startDownloadCallback) {
      print_(
          fmt::format("download: {}MB confirmed", engine::FormatNumber(box->currentRequest->sizeInConfirm)));
      box->ButtonOnClick();
    }

  if (view && view->IsNameCreationOpen()) {
    TryAName(view);
  } else if (view && view->loadCompleted() && !view->loginLock) {
    if (view->goTempLogin && view->goTempLogin->activeInHierarchy() && !submitted_) {
      if (attempts_ >= 3) {
        print_("login: the preset account was refused three times");
        End("the preset account was refused three times" + (lastTip_.empty() ? "" : ": " + lastTip_));
        return true;
      }
      const auto& preset = game::LoginService::Preset();
      if (!preset) {
        print_("login: no preset account (pass --dev-account FILE)");
        End("no preset account");
        return true;
      }
      auto* account = Child<engine::InputField>(view->goTempLogin.get(), "Account");
      auto* password = Child<engine::InputField>(view->goTempLogin.get(), "Password");
      auto* login = Child<engine::Button>(view->goTempLogin.get(), "Login");
      if (account && password && login) {
        // The agreement first: the test panel asks for it as the start control does.
        if (auto* toggle = Child<engine::Toggle>(view->objInfo.get(), "Toggle")) toggle->isOn(true);
        ++attempts_;
        account->text(preset->account);
        password->text(preset->password);
        submitted_ = true;
        print_("login: account " + preset->account);
        login->Press();
      }
    } else if (!started_ && view->goStart && view->goStart->activeInHierarchy()) {
      if (auto* toggle = Child<engine::Toggle>(view->objInfo.get(), "Toggle")) toggle->isOn(true);
      if (auto* start = view->goStart->GetComponent<engine::Button>()) {
        started_ = true;
        print_("login: start");
        start->Press();
      }
    }
  }
  // A failed attempt clears the lock: the test panel may be used again.
  if (view && submitted_ && !view->loginLock && view->gameObject()->activeInHierarchy() && !view->IsNameCreationOpen()) {
    submitted_ = false;
    print_("login: the attempt failed");
  }

  // The voice heard in the story (the pack chosen at the offer), told with its line.
  auto storyRunner = game::GameStoryManager::gi();
  if (auto audio = game::AudioManager::gi();
      audio && audio->VoiceSource() && storyRunner && storyRunner->isVoice)
    if (auto* source = audio->VoiceSource()->Source.get(); source && source->clip())
      voiceHeard_ = fmt::format(" (voice {}, {})", source->clip()->name(),
                                audio->CurLanguage == game::AudioLanguage::JP ? "Japanese" : "Chinese");
  if (ReadTheFirstStory()) return done_;

  auto* main = game::ViewMgr::GetView<game::ui::MainView>("MainView");
  if (!homeShown_ && main && !main->loginLock && main->mainPlayerStatsInit) {
    // The player box is filled when the home screen shows; one more frame lets its set-up finish.
    if (++homeFrames_ < 2) return false;
    auto* stats = main->mainPlayerStatsInit.get();
    print_(fmt::format("home: player {}, level {}, gold {}, diamonds {}", TextOf(stats->NameText),
                       TextOf(stats->LevelText), TextOf(stats->goldText), TextOf(stats->crystalText)));
    homeShown_ = true;
  }
  if (homeShown_) WaitForTheCall();
  return done_;
}

// A new player's login goes on into the first story: its first line is told once typed out, then the story is
// read to its end through its own screen, as a player would, which ends the run once the game has gone on past
// it. True while this has the screen.
bool AutoLogin::ReadTheFirstStory() {
  if (homeShown_) return false;
  if (!reading_) {
    auto runner = game::GameStoryManager::gi();
    if (!runner || runner->StoryID == 0 || !runner->storyWindow) return false;
    auto* window = runner->storyWindow->GetComponent<game::GameStoryWindow>();
    game::StoryDialogUI* box = window ? window->CurDialog() : nullptr;
    const engine::Scene* scene = engine::scenes::GetActiveScene();
    if (!box || !box->dialog || box->dialog->text().empty() || box->state != game::StoryDialogState::End ||
        !window->CurStoryActionData() || !scene)
      return true;
    print_(fmt::format("story: {} in scene {}, node {}: {}{}", runner->StoryID, scene->name(),
                       window->CurStoryActionData()->actionID, box->dialog->text(), voiceHeard_));
    storyRead_ = runner->StoryID;
    // The story's result sent, the game goes on to the stage map (or home): the story is behind.
    reading_ = std::make_unique<play::Step>(play::ReadTheStory("the first story", [] {
      return !play::StoryWindowPart("SceneWindow") && (play::Shown("StageMapView:") || play::Shown("MainView:"));
    }, 0));
  }
  const play::Outcome read = reading_->poll();
  readingWhy_ = read.why;
  if (read.pending()) return true;
  reading_.reset();
  if (read.failed()) {
    print_("story: the reading failed: " + read.why);
    End("the first story could not be read on: " + read.why);
    return true;
  }
  print_(fmt::format("story: {} read to its end, on to the {}", storyRead_,
                     play::Shown("StageMapView:") ? "stage map" : "home screen"));
  done_ = true;
  return true;
}

void AutoLogin::RunEnded() {
  if (!done_ && reading_) print_("story: still reading before the run ended: " + readingWhy_);
  if (!done_ && homeShown_) print_("call: none rang before the run ended");
}

// The home screen rings a new call once nothing else is shown over it: the bulletin is tapped away as a
// player would, and the run ends when the call screen opens, or after a while without one.
void AutoLogin::WaitForTheCall() {
  if (auto* call = game::ViewMgr::GetView<game::UISoundCall>()) {
    print_(fmt::format("call: {} ringing", call->soundcallId));
    done_ = true;
    return;
  }
  const float now = engine::Time::unscaledTime();
  if (!homeSince_) {
    homeSince_ = std::chrono::steady_clock::now();
    lastTap_ = now;
  }
  auto* bulletin = game::ViewMgr::GetView<game::BulletinSignView>();
  if (bulletin && bulletin->gameObject()->activeInHierarchy() && now - lastTap_ >= 0.5f) {
    lastTap_ = now;
    // A page that fails shuts the screen and counts as shown before its error goes on: said, and played on.
    try {
      bulletin->TryClse();
    } catch (const std::exception& e) {
      print_(std::string("bulletin: ") + e.what());
    }
  }
  if (std::chrono::steady_clock::now() - *homeSince_ >= kSecondsForTheCall) {
    print_("call: none rang");
    done_ = true;
  }
}

}  // namespace varel::client
