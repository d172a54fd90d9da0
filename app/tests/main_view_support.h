#pragma once
// The home screen from its real template, with the services its entrances and badges read.
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/home/main_view.h"
#include "config/function_open_db.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "frame/function/function_service.h"
#include "frame/tests/view_support.h"

namespace varel::testing {

class MainViewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    game::FunctionService::Create();
    // The engine log stays on for the tests, as on a device that carries the marker file.
    logFolder = std::filesystem::temp_directory_path() / ("varel_main_view_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(logFolder);
    std::ofstream(logFolder / "LogOpen.info") << "";
    game::ResourceManager::PERSISTENT_HEADER = logFolder.string() + "/";
    game::Messenger::AddEventListener(game::Notif::SHOW_MAIN_VIEW, game::CallBack<>([this] { ++shownSignals; }));
  }
  void TearDown() override {
    ViewTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(logFolder, ignored);
  }

  // Closes the functions by a level nobody has; every other function is open.
  static void CloseFunctions(std::initializer_list<int> ids) {
    nlohmann::json rows = nlohmann::json::array();
    for (int id : ids) rows.push_back({{"Id", id}, {"Level", 99}});
    if (auto old = game::FunctionOpenDB::gi()) old->Reset();
    game::FunctionOpenDB::Create();
    game::FunctionOpenDB::gi()->Init(nlohmann::json{{"FunctionOpen", rows}});
  }
  // Allowed by the server's switches too.
  static void AllowOnServer(std::initializer_list<int> ids) {
    for (int id : ids) game::FunctionService::gi()->ServerFunctionStatus[id] = true;
  }

  game::ui::MainView* ShowHome() { return game::ViewMgr::ShowView<game::ui::MainView>(); }

  static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

  int shownSignals = 0;
  std::filesystem::path logFolder;
};

}  // namespace varel::testing
