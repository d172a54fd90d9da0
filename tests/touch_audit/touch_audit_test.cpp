// The touch audit. Every view template the client ships is opened on its own over the scene it belongs to, the
// way the client opens it, at the reference resolution (1080 x 1920) and after the low quality setting has
// changed it to 450 x 800; a finger at the centre of each control a player can touch must reach that control.
// A second check opens the home scene's screens over the home screen: nothing of the home screen may take a
// touch where they show anything.
//
// The view templates are the screens the client opens by name: every ViewMap screen with a template under
// ViewMgr::MVCPath (where ViewMgr::ShowView loads them), opened with ShowView and no data under the layer its
// openers pass (the top layer for the battle's results, the call and the popups, else the middle one), or by
// the client's own opener where the screen shows nothing without its data; and the three screens made
// elsewhere: the battle screen (the battle scene's template, built by the battle's entry), the story window
// (the story runner's template, under the "EventSystem" root) and the login screen (part of the Login scene).
// A screen that still hides itself for want of server data is audited as the view manager instantiates it,
// without the show step. Other screens the opening brought up (a notice of the missing servers) are closed
// first. Panels a screen builds from templates of its own are audited only as far as the screen shows them.
//
// VAREL_TOUCH_AUDIT=report lists every failing control and the figures without failing the tests;
// VAREL_TOUCH_AUDIT_LOG=1 shows the client's log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "config/tables/stage_tables.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/battle/fight_type.h"
#include "game/battle/view/pre_battle_manager.h"
#include "game/models/voice_review_service.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/value_package_view.h"
#include "game/stages/chapter_service.h"
#include "game/stages/stage_data.h"
#include "game/story/voice_review_panel.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "tests/touch_audit/client_screens.h"
#include "tests/touch_audit/touch_probe.h"

namespace varel::testing {
namespace {

using game::ViewMgr;

bool ReportOnly() {
  const char* mode = std::getenv("VAREL_TOUCH_AUDIT");
  return mode && std::string(mode) == "report";
}

// The layer a screen opens under, as its openers pass it; `Own` for the screens made outside the view manager.
enum class Layer { Middle, Top, Own };

struct AuditedView {
  std::string name;
  SceneKind scene = SceneKind::MainStage;
  Layer layer = Layer::Middle;
  bool secondScene = false;  // opened over a scene besides its own
};

// gtest names a failing case's parameter by the screen.
void PrintTo(const AuditedView& view, std::ostream* out) { *out << view.name; }

// Screens that open only in one kind of scene; the rest belong to the home scene, where they open.
const std::map<std::string, SceneKind>& ScenesOf() {
  static const std::map<std::string, SceneKind> scenes = {
      {"BattleView", SceneKind::Battle},
      {"BattleWinView", SceneKind::Battle},
      {"BattleFailView", SceneKind::Battle},
      {"BattleRoleLevelUpView", SceneKind::Battle},
      {"BattleBuffPanel", SceneKind::Battle},
      {"BattleCutInShowView", SceneKind::Battle},
      {"StoryWindow", SceneKind::Story},
      {"ChangeUIEffectView", SceneKind::Story},
      {"MiniGameClothChangeView", SceneKind::Story},
      {"MiniGameSpeechView", SceneKind::Story},
      {"LoginView", SceneKind::Login},
      {"VoiceAudioDownloadView", SceneKind::Login},
  };
  return scenes;
}

const std::set<std::string>& TopLayer() {
  static const std::set<std::string> top = {"BattleWinView",         "BattleFailView", "BattleRoleLevelUpView",
                                            "BattleBuffPanel",       "BattleCutInShowView", "UISoundCall",
                                            "SpecialItemPopUpView",  "PopupView"};
  return top;
}

std::vector<AuditedView> AuditedViews() {
  std::vector<AuditedView> out;
  const std::string folder = std::string(VAREL_SOURCE_DIR) + "/assets/Resources/" + ViewMgr::MVCPath;
  auto add = [&](const std::string& name, Layer layer) {
    auto scene = ScenesOf().find(name);
    out.push_back({name, scene == ScenesOf().end() ? SceneKind::MainStage : scene->second, layer});
  };
  for (const char* name : game::ViewMap::Names())
    if (std::filesystem::exists(folder + name + ".prefab")) add(name, TopLayer().count(name) ? Layer::Top : Layer::Middle);
  for (const char* made : {"BattleView", "StoryWindow", "LoginView"}) add(made, Layer::Own);
  // The share panel opens over a battle's result too, in the battle's top holder.
  out.push_back({"SharePanel", SceneKind::Battle, Layer::Top, true});
  return out;
}

engine::Transform* HolderOf(const AuditedView& view) {
  return view.layer == Layer::Top ? ViewMgr::vTopHolder.get() : ViewMgr::vMidHolder.get();
}

// The first chapter's cave stage, the first outfit of the shipped tables and the first character.
constexpr int kCaveStage = 103;
constexpr int kOutfit = 30101;
constexpr int kRole = 1;

// Screens that show nothing without what their openers hand them or the server's state, opened by those
// openers: the pre-battle screen for the first chapter's cave stage, the downloader by its manager (under the
// manager's object), the value package with the shipped first package an hour from its end, the first-payment
// screen with its reward still to collect, as a new account's login state has it, the outfit tip for an outfit,
// the voice review for the first character with its first line playing (its bar lies below the screen until
// a line plays).
engine::GameObject* OpenedByItsOpener(const std::string& name) {
  if (name == "ValuePackageView") {
    auto* view = ViewMgr::ShowView<game::ValuePackageView>();
    if (view) view->ShowCurrentValuePackageView(3600, 1);
    ClientScreens::Settle();
    return view ? view->gameObject() : nullptr;
  }
  if (name == "ClothingTipsView") {
    // An item cell's way in, for the first shipped outfit.
    engine::GameObject* tips = ViewMgr::ShowView(name);
    if (tips) tips->SendMessage("IsTip", kOutfit, true);
    ClientScreens::Settle();
    return tips;
  }
  if (name == "VoiceReviewPanel") {
    if (auto voices = game::VoiceReviewService::gi()) voices->SetRole(kRole);
    auto* panel = ViewMgr::ShowView<game::VoiceReviewPanel>();
    if (!panel) return nullptr;
    panel->Refresh();
    panel->Play(0, {});
    ClientScreens::Settle();
    return panel->gameObject();
  }
  if (name == "FirstRechargeView") {
    if (auto hub = game::QiafanService::gi()) hub->firstCanCollect = true;
    return ClientScreens::Show(name);
  }
  if (name == "UIPreBattle") {
    // The stage's record, as the login's chapter request files it.
    auto row = game::StageDataDB::gi() ? game::StageDataDB::gi()->GetDataById(kCaveStage) : nullptr;
    if (auto chapters = game::ChapterService::gi(); row && chapters)
      chapters->ChapterDataDict[row->Chapter][kCaveStage] = std::make_shared<game::StageData>(game::StageMapType::Main, kCaveStage);
    auto manager = game::PreBattleManager::gi() ? game::PreBattleManager::gi() : game::PreBattleManager::Create(true);
    manager->OpenPrebattle(game::FightType::Cave, kCaveStage, false);
    ClientScreens::Settle();
    return ViewMgr::GetView("UIPreBattle");
  }
  if (name == "ResourceDownloader") {
    auto manager = game::ResourceDownloaderManager::gi() ? game::ResourceDownloaderManager::gi()
                                                         : game::ResourceDownloaderManager::Create(true);
    game::ResourceDownloader* view = manager->OpenView();
    ClientScreens::Settle();
    return view ? view->gameObject() : nullptr;
  }
  return nullptr;
}

// A second of the fixture's frames: what a screen's opening animations get before it is touched.
constexpr int kOpening = 10;

struct Shown {
  engine::Ref<engine::GameObject> root;
  std::string note;  // how it was opened, when not as the client opens it; what else was closed
};

Shown ShowAudited(const AuditedView& view, const std::vector<engine::GameObject*>& home) {
  Shown shown;
  if (view.name == "BattleView") shown.root = ClientScreens::Battle();
  else if (view.name == "StoryWindow") shown.root = ClientScreens::ShowStoryWindow();
  else if (view.name == "LoginView") shown.root = engine::GameObject::Find("LoginView");
  else if (engine::GameObject* opened = OpenedByItsOpener(view.name)) shown.root = opened;
  else shown.root = ClientScreens::Show(view.name, HolderOf(view));
  if (view.layer != Layer::Own && !(shown.root && shown.root->activeInHierarchy())) {
    shown.root = ViewMgr::GetUIPrefab(view.name, HolderOf(view));
    ClientScreens::Settle();
    shown.note = "hides itself without server data: audited as instantiated";
  }
  for (engine::GameObject* other : ViewMgr::GetAll(false))
    if (other != shown.root.get() && std::find(home.begin(), home.end(), other) == home.end() &&
        other->activeInHierarchy()) {
      shown.note += (shown.note.empty() ? "" : "; ") + std::string("closed ") + other->name() + ", opened with it";
      ViewMgr::CloseView(other);
    }
  // A player touches a screen once its opening animations have played.
  ClientScreens::Settle(kOpening);
  return shown;
}

struct Failure {
  std::string control;  // path from the view's root
  std::string kind;
  std::string reason;
};

struct Audit {
  int controls = 0;
  std::vector<Failure> failures;
};

Audit AuditControls(engine::GameObject* root) {
  Audit audit;
  for (const TouchControl& control : ControlsUnder(root)) {
    TouchVerdict verdict = FingerAt(control, root);
    if (verdict.unchecked) continue;
    ++audit.controls;
    if (!verdict.reached()) audit.failures.push_back({PathOf(control.object.get(), root), control.kind, verdict.reason});
  }
  return audit;
}

// What a screen shows at a time. The popup queue's screen holds every kind of popup as a panel and shows the
// one a popup needs: each is audited alone. Any other screen is audited as it shows itself.
struct Panel {
  std::string name;
  std::function<void()> show;
};

std::vector<Panel> PanelsOf(engine::GameObject* root) {
  engine::Transform* holder = root->name() == "PopupView" ? root->transform()->Find("Canvas") : nullptr;
  if (!holder) return {Panel{}};
  std::vector<Panel> panels;
  std::vector<engine::Ref<engine::GameObject>> all;
  for (engine::Transform* child : holder->children()) all.emplace_back(child->gameObject());
  for (const auto& panel : all)
    panels.push_back({panel->name(), [all, panel] {
                        for (const auto& other : all)
                          if (other) other->SetActive(other == panel);
                        ClientScreens::Settle(1);
                      }});
  return panels;
}

// The run's figures by check and resolution, printed as each suite ends.
struct Tally {
  int controls = 0, reached = 0;
};
std::map<std::string, Tally>& Tallies() {
  static std::map<std::string, Tally> tallies;
  return tallies;
}

class TouchAudit : public ClientTest, public ::testing::WithParamInterface<AuditedView> {
 protected:
  static void TearDownTestSuite() {
    for (const auto& [key, tally] : Tallies())
      std::printf("touch audit %s: %d of %d controls reached\n", key.c_str(), tally.reached, tally.controls);
  }

  // Audits the screen at both resolutions under `label`; over the home screen, that screen (with what it
  // opens beside it, the vitality figure) is shown first and must take no touch where the audited one shows
  // something.
  void AuditAtBothQualities(const AuditedView& view, const std::string& label, const std::string& tally, bool overHome) {
    ClientScreens::Enter(view.scene);
    std::vector<engine::GameObject*> home;
    if (overHome) {
      ASSERT_TRUE(ClientScreens::Show("MainView")) << "the home screen";
      for (engine::GameObject* shownWithIt : ViewMgr::GetAll(false))
        if (shownWithIt->name() != "PopupView") home.push_back(shownWithIt);
    }
    Shown shown = ShowAudited(view, home);
    std::string listing;
    auto fault = [&](const std::string& line) {
      listing += line;
      failed = true;
    };
    if (!shown.note.empty()) listing += fmt::format("{}: note: {}\n", label, shown.note);
    for (Quality quality : {Quality::High, Quality::Low}) {
      if (quality == Quality::Low) ClientScreens::SetQuality(Quality::Low);
      if (!shown.root || !shown.root->activeInHierarchy()) {
        fault(fmt::format("{} @{}: not shown\n", label, QualityName(quality)));
        break;
      }
      for (const Panel& panel : PanelsOf(shown.root.get())) {
        if (panel.show) panel.show();
        const std::string at = fmt::format("{}{} @{}", label, panel.name.empty() ? "" : ":" + panel.name, QualityName(quality));
        Audit audit = AuditControls(shown.root.get());
        Tally& t = Tallies()[fmt::format("{} @{}", tally, QualityName(quality))];
        t.controls += audit.controls;
        t.reached += audit.controls - static_cast<int>(audit.failures.size());
        for (const Failure& f : audit.failures) fault(fmt::format("{}: {} [{}]: {}\n", at, f.control, f.kind, f.reason));
        if (overHome)
          for (const std::string& through : TouchesThrough(shown.root.get(), home))
            fault(fmt::format("{}: the home screen takes the touch: {}\n", at, through));
      }
    }
    if (ReportOnly()) std::printf("%s", listing.c_str());
    else if (failed) ADD_FAILURE() << "controls a finger cannot reach:\n" << listing;
  }

  bool failed = false;
};

TEST_P(TouchAudit, AFingerReachesEveryControl) { AuditAtBothQualities(GetParam(), GetParam().name, "views", false); }

std::string NameOf(const ::testing::TestParamInfo<AuditedView>& info) {
  return info.param.name + (info.param.secondScene ? "InASecondScene" : "");
}

INSTANTIATE_TEST_SUITE_P(Views, TouchAudit, ::testing::ValuesIn(AuditedViews()), NameOf);

// The home scene's screens opened over the home screen, as a player opens them from it.
class PopupOverHome : public TouchAudit {};

std::vector<AuditedView> Popups() {
  std::vector<AuditedView> out;
  for (const AuditedView& view : AuditedViews())
    if (view.scene == SceneKind::MainStage && view.layer != Layer::Own && view.name != "MainView" &&
        view.name != "MainVitalityView")
      out.push_back(view);
  return out;
}

TEST_P(PopupOverHome, NothingOfTheHomeScreenTakesATouchThroughIt) {
  AuditAtBothQualities(GetParam(), GetParam().name + " over MainView", "popups over the home screen", true);
}

INSTANTIATE_TEST_SUITE_P(Views, PopupOverHome, ::testing::ValuesIn(Popups()), NameOf);

}  // namespace
}  // namespace varel::testing
