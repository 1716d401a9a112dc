#pragma once
// The quadratic Bezier curve through a control point, used by the curve tween
// and by pieces that fly along an arc.
#include <glm/vec3.hpp>
#include <vector>

class UtilsBezier {
public:
    // (1 - t)^2 p0 + 2 (1 - t) t p1 + t^2 p2 (quadratic, whatever the name says).
    static glm::vec3 CalculateCubicBezierPoint(float t, const glm::vec3& p0, const glm::vec3& p1,
                                               const glm::vec3& p2);
    // segmentNum points at t = 1/n, 2/n, ..., 1 (the start point is not included);
    // empty for a count of 0 or less.
    static std::vector<glm::vec3> GetBeizerList(const glm::vec3& startPoint,
                                                const glm::vec3& controlPoint,
                                                const glm::vec3& endPoint, int segmentNum);
};
