/*
 * Small float vectors with componentwise arithmetic, on which the position and scale sums of scene
 * objects are built.
 */
#pragma once
#include <cmath>
#include <string>

namespace fl {

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 mul(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec3 div(const Vec3& o) const {
        // Dividing by zero gives 0 instead of infinity, so undoing a flattened scale stays finite:
        // (6, 4, 5) by (2, 0, 5) gives (3, 0, 1).
        auto safe = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        return {safe(x, o.x), safe(y, o.y), safe(z, o.z)};
    }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    friend bool operator==(const Vec3&, const Vec3&) = default;

    // `t` is not clamped, so 1.5 goes past `b`.
    static Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    static float distance(const Vec3& a, const Vec3& b) { return (a - b).magnitude(); }
};

// The game's idea of "the same place": closer than 1e-5 in each direction, squared.
inline bool approximatelyEqual(const Vec3& a, const Vec3& b) {
    // The squares are summed, so offsets of 0.8e-5 on two axes already fail: 1.28e-10 is too
    // large.
    return (a - b).sqrMagnitude() < 9.9999994e-11f;
}

// Text form used in diagnostic lines, e.g. "(1.00, -2.50, 0.00)".
std::string toString(const Vec3& v);

}  // namespace fl
