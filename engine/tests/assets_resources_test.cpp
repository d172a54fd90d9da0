/*
 * Loads assets of several kinds from a fixture folder by path and checks what is returned, cached,
 * logged and destroyed. A path is matched to a file by the kind asked for, and its objects are
 * shared by later loads until they are unloaded. Missing files give null in silence, bad content
 * gives null with an error in the log, and paths that leave the root throw. Several tests hold
 * assets in Ref handles, which do not keep them alive but turn false when the object is destroyed.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/assets/assets.h"
#include "engine/assets/files.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/platform/app.h"
#include "engine/object/game_object.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/templates/template.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class AssetsResources : public varel::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Set anew before each test, so a test may point the root elsewhere without affecting the
    // next.
    resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/assets/Resources");
  }
};

TEST_F(AssetsResources, LoadsByPathWithoutExtension) {
  auto* text = resources::Load<TextAsset>("Texts/hello");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Hello, resources\n");
  EXPECT_EQ(text->name(), "hello");
  // The path is normalized before the cache is searched, so "Texts//./hello" finds the object made
  // for "Texts/hello".
  EXPECT_EQ(text, resources::Load<TextAsset>("Texts//./hello"));  // cached, one object per path

  auto* table = resources::Load<TextAsset>("Config/table");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->text(), "{\"rows\": [1, 2, 3]}\n");  // byte order mark dropped from the text...
  EXPECT_EQ(table->bytes().size(), table->text().size() + 3);  // ...not from the bytes

  auto* tex = resources::Load<Texture2D>("Images/quad");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->GetPixel32(0, 1), Color32(255, 0, 0, 255));
  // Asking for any object takes the first kind whose file is there.
  EXPECT_EQ(resources::Load<Object>("Images/quad"), tex);
  EXPECT_EQ(resources::Load<Object>("Texts/hello"), text);
}

TEST_F(AssetsResources, SpritesOfAPlainImageAndOfASidecarSheet) {
  // Without a sidecar file the image is one sprite that covers it all, named after the file and
  // with its pivot in the middle.
  auto* whole = resources::Load<Sprite>("Images/quad");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->name(), "quad");
  EXPECT_EQ(whole->rect(), Rect(0, 0, 2, 2));
  EXPECT_EQ(whole->pivot(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(whole->texture(), resources::Load<Texture2D>("Images/quad"));  // shares the cached texture

  // The sidecar file cuts the image into named sprites, returned in a fixed order that the indexes
  // below rely on.
  std::vector<Sprite*> sheet = resources::LoadAll<Sprite>("Atlas/icons");
  ASSERT_EQ(sheet.size(), 2u);
  EXPECT_EQ(sheet[0]->name(), "icon_red");
  EXPECT_EQ(sheet[0]->pivot(), Vector2(0, 0));
  EXPECT_EQ(sheet[1]->name(), "icon_blue");
  EXPECT_EQ(sheet[1]->rect(), Rect(4, 0, 4, 4));
  EXPECT_EQ(sheet[1]->pivot(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(sheet[1]->pixelsPerUnit(), 50.0f);
  // Pixel (5, 2) lies within the second sprite's rectangle, which spans x from 4 to 8 and y from 0
  // to 4.
  EXPECT_EQ(sheet[1]->texture()->GetPixel32(5, 2), Color32(0, 0, 255, 255));
  // A plain load of a sheet gives its first sprite; the others are reached by name.
  EXPECT_EQ(resources::Load<Sprite>("Atlas/icons"), sheet[0]);
  EXPECT_EQ(resources::LoadNamed<Sprite>("Atlas/icons", "icon_blue"), sheet[1]);
  EXPECT_EQ(resources::LoadNamed<Sprite>("Atlas/icons", "nope"), nullptr);

  // As template fields name them: the path may carry the extension.
  EXPECT_EQ(resources::LoadByTypeName("Atlas/icons.png", "Sprite", "icon_blue"), sheet[1]);
  // The type name may carry its namespace, and an empty sprite name means the first one.
  EXPECT_EQ(resources::LoadByTypeName("Atlas/icons", "engine::Sprite", ""), sheet[0]);
  EXPECT_EQ(resources::LoadByTypeName("Atlas/icons.png", "Texture2D"), sheet[0]->texture());
}

TEST_F(AssetsResources, MissingIsNullWithoutALogAndBadContentIsLogged) {
  // A local capture that hides the fixture's own, so the count of entries below covers this test's
  // loads only.
  LogCapture log;
  EXPECT_EQ(resources::Load<TextAsset>("Texts/none"), nullptr);
  EXPECT_EQ(resources::Load<Texture2D>("Texts/hello"), nullptr);  // there, but not of that kind
  EXPECT_EQ(resources::Load<Object>("Texts"), nullptr);           // a folder
  EXPECT_EQ(resources::Load<Object>(""), nullptr);
  EXPECT_TRUE(resources::LoadAll<Sprite>("Atlas/none").empty());
  EXPECT_EQ(log.Entries().size(), 0u);

  // The file is there but cannot be decoded, which is logged with its path, unlike a file that is
  // missing.
  EXPECT_EQ(resources::Load<Texture2D>("Images/broken"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Images/broken.png"));

  // This path would come back to a real file inside the root, but it is refused because it leaves
  // the root on the way.
  EXPECT_THROW(resources::Load<TextAsset>("../Resources/Texts/hello"), PathError);
  EXPECT_THROW(resources::Load<TextAsset>("Texts/../../x"), PathError);
  // An async load checks its path at once and throws from the call, not later through the request.
  EXPECT_THROW(resources::LoadAsync<TextAsset>("../x"), PathError);
}

TEST_F(AssetsResources, AsyncLoadCompletesOverFrames) {
  auto request = resources::LoadAsync<Texture2D>("Images/quad");
  auto missing = resources::LoadAsync<Texture2D>("Images/none");
  int completions = 0;
  request->OnCompleted([&](AsyncOperation&) { ++completions; });
  EXPECT_EQ(request->progress(), 0.0f);
  EXPECT_FALSE(request->isDone());

  // The first frame does the work but keeps the asset back: progress is at one half and asset() is
  // still null.
  driver.Step();  // loads
  EXPECT_EQ(request->progress(), 0.5f);
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->asset(), nullptr);
  EXPECT_EQ(completions, 0);

  driver.Step();  // hands over
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->progress(), 1.0f);
  EXPECT_EQ(completions, 1);
  // The request hands out the same cached object as a direct load.
  EXPECT_EQ(request->Get<Texture2D>(), resources::Load<Texture2D>("Images/quad"));
  // A load that finds nothing still completes, so waiting code goes on; it has to check the asset
  // for null.
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->asset(), nullptr);

  // A further frame must not call the completion handler again.
  driver.Step();
  EXPECT_EQ(completions, 1);
}

// A sidecar there but no file (a FIFO, a folder, a link to nothing) fails the load, said with its reason, never
// reads as no sidecar (one sprite of the whole image); a FIFO as a template fails so too, without blocking.
TEST_F(AssetsResources, ASidecarOrTemplateThatIsNoFileFailsWithItsReason) {
  namespace fs = std::filesystem;
  // Works on a copy in the data folder, so nothing is planted among the shared fixtures.
  const std::string root = app::PersistentDataPath() + "/Resources";
  fs::create_directories(root + "/Images");
  fs::copy_file(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/assets/Resources/Images/quad.png",
                root + "/Images/quad.png");
  resources::SetRoot(root);
  const std::string sidecar = root + "/Images/quad.sprites.json";
  // Each case puts something other than a regular file at the sidecar's path and names the reason
  // the log must give. The link points to a ".gone" file that is never made, so the name exists
  // although opening it finds nothing.
  const struct {
    std::function<void()> plant;
    const char* reason;
  } cases[] = {
      {[&] { ASSERT_EQ(::mkfifo(sidecar.c_str(), 0600), 0); }, "it is a FIFO, not a regular file"},
      {[&] { fs::create_directory(sidecar); }, "Is a directory"},
      {[&] { fs::create_symlink(sidecar + ".gone", sidecar); }, "No such file or directory"},
  };
  for (const auto& c : cases) {
    c.plant();
    // Clears the earlier cases' errors, so a match can only come from this load.
    log.Clear();
    EXPECT_EQ(resources::Load<Sprite>("Images/quad"), nullptr) << c.reason << ": loaded as if there were no sidecar";
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << c.reason;
    // Removes the link itself, not its target, and works for the FIFO and the folder too, so the
    // path is free for the next case.
    fs::remove_all(sidecar);
  }
  // Also shows that the failed loads were not remembered: the same path works once the sidecar is
  // gone.
  EXPECT_NE(resources::Load<Sprite>("Images/quad"), nullptr) << "without one, the whole image";

  const std::string prefab = root + "/pipe.prefab";
  ASSERT_EQ(::mkfifo(prefab.c_str(), 0600), 0);
  try {
    // Template files report failure by throwing, where resource loads return null and log.
    templates::LoadFile(prefab, nullptr);
    ADD_FAILURE() << "a FIFO template must fail";
  } catch (const TemplateError& e) {
    EXPECT_NE(std::string(e.what()).find("it is a FIFO, not a regular file"), std::string::npos) << e.what();
  }
}

TEST_F(AssetsResources, UnloadDestroysAndDropsFromTheCache) {
  Ref<TextAsset> text = resources::Load<TextAsset>("Texts/hello");
  ASSERT_TRUE(text);
  // Destroys the object at once, so the handle turns false without a frame passing.
  resources::Unload(text);
  EXPECT_FALSE(text);
  Ref<TextAsset> again = resources::Load<TextAsset>("Texts/hello");
  ASSERT_TRUE(again);
  EXPECT_NE(again.get(), text.get());

  // Unloading a texture leaves its sprites without one; the next load of the sprites makes new ones.
  Ref<Sprite> sprite = resources::Load<Sprite>("Atlas/icons");
  // The sprite object stays alive with a null texture, but the cache no longer offers it.
  resources::Unload(sprite->texture());
  EXPECT_EQ(sprite->texture(), nullptr);
  Sprite* fresh = resources::Load<Sprite>("Atlas/icons");
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, sprite.get());
  EXPECT_NE(fresh->texture(), nullptr);

  GameObject* go = GameObject::Create("scene object");
  // Only loaded assets can be unloaded this way; an object of the scene is refused and left alive.
  EXPECT_THROW(resources::Unload(go), ResourceError);
  EXPECT_TRUE(IsAlive(go));
  // Null is accepted and does nothing.
  resources::Unload(nullptr);
}

TEST_F(AssetsResources, UnloadUnusedAssetsKeepsWhatIsRetainedAndWhatThatNeeds) {
  Ref<TextAsset> text = resources::Load<TextAsset>("Texts/hello");
  Ref<Texture2D> quad = resources::Load<Texture2D>("Images/quad");
  std::vector<Sprite*> sheet = resources::LoadAll<Sprite>("Atlas/icons");
  // These handles only watch; what keeps an asset through the clean-up below is its retain count
  // or another asset's need of it.
  Ref<Sprite> red = sheet[0], blue = sheet[1];
  Ref<Texture2D> atlas = red->texture();

  resources::Retain(text);
  // Uses are counted, so two calls to Retain need two calls to Release.
  resources::Retain(text);
  resources::Retain(blue);
  EXPECT_EQ(resources::UseCount(text), 2);
  // One of the two uses remains, which is enough to keep the text below.
  resources::Release(text);
  EXPECT_EQ(resources::UseCount(text), 1);

  // Not loaded by resources: ignored.
  auto* own = Object::New<Texture2D>(1, 1);
  resources::Retain(own);
  EXPECT_EQ(resources::UseCount(own), 0);
  EXPECT_FALSE(resources::IsLoaded(own));

  // Five assets are loaded: the text, quad, two sprites and their atlas. The text and the blue
  // sprite are retained and the atlas is needed by the blue one, which leaves two to unload.
  EXPECT_EQ(resources::UnloadUnusedAssets(), 2);  // quad and the red sprite
  EXPECT_TRUE(text);
  EXPECT_TRUE(blue);
  EXPECT_TRUE(atlas);  // the retained sprite needs it
  EXPECT_FALSE(quad);
  EXPECT_FALSE(red);
  EXPECT_TRUE(IsAlive(own));

  resources::Release(text);
  // The count does not go below zero, so one release too many does not cancel a later retain.
  resources::Release(text);  // stays at 0
  resources::Release(blue);
  EXPECT_EQ(resources::UseCount(text), 0);
  // With no use left, the text, the blue sprite and then the atlas it needed all go in one call.
  EXPECT_EQ(resources::UnloadUnusedAssets(), 3);
  EXPECT_FALSE(text);
  EXPECT_FALSE(blue);
  EXPECT_FALSE(atlas);
  EXPECT_EQ(resources::UnloadUnusedAssets(), 0);
  EXPECT_NE(resources::Load<TextAsset>("Texts/hello"), nullptr);  // loads anew
}

TEST_F(AssetsResources, LaterKindsRegisterLoaders) {
  struct Clip : Object {};
  // Counted afresh by each run of the test (it may run several times in one process).
  auto loads = std::make_shared<int>(0);
  // The loader names its type, its extensions and a function that turns a file into objects. It
  // holds the counter by shared pointer, so the counter lives as long as the loader does.
  int id = resources::RegisterLoader<Clip>("FakeClip", {".txt"}, [loads](const resources::LoadedFile& file) {
    ++*loads;
    auto* clip = Object::New<Clip>();
    clip->name(file.path + " as " + file.extension);
    return resources::LoadResult{{clip}, {}};
  });
  auto* clip = resources::Load<Clip>("Texts/hello");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "Texts/hello as .txt");
  // Loading by type name reaches the same cache as the typed load, so the loader has run only
  // once.
  EXPECT_EQ(resources::LoadByTypeName("Texts/hello.txt", "FakeClip"), clip);
  EXPECT_EQ(*loads, 1);
  // The text kind is registered first, so it still answers for any object.
  EXPECT_NE(dynamic_cast<TextAsset*>(resources::Load<Object>("Texts/hello")), nullptr);
  // Removing the loader also ends the type name: the clip loaded before is no longer found through
  // it.
  resources::UnregisterLoader(id);
  EXPECT_EQ(resources::LoadByTypeName("Texts/hello", "FakeClip"), nullptr);
}


TEST_F(AssetsResources, MaterialFilesSetTheirShaderQueueAndPropertiesOrAreRefused) {
  // The fixture material sets a shader, a queue and properties of several types; the checks
  // compare each with the value in the file.
  auto* glow = resources::Load<Material>("Materials/glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->name(), "glow");
  EXPECT_EQ(glow, resources::LoadByTypeName("Materials/glow.mat", "Material")) << "one shared object per path";
  EXPECT_EQ(glow->shader(), Shader::Find("Particles/Additive"));
  EXPECT_EQ(glow->renderQueue(), 3100);
  EXPECT_FLOAT_EQ(glow->GetFloat("_Power"), 2.5f);
  // The last channel is compared as 128 / 255, since a colour byte is scaled to the range 0 to 1.
  EXPECT_EQ(glow->GetColor("_TintColor"), Color(1, 0, 0, 128 / 255.f));
  EXPECT_EQ(glow->GetColor("_Rim"), Color(0, 1, 0, 1)) << "three numbers: opaque";
  EXPECT_EQ(glow->GetVector("_Offset"), Vector4(1, 2, 3, 4));

  LogCapture log;
  // widequeue: 2^32 + 3100, which a cut to the int read as 3100.
  for (const char* bad : {"Materials/noshader", "Materials/badcolour", "Materials/unknownkey", "Materials/widequeue"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(resources::Load<Material>(bad), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(bad) + ".mat"));
  }
}

}  // namespace
}  // namespace engine
