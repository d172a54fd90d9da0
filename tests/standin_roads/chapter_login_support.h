#pragma once
// The login's services for the stage tests on the stand-in: those of every login and the chapters, with
// chapter 1's star treasure.
#include <nlohmann/json.hpp>
#include <string>

#include "config/tables/stage_tables.h"
#include "engine/assets/resources.h"
#include "game/stages/chapter_service.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/login_services_support.h"
#include "tests/support/view_holders.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::testing {

class ChapterLoginTest : public LoginServicesTest {
 protected:
  void SetUp() override {
    LoginServicesTest::SetUp();
    game::ChapterService::Create();
    game::StageRewardDB::Create();
    game::StageRewardDB::gi()->Init(nlohmann::json{
        {"StageReward", {{{"Id", 1}, {"Chapter", 1}, {"Difficulty", 1}, {"Num", 1}, {"NeedStar", 3}}}}});
  }
  // A new account `name` logged in, then the shipped assets and the screens' holders ready, as the client has
  // them once a story can play (call under ASSERT_NO_FATAL_FAILURE).
  void LogInWithAssets(const std::string& name, const std::string& player = "") {
    game::PopupMessageManager::needShows.clear();
    ASSERT_TRUE(AddAccount(name, player));
    ASSERT_TRUE(LogIn(name, [&] { return completed > 0; }));
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
    if (!game::ResourceManager::gi()) game::ResourceManager::Create(true);
    MakeViewHolders();
  }
  // The chapter record loads the stand-in was asked for: a stage map opening starts with one.
  size_t ChapterLoads() const {
    size_t n = 0;
    for (const auto& frame : standIn->logic.Received())
      n += !frame.heartbeat && frame.envelope.id == LOGIC_MSG_C2L_STORY_INIT;
    return n;
  }
};

}  // namespace varel::testing
