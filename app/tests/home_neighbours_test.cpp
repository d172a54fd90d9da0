// The neighbours' members the home screen leans on: the SDK's customer-service page, the all-resources
// download, loads behind the popup queue's loading overlay, and the model stage showing one model.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/sdk_manager.h"
#include "core/messenger.h"
#include "core/utils/helpers.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/platform/host.h"
#include "engine/platform/prefs.h"
#include "app/tests/model_stage_support.h"
#include "game/models/live2_d_capture.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::testing {
namespace {

using game::PopupMessageManager;
using game::SDKType;

class HomeNeighboursTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The game settings and the SDK settings of the app's own resources.
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  }
};

TEST_F(HomeNeighboursTest, CustomerServiceTellsTheSdkWhoAsksOnceTheSdkMayKnowThePlayer) {
  auto host = engine::host::InstallTestHost();
  // A name is free text: quotes and line breaks must reach the SDK intact.
  const std::string name = "Li \"Ann\"\n\\";
  engine::Prefs::SetString("PlayerName", name);
  struct Case {
    const char* name;
    SDKType type;
    bool sdkLoggedIn;
    int uid;
    bool sent;
  };
  const Case cases[] = {
      {"domestic before its login", SDKType::Native, false, 52, false},
      {"domestic after its login", SDKType::Native, true, 52, true},
      {"overseas, no account id yet", SDKType::VarelOversea, false, 0, true},
      {"no SDK", SDKType::None, true, 52, false},
  };
  for (const Case& c : cases) {
    host->ClearCalls();
    PopupMessageManager::needShows.clear();
    auto sdk = game::SDKManager::Create(true);
    sdk->SDKParams.SDKType = c.type;
    sdk->DovmarLoginSuccess = c.sdkLoggedIn;
    engine::Prefs::SetInt("PlayerUID", c.uid);

    sdk->CustomerService("3", "1", "");

    auto calls = host->CallsNamed("SdkCall");
    ASSERT_EQ(calls.size(), c.sent ? 1u : 0u) << c.name;
    if (c.sent) {
      EXPECT_EQ(calls[0].args[0], "501") << c.name;
      nlohmann::json expected = {{"playerName", name},
                                 {"playerUid", c.uid ? std::to_string(c.uid) : ""},
                                 {"ServerID", "127.0.0.1"},
                                 {"PlayershowConversationFlag", "1"},
                                 {"Type", "3"},
                                 {"formID", ""}};
      EXPECT_EQ(nlohmann::json::parse(calls[0].args[1]), expected) << c.name;
    }
    const bool toldToLogIn = c.type == SDKType::Native && !c.sdkLoggedIn;
    ASSERT_EQ(PopupMessageManager::needShows.size(), toldToLogIn ? 1u : 0u) << c.name;
    if (toldToLogIn) {
      EXPECT_EQ(PopupMessageManager::needShows[0]->Text(), "请登录后再使用客服功能哦!");
    }
    game::SDKManager::Clear();
  }
}

// Nothing is missing here, so each request succeeds, but only when its turn comes.
TEST_F(HomeNeighboursTest, AllResourcesRequestsFinishOneAtATimeOnTheFramesAfter) {
  game::ResourceManager::Create(true);
  game::ResourceManager::PERSISTENT_HEADER = DataPath() + "/";
  auto downloader = game::ResourceDownloaderManager::Create(true);
  downloader->Init();
  std::vector<std::string> results;
  for (const char* who : {"first", "second"})
    downloader->DownloadAllResource(game::CallBack<bool>([&results, who](bool ok) {
      results.push_back(std::string(who) + (ok ? " ok" : " failed"));
    }));
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(engine::Prefs::HasKey(game::ResourceDownloaderManager::ALL_RES_LOADED));

  driver.Step();
  EXPECT_EQ(results, std::vector<std::string>{"first ok"});
  EXPECT_EQ(engine::Prefs::GetInt(game::ResourceDownloaderManager::ALL_RES_LOADED), 1);
  driver.Step();  // the finished head leaves the queue
  EXPECT_EQ(results.size(), 1u);
  driver.Step();
  EXPECT_EQ(results, (std::vector<std::string>{"first ok", "second ok"}));
  driver.Step();
  EXPECT_TRUE(downloader->downloadQueue.empty());
}

TEST_F(HomeNeighboursTest, LoadBehindTheWaitingAnimationFlashesThePopupQueuesOverlay) {
  game::ResourceManager::Create(true);
  std::vector<game::PanelTipInfoPtr> overlay;
  game::Messenger::AddEventListener("POPUPVEIW_SHOW", game::CallBack<game::PanelTipInfoPtr>([&](game::PanelTipInfoPtr r) {
                                      if (r->type == game::PanelType::LOADING) overlay.push_back(r);
                                    }));
  // Alone: asked for without end, then hidden, with nothing left waiting.
  EXPECT_NE(game::Utils::LoadResourceWithWaitingAnimation<engine::DataAsset>("SDKParams.asset"), nullptr);
  ASSERT_EQ(overlay.size(), 2u);
  EXPECT_TRUE(overlay[0]->Bool(0));
  EXPECT_TRUE(std::isinf(overlay[0]->Float(1)));
  EXPECT_FALSE(overlay[1]->Bool(0));
  EXPECT_EQ(PopupMessageManager::waitPriority, -1);
  EXPECT_TRUE(PopupMessageManager::loadingTypes.empty());

  // Under a stronger wait the load neither takes the overlay over nor hides it.
  PopupMessageManager::Wait(10, 1);
  EXPECT_NE(game::Utils::LoadResourceWithWaitingAnimation<engine::DataAsset>("SDKParams.asset"), nullptr);
  ASSERT_EQ(overlay.size(), 3u);
  EXPECT_TRUE(overlay[2]->Bool(0));
  EXPECT_EQ(overlay[2]->Float(1), 10);
  EXPECT_EQ(PopupMessageManager::waitPriority, 1);
  // Each kind is kept once: the load's stop took Default out, the stronger priority keeps the overlay.
  EXPECT_TRUE(PopupMessageManager::loadingTypes.empty());
}

TEST_F(HomeNeighboursTest, StageShowsOneModelAtATime) {
  using BG = game::Live2DCapture::BGType;
  game::Live2DCapture* capture = MakeModelStage();
  // Roles 1 to 3 have models, each anchor at its own place; 9 is no playable character and is never touched.
  for (int role : {1, 2, 3, 9}) {
    auto* holder = engine::GameObject::Create("Holder" + std::to_string(role));
    auto* model = engine::GameObject::Create("Role" + std::to_string(role));
    model->transform()->SetParent(holder->transform(), false);
    HangRole(capture, role, holder, model)->transform()->localPosition(engine::Vector3(role * 10.0f, 0, 0));
  }
  // In order: each case starts from what the one before left.
  struct Case {
    const char* name;
    int role;
    BG bg;
    int shownRole;  // 0: none of 1 to 3
    bool bgShown;
    int cameraRole;  // where the rig stands; 0: the model cameras are off
  };
  const Case cases[] = {
      {"the home character", 2, BG::Main, 2, true, 2},
      {"a character without a model", 7, BG::Character, 0, true, 2},
      {"an unknown background", 1, static_cast<BG>(42), 1, true, 1},
      {"nobody", 0, BG::empty, 0, false, 0},
  };
  for (const Case& c : cases) {
    capture->OpenTheOnlyLive2D(c.role, c.bg, 1);
    for (int role : {1, 2, 3}) {
      EXPECT_EQ(capture->GetRoleHolder(role)->activeSelf(), role == c.shownRole) << c.name << " " << role;
      EXPECT_EQ(capture->GetRoleObject(role)->activeSelf(), role == c.shownRole) << c.name << " " << role;
    }
    EXPECT_TRUE(capture->GetRoleHolder(9)->activeSelf()) << c.name;
    EXPECT_EQ(capture->BGSprite->gameObject()->activeSelf(), c.bgShown) << c.name;
    if (c.cameraRole == 0) {
      EXPECT_FALSE(capture->Live2DCameraWithRenderTexture->enabled()) << c.name;
      EXPECT_FALSE(capture->Live2DCameraWithoutRenderTexture->gameObject()->activeSelf()) << c.name;
    } else {
      EXPECT_EQ(capture->CameraHolder->localPosition().x, c.cameraRole * 10.0f) << c.name;
    }
  }
}

}  // namespace
}  // namespace varel::testing
