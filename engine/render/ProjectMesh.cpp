/*
 * Splits the square into a grid in scene space, cuts each cell to the camera's view and projects
 * what is left as a fan of triangles. Texture coordinates and coverage travel with the corners
 * through the cuts. Cutting must come before projecting: the projection divides by z, and the
 * nearest plane is what keeps z above 0.
 */
#include "engine/render/ProjectMesh.h"

#include <algorithm>
#include <array>

#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

constexpr int kCells = 16;         // along each side
constexpr float kRim = 0.003f;     // the smoothed edge, as a part of the side
constexpr float kNearest = 1e-3f;  // nothing closer to the camera is drawn

struct Corner {
    Vec3 position;
    Vec2 uv;
    float coverage;
};
using Polygon = std::vector<Corner>;

// What lies on the side its normal points to is kept.
struct Plane {
    Vec3 normal;
    float offset = 0;
    float Distance(Vec3 p) const {
        return normal.x * p.x + normal.y * p.y + normal.z * p.z + offset;
    }
};

// A point's pixel x is c.x + f * x / z. With z above 0, keeping that at 0 or more means f * x +
// c.x * z >= 0, a plane through the camera, so only the nearest plane has an offset. The normals
// are not of unit length; Cut needs just signs and ratios.
std::array<Plane, 5> ViewPlanes(const Projection& projection, Vec2 size) {
    const float f = projection.focalLength;
    const Vec2 c = projection.centre;
    return {{{{0, 0, 1}, -kNearest},
             {{f, 0, c.x}},
             {{-f, 0, size.x - c.x}},
             {{0, -f, c.y}},
             {{0, f, size.y - c.y}}}};
}

// `kept` must not be the input polygon, as it is emptied first. Distances of 1 and -3 put the new
// corner at t = 0.25 from a to b.
void Cut(const Polygon& polygon, const Plane& plane, Polygon& kept) {
    kept.clear();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Corner &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
        const float da = plane.Distance(a.position), db = plane.Distance(b.position);
        if (da >= 0) kept.push_back(a);
        // A corner exactly on the plane makes the product 0: it is kept as it is, without a
        // duplicate.
        if (!(da * db < 0)) continue;
        const float t = da / (da - db);
        kept.push_back({a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
                        std::lerp(a.coverage, b.coverage, t)});
    }
}

// The grid's lines: the cells' edges, and around them the rim, which straddles the outline.
constexpr int kLines = kCells + 3;
float Line(int i) {
    if (i == 0) return -kRim / 2;
    if (i == kLines - 1) return 1 + kRim / 2;
    return std::lerp(kRim / 2, 1 - kRim / 2, float(i - 1) / kCells);
}

}  // namespace

std::vector<MeshVertex> ProjectMesh(const Transform& transform, const Projection& projection,
                                    Vec2 pictureSize) {
    constexpr float half = MeshRenderer::kSide / 2;
    const Vec3 topLeft = transform.TransformPoint({-half, 0, half});
    const Vec3 across = transform.TransformPoint({half, 0, half}) - topLeft;
    const Vec3 down = transform.TransformPoint({-half, 0, -half}) - topLeft;
    const auto corner = [&](int column, int row) {
        const Vec2 uv{Line(column), Line(row)};
        const bool outline = std::min(column, row) == 0 || std::max(column, row) == kLines - 1;
        return Corner{topLeft + across * uv.x + down * uv.y, uv, outline ? 0.0f : 1.0f};
    };
    const auto vertex = [&](const Corner& c) {
        // The rim reaches past the picture by half its width, so its coordinates are held at the
        // border.
        return MeshVertex{projection.Project(c.position),
                          {std::clamp(c.uv.x, 0.0f, 1.0f), std::clamp(c.uv.y, 0.0f, 1.0f)},
                          c.coverage};
    };

    const auto planes = ViewPlanes(projection, pictureSize);
    std::vector<MeshVertex> triangles;
    Polygon cell, scratch;
    for (int row = 0; row + 1 < kLines; ++row) {
        for (int column = 0; column + 1 < kLines; ++column) {
            cell = {corner(column, row), corner(column + 1, row), corner(column + 1, row + 1),
                    corner(column, row + 1)};
            for (const Plane& plane : planes) {
                Cut(cell, plane, scratch);
                cell.swap(scratch);
            }
            // A convex cell with n corners gives n - 2 triangles; one cut away entirely gives
            // none.
            for (std::size_t i = 2; i < cell.size(); ++i)
                triangles.insert(triangles.end(),
                                 {vertex(cell[0]), vertex(cell[i - 1]), vertex(cell[i])});
        }
    }
    return triangles;
}

}  // namespace engine
