/*
 * Evaluates a quadratic Bezier curve at one parameter or samples it at equal parameter steps.
 */
#include "game/track/UtilsBezier.h"

glm::vec3 UtilsBezier::CalculateCubicBezierPoint(float t, const glm::vec3& p0, const glm::vec3& p1,
                                                 const glm::vec3& p2) {
    const float u = 1.f - t;
    // The weights sum to 1; at t = 0.5 they are 0.25, 0.5 and 0.25, so the curve passes p1 without
    // touching it.
    return u * u * p0 + 2.f * u * t * p1 + t * t * p2;
}

std::vector<glm::vec3> UtilsBezier::GetBeizerList(const glm::vec3& startPoint,
                                                  const glm::vec3& controlPoint,
                                                  const glm::vec3& endPoint, int segmentNum) {
    std::vector<glm::vec3> out;
    if (segmentNum <= 0) return out;
    out.reserve(static_cast<size_t>(segmentNum));
    for (int i = 1; i <= segmentNum; ++i) {
        // Four segments give t = 0.25, 0.5, 0.75 and 1.
        const float t = static_cast<float>(i) / static_cast<float>(segmentNum);
        out.push_back(CalculateCubicBezierPoint(t, startPoint, controlPoint, endPoint));
    }
    return out;
}
