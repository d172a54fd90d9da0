/*
 * Implements vector, quaternion and 4x4 matrix arithmetic. Matrices are indexed [row][column] and
 * multiply column vectors, with translation in the last column, so in a product a * b the
 * right-hand factor acts first; quaternion products follow the same order. Public angles are in
 * degrees and are turned into radians for the trigonometry. Rotations reach matrices through
 * Rotate, which TRS builds on. Degenerate input, such as a zero-length axis or a singular matrix,
 * gets a fixed answer instead of a division by zero.
 */
#include "engine/base/math.h"

namespace engine {
namespace {

// Below this length a vector has no usable direction.
constexpr float kNormalizeMin = 1e-5f;

// Brings an angle into [0, 360): -90 becomes 270 and 725 becomes 5. fmod keeps the sign of its
// input, hence the added turn.
float WrapDegrees(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // fmod of a tiny negative value can round up to exactly 360.
  return r >= 360.0f ? 0.0f : r;
}

}  // namespace

// A vector too short to have a direction gives zero, so callers that need a unit vector must check
// for it.
Vector2 Vector2::normalized() const {
  float len = magnitude();
  return len > kNormalizeMin ? *this / len : zero();
}
float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
// t is not limited to [0, 1]: from 2 to 6, t = 1.5 gives 8.
Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
  Vector2 d = target - current;
  float len = d.magnitude();
  // Returning the target itself makes repeated steps land on it exactly, with no overshoot. The
  // zero test matters for a negative maxDistance, which steps away from the target and would
  // otherwise divide by zero when already there.
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

Vector3 Vector3::normalized() const {
  float len = magnitude();
  return len > kNormalizeMin ? *this / len : zero();
}
float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN. The result
  // is unsigned, from 0 to 180.
  float c = mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * mathf::Rad2Deg;
}
Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// Works per component, so the result may equal neither input: (1, 5, 0) and (3, 2, 0) give (1, 2,
// 0). With Max it yields the corners of a bounding box.
Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
  return {mathf::Min(a.x, b.x), mathf::Min(a.y, b.y), mathf::Min(a.z, b.z)};
}
Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
  return {mathf::Max(a.x, b.x), mathf::Max(a.y, b.y), mathf::Max(a.z, b.z)};
}
Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  Vector3 d = target - current;
  float len = d.magnitude();
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

Vector4 Vector4::normalized() const {
  float len = magnitude();
  return len > kNormalizeMin ? *this / len : zero();
}

// ---- Quaternion

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  // The Hamilton product, which does not commute: a * b turns by b first, then by a.
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expects a unit quaternion; another length distorts the result. A quarter turn about y takes (0,
// 0, 1) to (1, 0, 0).
Vector3 operator*(const Quaternion& q, const Vector3& v) {
  // v' = v + w*t + u x t, with u the vector part and t = 2 (u x v).
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

// An approximate test for unit quaternions: rotations within about 0.16 degrees count as equal.
// The absolute value makes q and -q equal, since both are the same rotation. Equality is therefore
// not transitive, and an all-zero quaternion does not equal even itself.
bool operator==(const Quaternion& a, const Quaternion& b) {
  return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  // A quaternion holds half the angle, so 90 degrees about y gives roughly (0, 0.707, 0, 0.707).
  float half = angleDeg * mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  auto axis = [](float deg, int which) {
    float half = deg * mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    Quaternion q{0, 0, 0, std::cos(half)};
    (which == 0 ? q.x : which == 1 ? q.y : q.z) = s;
    return q;
  };
  // z first, then x, then y.
  return axis(yDeg, 1) * axis(xDeg, 0) * axis(zDeg, 2);
}

// Undoes Euler's order of turns, but may return other angles for the same rotation. x comes from
// asin and so lies within 90 degrees of zero before wrapping: Euler(100, 0, 0) reads back as about
// (80, 180, 180).
Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  // The rotation matrix entries that R = Ry * Rx * Rz exposes.
  float m12 = 2.0f * (q.y * q.z - q.x * q.w);
  float m02 = 2.0f * (q.x * q.z + q.y * q.w);
  float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  float m10 = 2.0f * (q.x * q.y + q.z * q.w);
  float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  float m20 = 2.0f * (q.x * q.z - q.y * q.w);
  float sx = mathf::Clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999995f) {
    y = std::atan2(m02, m22);
    z = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: y and z turn about the same axis, so all of it goes to y.
    z = 0.0f;
    // With z taken as 0, these two entries are -sin y and cos y. Euler(90, 30, 10) reads back as
    // about (90, 20, 0), the same rotation.
    y = std::atan2(-m20, m00);
  }
  return {WrapDegrees(x * mathf::Rad2Deg), WrapDegrees(y * mathf::Rad2Deg), WrapDegrees(z * mathf::Rad2Deg)};
}

Quaternion Quaternion::normalized() const {
  float len = std::sqrt(Dot(*this, *this));
  if (len < 1e-12f) return identity();
  return {x / len, y / len, z / len, w / len};
}

// Dividing by the squared length inverts quaternions of other lengths too; for a unit one this is
// just the conjugate.
Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  if (n == 0.0f) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = mathf::Min(std::fabs(Dot(a, b)), 1.0f);
  // The dot product is the cosine of half the angle, hence the doubling. The cut-off matches
  // operator==, so quaternions that compare equal are 0 degrees apart.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
  Quaternion b = b0;
  float d = Dot(a, b);
  if (d < 0.0f) {  // the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa, wb;
  // For nearly equal rotations sin(theta) approaches 0 and the division below would break down.
  // Plain linear weights are close enough there, and the final normalising restores the length.
  if (d > 0.9995f) {
    wa = 1.0f - t;
    wb = t;
  } else {
    float theta = std::acos(mathf::Min(d, 1.0f));
    float s = std::sin(theta);
    // With theta at 60 degrees and t = 0.5, both weights are sin 30 / sin 60, about 0.577.
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

// ---- Matrix4x4

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q0) {
  // The entries below are a pure rotation only for a unit quaternion; normalising also turns an
  // all-zero one into the identity.
  Quaternion q = q0.normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r = identity();
  r.m[0][0] = 1 - 2 * (yy + zz);
  r.m[0][1] = 2 * (xy - wz);
  r.m[0][2] = 2 * (xz + wy);
  r.m[1][0] = 2 * (xy + wz);
  r.m[1][1] = 1 - 2 * (xx + zz);
  r.m[1][2] = 2 * (yz - wx);
  r.m[2][0] = 2 * (xz - wy);
  r.m[2][1] = 2 * (yz + wx);
  r.m[2][2] = 1 - 2 * (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
  Matrix4x4 r = identity();
  r.m[0][3] = v.x;
  r.m[1][3] = v.y;
  r.m[2][3] = v.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
  Matrix4x4 r = identity();
  r.m[0][0] = v.x;
  r.m[1][1] = v.y;
  r.m[2][2] = v.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  Matrix4x4 r = Rotate(rotation);
  const float s[3] = {scale.x, scale.y, scale.z};
  // Multiplying the columns by the scale equals Rotate * Scale, so a point is scaled first, then
  // rotated, then moved by the last column. Scaling rows instead would stretch along the axes
  // after the rotation.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) r.m[row][col] *= s[col];
  r.m[0][3] = position.x;
  r.m[1][3] = position.y;
  r.m[2][3] = position.z;
  return r;
}

// The product is built in its own matrix, so assigning it back to a or b is fine.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
  float in[4] = {v.x, v.y, v.z, v.w}, out[4];
  for (int i = 0; i < 4; ++i) out[i] = a.m[i][0] * in[0] + a.m[i][1] * in[1] + a.m[i][2] * in[2] + a.m[i][3] * in[3];
  return {out[0], out[1], out[2], out[3]};
}

// Exact, unlike the quaternion comparison: matrices that differ by rounding are unequal, and one
// holding a NaN does not equal itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (a.m[i][j] != b.m[i][j]) return false;
  return true;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
  return r;
}

namespace {

// 2x2 minors of the top two rows (s) and the bottom two rows (c), shared by the determinant and the inverse.
struct Minors {
  // A product of two floats fits a double exactly, so precision is lost only from the subtractions
  // on.
  double s[6], c[6];
  explicit Minors(const float (&a)[4][4]) {
    s[0] = double(a[0][0]) * a[1][1] - double(a[1][0]) * a[0][1];
    s[1] = double(a[0][0]) * a[1][2] - double(a[1][0]) * a[0][2];
    s[2] = double(a[0][0]) * a[1][3] - double(a[1][0]) * a[0][3];
    s[3] = double(a[0][1]) * a[1][2] - double(a[1][1]) * a[0][2];
    s[4] = double(a[0][1]) * a[1][3] - double(a[1][1]) * a[0][3];
    s[5] = double(a[0][2]) * a[1][3] - double(a[1][2]) * a[0][3];
    c[5] = double(a[2][2]) * a[3][3] - double(a[3][2]) * a[2][3];
    c[4] = double(a[2][1]) * a[3][3] - double(a[3][1]) * a[2][3];
    c[3] = double(a[2][1]) * a[3][2] - double(a[3][1]) * a[2][2];
    c[2] = double(a[2][0]) * a[3][3] - double(a[3][0]) * a[2][3];
    c[1] = double(a[2][0]) * a[3][2] - double(a[3][0]) * a[2][2];
    c[0] = double(a[2][0]) * a[3][1] - double(a[3][0]) * a[2][1];
  }
  // Each top minor is paired with the bottom minor of the other two columns: s[0] covers columns 0
  // and 1, c[5] columns 2 and 3. The signs belong to this numbering, so reordering either array
  // breaks both the determinant and the inverse.
  double Det() const { return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0]; }
};

}  // namespace

float Matrix4x4::determinant() const { return static_cast<float>(Minors(m).Det()); }

Matrix4x4 Matrix4x4::inverse() const {
  Minors n(m);
  double det = n.Det();
  // The test is for exactly zero, not for small values, because a small determinant can be
  // legitimate: a uniform scale of 0.001 has one of about 1e-9 and still inverts.
  if (det == 0.0 || !std::isfinite(det)) return zero();
  const double* s = n.s;
  const double* c = n.c;
  const auto& a = m;
  // The transposed cofactors, built from the same minors; dividing them by the determinant gives
  // the inverse. That stays in double until the final cast.
  double inv[4][4] = {
      {a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3], -a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3],
       a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3], -a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3]},
      {-a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1], a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1],
       -a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1], a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1]},
      {a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0], -a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0],
       a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0], -a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0]},
      {-a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0], a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0],
       -a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0], a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0]},
  };
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(inv[i][j] / det);
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  Vector4 r = *this * Vector4(p, 1.0f);
  // The perspective divide. When w is 0 the point has no finite image, and x, y and z are returned
  // undivided.
  float w = r.w == 0.0f ? 1.0f : 1.0f / r.w;
  return {r.x * w, r.y * w, r.z * w};
}

// Skips the bottom row and the divide, so it agrees with MultiplyPoint only when that row is 0, 0,
// 0, 1, as in a TRS matrix.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the translation column, as suits directions and offsets; scale still changes the
// length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

}  // namespace engine
