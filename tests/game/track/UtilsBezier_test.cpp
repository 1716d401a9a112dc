#include "game/track/UtilsBezier.h"

#include <gtest/gtest.h>

namespace {
void expectVec(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-6f);
    EXPECT_NEAR(got.y, want.y, 1e-6f);
    EXPECT_NEAR(got.z, want.z, 1e-6f);
}

// Worked by hand from (1 - t)^2 p0 + 2 (1 - t) t p1 + t^2 p2 with
// p0 = (0,0,0), p1 = (2,4,0), p2 = (4,0,2): the weights at t = 1/4 are
// 9/16, 6/16, 1/16; at 1/2: 1/4, 1/2, 1/4; at 3/4: 1/16, 6/16, 9/16.
const glm::vec3 p0{0, 0, 0}, p1{2, 4, 0}, p2{4, 0, 2};

TEST(UtilsBezier, QuadraticPoint) {
    expectVec(UtilsBezier::CalculateCubicBezierPoint(0.f, p0, p1, p2), p0);
    expectVec(UtilsBezier::CalculateCubicBezierPoint(1.f, p0, p1, p2), p2);
    expectVec(UtilsBezier::CalculateCubicBezierPoint(0.5f, p0, p1, p2), {2.f, 2.f, 0.5f});
}

TEST(UtilsBezier, ListLeavesOutTheStart) {
    const auto pts = UtilsBezier::GetBeizerList(p0, p1, p2, 4);
    ASSERT_EQ(pts.size(), 4u);
    expectVec(pts[0], {1.f, 1.5f, 0.125f});
    expectVec(pts[1], {2.f, 2.f, 0.5f});
    expectVec(pts[2], {3.f, 1.5f, 1.125f});
    expectVec(pts[3], p2);
    EXPECT_TRUE(UtilsBezier::GetBeizerList(p0, p1, p2, 0).empty());
    EXPECT_TRUE(UtilsBezier::GetBeizerList(p0, p1, p2, -3).empty());
}
}  // namespace
