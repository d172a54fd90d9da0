// Controls described by templates: a button's click bound to a method by name, and copies that keep their
// references inside the copied subtree.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/reflect/register.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "engine/tests/uicontrols_support.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"

namespace uicontrols_test {

// Both methods leave a count behind, so a test can tell which bindings ran and with what argument.
class ShopView : public engine::Component {
 public:
  int opened = 0;
  int bought = 0;
  void Open() { ++opened; }
  void Buy(int count) { bought += count; }
};

}  // namespace uicontrols_test

// The template below names this type as "ShopView", without its namespace, and its methods by
// text; both are looked up through this registration.
ENGINE_REGISTER(uicontrols_test::ShopView, engine::Component) {
  t.Method("Open", &uicontrols_test::ShopView::Open);
  t.Method("Buy", &uicontrols_test::ShopView::Buy);
}

namespace uicontrols_test {
namespace {

using namespace engine;
using nlohmann::json;

class TemplateTest : public ControlsTest {};

TEST_F(TemplateTest, ButtonClickBoundByMethodNameInATemplate) {
  // Both bindings have an empty "ref", which here leads to the template's root, where the ShopView
  // is. The first names the component as well; the second leaves it out, and "Buy" must still be
  // found. The 5 in "arg" becomes Buy's count.
  json doc = json::parse(R"({
    "name": "Shop", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
    "components": [{"type": "Canvas", "fields": {"sortingOrder": 3}}, {"type": "GraphicRaycaster"},
                   {"type": "ShopView"}],
    "children": [{
      "name": "Buy", "rect": {"size": [300, 100]},
      "components": [
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [
          {"ref": "", "comp": "ShopView", "method": "Open"},
          {"ref": "", "method": "Buy", "arg": 5}]}}]
    }]
  })");
  GameObject* shop = templates::Build(doc, "Shop.prefab", scenes::GetActiveScene());
  ASSERT_NE(shop, nullptr);
  auto* view = shop->GetComponent<ShopView>();
  auto* button = shop->transform()->Find("Buy")->gameObject()->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->onClick.GetPersistentEventCount(), 2u);
  driver.Step();

  // One tap runs both stored calls: opened goes from 0 to 1 and bought from 0 to 5.
  input.Tap("Shop/Buy");
  EXPECT_EQ(view->opened, 1);
  EXPECT_EQ(view->bought, 5);

  json dumped = templates::Dump(shop);
  // The path goes to the first child, its second component (the Button) and the second binding, so
  // the method name must survive building and dumping.
  EXPECT_EQ(dumped["children"][0]["components"][1]["fields"]["onClick"][1]["method"], "Buy");
}

TEST_F(TemplateTest, InstantiateRemapsControlReferencesIntoTheCopy) {
  GameObject* row = Rect("Row", canvas, {0, 0}, {400, 60});
  GameObject* check = Rect("Check", row, {0, 0}, {40, 40});
  auto* toggle = row->AddComponent<Toggle>();
  toggle->graphic(check->AddComponent<Image>());
  GameObject* handle = Rect("Handle", Stretch("Area", row), {0, 0}, {20, 0});
  auto* slider = row->AddComponent<Slider>();
  slider->handleRect(handle->rectTransform());
  // The maximum is raised to 4 before the value is set, so that 3 lies within the range.
  slider->maxValue(4);
  slider->wholeNumbers(true);
  slider->SetValueWithoutNotify(3);

  GameObject* copy = Instantiate(row, canvas->transform());
  auto* t2 = copy->GetComponent<Toggle>();
  auto* s2 = copy->GetComponent<Slider>();
  ASSERT_NE(t2, nullptr);
  ASSERT_NE(s2, nullptr);
  // The copy must point at its own Check and Handle. A reference still leading to the original row
  // would compare unequal here, although the two objects have the same name. The handle lies two
  // levels down, so deeper references are covered too.
  EXPECT_EQ(t2->graphic()->gameObject(), copy->transform()->Find("Check")->gameObject());
  EXPECT_EQ(s2->handleRect(), copy->transform()->Find("Area/Handle"));
  EXPECT_EQ(s2->value(), 3);
  EXPECT_EQ(s2->maxValue(), 4);
  EXPECT_TRUE(s2->wholeNumbers());
}

}  // namespace
}  // namespace uicontrols_test
