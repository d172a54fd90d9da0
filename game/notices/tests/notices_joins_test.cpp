// What the notices answer the layers below them: the popup queue's wait for the sign-in data and the tables'
// month card, both read from the sign-in service as it stands.
#include <gtest/gtest.h>

#include "config/config_joins.h"
#include "game/notices/bulletin_sign_service.h"
#include "game/notices/notices_joins.h"
#include "tests/support/game_fixture.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

class NoticesJoinsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    WireNoticesJoins();
  }
};

TEST_F(NoticesJoinsTest, TheSignInServiceAnswersForTheMonthCardAndItsCollectedData) {
  auto& card = ConfigJoins::Get().monthCard;
  ASSERT_TRUE(card);
  ASSERT_TRUE(PopupJoins::Get().bulletinDataCollected);
  EXPECT_FALSE(card().has) << "no service";
  EXPECT_EQ(card().endDate, -1);
  EXPECT_FALSE(PopupJoins::Get().bulletinDataCollected()) << "no service";

  BulletinSignService::Create();
  auto bulletin = BulletinSignService::gi();
  EXPECT_FALSE(card().has);
  bulletin->HasMonthCard = true;
  bulletin->monthcardEndDate = 1700000000;
  EXPECT_TRUE(card().has);
  EXPECT_EQ(card().endDate, 1700000000) << "the mall's panel shows this end";
  bulletin->dataCounter = 2;
  EXPECT_FALSE(PopupJoins::Get().bulletinDataCollected()) << "a login-time reply still awaited";
  bulletin->dataCounter = 3;
  EXPECT_TRUE(PopupJoins::Get().bulletinDataCollected());
}

}  // namespace
}  // namespace varel::game
