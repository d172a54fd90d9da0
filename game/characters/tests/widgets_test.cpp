// The favour heart's fill and sprite, and the role chooser's single selection.
#include <nlohmann/json.hpp>

#include "config/role_db.h"
#include "core/messenger.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "game/characters/character_service.h"
#include "game/characters/character_widgets.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

class WidgetsTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    CharacterService::Create();
    FavorabilityExpDB::Create();
    // Both levels need 100, which means a total of 100 is already spent on level 1 when level 2
    // begins.
    FavorabilityExpDB::gi()->Init(json{{"FavorabilityExp", {{{"Id", 1}, {"Level", 1}, {"Exp", 100}},
                                                            {{"Id", 2}, {"Level", 2}, {"Exp", 100}}}}});
    auto* texture = engine::Object::New<engine::Texture2D>(8, 8);
    low = engine::Sprite::Create(texture, engine::Rect(0, 0, 8, 8));
    high = engine::Sprite::Create(texture, engine::Rect(0, 0, 8, 8));
    engine::GameObject* go = Rect("Heart", canvas);
    heart = go->AddComponent<CharacterHeart>();
    engine::GameObject* bar = Rect("Bar", go, {0, 0}, {210, 20});
    heart->TargetImage = bar->AddComponent<engine::Image>();
    heart->LowPercentSprite = low;
    heart->HighPercentSprite = high;
    heart->widthInited = true;  // the bar keeps the template's full width of 210
  }
  // totalExp counts from level 1 on, not from the start of the given level.
  void Favour(int id, int level, int totalExp) {
    auto record = std::make_shared<CharacterInfo>();
    record->Id(id);
    record->Favourite(level);
    record->FavouriteExp(totalExp);
    CharacterService::gi()->characterDatas.Set(id, record);
  }
  float Width() const { return heart->TargetImage->rectTransform()->sizeDelta().x; }

  engine::Sprite* low = nullptr;
  engine::Sprite* high = nullptr;
  CharacterHeart* heart = nullptr;
};

TEST_F(WidgetsTest, TheHeartFillsWithTheFavourInsideTheLevel) {
  Favour(2, 2, 130);  // 30 of level 2's 100
  heart->InitCharacterHeart(2, 0);
  EXPECT_FLOAT_EQ(heart->preRatio, 0.3f);
  EXPECT_EQ(heart->TargetImage->sprite(), low);
  // 0.3 of the full width of 210 is 63.
  EXPECT_FLOAT_EQ(Width(), 63);

  // A duration of 0 applies the width and the sprite at once, so no frame has to be stepped before
  // the checks.
  heart->SetPercentage(1.00005f, 0);
  EXPECT_EQ(heart->TargetImage->sprite(), high);
  heart->SetPercentage(0.5f, 0);
  heart->SetPercentage(1.2f, 0);  // above every band: the sprite stays
  EXPECT_EQ(heart->TargetImage->sprite(), low);

  // Over half a second the width moves there.
  heart->SetPercentage(1.0f, 0.5f);
  // 1.2 of 210 is 252: the ratio is not clamped, and the new tween has not moved the bar yet.
  EXPECT_FLOAT_EQ(Width(), 252);
  // Six steps of 0.1 make 0.6 seconds, past the 0.5 the tween takes.
  driver.StepDelta(0.1f, 6);
  EXPECT_FLOAT_EQ(Width(), 210);
}

TEST_F(WidgetsTest, AFavourLevelWithoutItsRowShowsAnEmptyHeart) {
  // The table ends at level 2, so level 9 has no need to divide by and the ratio falls to 0
  // despite the 500 experience.
  Favour(3, 9, 500);
  heart->InitCharacterHeart(3, 0);
  EXPECT_FLOAT_EQ(heart->preRatio, 0);
  EXPECT_FLOAT_EQ(Width(), 0);
}

TEST_F(WidgetsTest, TheChooserKeepsOneMarkAndRunsTheCallbackAfterIt) {
  std::vector<ClothingRoleSelectBtn*> buttons;
  engine::GameObject* row = Rect("Row", canvas);
  for (int role : {2, 3, 4}) {
    engine::GameObject* go = Rect("Role" + std::to_string(role), row);
    auto* button = go->AddComponent<ClothingRoleSelectBtn>();
    button->SelectedImage = Rect("Mark", go)->AddComponent<engine::Image>();
    buttons.push_back(button);
  }
  bool markMovedFirst = false;
  // The action notes whether its own button's mark is on at the moment it runs, which checks the
  // order and not just the end state.
  buttons[1]->InitWithAction(3, CallBack<>([&] { markMovedFirst = buttons[1]->SelectedImage->gameObject()->activeSelf(); }));
  buttons[0]->OnRoleSelectedBtnClickedCallBack();
  buttons[1]->OnRoleSelectedBtnClickedCallBack();
  EXPECT_TRUE(markMovedFirst);
  int shown = 0;
  for (auto* b : buttons) shown += b->SelectedImage->gameObject()->activeSelf() ? 1 : 0;
  // The third button was never clicked and its mark is counted too, so a click has to settle the
  // whole row.
  EXPECT_EQ(shown, 1);
  int told = 0;
  Messenger::AddEventListener("CLOTHINGROLESELECT", CallBack<int>([&](int id) { told = id; }));
  // The id is set by hand because this button was not given one through InitWithAction.
  buttons[2]->m_roleID = 4;
  buttons[2]->OnRoleSelectedBtnClicked();
  EXPECT_EQ(told, 4);
}

}  // namespace
}  // namespace varel::game
