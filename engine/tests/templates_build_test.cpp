// Building object trees from templates and scene files: nesting, overrides, references, event bindings,
// strict errors, and copies of asset-side trees.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/base/json_depth.h"
#include "engine/base/log.h"
#include "engine/loop/loop.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_registry.h"
#include "engine/templates/template.h"
#include "engine/tests/templates_support.h"

// Registers small test components under short names, then builds object trees from JSON and
// inspects the live result. A typical test passes a document to templates::Build, LoadFile or
// BuildScene, follows the resolved references, clicks a button to run bindings by method name, or
// matches the TemplateError text. The Templates tests share process-wide state (resolver, default
// asset loader, assets root, active scene and the static TplView::createdCount), so their fixture
// resets it around each test. The strings given to Field and Method are the names the JSON uses,
// so renaming one breaks the documents that mention it.
ENGINE_REGISTER(tpl::TplLabel, engine::Component) {
  t.Field("text", &tpl::TplLabel::text);
  t.Field("size", &tpl::TplLabel::size);
}
// onClick is a field, so bindings can be read from JSON; Click is a registered method, so
// registry::Invoke can run it from a string.
ENGINE_REGISTER(tpl::TplButton, engine::Component) {
  t.Field("onClick", &tpl::TplButton::onClick);
  t.Field("interactable", &tpl::TplButton::interactable);
  t.Method("Click", &tpl::TplButton::Click);
}
ENGINE_REGISTER(tpl::TplItem, engine::Component) {
  t.Field("label", &tpl::TplItem::label);
  t.Method("Pressed", &tpl::TplItem::Pressed);
}
// The methods differ in parameter on purpose: none for Close, an integer for Select, then a
// string, a float, a bool and an object reference for Say, Scale, Flag and Pick. The binding tests
// need one of each kind.
ENGINE_REGISTER(tpl::TplView, engine::Component) {
  using V = tpl::TplView;
  t.Field("close", &V::close).Field("list", &V::list).Field("labels", &V::labels).Field("tint", &V::tint);
  t.Field("icon", &V::icon);
  t.Method("Close", &V::Close).Method("Select", &V::Select).Method("Say", &V::Say).Method("Scale", &V::Scale);
  t.Method("Flag", &V::Flag).Method("Pick", &V::Pick);
}
// Registered under engine::Object, not engine::Component, so the name is known but can't stand in
// "components". The strict-loading table relies on this to get "is not a component type" instead
// of "unknown component type".
ENGINE_REGISTER(tpl::TplSprite, engine::Object) {}

namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using namespace engine;
using namespace tpl;

// Puts the global template settings into a known state before each test and clears the resolver
// and assets root afterwards. Tests that install a scene source must remove it themselves, since
// TearDown doesn't do so explicitly.
class Templates : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reader's own defaults, whatever another module installed earlier in this process.
    templates::SetResolver(nullptr);
    // The "no asset loader" case in the strict-loading table holds only while no default loader is
    // installed.
    templates::SetDefaultAssetLoader(nullptr);
    templates::SetAssetsRoot(std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures");
    // The counter is static and tests compare it with exact values such as 0 or 1, so a count
    // carried over from an earlier test would fail them.
    TplView::createdCount = 0;
  }
  void TearDown() override {
    templates::SetResolver(nullptr);
    templates::SetAssetsRoot("");
    // Several tests expect the active scene to start with no roots, so objects from one test must
    // not reach the next.
    ResetEngine();
  }

  static std::string Fixture(const std::string& resource) {
    return std::string(VAREL_SOURCE_DIR) + "/engine/tests/fixtures/Resources/" + resource;
  }

  // Nested templates from memory.
  void UseDocs(std::map<std::string, std::string> docs) {
    // The map is captured by value because the resolver outlives this call. An unknown path gives
    // a null json, which the builder reports as "template not found"; a known one is parsed anew
    // on each request.
    templates::SetResolver([docs](const std::string& path) -> json {
      auto it = docs.find(path);
      return it == docs.end() ? json(nullptr) : json::parse(it->second);
    });
  }

  // Looks up a descendant by slash-separated path and gives null when there is none, so assert on
  // the result before dereferencing it where the path might be wrong.
  static GameObject* Child(GameObject* root, const char* path) {
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
};

TEST_F(Templates, BuildsTheFixtureWithNestedTemplatesOverridesReferencesAndEvents) {
  Scene* scene = scenes::GetActiveScene();
  // Passing a scene puts the root in it and awakens the components, hence createdCount 1 below.
  // Passing nullptr instead builds an asset-side tree whose hooks don't run.
  GameObject* root = templates::LoadFile(Fixture("Prefabs/UI/MVCUI/MainView.prefab"), scene);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->scene(), scene);
  EXPECT_EQ(root->name(), "MainView");
  // Layer 5 acts as a default here: dumping this same root writes no "layer" key. The World child
  // has layer 0, so the value isn't inherited from the parent.
  EXPECT_EQ(root->layer(), 5);
  ASSERT_NE(root->rectTransform(), nullptr);
  EXPECT_EQ(root->rectTransform()->anchorMax(), Vector2(1, 1));
  EXPECT_EQ(root->rectTransform()->pivot(), Vector2(0.5f, 0.5f));  // default kept
  EXPECT_EQ(TplView::createdCount, 1);                              // awakened in the scene

  GameObject* close = Child(root, "Canvas/Close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->tag(), "CloseButton");
  EXPECT_EQ(close->rectTransform()->anchoredPosition(), Vector2(-40, -40));
  GameObject* world = Child(root, "World");
  // An object gets a RectTransform from its "rect"; World has a plain Transform, so
  // rectTransform() is null.
  EXPECT_EQ(world->rectTransform(), nullptr);
  EXPECT_EQ(world->layer(), 0);
  EXPECT_EQ(world->transform()->localPosition(), Vector3(1, 2, 3));
  // Rotations are written as Euler angles in degrees, here [0, 90, 0], and turned into a
  // quaternion on load.
  EXPECT_EQ(world->transform()->localRotation(), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(world->transform()->localScale(), Vector3(2, 2, 2));

  // Nested: renamed, overridden, placed.
  GameObject* item0 = Child(root, "Canvas/List/Item0");
  GameObject* item1 = Child(root, "Canvas/List/Item1");
  ASSERT_TRUE(item0 && item1);
  EXPECT_EQ(Child(item0, "Label")->GetComponent<TplLabel>()->text, "First");
  EXPECT_EQ(Child(item0, "Label")->GetComponent<TplLabel>()->size, 20);
  // Item1 keeps the text "item" while Item0 shows "First": an override belongs to one nested
  // instance and must not leak into its sibling.
  EXPECT_EQ(Child(item1, "Label")->GetComponent<TplLabel>()->text, "item");
  EXPECT_TRUE(item0->GetComponent<TplButton>()->interactable);
  EXPECT_FALSE(item1->GetComponent<TplButton>()->interactable);
  EXPECT_TRUE(Child(item0, "Icon")->activeSelf());
  EXPECT_FALSE(Child(item1, "Icon")->activeSelf());
  // The including file places the nested root, yet its size stays 200 by 60. Rect values are
  // merged one by one, so a key that isn't given keeps the nested template's value.
  EXPECT_EQ(item1->rectTransform()->anchoredPosition(), Vector2(0, -70));
  EXPECT_EQ(item1->rectTransform()->sizeDelta(), Vector2(200, 60));  // the nested root's, kept

  // References resolved by path.
  auto* view = root->GetComponent<TplView>();
  EXPECT_EQ(view->close.get(), close->GetComponent<TplButton>());
  EXPECT_EQ(view->list.get(), Child(root, "Canvas/List")->transform());
  ASSERT_EQ(view->labels.size(), 2u);
  EXPECT_EQ(view->labels[1].get(), Child(item1, "Label")->GetComponent<TplLabel>());
  // The colour is #FF8000FF in hex form: FF becomes 255/255 = 1, 80 is 128 and becomes 128/255,
  // and 00 becomes 0.
  EXPECT_EQ(view->tint, Color(1, 128 / 255.0f, 0, 1));
  // Inside a nested template, "" is the nested root.
  EXPECT_EQ(item1->GetComponent<TplItem>()->label.get(), Child(item1, "Label")->GetComponent<TplLabel>());

  // Event bindings invoked by name: a component target, and a GameObject target's first receiver.
  ASSERT_TRUE(registry::Invoke(*close->GetComponent<TplButton>(), "Click"));
  // One click runs both bindings in onClick: Close raises closes to 1, and Select stores its
  // argument 2. Select names no component, so it is found through the GameObject.
  EXPECT_EQ(view->closes, 1);
  EXPECT_EQ(view->selected, 2);
  item0->GetComponent<TplButton>()->Click();
  EXPECT_EQ(item0->GetComponent<TplItem>()->presses, 1);
  // A binding inside a nested template targets its own instance, so clicking Item0 leaves Item1 at
  // zero.
  EXPECT_EQ(item1->GetComponent<TplItem>()->presses, 0);

  // A destroyed target is skipped.
  const auto& call = close->GetComponent<TplButton>()->onClick.calls[0];
  EXPECT_EQ(call.method, "Close");
  // Don't read view after this line. The click that follows only has to return: Close has lost its
  // component target, and Select no longer finds a receiver on the GameObject.
  Object::DestroyImmediate(view);
  close->GetComponent<TplButton>()->Click();
}

// The kind of a stored argument comes from the bound method's parameter and is settled while
// building, so a mismatch is a load error and not a surprise at click time.
TEST_F(Templates, EventArgumentsFollowTheMethodsParameter) {
  json doc = json::parse(R"({"name": "R", "components": [
    {"type": "TplView"},
    {"type": "TplButton", "fields": {"onClick": [
      {"ref": "", "comp": "TplView", "method": "Say", "arg": "hello"},
      {"ref": "", "method": "Scale", "arg": 1.5},
      {"ref": "", "method": "Flag", "arg": true},
      {"ref": "", "method": "Pick", "arg": {"ref": "L", "comp": "TplLabel"}}
    ]}}],
    "children": [{"name": "L", "components": [{"type": "TplLabel", "fields": {"text": "picked me"}}]}]})");
  GameObject* root = templates::Build(doc, "Args.prefab", scenes::GetActiveScene());
  root->GetComponent<TplButton>()->Click();
  auto* view = root->GetComponent<TplView>();
  EXPECT_EQ(view->said, "hello");
  // 1.5 has an exact float representation, so comparing with == is sound here.
  EXPECT_EQ(view->scale, 1.5f);
  EXPECT_TRUE(view->flagged);
  // The argument refers to the child L, which the document lists after the button that uses it.
  // References are therefore resolved once the whole tree exists.
  EXPECT_EQ(view->picked, "picked me");
  const auto& calls = root->GetComponent<TplButton>()->onClick.calls;
  EXPECT_EQ(calls[0].argKind, ArgKind::String);
  EXPECT_EQ(calls[1].argKind, ArgKind::Float);
}

// Pairs a faulty document with a fragment of the message it must produce. The match is by
// substring, so a fragment may omit the file name and place when the case is about the wording
// alone.
struct BadDoc {
  const char* doc;
  const char* error;
};

// Messages read as file, object path, then component and field, for example "Bad.prefab: A/B:
// TplLabel.size: ...", with "(root)" for the top object. An error inside a nested template names
// the nested file first and adds "(included by ...)" for the outer one.
TEST_F(Templates, StrictLoadingNamesTheFileAndThePlace) {
  UseDocs({
      {"Nested/Item", R"({"name": "Item", "components": [{"type": "TplLabel"}], "children": [{"name": "Sub"}]})"},
      {"Nested/Broken", R"({"name": "Broken", "children": [{"name": "In", "components": [{"type": "TplLabel", "fields": {"size": "big"}}]}]})"},
      {"Nested/Loop", R"({"name": "Loop", "children": [{"template": "Nested/Loop"}]})"},
  });
  // Some rows guard a subtle edge. In labels [null, {"ref": "X"}] the null is accepted, so the
  // error names index 1. Layer 4294967301 is 4294967296 + 5, which would pass as 5 if cut to 32
  // bits before the range check. Nested/Loop includes itself and must be stopped as a cycle, not
  // followed forever.
  const BadDoc cases[] = {
      {R"({"name": "R", "components": [{"type": "Nope"}]})", "Bad.prefab: (root): unknown component type 'Nope'"},
      {R"({"name": "R", "components": [{"type": "Twin"}]})", "component type name 'Twin' is ambiguous"},
      {R"({"name": "R", "components": [{"type": "TplSprite"}]})", "'TplSprite' is not a component type"},
      {R"({"name": "R", "components": [{"type": "RectTransform"}]})", "RectTransform comes from the object's 'rect'"},
      {R"({"name": "R", "components": [{"type": "TplLabel", "colour": 1}]})", "unknown key 'colour' in component TplLabel"},
      {R"({"name": "R", "chidren": []})", "Bad.prefab: (root): unknown key 'chidren' in an object"},
      {R"({"name": "R", "children": [{"name": "A", "components": [{"type": "TplLabel", "fields": {"colour": 1}}]}]})",
       "Bad.prefab: A: TplLabel.colour: unknown field"},
      {R"({"name": "R", "children": [{"name": "A", "children": [{"name": "B",
          "components": [{"type": "TplLabel", "fields": {"size": 1.5}}]}]}]})",
       "Bad.prefab: A/B: TplLabel.size: expected an integer, got 1.5"},
      {R"({"name": "R", "components": [{"type": "TplView"}], "children": [{"name": "Close",
          "components": [{"type": "TplButton", "fields": {"onClick": [{"ref": "", "comp": "TplView", "method": "Closee"}]}}]}]})",
       "Bad.prefab: Close: TplButton.onClick: unknown method 'Closee' on TplView"},
      {R"({"name": "R", "components": [{"type": "TplButton", "fields": {"onClick": [{"ref": "", "method": "Closee"}]}}]})",
       "TplButton.onClick: unknown method 'Closee' (no component of 'R' has it)"},
      {R"({"name": "R", "components": [{"type": "TplView"}, {"type": "TplButton", "fields": {"onClick": [{"ref": "", "method": "Select"}]}}]})",
       "method 'Select' needs an argument (int32)"},
      {R"({"name": "R", "components": [{"type": "TplView"}, {"type": "TplButton", "fields": {"onClick": [{"ref": "", "method": "Close", "arg": 1}]}}]})",
       "method 'Close' takes no argument"},
      {R"({"name": "R", "components": [{"type": "TplView"}, {"type": "TplButton", "fields": {"onClick": [{"ref": "", "method": "Select", "arg": "two"}]}}]})",
       "argument of 'Select' (int): expected an integer"},
      {R"({"name": "R", "components": [{"type": "TplView", "fields": {"close": {"ref": "Nowhere", "comp": "TplButton"}}}]})",
       "Bad.prefab: (root): TplView.close: no object at 'Nowhere'"},
      {R"({"name": "R", "components": [{"type": "TplView", "fields": {"close": {"ref": "", "comp": "TplLabel"}}}]})",
       "TplView.close: no TplLabel on '(root)'"},
      {R"({"name": "R", "components": [{"type": "TplView", "fields": {"close": {"ref": ""}}}]})",
       "TplView.close: refers to a GameObject, not a TplButton"},
      {R"({"name": "R", "components": [{"type": "TplView", "fields": {"labels": [null, {"ref": "X"}]}}]})",
       "TplView.labels[1]: no object at 'X'"},
      {R"({"name": "R", "components": [{"type": "TplView", "fields": {"icon": {"asset": "Atlas/UI/x.png", "type": "Sprite"}}}]})",
       "TplView.icon: no asset loader to load 'Atlas/UI/x.png'"},
      {R"({"name": "R", "components": [{"type": "TplView", "fields": {"tint": [1, 2]}}]})", "TplView.tint: expected a colour"},
      {R"({"name": "R", "rect": {"pivot": [0.5]}})", "Bad.prefab: (root): rect.pivot: expected [x, y]"},
      {R"({"name": "R", "rect": {"offset": [0, 0]}})", "unknown key 'offset' in 'rect'"},
      {R"({"name": "R", "layer": 40})", "layer 40 is outside 0..31"},
      {R"({"name": "R", "layer": 4294967301})", "layer 4294967301 is outside 0..31"},  // not layer 5
      {R"({"name": "R", "active": "yes"})", "'active' must be boolean"},
      {R"({"name": "R", "children": [{"template": "Nested/Missing"}]})", "Bad.prefab: Missing: template not found 'Nested/Missing'"},
      {R"({"name": "R", "children": [{"template": "Nested/Broken", "name": "B"}]})",
       "Nested/Broken.prefab: In: TplLabel.size: expected an integer, got \"big\" (included by Bad.prefab: B)"},
      {R"({"name": "R", "children": [{"template": "Nested/Item", "overrides": {"Gone": {"active": false}}}]})",
       "Bad.prefab: Item/Gone: override: no such object in the nested template"},
      {R"({"name": "R", "children": [{"template": "Nested/Item", "overrides": {"Sub": {"components": {"TplLabel": {"text": "x"}}}}}]})",
       "Bad.prefab: Item/Sub: override: no TplLabel on this object"},
      {R"({"name": "R", "children": [{"template": "Nested/Item", "overrides": {"": {"components": {"TplLabel": {"txt": "x"}}}}}]})",
       "Bad.prefab: Item: TplLabel.txt: unknown field"},
      {R"({"name": "R", "children": [{"template": "Nested/Item", "layer": 3}]})", "unknown key 'layer' in a nested template"},
      {R"({"name": "R", "children": [{"template": "Nested/Item", "rect": {}}]})", "the root of Nested/Item has no RectTransform"},
      {R"({"name": "R", "children": [{"template": "Nested/Loop"}]})", "template cycle: Nested/Loop -> Nested/Loop"},
      {R"([{"name": "R"}])", "Bad.prefab: (root): a template is one object"},
  };
  Scene* scene = scenes::GetActiveScene();
  for (const auto& c : cases) {
    // Prints the document with any failure, since the rows share the same assertions.
    SCOPED_TRACE(c.doc);
    int roots = scene->rootCount();
    try {
      // ADD_FAILURE records a failure without throwing, so a document that wrongly builds doesn't
      // stop the remaining rows.
      templates::Build(json::parse(c.doc), "Bad.prefab", scene);
      ADD_FAILURE() << "no error";
    } catch (const TemplateError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.error));
    }
    EXPECT_EQ(scene->rootCount(), roots);  // nothing left behind
  }
  // Many rows hold a valid TplView and fail only on a reference or binding. A count of zero after
  // the whole table shows that nothing is awakened until every check has passed.
  EXPECT_EQ(TplView::createdCount, 0);
}

TEST_F(Templates, AssetReferencesGoThroughTheLoaderHook) {
  std::vector<std::string> asked;
  // The hook receives the path, type and sub-name from the JSON reference. Returning null means
  // the asset doesn't exist, which the builder turns into a TemplateError naming the field.
  AssetLoaderHook loader = [&](const std::string& path, const std::string& type, const std::string& sub) -> Object* {
    asked.push_back(path + "|" + type + "|" + sub);
    if (path == "Atlas/UI/missing.png") return nullptr;
    auto* s = Object::New<TplSprite>();
    // Naming the sprite after the sub-name lets the test see that this value reached the loader
    // and that its object ended up in the field.
    s->name(sub);
    return s;
  };
  json doc = json::parse(R"({"name": "R", "components": [{"type": "TplView",
    "fields": {"icon": {"asset": "Atlas/UI/x.png", "type": "Sprite", "sub": "star"}}}]})");
  GameObject* root = templates::Build(doc, "A.prefab", nullptr, loader);
  auto* icon = dynamic_cast<TplSprite*>(root->GetComponent<TplView>()->icon.get());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->name(), "star");
  EXPECT_THAT(asked, ::testing::ElementsAre("Atlas/UI/x.png|Sprite|star"));
  // The hook never records an origin itself; the builder does so for the object it gets back.
  // Dumping relies on that record to write the asset reference again.
  const AssetOrigin* origin = FindAssetOrigin(icon);
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(origin->sub, "star");

  // The double braces make a JSON object with one key, replacing the whole reference, so "type"
  // and "sub" are gone as well.
  doc["components"][0]["fields"]["icon"] = {{"asset", "Atlas/UI/missing.png"}};
  try {
    templates::Build(doc, "A.prefab", nullptr, loader);
    ADD_FAILURE() << "no error";
  } catch (const TemplateError& e) {
    EXPECT_THAT(e.what(), HasSubstr("A.prefab: (root): TplView.icon: asset not found: 'Atlas/UI/missing.png'"));
  }
}

TEST_F(Templates, AssetSideTreesRunNoHooksAndCopiesRemapReferences) {
  json doc = json::parse(R"({"name": "Panel", "components": [
      {"type": "TplView", "fields": {"close": {"ref": "Btn", "comp": "TplButton"}, "list": {"ref": "Btn"}}}],
    "children": [{"name": "Btn", "components": [{"type": "TplButton",
      "fields": {"onClick": [{"ref": "", "comp": "TplView", "method": "Close"}]}}]}]})");
  // With a null scene the tree is only a source for copies: it is inactive in the hierarchy and
  // createdCount stays 0, though its references are already resolved.
  GameObject* source = templates::Build(doc, "Panel.prefab", nullptr);
  EXPECT_EQ(source->scene(), nullptr);
  EXPECT_FALSE(source->activeInHierarchy());
  EXPECT_EQ(TplView::createdCount, 0);

  // A reference to an object outside the template stays as it is in copies.
  GameObject* outside = GameObject::Create("Outside");
  auto* outsideLabel = outside->AddComponent<TplLabel>();
  // Set in code because a template path can't reach an object outside its own tree.
  source->GetComponent<TplView>()->labels = {Ref<TplLabel>(outsideLabel)};

  // Copying places the clone in the active scene and awakens it, so createdCount goes from 0 to 1
  // here.
  GameObject* copy = Instantiate(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Panel(Clone)");
  EXPECT_EQ(copy->scene(), scenes::GetActiveScene());
  EXPECT_EQ(TplView::createdCount, 1);
  auto* view = copy->GetComponent<TplView>();
  GameObject* btn = Child(copy, "Btn");
  // References that pointed into the source tree must point to the matching objects in the copy;
  // if they didn't, using the clone would change the source.
  EXPECT_EQ(view->close.get(), btn->GetComponent<TplButton>());
  EXPECT_EQ(view->list.get(), btn->transform());
  EXPECT_EQ(view->labels[0].get(), outsideLabel);
  // The event binding follows the copy too.
  btn->GetComponent<TplButton>()->Click();
  EXPECT_EQ(view->closes, 1);
  // The source staying at zero shows that the binding's target was remapped too, not just the
  // reference fields.
  EXPECT_EQ(source->GetComponent<TplView>()->closes, 0);
}

TEST_F(Templates, SceneFilesBuildEveryRootBeforeAwakening) {
  json doc = json::parse(R"({"name": "Home", "roots": [
    {"name": "UI", "components": [{"type": "TplView", "fields": {"close": {"ref": "Other/Btn", "comp": "TplButton"}}}]},
    {"name": "Other", "children": [{"name": "Btn", "components": [{"type": "TplButton"}]}]}]})");
  Scene* scene = scenes::GetActiveScene();
  // In a scene file a path starts with the root's name, as in "Other/Btn". The first root refers
  // to the second, which works only because all roots are built before references are resolved.
  auto roots = templates::BuildScene(doc, "Scenes/Home.scene", *scene);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->name(), "UI");
  EXPECT_EQ(roots[0]->scene(), scene);
  EXPECT_EQ(roots[0]->GetComponent<TplView>()->close.get(), Child(roots[1], "Btn")->GetComponent<TplButton>());
  EXPECT_EQ(TplView::createdCount, 1);

  try {
    templates::BuildScene(json::parse(R"({"name": "X", "roots": [{"name": "A", "components": [
      {"type": "TplView", "fields": {"close": {"ref": "", "comp": "TplButton"}}}]}]})"),
                          "Scenes/X.scene", *scene);
    ADD_FAILURE() << "no error";
  } catch (const TemplateError& e) {
    // A template reads "" as its single root, but a scene has several roots, so the empty path
    // matches nothing there.
    EXPECT_THAT(e.what(), HasSubstr("Scenes/X.scene: A: TplView.close: no object at ''"));
  }
  // Still the two roots of the first build: the failed scene took its half-built root A away
  // again.
  EXPECT_EQ(scene->rootCount(), 2);
}

TEST_F(Templates, SceneLoadsByNameReadSceneFiles) {
  // Makes scenes available by name from files under the assets root, which SetUp pointed at the
  // fixtures.
  templates::InstallSceneFiles();
  EXPECT_TRUE(scenes::SceneExists("Sample"));
  EXPECT_FALSE(scenes::SceneExists("Nope"));
  scenes::LoadScene("Sample");
  // LoadScene is followed by one step of the loop, which carries out the load before the active
  // scene is read.
  ManualDriver().Step();
  // Removes the scene source before the ASSERT lines, because a failing ASSERT returns from the
  // test at once and would skip a later cleanup.
  InstallSceneSource({});
  Scene* scene = scenes::GetActiveScene();
  ASSERT_EQ(scene->name(), "Sample");
  ASSERT_EQ(scene->rootCount(), 2);
  GameObject* home = scene->GetRootGameObjects()[1];
  EXPECT_EQ(home->name(), "Home");
  EXPECT_FALSE(Child(home, "Canvas/Close")->activeSelf());
  EXPECT_EQ(TplView::createdCount, 1);
  EXPECT_EQ(GameObject::FindWithTag("MainCamera"), scene->GetRootGameObjects()[0]);
}

// Found by the fuzzer: a number beyond a double's range escaped as the JSON library's own error.
TEST_F(Templates, NumbersBeyondADoubleAreInvalidJson) {
  // The process id keeps test processes running at the same time from sharing, or deleting, each
  // other's folder.
  std::string folder = ::testing::TempDir() + "/varel-number-templates-" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded. A double ends near 1.8e308, so 1e600 can't be represented.
  std::ofstream(folder + "/Big.prefab") << R"({"name": "R", "layer": 1e600})";
  std::ofstream(folder + "/Big.scene") << R"({"name": "Big", "roots": [{"name": "A", "layer": -1e600}]})";
  Scene* scene = scenes::GetActiveScene();
  for (const char* file : {"/Big.prefab", "/Big.scene"}) {
    SCOPED_TRACE(file);
    try {
      if (std::string(file) == "/Big.prefab")
        templates::LoadFile(folder + file, scene);
      else
        templates::LoadSceneFile(folder + file, *scene);
      ADD_FAILURE() << "no error";
    } catch (const TemplateError& e) {
      EXPECT_THAT(e.what(), HasSubstr("invalid JSON"));
      // The JSON library reports this as an out-of-range error, not a parse error, so the reader
      // has to convert both kinds into TemplateError.
      EXPECT_THAT(e.what(), HasSubstr("number overflow"));
    }
  }
  EXPECT_EQ(scene->rootCount(), 0);
  std::filesystem::remove_all(folder);
}

// A file nested far deeper than any real one is refused before it is walked (the walk is recursive).
TEST_F(Templates, DeeplyNestedFilesAreRefusedNamingTheFile) {
  std::string folder = ::testing::TempDir() + "/varel-deep-templates";
  std::filesystem::create_directories(folder + "/Scenes");
  std::filesystem::create_directories(folder + "/Resources");
  std::string deep = R"({"name": "R", "children": [)";
  // Each round opens two brackets, an object and its "children" array. With the outer pair that
  // makes 2002 levels, and the scene file adds two more, far beyond the limit of 128.
  for (int i = 0; i < 1000; ++i) deep += R"({"name": "C", "children": [)";
  for (int i = 0; i < 1000; ++i) deep += "]}";
  deep += "]}";
  std::ofstream(folder + "/Resources/Deep.prefab") << deep;
  std::ofstream(folder + "/Scenes/Deep.scene") << R"({"name": "Deep", "roots": [)" + deep + "]}";
  // Replaces the fixture root for this test, so that the scene "Deep" is found by name and errors
  // show its path relative to this folder; TearDown clears it.
  templates::SetAssetsRoot(folder);
  Scene* scene = scenes::GetActiveScene();
  try {
    templates::LoadFile(folder + "/Resources/Deep.prefab", scene);
    ADD_FAILURE() << "no error";
  } catch (const TemplateError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Deep.prefab: nested deeper than 128 levels"));
  }
  try {
    templates::LoadSceneFile(folder + "/Scenes/Deep.scene", *scene);
    ADD_FAILURE() << "no error";
  } catch (const TemplateError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Scenes/Deep.scene: nested deeper than 128 levels"));
  }
  EXPECT_EQ(scene->rootCount(), 0);

  // A scene load by name that fails is told to the failure handler, then logged by the scene module.
  std::vector<std::string> failed;
  LogCapture log;
  {
    // The handler captures failed by reference, so the block ends its installation while failed
    // still exists.
    ScopedSeam onFailure(templates::SceneFailureHandler, [&](std::string_view name, const std::string& error) {
      failed.push_back(std::string(name) + ": " + error);
    });
    templates::InstallSceneFiles();
    scenes::LoadScene("Deep");
    // A load by name doesn't throw out of the step. The failure arrives through the handler, and
    // the log gets an error as well.
    ManualDriver().Step();
  }
  InstallSceneSource({});
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_THAT(failed[0], HasSubstr("Deep: Scenes/Deep.scene: nested deeper than 128 levels"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "scene 'Deep' failed to load"));
  std::filesystem::remove_all(folder);
}

// Needs no engine state, so it runs without the fixture. In the third case the brackets open as {,
// {, [, {, giving depth 4, which the limit of 4 still allows; replacing the 2 with {} makes it 5
// and fails.
TEST(JsonDepth, CountsBracketsOutsideStringsOnly) {
  const struct {
    std::string text;
    int limit;
    bool within;
  } cases[] = {
      {"[[[]]]", 3, true},
      {"[[[[]]]]", 3, false},
      {R"({"a": {"b": [1, {"c": 2}]}})", 4, true},
      {R"({"a": {"b": [1, {"c": {}}]}})", 4, false},
      {R"(["[[[[", "{{{{"])", 1, true},
      {R"(["a\"[[[[", "\\", "]"])", 1, true},   // escaped quotes and backslashes stay inside the string
      {R"(["\\"[[])", 1, false},                  // the string ends after the escaped backslash
      {"", 1, true},
      {"]]]][", 1, true},  // not JSON: the parser reports it
  };
  for (const auto& c : cases) EXPECT_EQ(JsonWithinDepth(c.text, c.limit), c.within) << c.text;
}

}  // namespace
