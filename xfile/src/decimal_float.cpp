#include "decimal_float.h"

#include <cfloat>
#include <cstdint>

namespace xfile::detail {

const char* nearestFloat(const char* begin, const char* end, float& result)
{
#if FLT_EVAL_METHOD == 0
    // The digits as an integer and the power of ten it is scaled by. When the
    // integer and the power are both exact doubles, one multiplication or
    // division gives the double nearest to the word, and that double rounds to
    // the float nearest to the word unless it lies exactly halfway between two
    // floats (the word could lie on either side of that point). Both roundings
    // are the FPU's: round to nearest, the default mode (decimal_float.h).
    using namespace float_detail;
    const char* p = begin;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    // Up to 19 significant digits fit in 64 bits; more wrap around, and are refused below.
    uint64_t digits = 0;
    auto readDigits = [&] {
        const char* const start = p;
        p = xfile::detail::readDigits(p, end, digits);
        return static_cast<int>(p - start);
    };
    auto skipZeros = [&] {
        const char* const start = p;
        while (p < end && *p == '0')
            ++p;
        return static_cast<int>(p - start);
    };
    skipZeros();
    int significant = readDigits();
    int scale = 0;
    if (p < end && *p == '.') {
        ++p;
        if (significant == 0)
            scale -= skipZeros();
        const int fraction = readDigits();
        significant += fraction;
        scale -= fraction;
    }
    if (significant > 19)
        return nullptr;
    if (p < end && (*p == 'e' || *p == 'E')) {  // an optionally signed exponent follows
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        int exponent = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            exponent = exponent * 10 + (*p - '0');
            if (exponent > 100000)
                return nullptr;
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    if (digits == 0) {
        result = negative ? -0.0f : 0.0f;
        return p;
    }
    if (digits > kExactInDouble || scale < -22 || scale > 22)
        return nullptr;
    const double nearest = scale < 0 ? static_cast<double>(digits) / kPowersOfTen[static_cast<size_t>(-scale)]
                                     : static_cast<double>(digits) * kPowersOfTen[static_cast<size_t>(scale)];
    // Between 1e-22 and 2^53 * 1e22: a normal float, never out of range.
    float rounded = 0;
    if (!roundsOnce(nearest, rounded))
        return nullptr;
    result = negative ? -rounded : rounded;
    return p;
#else
    // Extended-precision arithmetic (x87) would round twice: std::from_chars decides.
    (void)begin;
    (void)end;
    (void)result;
    return nullptr;
#endif
}

}  // namespace xfile::detail
