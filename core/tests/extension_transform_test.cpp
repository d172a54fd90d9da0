/*
 * Runs the subtree helpers of ExtensionTransform on a small tree that SetUp builds anew for each
 * test. The helpers differ in reach, and the tests pin this down: some act on the start object
 * too, some on its descendants, and HideChild on direct children alone. Objects outside the
 * subtree serve as controls that must stay unchanged. Destruction is deferred, so that test steps
 * the frame driver before it checks that the objects are gone.
 */
#include "core/extension_transform.h"

#include <string>
#include <vector>

#include "core/core_joins.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using engine::GameObject;
using engine::Transform;

class ExtensionTransformTest : public varel::testing::GameTest {
 protected:
  // Root
  //   A
  //     A1
  //       Deep
  //     Name         (a second "Name", in an earlier child's subtree than B's)
  //   B
  //     Name
  //   C
  void SetUp() override {
    GameTest::SetUp();
    root = Make("Root", nullptr);
    a = Make("A", root);
    a1 = Make("A1", a);
    deep = Make("Deep", a1);
    aName = Make("Name", a);
    b = Make("B", root);
    bName = Make("Name", b);
    c = Make("C", root);
  }
  // A null parent leaves the object without one, which is how trees apart from Root, such as Panel
  // and Outside, are made.
  static Transform* Make(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, true);
    if (parent) go->transform()->SetParent(parent, false);
    return go->transform();
  }
  static std::vector<std::string> Names(const std::vector<Transform*>& list) {
    std::vector<std::string> out;
    for (Transform* t : list) out.push_back(t->gameObject()->name());
    return out;
  }
  // Plain pointers that own nothing. Once DestroyAllChild has run and the frame has ended, those
  // below root must not be used.
  Transform *root, *a, *a1, *deep, *aName, *b, *bName, *c;
};

TEST_F(ExtensionTransformTest, FindChildWithNameSearchesDepthFirstBelowTheRoot) {
  const std::pair<const char*, Transform*> cases[] = {
      {"Deep", deep},   // third level
      {"Name", aName},  // the earlier child's subtree wins
      {"C", c},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    // Pointers are compared, not names, because two objects are called "Name" and the right one
    // must come back.
    EXPECT_EQ(ExtensionTransform::FindChildWithName(root, name), expected);
  }
  EXPECT_EQ(ExtensionTransform::FindChildWithName(root, "Root"), nullptr) << "the root itself is not tested";
  EXPECT_EQ(ExtensionTransform::FindChildWithName(root, "deep"), nullptr) << "case-sensitive";
  EXPECT_EQ(ExtensionTransform::FindChildWithName(root, "Nowhere"), nullptr);
}

TEST_F(ExtensionTransformTest, FindAllChildListsDescendantsWithPathsAndTexts) {
  std::vector<Transform*> all;
  ExtensionTransform::FindAllChild(root, all);
  // A parent comes before its children, and a child's whole subtree before the next sibling. Root
  // itself is not listed.
  EXPECT_EQ(Names(all), (std::vector<std::string>{"A", "A1", "Deep", "Name", "B", "Name", "C"}));

  Transform* panel = Make("Panel", nullptr);
  Transform* title = Make("Title", panel);
  ExtensionTransform::PathList paths;
  // The overload with paths does list the start object. A path is the prefix followed by the names
  // from the start object down, each ending in a slash.
  ExtensionTransform::FindAllChild(panel, paths, "");
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], std::make_pair(std::string("Panel/"), panel));
  EXPECT_EQ(paths[1], std::make_pair(std::string("Panel/Title/"), title));

  // Emptied so that the count below belongs to the next call alone: A, A1, Deep and Name make
  // four, with Deep at index 2.
  paths.clear();
  ExtensionTransform::FindAllChild(a, paths, "UI/");
  EXPECT_EQ(paths.size(), 4u);
  EXPECT_EQ(paths[2].first, "UI/A/A1/Deep/");

  title->gameObject()->AddComponent<engine::Text>()->text("Hello");
  Transform* blank = Make("Blank", panel);
  blank->gameObject()->AddComponent<engine::Text>();  // empty text: left out
  panel->gameObject()->AddComponent<engine::Image>();
  ExtensionTransform::TextList texts;
  ExtensionTransform::FindAllChild(panel, texts, "Root/");
  // Title is the one entry: Panel has an image but no text, and Blank's text is empty.
  EXPECT_EQ(texts, (ExtensionTransform::TextList{{"Root/Panel/Title/", "Hello"}}));
}

TEST_F(ExtensionTransformTest, HideAndDestroyChildren) {
  ExtensionTransform::HideChild(a);
  EXPECT_FALSE(a1->gameObject()->activeSelf());
  EXPECT_FALSE(aName->gameObject()->activeSelf());
  EXPECT_TRUE(deep->gameObject()->activeSelf()) << "direct children only";
  EXPECT_TRUE(a->gameObject()->activeSelf());

  // Deep was still active after HideChild, so finding its own flag off now shows that this call
  // goes below the direct children.
  ExtensionTransform::HideAllChild(root);
  for (Transform* t : {a, a1, deep, aName, b, bName, c}) EXPECT_FALSE(t->gameObject()->activeSelf());
  EXPECT_TRUE(root->gameObject()->activeSelf()) << "the root keeps its state";

  // A Ref tests false once its object is destroyed, which a plain pointer could not show. One is
  // taken on a direct child and one on a deeper object.
  engine::Ref<GameObject> first(a->gameObject()), grand(deep->gameObject());
  ExtensionTransform::DestroyAllChild(root);
  EXPECT_TRUE(first) << "destroyed at the end of the frame";
  EXPECT_EQ(root->childCount(), 3);
  // Runs the frame to its end, where the pending destruction is carried out.
  driver.Step();
  EXPECT_FALSE(first);
  EXPECT_FALSE(grand);
  EXPECT_EQ(root->childCount(), 0);
}

TEST_F(ExtensionTransformTest, AlphaAndColourReachEveryGraphicOfTheSubtree) {
  auto* rootImage = root->gameObject()->AddComponent<engine::Image>();
  rootImage->color(engine::Color(1, 0, 0, 1));
  auto* image = deep->gameObject()->AddComponent<engine::Image>();
  image->color(engine::Color(0.2f, 0.4f, 0.6f, 1));
  auto* text = bName->gameObject()->AddComponent<engine::Text>();
  auto* outside = Make("Outside", nullptr)->gameObject()->AddComponent<engine::Image>();

  // Images take the first value as their alpha. Texts take the product of both, here 0.8 * 0.5 =
  // 0.4.
  ExtensionTransform::SetAllChildAlphaWithTextFast(root, 0.8f, 0.5f);
  EXPECT_FLOAT_EQ(rootImage->color().a, 0.8f);
  EXPECT_FLOAT_EQ(image->color().a, 0.8f);
  EXPECT_FLOAT_EQ(image->color().g, 0.4f) << "red, green and blue stay";
  EXPECT_FLOAT_EQ(text->color().a, 0.4f);
  EXPECT_FLOAT_EQ(outside->color().a, 1.0f);

  // Without a text factor, texts and images get the same alpha.
  ExtensionTransform::SetAllChildAlpha(root, 0.3f);
  EXPECT_FLOAT_EQ(text->color().a, 0.3f);
  EXPECT_FLOAT_EQ(rootImage->color().r, 1.0f);

  // The colour overload replaces all four channels, so the green of 0.4 that the alpha calls kept
  // becomes 1.
  ExtensionTransform::SetAllChildAlpha(a, engine::Color(0, 1, 0, 0.5f));
  EXPECT_EQ(image->color(), engine::Color(0, 1, 0, 0.5f));
  EXPECT_FLOAT_EQ(rootImage->color().a, 0.3f) << "outside the subtree of a";

  log.Clear();
  // The image on Deep, below a, does not count: the start object's own graphic decides whether a
  // line is logged.
  ExtensionTransform::DebugAllChildAlpha(a);  // no graphic on the root: nothing
  EXPECT_TRUE(log.Entries().empty());
  ExtensionTransform::DebugAllChildAlpha(root);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "0.3:Root"));
}

TEST_F(ExtensionTransformTest, SetLayContainChlidsSetsTheWholeSubtree) {
  ExtensionTransform::SetLayContainChlids(a, 12);
  // The start object is set along with its descendants, while its parent and siblings stay on
  // layer 0.
  for (Transform* t : {a, a1, deep, aName}) EXPECT_EQ(t->gameObject()->layer(), 12);
  for (Transform* t : {root, b, c}) EXPECT_EQ(t->gameObject()->layer(), 0);
}

TEST_F(ExtensionTransformTest, PersonModelOpacityReachesEveryObjectOfTheSubtreeThroughTheRuntime) {
  const engine::Color tint{1, 1, 1, 0.4f};
  ExtensionTransform::SetAllPersonModelOpacity(root, tint);  // no model runtime: nothing to do, no failure

  std::vector<std::string> visited;
  // The lambda holds references to visited and tint. Both are declared before the replacement and
  // so outlive it.
  varel::testing::ReplaceJoin runtime(CoreJoins::Get().personModelTint,
                                      [&](GameObject& object, const engine::Color& color) {
                                        EXPECT_EQ(color, tint);
                                        visited.push_back(object.name());
                                      });
  ExtensionTransform::SetAllPersonModelOpacity(a, tint);
  // The start object is visited first, then its descendants in tree order, with no graphic needed
  // on any of them.
  EXPECT_EQ(visited, (std::vector<std::string>{"A", "A1", "Deep", "Name"}));
  visited.clear();
  // A null start object must visit nothing, even with a runtime in place.
  ExtensionTransform::SetAllPersonModelOpacity(nullptr, tint);
  EXPECT_TRUE(visited.empty());
}

}  // namespace
}  // namespace varel::game
