// The float nearest to a decimal number word, computed exactly where plain
// double arithmetic can do it: most words a mesh holds have few enough digits.
#pragma once

#include <string_view>

namespace xfile::detail {

// `word` is a decimal number (isDecimalNumber). Sets `result` to the float
// nearest to it (ties to even, as std::from_chars rounds) and returns true; or
// returns false, leaving `result` alone, where this cannot tell it exactly
// (more than 19 significant digits, a large power of ten, a double that falls
// halfway between two floats): std::from_chars then decides.
bool nearestFloat(std::string_view word, float& result);

}  // namespace xfile::detail
