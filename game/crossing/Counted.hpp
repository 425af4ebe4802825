#pragma once
// A count with its noun for the tools' own English lines: "1 crossing", "7 crossings".
#include <string>
#include <string_view>

namespace crossing {

inline std::string counted(long long n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace crossing
