/*
 * Projects a page through a camera and checks that each triangle shows the right part of the
 * picture and that whatever is out of view is cut away.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/ProjectMesh.h"

using namespace engine;

namespace {

constexpr Vec2 kPicture{640, 480};
constexpr Projection kProjection{600, {320, 240}};

class ProjectMeshTest : public ::testing::Test {
protected:
    // A page one unit wide, leaning back from the camera by `tilt` degrees.
    std::vector<MeshVertex> Page(Vec3 position, float tilt) {
        page.localPosition = position;
        page.SetLocalEulerAngles({tilt - 90, 0, 0});
        // The mesh is 10 units wide, so a scale of 0.1 makes it one.
        page.localScale = {0.1f, 1, 0.1f};
        return ProjectMesh(page, kProjection, kPicture);
    }

    Runtime rt;
    Transform& page = rt.ActiveScene().Create("page").GetTransform();
};

TEST_F(ProjectMeshTest, EveryTriangleOfATiltedPageShowsItsPartOfThePictureInPerspective) {
    page.localShear = 0.1f;
    const auto mesh = Page({0.1f, 0, 2}, 50);
    ASSERT_FALSE(mesh.empty());
    for (std::size_t i = 0; i < mesh.size(); i += 3) {
        // Compares the middle of each triangle, because correct corners alone would not show that
        // the picture is bent in between.
        const Vec2 drawn = (mesh[i].pixel + mesh[i + 1].pixel + mesh[i + 2].pixel) * (1.0f / 3);
        const Vec2 uv = (mesh[i].uv + mesh[i + 1].uv + mesh[i + 2].uv) * (1.0f / 3);
        const Vec2 seen =
            kProjection.Project(page.TransformPoint({10 * uv.x - 5, 0, 5 - 10 * uv.y}));
        ASSERT_LT((drawn - seen).SqrMagnitude(), 1.0f) << uv.x << ", " << uv.y;
    }
}

TEST_F(ProjectMeshTest, WhatLeavesTheViewOrPassesTheCameraIsCutOff) {
    EXPECT_TRUE(Page({0, 0, -2}, 0).empty());
    // Even the page's left edge lands at 600 * 4.5 / 2 + 320 = 1670, far beyond the picture's
    // width of 640.
    EXPECT_TRUE(Page({5, 0, 2}, 0).empty());
    // Tilted by 80 degrees at a distance of 0.1, the page reaches behind the camera.
    const auto mesh = Page({0, -0.05f, 0.1f}, 80);
    ASSERT_FALSE(mesh.empty());
    for (const auto& v : mesh) {
        ASSERT_NEAR(v.pixel.x, 320, 320.5);
        ASSERT_NEAR(v.pixel.y, 240, 240.5);
        ASSERT_NEAR(v.uv.x, 0.5, 0.5);
        ASSERT_NEAR(v.uv.y, 0.5, 0.5);
    }
}

}  // namespace
