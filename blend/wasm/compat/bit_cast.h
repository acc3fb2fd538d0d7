// std::bit_cast for the tests' WebAssembly build: emscripten 3.1.6 ships
// libc++ 13, which has <bit> without it. Included before every test source.
#pragma once

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
