#include "apps/varel/auto_login.h"

#include <fmt/format.h>

#include "account/login_name_panel.h"
#include "account/login_service.h"
#include "account/login_view.h"
#include "app/home/main_view.h"
#include "app/home/panels/main_player_stats_init.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"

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

AutoLogin::AutoLogin(bool autoLogin, std::string newName, std::function<void(const std::string&)> print)
    : autoLogin_(autoLogin), newName_(std::move(newName)), print_(std::move(print)) {}

bool AutoLogin::Step() {
  if (done_) return true;
  game::LoginView* view = game::LoginView::Current();
  if (view) {
    for (; stagesShown_ < view->stages.size(); ++stagesShown_) print_("loading: " + view->stages[stagesShown_]);
    if (auto bar = game::LoginView::login; bar && bar->loadInfo && bar->loadingBar &&
                                           bar->loadingBar->gameObject()->activeInHierarchy()) {
      const std::string info = bar->loadInfo->text();
      if (!info.empty() && info != lastInfo_) {
        lastInfo_ = info;
        print_("progress: " + info);
      }
    }
  }
  if (!autoLogin_) return false;

  if (view && view->loadCompleted() && !view->loginLock) {
    if (view->IsNameCreationOpen()) {
      auto* panel = view->changeNamePanel.get();
      if (panel && panel->btnConfirm && panel->btnConfirm->interactable() && panel->inputName) {
        // A taken name gets a letter more each time, as a player would try again.
        std::string name = newName_ + std::string(static_cast<size_t>(namesTried_), 'a');
        ++namesTried_;
        panel->inputName->text(name);
        print_("name: " + name);
        panel->btnConfirm->Press();
      }
    } else if (view->goTempLogin && view->goTempLogin->activeInHierarchy() && !submitted_) {
      const auto& preset = game::LoginService::Preset();
      if (!preset) {
        print_("login: no preset account (pass --dev-account FILE)");
        done_ = true;
        return true;
      }
      auto* account = Child<engine::InputField>(view->goTempLogin.get(), "Account");
      auto* password = Child<engine::InputField>(view->goTempLogin.get(), "Password");
      auto* login = Child<engine::Button>(view->goTempLogin.get(), "Login");
      if (account && password && login) {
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
  if (view && !view->loginLock) submitted_ = false;

  auto* main = game::ViewMgr::GetView<game::ui::MainView>("MainView");
  if (main && !main->loginLock && main->mainPlayerStatsInit) {
    // The player box is filled when the home screen shows; one more frame lets its set-up finish.
    if (++homeFrames_ < 2) return false;
    auto* stats = main->mainPlayerStatsInit.get();
    print_(fmt::format("home: player {}, level {}, gold {}, diamonds {}", TextOf(stats->NameText),
                       TextOf(stats->LevelText), TextOf(stats->goldText), TextOf(stats->crystalText)));
    done_ = true;
  }
  return done_;
}

}  // namespace varel::client
