// The bulletin screen through the real login on the stand-in: the server's 7-day grant arrives with the
// login, the screen opens by itself, stamps the day, shows the grant once and closes at the next tap.
#include <nlohmann/json.hpp>

#include "config/tables/reward_tables.h"
#include "config/tables/sign_in_tables.h"
#include "core/messenger.h"
#include "engine/ui/controls/toggle.h"
#include "frame/function/function_service.h"
#include "frame/items/resource.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/notices/bulletin_sign_manager.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/bulletin_sign_view.h"
#include "game/notices/tests/screen_support.h"
#include "proto/logic.pb.h"
#include "tests/standin_roads/bulletin_standin_support.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Follows one daily sign-in grant from the login to the closed page. SetUp creates the services
// and fills the reward tables before the account logs in, and a popup listener collects the ids of
// the rewards shown. The test then reads the same SignData at each stage: unshown after the login,
// marked as shown once the view opens. While the view's toggleLock is set a close has no effect,
// so the test pumps until it lifts before checking the reward and closing.
class BulletinStandInTest : public testing::NoticesStandInTest {
 protected:
  void SetUp() override {
    NoticesStandInTest::SetUp();
    NativeDataManager::Create();
    NativeDataManager::gi()->Data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    FunctionService::Create();
    FunctionService::gi()->ServerFunctionStatus[FunctionService::FunctionType::FirstSign] = true;
    BulletinSignService::Create();
    json days = json::array();
    // All seven days name reward group 1, so the collected ids cannot tell one day from another;
    // TotalDay and the first toggle do that.
    for (int i = 1; i <= 7; ++i) days.push_back({{"Id", i}, {"Reward", 1}});
    AccumulatingSignRewardDB::Create();
    AccumulatingSignRewardDB::gi()->Init(json{{"AccumulatingSignReward", days}});
    RewardGroupDB::Create();
    RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 1}, {"RewardId", "10"}}}}});
    // Ids are appended, so a second reward popup would lengthen `granted` and fail the exact
    // comparison in the test.
    Messenger::AddEventListener("POPUPVEIW_SHOW", CallBack<PanelTipInfoPtr>([this](PanelTipInfoPtr info) {
      if (info->type != PanelType::RewardPanel) return;
      if (const auto* list = info->Get<std::vector<std::shared_ptr<Resource>>>(0))
        for (const auto& r : *list) granted.push_back(r->id);
    }));
  }

  std::vector<int> granted;
};

TEST_F(BulletinStandInTest, TheSevenDayGrantOfTheLoginIsStampedShownOnceAndTheScreenCloses) {
  auto bulletin = BulletinSignService::gi();
  // Waits for the sign-in data as well as the login's end, since SignData is read straight
  // afterwards.
  ASSERT_TRUE(LogInNew("lin", [&] { return bulletin->HasDataCollected(); }));
  EXPECT_EQ(bulletin->SignData.TotalDay, 1);
  EXPECT_FALSE(bulletin->SignData.Showed);
  auto manager = BulletinSignManager::Create(true);
  ASSERT_TRUE(manager->IsNeedToShowBulletin());

  testing::MakeScreenRoot();
  manager->ShowView();
  // Held as a Ref because closing may destroy the view; the check after the close accepts a null
  // reference or an inactive object.
  engine::Ref<BulletinSignView> view = ViewMgr::GetView<BulletinSignView>("BulletinSignView");
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(view->toggles.empty());
  EXPECT_TRUE(view->toggles[0]->isOn());
  EXPECT_TRUE(bulletin->SignData.Showed) << "marked when the page opens";
  EXPECT_TRUE(view->toggleLock);
  view->TryClse();  // during the stamp: nothing
  ASSERT_TRUE(Pump([&] { return !view->toggleLock; }));
  EXPECT_EQ(granted, (std::vector<int>{10001}));
  view->TryClse();
  EXPECT_TRUE(!view || !view->gameObject()->activeInHierarchy());
  EXPECT_FALSE(manager->IsNeedToShowBulletin()) << "the grant is shown only once";
}

}  // namespace
}  // namespace varel::game
