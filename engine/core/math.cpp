/*
 * Formats a vector with two decimals per component, for diagnostic text.
 */
#include "engine/core/math.hpp"

#include <cstdio>

namespace fl {

std::string toString(const Vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

}  // namespace fl
