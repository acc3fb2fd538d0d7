#include "decimal_float.h"

#include <charconv>
#include <system_error>

namespace xfile::detail {

bool nearestFloat(const NumberWord& word, const char* begin, float& result)
{
    if (plainFloat(word, result))
        return true;
    // std::from_chars takes the words of the grammar, but for a leading '+'.
    const char* const first = *begin == '+' ? begin + 1 : begin;
    float f = 0;
    const auto [end, error] = std::from_chars(first, word.end, f);
    if (error == std::errc() && end == word.end) {
        result = f;
        return true;
    }
    if (error == std::errc::result_out_of_range && leadingPower(word) < 0) {
        result = word.negative ? -0.0f : 0.0f;
        return true;
    }
    return false;
}

}  // namespace xfile::detail
