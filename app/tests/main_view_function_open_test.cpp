// The home screen's introduction of newly opened functions: which ids are taken and in what order, the
// backdrop that blocks touches for the whole run, and the chain list's drop when nothing is new.
#include <algorithm>

#include "app/home/widgets/chain_list_control.h"
#include "app/tests/main_view_support.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/guide/player_guide_manager.h"

namespace varel::testing {
namespace {

using game::ViewMgr;
using game::ui::MainView;
using FT = game::FunctionService::FunctionType;
using Ids = std::vector<int>;

// The tests set FunctionsOpenedRecently directly and read back what a showing left in it. A
// showing takes the ids it can introduce out of that list, moves them through the screen's
// animeList and plays them one at a time on FunctionOpenImage.
class MainViewFunctionOpenTest : public MainViewTest {
 protected:
  // The first showing made the screen; the second one runs the introductions with the icons set.
  MainView* ShowWithIcons(const Ids& recent) {
    // The list is filled after this showing has been closed, so the first showing cannot use up
    // the ids before the icons exist.
    MainView* home = ShowHome();
    auto* texture = engine::Object::New<engine::Texture2D>(8, 8);
    for (auto* icon : {&home->mailSP, &home->achievementSP, &home->shopSP, &home->missionSP})
      *icon = engine::Sprite::Create(texture, engine::Rect(0, 0, 8, 8));
    ViewMgr::CloseView<MainView>();
    recentList() = recent;
    return ShowHome();
  }
  static std::vector<int>& recentList() { return game::FunctionService::gi()->FunctionsOpenedRecently; }
  // Both halves count: the backdrop must catch touches and be fully opaque.
  static bool Blocking(MainView* home) {
    return home->FunctionOpenBlackBG->blocksRaycasts() && home->FunctionOpenBlackBG->alpha() == 1;
  }
};

// 1400 (mail) and 1500 (achievements) are taken, while 900 and 42 stay behind in their old order.
// An id leaves animeList when its flight starts, so right after the showing the list holds 1500
// alone.
TEST_F(MainViewFunctionOpenTest, KnownIdsAreIntroducedInOrderAndUnknownOnesStay) {
  MainView* home = ShowWithIcons({900, 1400, 42, 1500});
  EXPECT_EQ(recentList(), (Ids{900, 42}));
  // Mail is in the air, achievements wait.
  EXPECT_EQ(home->animeList, Ids{1500});
  EXPECT_TRUE(Blocking(home));
  EXPECT_TRUE(home->FunctionOpenImage->gameObject()->activeSelf());
  EXPECT_EQ(home->FunctionOpenImage->sprite(), home->mailSP.get());
  EXPECT_EQ(home->FunctionOpenImage->transform()->localScale().x, 0);

  driver.Step(17);  // 1.7 s: the mail icon has landed
  EXPECT_TRUE(home->animeList.empty());
  EXPECT_EQ(home->FunctionOpenImage->sprite(), home->achievementSP.get());
  EXPECT_TRUE(Blocking(home));

  // 3.5 s in all, enough for both flights. The image is hidden by now, but its transform keeps the
  // last values, so the landing place and the final scale, timer3, can still be read.
  driver.Step(18);
  EXPECT_FALSE(home->FunctionOpenBlackBG->blocksRaycasts());
  EXPECT_EQ(home->FunctionOpenBlackBG->alpha(), 0);
  EXPECT_FALSE(home->FunctionOpenImage->gameObject()->activeSelf());
  engine::Vector3 landed = home->FunctionOpenImage->transform()->position();
  engine::Vector3 entrance = home->achievementEntrance->transform()->position();
  EXPECT_NEAR(landed.x, entrance.x, 0.01);
  EXPECT_NEAR(landed.y, entrance.y, 0.01);
  EXPECT_NEAR(home->FunctionOpenImage->transform()->localScale().x, home->timer3, 1e-4);
}

// 500 flies the shop icon and 1700 the mission icon. Each frame of 0.1 s is sampled before the
// step, and the sprite on show tells which peak the scale belongs to.
TEST_F(MainViewFunctionOpenTest, ShopGrowsToTwoOthersToThree) {
  MainView* home = ShowWithIcons({500, 1700});
  float shopPeak = 0, missionPeak = 0;
  for (int frame = 0; frame < 40; ++frame) {
    float scale = home->FunctionOpenImage->transform()->localScale().x;
    if (home->FunctionOpenImage->sprite() == home->shopSP.get()) shopPeak = std::max(shopPeak, scale);
    if (home->FunctionOpenImage->sprite() == home->missionSP.get()) missionPeak = std::max(missionPeak, scale);
    driver.Step();
  }
  EXPECT_NEAR(shopPeak, 2, 1e-4);
  EXPECT_NEAR(missionPeak, 3, 1e-4);
}

// 900 has no introduction, so it stays listed and raises no backdrop. No step is made, so the
// chain is still at moveLength, where its drop begins.
TEST_F(MainViewFunctionOpenTest, NothingKnownNewDropsTheChainInstead) {
  MainView* home = ShowWithIcons({900});
  EXPECT_EQ(recentList(), Ids{900});
  EXPECT_TRUE(home->animeList.empty());
  EXPECT_FALSE(home->FunctionOpenBlackBG->blocksRaycasts());
  // The drop starts from the open position.
  EXPECT_EQ(home->m_chainListControl->transform()->localPosition().y, home->m_chainListControl->moveLength);
}

// While the guide runs, the ids are kept and the chain does not drop either (its y stays 0).
// Clearing the flag is not enough: the next showing takes the list.
TEST_F(MainViewFunctionOpenTest, DuringTheTutorialTheIntroductionsWaitForALaterShowing) {
  game::PlayerGuideManager::Create(true)->inGuideProgressing = true;
  MainView* home = ShowWithIcons({1400});
  EXPECT_EQ(recentList(), Ids{1400});
  EXPECT_FALSE(home->FunctionOpenBlackBG->blocksRaycasts());
  EXPECT_EQ(home->m_chainListControl->transform()->localPosition().y, 0);

  game::PlayerGuideManager::gi()->inGuideProgressing = false;
  ViewMgr::CloseView<MainView>();
  ShowHome();
  EXPECT_TRUE(recentList().empty());
  EXPECT_TRUE(Blocking(home));
}

}  // namespace
}  // namespace varel::testing
