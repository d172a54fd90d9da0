// Portraits of the stage's models, the frame-stepped capture and the custom avatar's file name.
#include "game/models/model_portraits.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/tables/battle_talk_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "frame/items/equip_item.h"
#include "game/models/live2_d_capture.h"
#include "game/models/models_joins.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

// Builds a stage with anchors for three roles, waits for its start to finish and gives it a photo
// taker with a camera, a render texture and a holder. Portrait tests then ask the stage for
// sprites, while the runner test builds its own camera and holder and follows its states frame by
// frame. Dressing is replaced by a recorder, so a test can read which roles were dressed and in
// what order.
class ModelPortraitsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/models/tests/fixtures/Resources");
    ResourceManager::Create(true);
    // The stage's start facts and joins go back as they were when the test ends.
    joins.Keep(ModelsJoins::Get());
    ModelsJoins::Get().haveRoles = {1, 2, 3};
    root = engine::GameObject::Create("Live2DCapture");
    // Six anchors, AnchorRole1 to AnchorCutInRole3, each with a Holder child, are in place before
    // the stage component is added and started.
    for (int role : {1, 2, 3})
      for (const char* kind : {"AnchorRole", "AnchorCutInRole"}) Child(Child(root, kind + std::to_string(role)), "Holder");
    stage = root->AddComponent<Live2DCapture>();
    // All eight entries are alike, so it doesn't matter which one a role uses. The last component,
    // 0.5, comes back as the uniform scale of the photo holder in the portrait test.
    stage->shotTranforms = std::vector<engine::Vector4>(8, engine::Vector4{1, 2, 3, 0.5f});
    std::vector<float> progress;
    stage->Init([&](float p) { progress.push_back(p); });
    // Init finishes over several frames and reports through the callback, so SetUp steps until the
    // last report reaches 100 before a test touches the models.
    driver.StepUntil([&] { return !progress.empty() && progress.back() >= 100; }, 50);
    auto* photoObject = Child(root, "Photo");
    taker = photoObject->AddComponent<Live2DPhoto>();
    taker->photoCam = Child(photoObject, "Cam")->AddComponent<engine::Camera>();
    taker->photoCam->targetTexture(engine::Object::New<engine::RenderTexture>(64, 64));
    taker->l2dHolder = Child(photoObject, "Holder")->transform();
    stage->photoTaker = taker;
  }
  void TearDown() override {
    // The runner test subscribes under this fixture with a callback that writes to a local vector,
    // so the subscription must not outlive the test.
    Messenger::ClearListener(this);
    GameTest::TearDown();
  }
  static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    auto* made = engine::GameObject::Create(name);
    made->transform()->SetParent(parent->transform(), false);
    return made;
  }

  engine::GameObject* root = nullptr;
  Live2DCapture* stage = nullptr;
  Live2DPhoto* taker = nullptr;
  std::vector<int> dressed;
  varel::testing::ReplaceJoin<decltype(ModelsJoins::dressForPortrait)> dressing{
      ModelsJoins::Get().dressForPortrait,
      [this](engine::GameObject*, int role) { dressed.push_back(role); }};
};

TEST_F(ModelPortraitsTest, PortraitsOfTheDressedModelsReplaceTheOldOnes) {
  EXPECT_EQ(stage->GetAvatarById(1), nullptr);  // before any refresh
  // A null list stands for no selection: both roles that have a model are dressed and
  // photographed.
  stage->UpdateSprites(nullptr, true);
  EXPECT_EQ(dressed, (std::vector<int>{1, 2}));  // 3 and 7 have no model: no portrait, no error
  engine::Sprite* first = stage->GetAvatarById(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "Role1Photo");
  EXPECT_EQ(stage->GetAvatarById(3), nullptr);
  EXPECT_EQ(stage->GetAvatarById(9), nullptr);
  EXPECT_EQ(stage->GetRoleObject(1)->transform()->parent(), stage->GetRoleHolder(1)->transform());  // given back
  EXPECT_EQ(taker->l2dHolder->localScale(), (engine::Vector3{0.5f, 0.5f, 0.5f}));
  // A Ref turns false once its object is destroyed, which a plain pointer couldn't show. One frame
  // is stepped after the refresh before it is checked.
  engine::Ref<engine::Sprite> old = first;
  const std::vector<int> one{1};
  // Names role 1 alone, to show that a refresh of chosen roles replaces an existing portrait.
  stage->UpdateSprites(&one, false);
  driver.Step();
  EXPECT_FALSE(old);  // destroyed with its texture
  EXPECT_NE(stage->GetAvatarById(1), nullptr);
}

TEST_F(ModelPortraitsTest, TheRunnerCapturesEachRoleOnItsThirdFrame) {
  auto* runnerObject = Child(root, "Runner");
  auto* runner = runnerObject->AddComponent<Live2DCaptureRunner>();
  runner->holder = Child(runnerObject, "Holder")->transform();
  runner->live2dCamera = Child(runnerObject, "Cam")->AddComponent<engine::Camera>();
  runner->live2dCamera->targetTexture(engine::Object::New<engine::RenderTexture>(32, 32));
  // An empty request must leave the runner idle rather than start a capture with no role in it.
  runner->TakePhotos({});
  EXPECT_EQ(runner->state, Live2DCaptureRunner::RunnerState::Idling);
  std::vector<int> updated;
  Messenger::AddEventListener(Notif::Live2D_SPRITES_UPDATED, this, CallBack<int>([&](int id) { updated.push_back(id); }));
  runner->TakePhotos({1, 2});
  EXPECT_EQ(runner->state, Live2DCaptureRunner::RunnerState::Capturing);
  // shouldCapture marks the start of the count. The next two frames pass without a message and the
  // third brings role 1, so a capture made too early fails at the empty check.
  driver.StepUntil([&] { return runner->shouldCapture; }, 20);
  driver.Step();
  driver.Step();
  EXPECT_TRUE(updated.empty());
  driver.Step();
  EXPECT_EQ(updated, std::vector<int>{1});
  driver.StepUntil([&] { return updated.size() == 2; }, 10);
  EXPECT_EQ(runner->state, Live2DCaptureRunner::RunnerState::Finishing);
  EXPECT_NE(runner->GetAvatarById(2), nullptr);
  // The models were only borrowed for the capture, so nothing may be left under the runner's
  // holder.
  EXPECT_EQ(runner->holder->childCount(), 0);
}

TEST_F(ModelPortraitsTest, AvatarNamesSpellRolePoseAndEachSlot) {
  // The items differ only in id and last argument. The name gives the one built with 5 a final
  // digit of 1, and the one built with 1 a final digit of 0.
  EquipItem top(123456, 1, 1, 1, 0, 5), plain(2001, 1, 1, 1, 0, 1);
  const std::string name = CustomAvatarTaker::AvatarName(3, {&top, nullptr, &plain, nullptr, nullptr, nullptr}, 42);
  // Two digits of role and six of the third argument, then seven for each of six slots: the id
  // padded to six digits and one more digit. 2001 becomes 002001 and 0, and a null slot is seven
  // zeros. That makes 2 + 6 + 6 * 7 = 50 characters.
  EXPECT_EQ(name, "03000042" "1234561" "0000000" "0020010" "0000000" "0000000" "0000000");
  EXPECT_EQ(name.size(), 50u);
  // An empty list still gives all six slots, 42 zeros, so the length of the name doesn't depend on
  // what is worn.
  EXPECT_EQ(CustomAvatarTaker::AvatarName(1, {}, 0), "01000000" + std::string(42, '0'));
}

}  // namespace
}  // namespace varel::game
