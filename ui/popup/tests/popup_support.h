/*
 * Builds the world the popup tests share: resource root, singletons, a small text table, a bus
 * listener and the queue manager. SetUp stops short of creating a view, so a test decides with
 * OpenView whether queued tips can come up. Every record announced for display lands in raised,
 * whether it came from the queue or was shown at once.
 */
#pragma once
// The popup queue on a UI root with the real popup view template, for the popup tests.
#include <string>
#include <vector>

#include "frame/view/facade.h"
#include "frame/view/view_mgr.h"
#include "config/text_db.h"
#include "core/extend.h"
#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "tests/support/ui_root.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/popup_view.h"

#include <nlohmann/json.hpp>

namespace varel::testing {

using game::PanelTipInfoPtr;
using game::PanelType;
using game::PopupMessageManager;

class PopupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Points at the real assets, from which OpenView later loads the popup view's template.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    game::ResourceManager::Create(true);
    game::ExtendManager::Create();
    game::Facade::Create();
    game::Facade::gi()->InitController();
    game::TextDB::Create();
    // Just ids 26 and 7 exist; tests use other ids to reach the fallback for an unknown text.
    game::TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 26}, {"Text", "<p1>成为知己"}}, {{"Id", 7}, {"Text", "七"}}}}});
    game::Messenger::AddEventListener("POPUPVEIW_SHOW", game::CallBack<PanelTipInfoPtr>([this](PanelTipInfoPtr r) {
                                        raised.push_back(r);
                                      }));
    manager = engine::GameObject::Create("PopupMessageManager")->AddComponent<PopupMessageManager>();
  }

  // A UI root with its layers; the popup view under the top layer.
  void OpenView() {
    root = MakeUiRoot();
    auto layer = [&](const char* name) { return AddLayer(root, name); };
    // The layer holders are filled in before the root is activated and before ShowView needs a
    // layer for the view.
    auto* setter = root->AddComponent<game::HolderSetter>();
    setter->uiRoot = root->transform();
    setter->vMidHolder = layer("Mid");
    setter->vTopHolder = layer("Top");
    setter->infoHolder = layer("Info");
    root->SetActive(true);
    view = game::ViewMgr::ShowView<game::ui::PopupView>();
    // A view that fails to load leaves its reason in the log, so the entries are copied into the
    // test output before the assertion.
    if (!view)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    ASSERT_NE(view, nullptr);
  }

  static bool Active(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  static bool Active(engine::GameObject* go) { return go && go->activeSelf(); }
  static void Click(engine::Button* b) {
    // A fatal assertion leaves this helper alone; the calling test body carries on.
    ASSERT_NE(b, nullptr);
    b->onClick.Invoke();
  }
  // Queued texts in queue order.
  static std::vector<std::string> Queued() {
    std::vector<std::string> out;
    // Reads parameter 0 as text, so it suits queues made of text tips.
    for (const auto& r : PopupMessageManager::needShows) out.push_back(r->Text(0));
    return out;
  }

  PopupMessageManager* manager = nullptr;
  engine::GameObject* root = nullptr;
  game::ui::PopupView* view = nullptr;
  std::vector<PanelTipInfoPtr> raised;
};

}  // namespace varel::testing
