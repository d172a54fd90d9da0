/*
 * Checks property bags, owner-bound listeners, child component lookup, pivot changes and range
 * removal through ExtendManager and ExtendMethod. The fixture creates the manager after the base
 * set-up, and the property test reaches it through the borrowed pointer ext. The event test
 * registers through ExtendMethod and clears through Messenger, so both work on the same listeners.
 * The remaining tests build small object trees or plain lists and compare results with numbers
 * worked out by hand.
 */
#include "core/extend.h"

#include <string>
#include <vector>

#include "engine/object/transform.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class ExtendTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ExtendManager::Create();
    ext = ExtendManager::gi().get();
  }
  ExtendManager* ext = nullptr;
};

struct Plain {
  int n = 0;
};

class Marker : public engine::Component {};

TEST_F(ExtendTest, PropertiesLiveInAPerObjectBagUntilCleared) {
  Plain a, b;
  auto* go = engine::GameObject::Create("View");

  EXPECT_EQ(std::any_cast<int>(ext->SetProperty(&a, "count", 3)), 3);
  // std::any_cast matches the exact type held, so the literal is wrapped in std::string to be read
  // back as one below.
  ext->SetProperty(go, "title", std::string("Home"));
  ext->SetProperty("panel", "open", true);
  ext->SetProperty(&a, "count", 4);  // replaces
  ext->SetProperty(&b, "none", std::any());  // null is a value too

  EXPECT_EQ(std::any_cast<int>(ext->GetProperty(&a, "count")), 4);
  EXPECT_EQ(std::any_cast<std::string>(ext->GetProperty(go, "title")), "Home");
  EXPECT_TRUE(std::any_cast<bool>(ext->GetProperty("panel", "open")));
  // A stored empty value and a name that was never set both read back without a value, so
  // GetProperty alone cannot tell them apart.
  EXPECT_FALSE(ext->GetProperty(&b, "none").has_value());
  EXPECT_FALSE(ext->GetProperty(&a, "never set").has_value());
  EXPECT_FALSE(ext->GetProperty(&b, "count").has_value()) << "bags are per object";
  EXPECT_EQ(ExtendManager::KeyOf(go), std::to_string(go->GetInstanceID()));

  ext->Clear(&a);
  EXPECT_FALSE(ext->GetProperty(&a, "count").has_value());
  // The cast gives the null pointer an object type. Clearing a null owner or an unknown key must
  // pass quietly.
  ext->Clear(static_cast<Plain*>(nullptr));
  ext->Clear("no such key");

  // A string is its own key; the decimal text of an object's key reaches that object's bag.
  ext->Clear("panel");
  EXPECT_FALSE(ext->GetProperty("panel", "open").has_value());
  ext->Clear(std::to_string(go->GetInstanceID()));
  EXPECT_FALSE(ext->GetProperty(go, "title").has_value());

  ext->SetProperty(&b, "x", 1);
  // The bag of b still holds "none" and "x", so the map is not empty before this call.
  ext->ClearAll();
  EXPECT_TRUE(ext->map.empty());
}

struct Handler {
  int calls = 0;
  int sum = 0;
  void OnEvent() { ++calls; }
  void OnPair(int a, int b) { sum += a + b; }
};

TEST_F(ExtendTest, EventsRegisteredForAnOwnerGoWithTheOwner) {
  auto* view = engine::GameObject::Create("View")->AddComponent<Marker>();
  Handler other;  // the method belongs to another object than the owner
  ExtendMethod::AddEventListener(view, "SHOW_VIEW", ENGINE_BIND(&other, Handler::OnEvent));
  ExtendMethod::AddEventListener(view, "PAIR", ENGINE_BIND(&other, Handler::OnPair));
  ExtendMethod::DispatchEvent(view, "SHOW_VIEW");
  ExtendMethod::DispatchEvent(view, "PAIR", 2, 3);
  EXPECT_EQ(other.calls, 1);
  EXPECT_EQ(other.sum, 5);

  // Clearing goes by the owner, view, although the bound methods belong to other. Both events go:
  // the next dispatch leaves calls at 1, and PAIR is no longer known.
  Messenger::ClearListener(view);
  ExtendMethod::DispatchEvent(view, "SHOW_VIEW");
  EXPECT_EQ(other.calls, 1);
  EXPECT_FALSE(Messenger::HasEvent("PAIR"));

  ExtendMethod::AddEventListener(view, "SHOW_VIEW", ENGINE_BIND(&other, Handler::OnEvent));
  ExtendMethod::RemoveEventListener(static_cast<Marker*>(nullptr), "SHOW_VIEW", ENGINE_BIND(&other, Handler::OnEvent));
  EXPECT_FALSE(Messenger::HasEvent("SHOW_VIEW")) << "removal finds the listener by its identity alone";
}

TEST_F(ExtendTest, ChildComponentsAreCollectedInChildOrder) {
  auto* parent = engine::GameObject::Create("List");
  std::vector<Marker*> expected;
  for (int i = 0; i < 4; ++i) {
    auto* child = engine::GameObject::Create("Cell" + std::to_string(i));
    child->transform()->SetParent(parent->transform());
    auto* tgl = engine::GameObject::Create("Tgl");
    tgl->transform()->SetParent(child->transform());
    // Cell1's Tgl gets no Marker, so three pointers are expected, from cells 0, 2 and 3.
    if (i != 1) expected.push_back(tgl->AddComponent<Marker>());
    if (i == 2) child->AddComponent<Marker>();
  }
  EXPECT_EQ(ExtendMethod::GetChildsComponent<Marker>(parent->transform(), "Tgl"), expected);

  // An empty path looks on the child itself. Cell2 carries a Marker of its own, so it is the one
  // result.
  auto direct = ExtendMethod::GetChildsComponent<Marker>(parent->transform(), "");
  ASSERT_EQ(direct.size(), 1u) << "children without the component are skipped";
  EXPECT_EQ(direct[0]->gameObject()->name(), "Cell2");

  // Asking for GameObject returns the objects found at the path, so Cell1's Tgl counts here and
  // the result has four entries instead of three.
  auto objects = ExtendMethod::GetChildsComponent<engine::GameObject>(parent->transform(), "Tgl");
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[3]->transform()->parent()->gameObject()->name(), "Cell3");

  // A path that leads nowhere throws, unlike a missing component, which is skipped.
  EXPECT_THROW(ExtendMethod::GetChildsComponent<Marker>(parent->transform(), "New"), ChildPathError);
}

TEST_F(ExtendTest, SetPivotKeepsTheRectangleInPlace) {
  auto* go = engine::GameObject::Create("Rect", true);
  auto* rect = go->rectTransform();
  rect->sizeDelta({100, 50});
  // The position moves by the pivot change times the size: (0 - 0.5) * 100 = -50 and (0 - 0.5) *
  // 50 = -25.
  ExtendMethod::SetPivot(rect, {0, 0});
  EXPECT_EQ(rect->pivot(), engine::Vector2(0, 0));
  EXPECT_FLOAT_EQ(rect->localPosition().x, -50);
  EXPECT_FLOAT_EQ(rect->localPosition().y, -25);
  EXPECT_FLOAT_EQ(rect->localPosition().z, 0);

  // A stretched child takes its size from its parent's rectangle.
  auto* child = engine::GameObject::Create("Child", true);
  child->transform()->SetParent(rect);
  auto* crect = child->rectTransform();
  crect->anchorMin({0, 0});
  crect->anchorMax({1, 1});
  crect->sizeDelta({-20, 0});  // 80 by 50
  // Starting from zero makes the position read below the shift alone: 0.5 * 80 = 40 and 0.5 * 50 =
  // 25.
  crect->localPosition({0, 0, 0});
  ExtendMethod::SetPivot(crect, {1, 1});
  EXPECT_FLOAT_EQ(crect->localPosition().x, 40);
  EXPECT_FLOAT_EQ(crect->localPosition().y, 25);

  ExtendMethod::SetPivot(nullptr, {0, 0});
}

TEST_F(ExtendTest, RemoveRangeTakesTheFirstEqualOccurrenceEachTime) {
  struct Case {
    std::vector<int> list, removes, expected;
  };
  // Each entry to remove takes out one occurrence at most. With {2, 2}, the first 2 turns {1, 2,
  // 3, 2} into {1, 3, 2} and the second leaves {1, 3}. A value that is not found, such as 4, does
  // not stop the ones after it.
  const Case cases[] = {
      {{1, 2, 3, 2}, {2}, {1, 3, 2}},
      {{1, 2, 3, 2}, {2, 2}, {1, 3}},
      {{1, 2, 3}, {4, 1}, {2, 3}},
      {{}, {1}, {}},
  };
  for (const auto& c : cases) {
    // RemoveRange edits the list in place, so it works on a copy of the const case.
    auto list = c.list;
    ExtendMethod::RemoveRange(list, c.removes);
    EXPECT_EQ(list, c.expected);
  }
}

}  // namespace
}  // namespace varel::game
