/*
 * Runs the quality manager on made-up devices and reads back the resolution, post effect, tier and
 * stored level. A test describes the device first, then creates the manager and calls Init, which
 * takes a stored level if it is usable and otherwise chooses by platform, memory or model. The
 * stored level and the shared manager carry over from one case to the next, so loops clear the
 * manager, and delete or overwrite the level where it matters.
 */
#include "frame/quality/quality_manager.h"

#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/post_processing.h"
#include "frame/quality/graphics_settings.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/click_traill.h"

namespace varel::game {
namespace {

using Level = QualityManager::ModelLevel;

class QualityTest : public varel::testing::GameTest {
 protected:
  // Changes only the platform in the current settings but builds the facts afresh, so a fact not
  // given here has its default value. Call it before Init, which chooses from these values.
  void Device(const std::string& platform, int memory, const std::string& model = "Varel Phone") {
    engine::AppSettings settings = engine::app::Settings();
    settings.platform = platform;
    engine::app::Configure(settings);
    engine::DeviceFacts facts;
    facts.screenWidth = 1080;
    facts.screenHeight = 1920;
    facts.systemMemorySize = memory;
    facts.model = model;
    engine::device::SetFacts(facts);
  }
  // A scene camera with the post effect, and the transition camera that keeps its own.
  void Cameras() {
    auto* scene = engine::GameObject::Create("Main Camera");
    scene->AddComponent<engine::Camera>();
    sceneEffect = scene->AddComponent<engine::PostProcessVolume>();
    auto* trans = engine::GameObject::Create("SceneTransCamera");
    trans->AddComponent<engine::Camera>();
    transEffect = trans->AddComponent<engine::PostProcessVolume>();
  }
  engine::Ref<engine::PostProcessVolume> sceneEffect, transEffect;
};

TEST_F(QualityTest, AndroidDevicesChooseByMemoryAndTheChoiceIsStored) {
  struct Case {
    int memory;
    Level level;
    int width, height;
    bool post;
  };
  // 2999 and 3000 sit on either side of the lower limit. The height keeps the screen's ratio and
  // drops the fraction: 700 * 1920 / 1080 is 1244.4, so 1244.
  for (const Case& c : {Case{2999, Level::LOW, 450, 800, false}, Case{3000, Level::MIDDLE, 700, 1244, false},
                        Case{4000, Level::HIGHT, 1080, 1920, true}}) {
    SCOPED_TRACE(c.memory);
    // Without this, the level stored by the previous case would win over the memory of this one.
    engine::Prefs::DeleteAll();
    Device("Android", c.memory);
    Cameras();
    auto quality = QualityManager::Create(true);
    quality->Init();
    EXPECT_EQ(quality->curQuality, c.level);
    EXPECT_EQ(engine::Prefs::GetInt(QualityManager::SCREEN_QUALITY), static_cast<int>(c.level));
    EXPECT_EQ(engine::device::CurrentResolution().width, c.width);
    EXPECT_EQ(engine::device::CurrentResolution().height, c.height);
    EXPECT_EQ(engine::PostProcessing::enabled(), c.post);
    EXPECT_EQ(sceneEffect->enabled(), c.post);
    // The transition camera keeps its effect at the lower levels too, where the scene camera's is
    // switched off.
    EXPECT_TRUE(transEffect->enabled());
    EXPECT_EQ(GraphicsSettings::activeTier, c.post ? GraphicsTier::Tier2 : GraphicsTier::Tier1);
    EXPECT_EQ(GraphicsSettings::vSyncCount, 0);
    EXPECT_EQ(engine::app::TargetFrameRate(), 30);
    EXPECT_EQ(quality->IsLow(), c.level == Level::LOW);
    engine::Object::DestroyImmediate(quality->gameObject());
    QualityManager::Clear();
    engine::ResetEngine();
  }
  // The log is not cleared between the cases, so lines written by the first two are still found
  // here.
  EXPECT_TRUE(log.Contains("<color=#ff0000>Update Quality: MIDDLE</color>"));
  EXPECT_TRUE(log.Contains("该设备内存为2999MB"));
}

TEST_F(QualityTest, IPhoneGenerationsAndOtherPlatforms) {
  struct Case {
    const char* platform;
    const char* model;
    Level level;
    const char* line;
  };
  // The number before the comma decides: 9 is LOW, 10 is MIDDLE, 11 and 14 are HIGHT. All rows
  // have 1024 MB, far below the Android limit for LOW, so a HIGHT row shows that memory plays no
  // part here.
  for (const Case& c : {Case{"iOS", "iPhone9,3", Level::LOW, "iPhone7及以下, 关闭后处理"},
                        Case{"iOS", "iPhone10,6", Level::MIDDLE, "iPhone8，iPhone8 Plus, iPhone X, 打开后处理"},
                        Case{"iOS", "iPhone11,8", Level::HIGHT, "iPhone XS, iPhone XS Max, iPhone XR, 打开后处理"},
                        Case{"iOS", "iPhone14,2", Level::HIGHT, "iPhone XS 之后的版本"},
                        Case{"iOS", "iPad8,1", Level::HIGHT, "iPhone XS 之后的版本"},
                        Case{"WindowsPlayer", "PC", Level::HIGHT, ""}}) {
    SCOPED_TRACE(c.model);
    log.Clear();
    Device(c.platform, 1024, c.model);
    auto quality = QualityManager::Create(true);
    EXPECT_EQ(quality->GetDefaultQuality(), c.level);
    // An empty string marks a row that has no log line to check.
    if (*c.line) {
      EXPECT_TRUE(log.Contains(c.line));
    }
    QualityManager::Clear();
  }
}

TEST_F(QualityTest, AStoredChoiceWinsAndAPreviewRestoresIt) {
  Device("Android", 8192);
  // 2 is the stored form of MIDDLE. This device would get HIGHT by its memory, so MIDDLE after
  // Init can only come from the stored value.
  engine::Prefs::SetInt(QualityManager::SCREEN_QUALITY, 2);
  engine::Prefs::Save();
  engine::Prefs::Reload();
  auto quality = QualityManager::Create(true);
  quality->Init();
  EXPECT_EQ(quality->curQuality, Level::MIDDLE);
  EXPECT_EQ(quality->GetCurQuality(), Level::MIDDLE);
  EXPECT_EQ(quality->GetDefaultQuality(), Level::HIGHT);

  // Read before the preview, since SetQuality puts another level in force.
  const Level remembered = quality->GetCurQuality();
  quality->SetQuality(Level::LOW);  // the settings panel previews a sample...
  EXPECT_EQ(engine::device::CurrentResolution().width, 450);
  quality->SetQuality(remembered);  // ...and restores the level when it closes
  EXPECT_EQ(engine::Prefs::GetInt(QualityManager::SCREEN_QUALITY), 2);
  EXPECT_EQ(engine::device::CurrentResolution().width, 700);
  EXPECT_EQ(engine::device::CurrentResolution().height, 1244);

  // A value outside the levels: only the post effect goes off.
  engine::PostProcessing::enabled(true);
  engine::Prefs::SetInt(QualityManager::SCREEN_QUALITY, 7);
  // 7 matches no level, so the resolution stays at the 700 set before. The effect was switched on
  // above to make its going off visible.
  quality->Check();
  EXPECT_FALSE(engine::PostProcessing::enabled());
  EXPECT_EQ(engine::device::CurrentResolution().width, 700);
  EXPECT_TRUE(log.Contains("Update Quality: 7</color>"));
}

TEST_F(QualityTest, AChoiceStoredAsAnotherTypeReadsAsNone) {
  Device("Android", 8192);
  // The unary plus turns each lambda into a plain function pointer. Without it the two would have
  // different types and the list could not be deduced.
  for (const auto& store : {+[] { engine::Prefs::SetString(QualityManager::SCREEN_QUALITY, "2"); },
                            +[] { engine::Prefs::SetFloat(QualityManager::SCREEN_QUALITY, 2.0f); }}) {
    store();
    auto quality = QualityManager::Create(true);
    quality->Init();
    EXPECT_EQ(quality->curQuality, Level::HIGHT);
    EXPECT_EQ(engine::Prefs::GetInt(QualityManager::SCREEN_QUALITY), static_cast<int>(Level::HIGHT));
    // Init has just replaced the entry with an integer, so it is stored again to put GetCurQuality
    // and IsLow before the wrong type as well.
    store();
    EXPECT_EQ(quality->GetCurQuality(), Level::HIGHT);
    EXPECT_FALSE(quality->IsLow());
    engine::Object::DestroyImmediate(quality->gameObject());
    QualityManager::Clear();
  }
}

TEST_F(QualityTest, TheTrailRescalesOneFrameAfterTheResolutionChanges) {
  Device("Android", 3500);
  // Made before Init lowers the resolution, so it starts from the full height with a factor of 1.
  auto trail = ClickTraill::Create(true);
  auto quality = QualityManager::Create(true);
  quality->Init();
  EXPECT_FLOAT_EQ(trail->CanvasPositionFix, 1);
  driver.Step();
  // 3500 MB gives MIDDLE, whose height is 1244, so after one frame the factor is 1920 / 1244,
  // about 1.54.
  EXPECT_FLOAT_EQ(trail->CanvasPositionFix, 1920.0f / 1244.0f);
}

}  // namespace
}  // namespace varel::game
