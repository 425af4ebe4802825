#pragma once
#include <string>
#include <variant>

namespace fl {

// An argument of an operation called from data (a button, a delayed call by name): none, an
// integer, a text or true/false. OpArgKind names the alternatives in the same order.
using OpArg = std::variant<std::monostate, int, std::string, bool>;
enum class OpArgKind { None, Int, String, Bool };
inline OpArgKind kindOf(const OpArg& a) { return static_cast<OpArgKind>(a.index()); }

}  // namespace fl
