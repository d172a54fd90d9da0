// A screen built from a template as the client's are (a root canvas whose rectangle is left to the engine,
// a scaler for a 1080x1920 design, stretched holders, corner anchors, pivots, nested stretches, layout
// groups) lies where its numbers put it, against hand-worked rectangles, at the reference resolution, at
// the low-quality one and on a taller screen, as the resolution changes while it is shown.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/platform/device.h"
#include "engine/scene/scene.h"
#include "engine/templates/template.h"
#include "engine/tests/ui_support.h"
#include "engine/ui/canvas.h"

namespace {

using namespace engine;
using varel::testing::ExpectRect;

const char* kScreen = R"({"name": "Canvas", "rect": {}, "components": [
  {"type": "Canvas"},
  {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
                                      "matchWidthOrHeight": 0}}],
 "children": [
  {"name": "Views", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, "children": [
   {"name": "HomeView", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-40, -80]}, "children": [
    {"name": "Battle", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "pos": [-30, 50],
                                "size": [240, 160]}, "components": [{"type": "Image"}]},
    {"name": "TopBar", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, -10],
                                "size": [-100, 150]},
     "components": [{"type": "HorizontalLayoutGroup", "fields": {
       "padding": {"left": 10, "right": 10, "top": 5, "bottom": 5}, "spacing": 20, "childAlignment": "UpperLeft",
       "childControlWidth": true, "childControlHeight": true,
       "childForceExpandWidth": true, "childForceExpandHeight": true}}],
     "children": [{"name": "B0", "rect": {}, "components": [{"type": "Image"}]},
                  {"name": "B1", "rect": {}, "components": [{"type": "Image"}]},
                  {"name": "B2", "rect": {}, "components": [{"type": "Image"}]}]},
    {"name": "Pivoted", "rect": {"anchorMin": [0.25, 0.75], "anchorMax": [0.25, 0.75], "pivot": [0, 1],
                                 "pos": [10, -10], "size": [100, 50]}},
    {"name": "Strip", "rect": {"anchorMin": [0.1, 0.2], "anchorMax": [0.9, 0.3], "size": [0, 0]}, "children": [
     {"name": "Inner", "rect": {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "size": [-20, -20]}}]},
    {"name": "Column", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [200, -400]},
     "components": [{"type": "VerticalLayoutGroup", "fields": {
       "spacing": 10, "childAlignment": "UpperLeft", "childControlWidth": true, "childControlHeight": true,
       "childForceExpandWidth": true, "childForceExpandHeight": true}}],
     "children": [{"name": "C0", "rect": {}}, {"name": "C1", "rect": {}}]}]}]}]})";

class UiScreenLayout : public varel::testing::UiTest {};

TEST_F(UiScreenLayout, ATemplateScreenLiesWhereItsNumbersPutItAtEveryResolution) {
  GameObject* screen = templates::Build(nlohmann::json::parse(kScreen), "screen", scenes::GetActiveScene());
  ASSERT_NE(screen, nullptr);
  struct Resolution {
    int w, h;
    float scale;  // screen pixels per canvas unit
  };
  // Each in turn while the screen is shown, and back to the first.
  const Resolution resolutions[] = {{1080, 1920, 1.0f}, {450, 800, 450.0f / 1080.0f}, {1080, 2160, 1.0f},
                                    {1080, 1920, 1.0f}};
  for (const Resolution& res : resolutions) {
    SCOPED_TRACE(::testing::Message() << res.w << "x" << res.h);
    device::SetResolution(res.w, res.h, true);
    driver.Step();
    // The canvas in canvas units; every rectangle below is worked out in them from the template's numbers.
    const float k = res.scale, W = static_cast<float>(res.w) / k, H = static_cast<float>(res.h) / k;
    auto at = [&](const char* path) {
      GameObject* go = GameObject::Find(std::string("Canvas/") + path);
      EXPECT_NE(go, nullptr) << path;
      return go ? RectTransformUtil::GetScreenRect(go->rectTransform()) : Rect{};
    };
    auto expect = [&](const char* path, float x, float y, float w, float h) {
      SCOPED_TRACE(path);
      ExpectRect(at(path), Rect{x * k, y * k, w * k, h * k}, 2e-3f);
    };
    EXPECT_NEAR(screen->GetComponent<Canvas>()->scaleFactor(), k, 1e-5f);
    // The root canvas: the screen, whatever its template's rectangle said.
    ExpectRect(RectTransformUtil::GetScreenRect(screen->rectTransform()), Rect{0, 0, static_cast<float>(res.w),
                                                                                static_cast<float>(res.h)}, 2e-3f);
    expect("Views", 0, 0, W, H);
    expect("Views/HomeView", 20, 40, W - 40, H - 80);
    expect("Views/HomeView/Battle", W - 290, 90, 240, 160);
    expect("Views/HomeView/TopBar", 70, H - 200, W - 140, 150);
    const float bw = (W - 200) / 3;
    expect("Views/HomeView/TopBar/B0", 80, H - 195, bw, 140);
    expect("Views/HomeView/TopBar/B1", 80 + bw + 20, H - 195, bw, 140);
    expect("Views/HomeView/TopBar/B2", 80 + 2 * (bw + 20), H - 195, bw, 140);
    expect("Views/HomeView/Pivoted", 20 + (W - 40) * 0.25f + 10, 40 + (H - 80) * 0.75f - 60, 100, 50);
    const float sx = 20 + 0.1f * (W - 40), sy = 40 + 0.2f * (H - 80);
    expect("Views/HomeView/Strip", sx, sy, 0.8f * (W - 40), 0.1f * (H - 80));
    expect("Views/HomeView/Strip/Inner", sx + 10, sy + 10, 0.4f * (W - 40) - 20, 0.1f * (H - 80) - 20);
    const float ch = (H - 480 - 10) / 2;
    expect("Views/HomeView/Column", 20, 240, 200, H - 480);
    expect("Views/HomeView/Column/C0", 20, 240 + ch + 10, 200, ch);
    expect("Views/HomeView/Column/C1", 20, 240, 200, ch);
  }
}

}  // namespace
