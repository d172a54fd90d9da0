#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/math.h"

namespace engine {

// Within `tol`, or within a few float steps of `want` where its size makes `tol` finer than a float can hold.
inline void ExpectNear(const Vector3& got, const Vector3& want, float tol = 1e-4f) {
  auto within = [tol](float w) { return std::max(tol, 4 * std::numeric_limits<float>::epsilon() * std::abs(w)); };
  EXPECT_NEAR(got.x, want.x, within(want.x));
  EXPECT_NEAR(got.y, want.y, within(want.y));
  EXPECT_NEAR(got.z, want.z, within(want.z));
}

}  // namespace engine
