#include "engine/runtime/Math.h"

#include <numbers>

namespace engine {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
}

float NormalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    // fmod of a tiny negative value can round up to exactly 360
    // and + 0 turns -0 (a whole turn back) into 0
    return a >= 360.0f ? 0.0f : a + 0.0f;
}

Quat Quat::AxisAngle(Vec3 axis, float degrees) {
    double half = degrees * kDeg / 2;
    double s = std::sin(half);
    return {float(axis.x * s), float(axis.y * s), float(axis.z * s), float(std::cos(half))};
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat Quat::Euler(Vec3 d) {
    // z first, then x, then y
    return AxisAngle({0, 1, 0}, d.y) * AxisAngle({1, 0, 0}, d.x) * AxisAngle({0, 0, 1}, d.z);
}

Vec3 Quat::Rotate(Vec3 v) const {
    Quat p{v.x, v.y, v.z, 0};
    Quat c{-x, -y, -z, w};
    Quat r = (*this) * p * c;
    return {r.x, r.y, r.z};
}

Vec3 Quat::ToEuler() const {
    // Inverse of Euler() for R = Ry * Rx * Rz, computed in double precision.
    double qx = x, qy = y, qz = z, qw = w;
    double sinX = 2.0 * (qw * qx - qy * qz);
    double ex, ey, ez;
    if (std::abs(sinX) >= 0.9999995) {
        // gimbal lock: fold the whole turn into y
        ex = std::copysign(std::numbers::pi / 2, sinX);
        ey = 2.0 * std::atan2(qy, qw);
        ez = 0;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0 * (qw * qy + qx * qz), 1.0 - 2.0 * (qx * qx + qy * qy));
        ez = std::atan2(2.0 * (qw * qz + qx * qy), 1.0 - 2.0 * (qx * qx + qz * qz));
    }
    return {NormalizeAngle(float(ex / kDeg)), NormalizeAngle(float(ey / kDeg)),
            NormalizeAngle(float(ez / kDeg))};
}

}  // namespace engine
