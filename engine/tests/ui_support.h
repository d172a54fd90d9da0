/*
 * Builds canvases and rectangles in code for UI tests and compares results within a tolerance. A
 * test makes a canvas, hangs rectangles under its transform and adds components to them, usually
 * running a frame before it checks anything. The fixture adds no fields of its own to its base.
 * The comparing helpers use non-fatal checks, so one call can report several wrong numbers.
 */
#pragma once
// Shared set-up for the UI tests: a screen-space overlay canvas and rectangles under it.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_util.h"
#include "tests/support/engine_fixture.h"

namespace varel::testing {

class UiTest : public EngineTest {
 protected:
  // A root overlay canvas with a 1080x1920 reference scaler.
  engine::Canvas* MakeCanvas(const std::string& name = "Canvas", bool scaler = true) {
    auto* go = engine::GameObject::Create(name, true);
    auto* canvas = go->AddComponent<engine::Canvas>();
    if (scaler) go->AddComponent<engine::CanvasScaler>();
    // Comes last so that the scaler, when asked for, is already on the object at this first
    // update.
    engine::Canvas::ForceUpdateCanvases();
    return canvas;
  }

  // With a null parent the rectangle stays at the root. The size is added to the span between the
  // anchors: with equal anchors it is the size itself, with stretched ones 0 fills the parent.
  static engine::RectTransform* MakeRect(const std::string& name, engine::Transform* parent,
                                         engine::Vector2 anchorMin = {0.5f, 0.5f},
                                         engine::Vector2 anchorMax = {0.5f, 0.5f}, engine::Vector2 pivot = {0.5f, 0.5f},
                                         engine::Vector2 pos = {0, 0}, engine::Vector2 size = {100, 100}) {
    auto* go = engine::GameObject::Create(name, true);
    auto* rt = go->rectTransform();
    if (parent) rt->SetParent(parent, false);
    rt->anchorMin(anchorMin);
    rt->anchorMax(anchorMax);
    rt->pivot(pivot);
    rt->anchoredPosition(pos);
    rt->sizeDelta(size);
    return rt;
  }

  template <class T>
  static T* Add(engine::RectTransform* rt) {
    return rt->gameObject()->AddComponent<T>();
  }
};

// The tolerance is absolute and in the rectangle's own units, so large or scaled coordinates may
// need a wider one.
inline void ExpectRect(const engine::Rect& actual, const engine::Rect& expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.width, expected.width, tol);
  EXPECT_NEAR(actual.height, expected.height, tol);
}

inline void ExpectVec(engine::Vector2 actual, engine::Vector2 expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
}

inline void ExpectVec(const engine::Vector3& actual, const engine::Vector3& expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace varel::testing
