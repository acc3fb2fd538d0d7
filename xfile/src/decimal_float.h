// The float nearest to a decimal number word, computed exactly where plain
// double arithmetic can do it: most words a mesh holds have few enough digits.
#pragma once

namespace xfile::detail {

// `begin` starts a decimal number (as isDecimalNumber has them) that ends at
// or before `end`. Sets `result` to the float nearest to it (ties to even, as
// std::from_chars rounds) and returns where the number ends; or returns
// nullptr, leaving `result` alone, where this cannot tell it exactly (more
// than 19 significant digits, a large power of ten, a double that falls
// halfway between two floats): std::from_chars then decides.
const char* nearestFloat(const char* begin, const char* end, float& result);

}  // namespace xfile::detail
