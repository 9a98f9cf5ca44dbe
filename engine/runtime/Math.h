#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
    float SqrMagnitude() const { return x * x + y * y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    float SqrMagnitude() const { return x * x + y * y + z * z; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

// Unit quaternion. Euler angles follow the runtime's convention: a rotation
// by (x, y, z) turns about z first, then x, then y.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat AxisAngle(Vec3 axis, float degrees);
    static Quat Euler(Vec3 degrees);
    // Euler angles in the normal form: each component in [0, 360).
    Vec3 ToEuler() const;
    friend Quat operator*(Quat a, Quat b);
    Vec3 Rotate(Vec3 v) const;
};

// Euler angle folded into [0, 360).
float NormalizeAngle(float degrees);

}  // namespace engine
