// The model stage: set-up at two UI sizes, loading and its progress, showing one role, placing, lending.
#include "game/models/live2_d_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/messenger.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/post_processing.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "frame/view/view_mgr.h"
#include "game/models/models_joins.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

// Runs Live2DCapture on a rig assembled in code and checks which holders, models and cameras are
// on, where they stand and which render texture is in use. SetUp builds the anchors of three roles
// and fills in the stage's references before any test calls Init. LoadAll then steps frames until
// loading reports 100, so tests that show, place or lend models call it first. Tests of the
// cameras and portraits alone get by with a bare Init.
class Live2DCaptureTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/models/tests/fixtures/Resources");
    ResourceManager::Create(true);
    // The stage's start facts and joins go back as they were when the test ends.
    joins.Keep(ModelsJoins::Get());
    // Role 3 is listed and gets anchors like the others, but the fixtures hold no model for it. It
    // stands for a known role that cannot be loaded.
    ModelsJoins::Get().haveRoles = {1, 2, 3};
    ModelsJoins::Get().bgForMain = {0, 0, 139.4f};
    root = engine::GameObject::Create("Live2DCapture");
    for (int role : {1, 2, 3}) {
      for (const char* kind : {"AnchorRole", "AnchorCutInRole"}) {
        auto* anchor = Child(root, kind + std::to_string(role));
        // Each role's anchors stand at their own x (100, 200, 300), so a camera's position tells
        // which role it was moved to.
        anchor->transform()->localPosition(engine::Vector3(role * 100.0f, 0, 0));
        Child(anchor, "Holder");
      }
    }
    stage = root->AddComponent<Live2DCapture>();
    stage->CameraHolder = Child(root, "CameraHolder")->transform();
    stage->Live2DCameraWithRenderTexture = Child(root, "RT")->AddComponent<engine::Camera>();
    stage->Live2DCameraWithoutRenderTexture = Child(root, "Direct")->AddComponent<engine::Camera>();
    stage->PhotographTakeCamera = Child(root, "Photo")->AddComponent<engine::Camera>();
    // Deliberately not the 298 expected of the replacing camera in the photo test, so a distance
    // merely carried over would be noticed.
    stage->PhotographTakeCamera->farClipPlane(1000);
    stage->CutInCamera = Child(root, "CutIn")->AddComponent<engine::Camera>();
    stage->BGSprite = Child(root, "BG")->AddComponent<engine::SpriteRenderer>();
    // The raw pointers are kept to compare identity: the tests ask which of the two textures is in
    // use, not what it contains.
    stage->lowResRenderTexture = low = engine::Object::New<engine::RenderTexture>(256, 256);
    stage->highResRenderTexture = high = engine::Object::New<engine::RenderTexture>(1024, 1024);
  }
  void TearDown() override {
    // The UI root is static and would outlive this fixture, so it is let go before the base class
    // tears the scene down.
    ViewMgr::uiRoot.reset();
    GameTest::TearDown();
  }
  static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    auto* made = engine::GameObject::Create(name);
    made->transform()->SetParent(parent->transform(), false);
    return made;
  }
  // Init fits the cameras and the photo texture to the size of this object, so it has to be in
  // place before Init is called.
  void UiRoot(float width, float height) {
    auto* ui = engine::GameObject::Create("UIRoot", true);
    ui->rectTransform()->sizeDelta(engine::Vector2(width, height));
    ViewMgr::uiRoot = ui->transform();
  }
  // Returns the reported values in order. The callback writes into this local vector, so loading
  // has to reach 100 before the function returns.
  std::vector<float> LoadAll() {
    std::vector<float> progress;
    stage->Init([&](float p) { progress.push_back(p); });
    // The emptiness test comes first because back() on an empty vector is undefined, and no value
    // may have been reported yet.
    driver.StepUntil([&] { return !progress.empty() && progress.back() >= 100; }, 50);
    return progress;
  }

  engine::GameObject* root = nullptr;
  Live2DCapture* stage = nullptr;
  engine::RenderTexture* low = nullptr;
  engine::RenderTexture* high = nullptr;
};

TEST_F(Live2DCaptureTest, SetUpFitsTheCamerasToTheUi) {
  // From the first case to the second the UI grows by 4/3 both ways, and the field of view with
  // it: 7.881 * 4/3 = 10.508. The photo texture follows the height to 2560 but keeps its width of
  // 1080.
  const struct {
    float width, height;
    float fov;
    int photoWidth, photoHeight;
    float bgScale;
  } cases[] = {
      {1080, 1920, 7.881f, 1080, 1920, 1},
      {1440, 2560, 10.508f, 1080, 2560, 1.052f},
  };
  for (const auto& c : cases) {
    // Clearing the flag makes Init set the stage up again for the new size. The sprite goes back
    // to scale 1 so that the expected factor is this case's own.
    stage->isInited = false;
    stage->BGSprite->transform()->localScale(engine::Vector3(1, 1, 1));
    UiRoot(c.width, c.height);
    // No frame is stepped after this, so the fit and the photo texture must be there when Init
    // returns. An empty callback is accepted.
    stage->Init({});
    EXPECT_NEAR(stage->Live2DCameraWithoutRenderTexture->fieldOfView(), c.fov, 1e-3) << c.width;
    EXPECT_NEAR(stage->PhotographTakeCamera->fieldOfView(), c.fov, 1e-3) << c.width;
    ASSERT_TRUE(stage->GetPhotoRenderTexture());
    EXPECT_EQ(stage->GetPhotoRenderTexture()->width(), c.photoWidth);
    EXPECT_EQ(stage->GetPhotoRenderTexture()->height(), c.photoHeight);
    EXPECT_EQ(stage->GetPhotoRenderTexture()->depth(), 16);
    EXPECT_EQ(stage->PhotographTakeCamera->targetTexture(), stage->GetPhotoRenderTexture());
    EXPECT_NEAR(stage->BGSprite->transform()->localScale().x, c.bgScale, 1e-3) << c.width;
  }
}

// Roles 1 and 2 have models, 3 has none; only 1 has a cut-in. Progress runs per role to 100.
TEST_F(Live2DCaptureTest, LoadsEachRoleOnceAndReportsProgressPerRole) {
  std::vector<float> progress = LoadAll();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);
  // Values may repeat but must not fall, so a progress bar fed from them never runs backwards.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]) << i;
  // Three roles share the 100 equally, so finishing one is reported as 100 / 3 = 33.33. It is
  // searched for because other values can come before it.
  EXPECT_NE(std::find_if(progress.begin(), progress.end(), [](float p) { return std::abs(p - 100.0f / 3) < 1e-3; }),
            progress.end());

  for (int role : {1, 2}) {
    Live2DCaptureHolder* record = stage->GetLive2DCaptureHolder(role);
    ASSERT_TRUE(record) << role;
    EXPECT_EQ(record->roleId, role);
    EXPECT_EQ(record->index, role);
    EXPECT_EQ(record->gameObject()->name(), "AnchorRole" + std::to_string(role));
    // Loading leaves both the holder and the model hidden; showing them is a separate step.
    EXPECT_FALSE(record->holder->activeSelf());
    ASSERT_TRUE(stage->GetRoleObject(role));
    EXPECT_EQ(stage->GetRoleObject(role)->name(), "Role" + std::to_string(role));
    EXPECT_FALSE(stage->GetRoleObject(role)->activeSelf());
    // roleModels counts from 0 in the order of the role list, so role 1 is at index 0.
    EXPECT_TRUE(stage->roleModels[role - 1]);
  }
  // A role without a model gets no record and the first role's template.
  EXPECT_FALSE(stage->GetLive2DCaptureHolder(3));
  EXPECT_FALSE(stage->GetRoleHolder(3));
  EXPECT_EQ(stage->roleModels[2].get(), stage->roleModels[0].get());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Live2dCapture初始化未找到3号角色模型"));
  ASSERT_TRUE(stage->GetCutInGameObject(1));
  EXPECT_EQ(stage->GetCutInGameObject(1)->name(), "Role1CutIn");
  EXPECT_FALSE(stage->GetCutInGameObject(1)->activeSelf());
  EXPECT_FALSE(stage->GetCutInGameObject(2));

  // Again: at once 100, nothing loaded twice.
  std::vector<float> again;
  // The callback has to run inside this call, since no frame is stepped before the result is
  // compared.
  stage->Init([&](float p) { again.push_back(p); });
  EXPECT_EQ(again, (std::vector<float>{100}));
  EXPECT_EQ(root->transform()->Find("AnchorRole1/Holder")->childCount(), 1);
}

TEST_F(Live2DCaptureTest, ARoleAlreadyOnItsHolderCountsAsLoaded) {
  Child(root->transform()->Find("AnchorRole1/Holder")->gameObject(), "Role1");
  std::vector<float> progress = LoadAll();
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(root->transform()->Find("AnchorRole1/Holder")->childCount(), 1);
  // A model found in place counts towards progress but gets no record. Code that asks for a record
  // must be ready for none, even after loading has reached 100.
  EXPECT_FALSE(stage->GetLive2DCaptureHolder(1));
  EXPECT_TRUE(stage->GetLive2DCaptureHolder(2));
}

TEST_F(Live2DCaptureTest, ShowsOneRolePlacesItAndSwitchesTheCameras) {
  LoadAll();
  engine::Camera* rt = stage->Live2DCameraWithRenderTexture.get();
  engine::Camera* direct = stage->Live2DCameraWithoutRenderTexture.get();
  stage->OpenTheOnlyLive2D(2, Live2DCapture::BGType::Main, 1);
  EXPECT_TRUE(stage->GetRoleHolder(2)->activeSelf());
  EXPECT_TRUE(stage->GetRoleObject(2)->activeSelf());
  EXPECT_FALSE(stage->GetRoleHolder(1)->activeSelf());
  // Role 2's anchor stands at x = 2 * 100, and the camera holder has moved there.
  EXPECT_EQ(stage->CameraHolder->localPosition().x, 200);
  EXPECT_TRUE(stage->BGSprite->gameObject()->activeSelf());
  EXPECT_EQ(stage->BGSprite->transform()->localPosition().z, 139.4f);

  // The first three numbers are the holder's position and the fourth is one scale for all axes, so
  // 0.5 becomes (0.5, 0.5, 0.5).
  stage->SetLive2DHolderWithRenderTexture(2, {1, 2, 3, 0.5f}, true);
  EXPECT_TRUE(rt->enabled() && rt->gameObject()->activeSelf());
  EXPECT_FALSE(direct->enabled() || direct->gameObject()->activeSelf());
  EXPECT_EQ(stage->GetRoleHolder(2)->transform()->localPosition(), engine::Vector3(1, 2, 3));
  EXPECT_EQ(stage->GetRoleHolder(2)->transform()->localScale(), engine::Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(stage->GetRenderTexture(2), high);
  // No role 8 exists here, yet the answer is the same: the current texture belongs to the stage
  // and not to a role.
  EXPECT_EQ(stage->GetRenderTexture(8), high);
  // A role without a holder: cameras switched, target kept.
  stage->SetLive2DHolderWithRenderTexture(3, {0, 0, 0, 1}, false);
  // The call above passed false where the earlier one passed true, so the high-resolution texture
  // still being here shows that the missing holder left the target alone.
  EXPECT_EQ(stage->GetRenderTexture(1), high);
  EXPECT_EQ(stage->GetRoleCamera(3), nullptr);
  EXPECT_EQ(stage->GetRoleCamera(2), rt);
  // The two cameras change places, component and object together. The texture in use stays what it
  // was, although nothing is drawn through its camera now.
  stage->SetLive2DHolderWithoutRenderTexture(2, {0, 0, 0, 1}, true);
  EXPECT_TRUE(direct->enabled() && direct->gameObject()->activeSelf());
  EXPECT_FALSE(rt->enabled() || rt->gameObject()->activeSelf());
  EXPECT_EQ(stage->GetRenderTexture(2), high);

  // No model for 7: all hidden, the rig stays.
  stage->OpenTheOnlyLive2D(7, Live2DCapture::BGType::Main, 1);
  EXPECT_FALSE(stage->GetRoleHolder(1)->activeSelf() || stage->GetRoleHolder(2)->activeSelf());
  EXPECT_EQ(stage->CameraHolder->localPosition().x, 200);
  EXPECT_TRUE(stage->BGSprite->gameObject()->activeSelf());
  // Nobody: background hidden, both model cameras off.
  stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
  EXPECT_FALSE(stage->BGSprite->gameObject()->activeSelf());
  EXPECT_FALSE(rt->enabled() || direct->enabled());
  // An unknown kind changes nothing.
  stage->SetBGSprite(static_cast<Live2DCapture::BGType>(42));
  // Still hidden from the call for nobody above, so this check relies on the order of the steps.
  EXPECT_FALSE(stage->BGSprite->gameObject()->activeSelf());
}

TEST_F(Live2DCaptureTest, LentModelsComeBackAtRestAndShownAsTheirHolder) {
  LoadAll();
  auto* elsewhere = engine::GameObject::Create("Battle");
  // Both states are tried because a returned model takes its visibility from the holder, not from
  // how the borrower left it.
  for (bool holderShown : {false, true}) {
    stage->GetRoleHolder(1)->SetActive(holderShown);
    engine::GameObject* model = stage->GetRoleObject(1);
    // Parent, name, position and scale are all changed, as a borrower might do, so that each has
    // to be restored by the return.
    model->transform()->SetParent(elsewhere->transform(), false);
    model->name("Borrowed");
    model->transform()->localPosition(engine::Vector3(5, 5, 5));
    model->transform()->localScale(engine::Vector3(2, 2, 2));
    stage->ReturnRoleObject(1);
    EXPECT_EQ(model->transform()->parent(), stage->GetRoleHolder(1)->transform());
    EXPECT_EQ(model->name(), "Role1");
    EXPECT_EQ(model->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(model->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(model->layer(), Live2DCapture::kModelLayer);
    // The layer must reach the children as well, since it is set per object and not inherited from
    // the parent.
    EXPECT_EQ(model->transform()->Find("Drawables")->gameObject()->layer(), Live2DCapture::kModelLayer);
    EXPECT_EQ(model->activeSelf(), holderShown);
  }

  engine::GameObject* cutIn = stage->GetCutInGameObject(1);
  stage->OpenTheOnlyCutIn(1);
  // The cut-in and its holder both have to be on, as a hidden parent would keep the model from
  // showing.
  EXPECT_TRUE(cutIn->activeSelf() && cutIn->transform()->parent()->gameObject()->activeSelf());
  stage->SetCutInHolderWithRenderTexture(1, {1, 1, 1, 3});
  EXPECT_TRUE(stage->CutInCamera->enabled());
  // This is the x of role 1's cut-in anchor. The line below reads the fourth number, 3, as a scale
  // on all axes.
  EXPECT_EQ(stage->CutInCamera->transform()->localPosition().x, 100);
  EXPECT_EQ(cutIn->transform()->parent()->localScale(), engine::Vector3(3, 3, 3));
  cutIn->transform()->SetParent(elsewhere->transform(), false);
  cutIn->SetActive(true);
  stage->ReturnCutInGameObject(1);
  // Two steps up, because the model hangs under "Holder" and that hangs under the anchor.
  EXPECT_EQ(cutIn->transform()->parent()->parent()->gameObject()->name(), "AnchorCutInRole1");
  EXPECT_EQ(cutIn->name(), "Role1CutIn");
  // It was switched on just before the return and still comes back hidden, unlike a role model,
  // which follows its holder.
  EXPECT_FALSE(cutIn->activeSelf());
  stage->OpenTheOnlyCutIn(0);
  EXPECT_FALSE(cutIn->transform()->parent()->gameObject()->activeSelf());
  stage->ReturnRoleObject(3);  // no holder: nothing happens
}

TEST_F(Live2DCaptureTest, ThePhotoCameraIsReplacedOnceAndPortraitsRunOncePerLogin) {
  // Init makes the photo texture that the replacing camera is expected to draw into, so it has to
  // come first.
  stage->Init({});
  engine::Camera* first = stage->PhotographTakeCamera.get();
  stage->TurnPhotoCamera(true);
  engine::Camera* fresh = stage->PhotographTakeCamera.get();
  EXPECT_NE(fresh, first);
  EXPECT_EQ(fresh->farClipPlane(), 298);
  EXPECT_EQ(fresh->targetTexture(), stage->GetPhotoRenderTexture());
  EXPECT_TRUE(fresh->enabled() && fresh->gameObject()->activeSelf());
  auto* effects = fresh->gameObject()->GetComponent<engine::PostProcessVolume>();
  ASSERT_TRUE(effects);
  EXPECT_FLOAT_EQ(effects->bloomIntensity(), 0.2f);
  EXPECT_FLOAT_EQ(effects->bloomThreshold(), 1.06f);
  EXPECT_EQ(effects->saturation(), 0);
  stage->TurnPhotoCamera(false);
  // Switching off keeps the replaced camera and only disables it along with its object.
  EXPECT_EQ(stage->PhotographTakeCamera.get(), fresh);
  EXPECT_FALSE(fresh->enabled() || fresh->gameObject()->activeSelf());

  // The count goes 1, 1, 2, 3: a repeated full update does nothing until LOG_OUT is dispatched,
  // while a call with a list of changed roles runs although a full pass is already done.
  stage->UpdateSprites(nullptr, true);
  stage->UpdateSprites(nullptr, true);
  EXPECT_EQ(stage->portraitPasses, 1);
  Messenger::DispatchEvent("LOG_OUT");
  stage->UpdateSprites(nullptr, true);
  EXPECT_EQ(stage->portraitPasses, 2);
  const std::vector<int> changed{2};
  stage->UpdateSprites(&changed, false);
  EXPECT_EQ(stage->portraitPasses, 3);
}

TEST_F(Live2DCaptureTest, AStoryActorCopyIsFreshOrNone) {
  // Covers three outcomes: role 5 has a path with a model behind it, role 6 a path with nothing
  // there, and other roles get no path. Only the first yields an object.
  varel::testing::ReplaceJoin paths(ModelsJoins::Get().storyActorModelPath, [](int roleID) {
    if (roleID == 5) return std::string("Models/story/Actor5");
    if (roleID == 6) return std::string("Models/story/Missing");
    return std::string();
  });
  engine::GameObject* copy = stage->GetRoleObjctWithRoleID(5);
  ASSERT_TRUE(copy);
  // Asking again makes another object, so a caller can change or destroy its copy without touching
  // an earlier one.
  EXPECT_NE(copy, stage->GetRoleObjctWithRoleID(5));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "5:Actor5"));
  EXPECT_EQ(stage->GetRoleObjctWithRoleID(6), nullptr);
  EXPECT_EQ(stage->GetRoleObjctWithRoleID(4), nullptr);
}

}  // namespace
}  // namespace varel::game
