// Math value types in the game's frame: left-handed, +X right, +Y up, +Z forward, angles in degrees.
// Euler angles apply Z, then X, then Y (R = Ry * Rx * Rz); yaw = atan2(x, z).
// All types are plain values; nothing here allocates.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace dl {

namespace Mathf {
// All three constants are single precision, so 180 * Deg2Rad comes out as PI only to float
// accuracy.
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// This is the smallest normal float, not the gap between 1 and the next float: adding it to 1
// leaves 1. Use it to tell zero from non-zero, not as a general tolerance.
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// NaN fails both tests and comes back unchanged. The lower bound is tested first, so with lo > hi
// a value under lo gives lo and any other number gives hi.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// A call that mixes the types, such as Clamp(1, 0.0f, 1.0f), fits neither overload better and does
// not compile.
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// Clamping t keeps the result between the ends: Lerp(10, 20, 1.5) gives 20, where LerpUnclamped
// gives 25.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends would divide by zero, so they give 0. Reversed ends work because both differences
// change sign: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Zero counts as positive, so the result is never 0 and can be used as a factor without wiping out
// the other operand.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline float Abs(float v) { return std::fabs(v); }
// A comparison with NaN is false, so Min and Max return b when either argument is NaN: Min(NaN, 1)
// is 1, but Min(1, NaN) is NaN.
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Sqrt(float v) { return std::sqrt(v); }
inline float Pow(float a, float b) { return std::pow(a, b); }
// Sin and Cos take radians although angles elsewhere are in degrees; multiply by Deg2Rad first.
inline float Sin(float r) { return std::sin(r); }
inline float Cos(float r) { return std::cos(r); }
// Returns radians, with the argument that comes first as the numerator. For yaw pass (x, z) and
// multiply by Rad2Deg: the direction +X gives Atan2(1, 0), which is 90 degrees.
inline float Atan2(float y, float x) { return std::atan2(y, x); }
/// Float to int without undefined behaviour: NaN gives 0, values past the int range clamp to it.
inline int ToIntClamped(float v) {
  // NaN is the one value unequal to itself. It has to be caught first, since both range tests
  // below are false for it and the cast would be undefined.
  if (!(v == v)) return 0;
  // 2^31 is exact as a float while the largest int, 2^31 - 1, is not, so the test is >= against
  // the first value that no longer fits.
  if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
  // -2^31 is itself a valid int, so only values strictly below it are clamped.
  if (v < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}
/// Nearest int; halves go to the even neighbour, as the game's engine always did.
inline int RoundToInt(float v) { return ToIntClamped(std::nearbyint(v)); }
int CeilToInt(float v);
int FloorToInt(float v);
/// True when a and b differ by less than a tiny, magnitude-relative tolerance.
bool Approximately(float a, float b);
/// Wraps t into [0, length).
float Repeat(float t, float length);
float PingPong(float t, float length);
/// Shortest signed difference between two angles, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothStep(float from, float to, float t);
/// Critically damped spring towards target; currentVelocity is carried between calls.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime);
// The fifth argument here is deltaTime, where the longer overload takes maxSpeed; adding a sixth
// argument changes what the fifth one means.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float deltaTime);
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 right() { return {1, 0}; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Saves the square root. Compare it with a squared distance: a vector is within 5 units when
  // this is at most 25.
  float sqrMagnitude() const { return x * x + y * y; }
  Vector2 normalized() const;
  // Index 0 is x and every other index is y; no range check is made.
  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta);
  static float Angle(Vector2 from, Vector2 to);
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};
inline constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
inline constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
// A zero s is not tested for and gives infinities or NaN, so callers must rule it out.
inline constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
inline Vector2& operator+=(Vector2& a, Vector2 b) { a = a + b; return a; }
inline Vector2& operator-=(Vector2& a, Vector2 b) { a = a - b; return a; }
inline Vector2& operator*=(Vector2& a, float s) { a = a * s; return a; }
/// Equality within 1e-5 in distance, as game code expects when comparing poses.
bool operator==(Vector2 a, Vector2 b);
// Defined through ==, so it inherits the tolerance: a tiny movement does not count as a change.
// Nor does the tolerance chain, as a may equal b and b equal c while a differs from c.
inline bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Implicit on purpose of use: a Vector2 can be passed wherever a Vector3 is expected and lands
  // on the z = 0 plane. The way back is explicit because it drops z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const;
  void Normalize() { *this = normalized(); }
  // One NaN or infinite component is enough to make this false.
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
  // Index 0 is x, 1 is y, and every other value falls through to z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  explicit operator Vector2() const { return {x, y}; }
  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, as swapping a and b negates the result. With these axes right x up = forward:
  // (1,0,0) x (0,1,0) gives (0,0,1).
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b);
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
  // The turning limit is in radians here, unlike Quaternion::RotateTowards, which takes degrees.
  static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadians,
                               float maxMagnitudeDelta);
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  static Vector3 Reflect(const Vector3& dir, const Vector3& normal);
  /// Unsigned angle in degrees, 0 for a zero vector.
  static float Angle(const Vector3& from, const Vector3& to);
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  static Vector3 Min(const Vector3& a, const Vector3& b);
  static Vector3 Max(const Vector3& a, const Vector3& b);
  // velocity is read and written through the reference, so the caller keeps one per smoothed value
  // and passes the same one each frame.
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float deltaTime);
};
inline constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
inline constexpr Vector3 operator*(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline constexpr Vector3 operator*(float s, const Vector3& a) { return {a.x * s, a.y * s, a.z * s}; }
inline constexpr Vector3 operator/(const Vector3& a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline Vector3& operator+=(Vector3& a, const Vector3& b) { a = a + b; return a; }
inline Vector3& operator-=(Vector3& a, const Vector3& b) { a = a - b; return a; }
inline Vector3& operator*=(Vector3& a, float s) { a = a * s; return a; }
inline Vector3& operator/=(Vector3& a, float s) { a = a / s; return a; }
/// Equality within 1e-5 in distance.
bool operator==(const Vector3& a, const Vector3& b);
inline bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // For use with a 4x4 matrix, w_ = 1 makes a point that translation moves and w_ = 0 a direction
  // that it leaves alone.
  constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  // Drops w without dividing by it, so a projected point needs its perspective divide done
  // separately.
  Vector3 xyz() const { return {x, y, z}; }
  static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
};
inline constexpr Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline constexpr Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline constexpr Vector4 operator*(const Vector4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }

struct Quaternion {
  // w starts at 1 so that a default quaternion is the identity rotation; all zeros would be no
  // rotation at all.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  // Stores the four numbers as given, without normalising; callers must pass a unit quaternion or
  // use Normalize.
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  /// Z, then X, then Y, in degrees.
  static Quaternion Euler(float x, float y, float z);
  // The components are angles about the axes of the same name; their order in the vector is not
  // the order in which they are applied.
  static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  /// Rotation whose +Z looks along forward with +Y as close to upwards as possible.
  /// A zero forward gives identity; a forward parallel to upwards keeps the yaw at 0 and pitches only.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up());
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  // Flipping the vector part gives the inverse only for unit length. For (0, 0, 0, 2) it returns
  // the same value, while the true inverse has w = 0.5, so normalise first.
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  // For unit quaternions, 1 and -1 both mean the same rotation, since q and -q turn alike. Take
  // the absolute value when only closeness matters.
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// Angle in degrees between two rotations.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
  static Quaternion Normalize(const Quaternion& q);
  Quaternion normalized() const { return Normalize(*this); }
  /// Euler angles in [0, 360), Z-X-Y order, inverse of Euler().
  Vector3 eulerAngles() const;
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
};
Quaternion operator*(const Quaternion& a, const Quaternion& b);
Vector3 operator*(const Quaternion& q, const Vector3& v);
/// Same rotation (q and -q are equal) within a small tolerance.
bool operator==(const Quaternion& a, const Quaternion& b);
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

/// Column-major 4x4 matrix; m[col][row]. Transforms column vectors: p' = M * p.
struct Matrix4x4 {
  // Each inner brace is a column, which the symmetric identity hides. The fourth one, m[3], holds
  // the translation. identity() relies on this default.
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
  static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // Takes the usual (row, column) order and swaps it for the storage: Get(0, 3) reads m[3][0], the
  // x translation. Set does the same.
  float Get(int row, int col) const { return m[col][row]; }
  void Set(int row, int col, float v) { m[col][row] = v; }
  Vector3 MultiplyPoint(const Vector3& p) const;   // with perspective divide
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  Vector3 MultiplyVector(const Vector3& v) const;
  Vector4 operator*(const Vector4& v) const;
  Matrix4x4 inverse() const;
  // Reads the translation column, which is where an affine matrix sends the origin.
  Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
};
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);

struct Ray {
  Vector3 origin;
  Vector3 direction;  // normalised on construction
  // Leaves direction at zero, so GetPoint returns the origin for every finite distance until a
  // direction is set.
  Ray() = default;
  // With a unit direction, the distance in GetPoint is in world units: a ray from the origin along
  // (0, 0, 5) gives (0, 0, 2) at distance 2. Code that assigns direction itself must keep it
  // normalised.
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
  Vector3 center;
  Vector3 extents;
  // A default box is a single point at the origin, not an empty box. To gather points, start from
  // the first of them instead.
  Bounds() = default;
  // Takes the full size but stores half: a size of (2, 4, 6) gives extents of (1, 2, 3). min() and
  // max() keep their order only while the extents are not negative.
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool Contains(const Vector3& p) const;
  void Encapsulate(const Vector3& p);
  void Encapsulate(const Bounds& b);
  bool Intersects(const Bounds& b) const;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  // x and y are the minimum corner, not the centre.
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  // The low edges are inside and the high edges outside, so a point on the border of two adjoining
  // rects belongs to one of them. Rect(0, 0, 10, 10) holds (0, 0) but not (10, 5), and a
  // zero-sized rect holds nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

struct Color {
  // Alpha starts at 1, so a default colour is opaque black, not clear.
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // A warm yellow, not the pure one that FromBytes(255, 255, 0) gives.
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static Color Lerp(const Color& a, const Color& b, float t);
  /// From 0-255 channel values.
  static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
    // The float divisor avoids integer division, which would turn 51 into 0 instead of 0.2. Values
    // are not clamped, so 510 gives 2.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};
bool operator==(const Color& a, const Color& b);
inline bool operator!=(const Color& a, const Color& b) { return !(a == b); }
// Alpha is scaled as well: white * 0.5 is a half-transparent grey. Restore a afterwards to change
// brightness alone.
inline constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }

/// Piecewise-linear colour and alpha keys over [0, 1]; Evaluate clamps outside the keys.
class Gradient {
 public:
  struct ColorKey { Color color; float time = 0; };
  struct AlphaKey { float alpha = 1; float time = 0; };
  Gradient() = default;
  Gradient(std::initializer_list<ColorKey> colors, std::initializer_list<AlphaKey> alphas = {});
  void SetKeys(const ColorKey* colors, int colorCount, const AlphaKey* alphas, int alphaCount);
  Color Evaluate(float t) const;
 private:
  // The keys live in fixed arrays inside the object, so copying a gradient copies them all and
  // needs no heap.
  static constexpr int kMaxKeys = 8;
  ColorKey colors_[kMaxKeys];
  AlphaKey alphas_[kMaxKeys];
  // Both counts start at 0: a default gradient has no keys, although the arrays hold default-built
  // ones.
  int colorCount_ = 0;
  int alphaCount_ = 0;
};

}  // namespace dl
