/*
 * Lets a test set by hand what the tutorial controller reads and look at what it sends and stores.
 * SetUp replaces the shared singletons and empties the inventories before it creates the
 * controller, so that state from an earlier test does not reach it. A test loads its section rows
 * with Groups first, then stores local progress if it needs any, and only then has the guide
 * initialised, by a direct call or through Reply. Step ids are the section id times 1000 plus the
 * step's number, and both the helpers and the tests count on that.
 */
#pragma once
// The tutorial controller over a fresh engine: a network stand-in, the local store, tables by rows, an
// overlay that can be shown.
#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/tables/guide_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/object/game_object.h"
#include "frame/frame_joins.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view.h"
#include "game/guide/player_guide_manager.h"
#include "game/guide/player_guide_view.h"
#include "game/items/inventory_service.h"
#include "game/stages/chapter_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "frame/view/view_mgr.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "tests/support/sent_frames.h"
#include "tests/support/ui_root.h"

namespace varel::game {

using nlohmann::json;

inline nlohmann::json Group(int id, int steps, int type, int parm, const std::string& text = "") {
  return {{"Id", id}, {"StepCount", steps}, {"TriggerType", type}, {"TriggerParm", parm}, {"StringParm", text}};
}

class GuideTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    NativeDataManager::Create();
    // An empty object in place of the data on disk: a test starts with no stored progress unless
    // it calls StoreLocal.
    NativeDataManager::gi()->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    InventoryService::EquipItemInventory.Clear();
    InventoryService::MaterialInventory.Clear();
    InventoryService::Gold(0);
    levels = {{1, 3}, {2, 1}};
    // Added before the guide is created, so that an event raised during its creation would be
    // counted too.
    Messenger::AddEventListener("MODULE_INIT_FINISHED", CallBack<>([this] { ++finished; }));
    guide = PlayerGuideManager::Create(false);
  }
  void TearDown() override {
    // OverlayAvailable turns this static flag off; it outlives the fixture, so it is put back here
    // for the next test.
    ViewMgr::autoDestroy = true;
    GameTest::TearDown();
  }
  // Sections; unless given, every step is a hint on "UIRoot/Target".
  void Groups(json rows, std::optional<json> steps = std::nullopt) {
    // A test may call Groups several times; the old rows of both tables go first, so that none of
    // them mixes with the new ones.
    if (auto db = PlayerGuideGroupDB::gi()) db->Reset();
    if (auto db = PlayerGuideDB::gi()) db->Reset();
    PlayerGuideGroupDB::Create();
    PlayerGuideGroupDB::gi()->Init(json{{"PlayerGuideGroup", rows}});
    if (!steps) {
      steps = json::array();
      // Section 26 with StepCount 3 gets the rows 26001, 26002 and 26003.
      for (const auto& row : rows)
        for (int step = 1; step <= row["StepCount"].get<int>(); ++step)
          steps->push_back({{"Id", row["Id"].get<int>() * 1000 + step}, {"UiElement", "UIRoot/Target"}});
    }
    PlayerGuideDB::Create();
    PlayerGuideDB::gi()->Init(json{{"PlayerGuide", *steps}});
  }
  void StoreLocal(json local) { NativeDataManager::gi()->SetString(PlayerGuideManager::kProgressKey, local.dump()); }
  json StoredLocal() {
    // With nothing stored the fallback parses to an empty object, so callers can look up a section
    // without a check.
    return json::parse(NativeDataManager::gi()->GetString(PlayerGuideManager::kProgressKey, "{}"));
  }
  void Reply(std::vector<std::pair<int, int>> pairs) {
    l2c_guide_init msg;
    for (auto [section, step] : pairs) {
      auto* info = msg.add_guide();
      info->set_sectionid(section);
      info->set_stepid(step);
    }
    net->Receive(LOGIC_MSG_L2C_GUIDE_INIT, msg.SerializeAsString());
    driver.Step();
  }
  // In sending order and since the start of the test: a test that plays several sections notes the
  // size before and compares only what was added.
  std::vector<std::pair<int, int>> SentSteps() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& sent : varel::testing::HeldSends()) {
      if (sent.id != LOGIC_MSG_C2L_GUIDE_SECTION) continue;
      c2l_guide_section msg;
      msg.ParseFromString(sent.msg);
      out.emplace_back(msg.guide().sectionid(), msg.guide().stepid());
    }
    return out;
  }
  // A kept overlay under the screens' holder, so that closing hides it and the next section finds it.
  void OverlayAvailable() {
    auto* root = varel::testing::MakeUiRoot();
    ViewMgr::uiRoot = root->transform();
    ViewMgr::vMidHolder = varel::testing::AddLayer(root, "Mid");
    ViewMgr::autoDestroy = false;
    auto* target = engine::GameObject::Create("Target", true);
    target->transform()->SetParent(root->transform(), false);
    // A bare object with the view component and none of the template's parts: enough for the
    // controller's tests, while what is on screen needs the real template.
    auto* go = engine::GameObject::Create("PlayerGuideView", true);
    go->transform()->SetParent(ViewMgr::vMidHolder.get(), false);
    go->AddComponent<PlayerGuideView>();
  }

  engine::Ref<NetworkManager> net;
  engine::Ref<PlayerGuideManager> guide;
  std::map<int, int> levels;
  varel::testing::ReplaceJoin<decltype(FrameJoins::characterLevel)> levelJoin{
      FrameJoins::Get().characterLevel, [this](int id) -> std::optional<int> {
        auto it = levels.find(id);
        return it == levels.end() ? std::nullopt : std::optional<int>(it->second);
      }};
  int finished = 0;
};

}  // namespace varel::game
