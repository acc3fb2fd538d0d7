#include "number_word.h"

namespace xfile::detail {

NineteenDigits firstNineteenDigits(const char* first, const char* last, uint32_t digits)
{
    // Leading zeros (and a point among them) add nothing to the mantissa.
    const char* p = first;
    uint32_t zeros = 0;
    for (; p < last && (*p == '0' || *p == '.'); ++p)
        zeros += *p == '0';
    const uint32_t significant = digits - zeros;
    if (significant <= 19)
        return {0, 0};  // the mantissa holds them all
    uint64_t mantissa = 0;
    for (int kept = 0; kept < 19; ++p) {
        if (*p != '.') {
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
            ++kept;
        }
    }
    return {mantissa, significant - 19};
}

int64_t leadingPower(const NumberWord& word)
{
    if (word.truncated)
        return 18 + word.exponent;  // the mantissa has 19 digits
    if (word.mantissa == 0)
        return 0;
    int64_t power = word.exponent;
    for (uint64_t m = word.mantissa; m >= 10; m /= 10)
        ++power;
    return power;
}

}  // namespace xfile::detail
