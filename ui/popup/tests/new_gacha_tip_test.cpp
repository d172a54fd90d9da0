/*
 * Checks the banner tip that announces a new gacha pool: it shows once per pool, stays until it is
 * closed or followed, and then records the pool as seen. The fixture builds a temporary asset root
 * with one banner picture, so a pool can have a picture, lack one or lack its table row. The seen
 * flags live in the native data manager, and the message queue shows whether a tip's turn has
 * ended.
 */
#include <filesystem>

#include "config/tables/gacha_tables.h"
#include "engine/ui/image.h"
#include "frame/local/native_data_manager.h"
#include "net/auth_processor.h"
#include "ui/popup/tests/popup_support.h"

namespace varel::testing {
namespace {

namespace fs = std::filesystem;

// Pools 7 and 8 have banners (8's file is missing); pool 9 has no row.
class NewGachaTipTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // The view's templates with a banner picture beside them.
    assets = fs::temp_directory_path() / ("varel_new_gacha_" + std::to_string(::getpid()));
    fs::remove_all(assets);
    fs::create_directories(assets / "Atlas/UI/Gacha/InPackagePools/Pool_70/banner");
    fs::create_directory_symlink(fs::path(VAREL_SOURCE_DIR) / "assets/Resources/Prefabs", assets / "Prefabs");
    // The picture is named after the pool's ResId, not its Id: pool 7 loads popup_70.png. Pool 8
    // would need popup_80.png, which is not copied.
    fs::copy_file(fs::path(VAREL_SOURCE_DIR) / "ui/widgets/tests/fixtures/Resources/Icons/Icon/11.png",
                  assets / "Atlas/UI/Gacha/InPackagePools/Pool_70/banner/popup_70.png");
    engine::resources::SetRoot(assets.string());
    game::GachaPoolInfoDB::Create();
    game::GachaPoolInfoDB::gi()->Init(
        nlohmann::json{{"GachaPoolInfo", {{{"Id", 7}, {"ResId", 70}}, {{"Id", 8}, {"ResId", 80}}}}});
    game::AuthProcessor::Account = "gacha-test";
    game::NativeDataManager::Create();
    game::NativeDataManager::gi()->InitializeData();
    OpenView();
  }
  void TearDown() override {
    game::GachaPoolInfoDB::gi()->Reset();
    PopupTest::TearDown();
    std::error_code ignored;
    // Removal deletes the Prefabs link itself and does not follow it into the source tree. The
    // error code overload reports a failure without throwing out of TearDown.
    fs::remove_all(assets, ignored);
  }
  bool Seen(int pool) const { return game::NativeDataManager::gi()->GetBool("GACHA_" + std::to_string(pool), false); }

  fs::path assets;
};

TEST_F(NewGachaTipTest, BannerStaysUntilClosedAndIsNotShownAgain) {
  PopupMessageManager::ShowNewGacha(7);
  driver.Step(2);
  ASSERT_TRUE(Active(view->newGaChaTrans.get()));
  ASSERT_NE(view->newGaChaBanner->sprite(), nullptr);
  EXPECT_EQ(view->poolId, 7);
  driver.StepSeconds(5);
  EXPECT_TRUE(Active(view->newGaChaTrans.get()));

  // This message waits behind the banner. A late close or jump that ended one turn too many would
  // take it out of the queue, so finding it there afterwards proves both are ignored.
  PopupMessageManager::ShowInfo("after");
  view->ClickCloseNewGaCha();
  EXPECT_FALSE(Active(view->newGaChaTrans.get()));
  EXPECT_TRUE(Seen(7));
  view->ClickCloseNewGaCha();  // a late tap ends nothing else
  view->JumpToGacha();
  EXPECT_EQ(Queued(), std::vector<std::string>{"after"});
  EXPECT_FALSE(Active(view->newGaChaTrans.get()));

  PopupMessageManager::ShowNewGacha(7);
  driver.Step(2);
  EXPECT_FALSE(Active(view->newGaChaTrans.get()));
}

TEST_F(NewGachaTipTest, JumpMarksThePoolSeenAndEndsTheTip) {
  PopupMessageManager::ShowNewGacha(7);
  driver.Step(2);
  ASSERT_TRUE(Active(view->newGaChaTrans.get()));
  view->JumpToGacha();
  EXPECT_FALSE(Active(view->newGaChaTrans.get()));
  EXPECT_TRUE(Seen(7));
}

TEST_F(NewGachaTipTest, NothingToShowEndsTheTipAtOnce) {
  // A missing picture, a pool without a row and a pool already seen show nothing and mark nothing.
  game::NativeDataManager::gi()->SetBool("GACHA_7", true);
  // Pool 7 comes last with its flag already set above, so its existing picture must still not
  // appear.
  for (int pool : {8, 9, 7}) {
    PopupMessageManager::ShowNewGacha(pool);
    driver.Step(2);
    EXPECT_FALSE(Active(view->newGaChaTrans.get())) << pool;
    EXPECT_FALSE(Seen(8)) << pool;
    EXPECT_FALSE(Seen(9)) << pool;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "popup_80.png"));
}

}  // namespace
}  // namespace varel::testing
