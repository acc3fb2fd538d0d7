// Calls one scheme of the library on either record type, or on plain floats,
// through a common shape, so that tests can run every case on all nine exports.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "morvane.h"

enum class Scheme { Linear, Hermite, CatmullRom };

inline std::string scheme_name(Scheme s)
{
    switch (s) {
    case Scheme::Linear:
        return "Linear";
    case Scheme::Hermite:
        return "Hermite";
    case Scheme::CatmullRom:
        return "CatmullRom";
    }
    return "?";
}

// Calls the export for Record with p0..p3 (the linear scheme uses p1 and p2 only).
template <class Record>
MorvaneBool call_export(
    Scheme s, Record* dest, const Record* p0, const Record* p1, const Record* p2, const Record* p3, int count, float t)
{
    if constexpr (sizeof(Record) == sizeof(KeyFrameVertex)) {
        switch (s) {
        case Scheme::Linear:
            return AnimateKeyFramesLinear(dest, p1, p2, count, t);
        case Scheme::Hermite:
            return AnimateKeyFramesHermite(dest, p0, p1, p2, p3, count, t);
        case Scheme::CatmullRom:
            return AnimateKeyFramesCatmullRom(dest, p0, p1, p2, p3, count, t);
        }
    } else {
        switch (s) {
        case Scheme::Linear:
            return AnimateKeyFramesLinearEx(dest, p1, p2, count, t);
        case Scheme::Hermite:
            return AnimateKeyFramesHermiteEx(dest, p0, p1, p2, p3, count, t);
        case Scheme::CatmullRom:
            return AnimateKeyFramesCatmullRomEx(dest, p0, p1, p2, p3, count, t);
        }
    }
    return 0;
}

// Calls the plain-float export of s on n floats (the linear scheme uses p1 and p2 only).
inline MorvaneBool call_floats(
    Scheme s, float* dest, const float* p0, const float* p1, const float* p2, const float* p3, std::size_t n, float t)
{
    switch (s) {
    case Scheme::Linear:
        return AnimateFloatsLinear(dest, p1, p2, n, t);
    case Scheme::Hermite:
        return AnimateFloatsHermite(dest, p0, p1, p2, p3, n, t);
    case Scheme::CatmullRom:
        return AnimateFloatsCatmullRom(dest, p0, p1, p2, p3, n, t);
    }
    return 0;
}

template <class Record>
constexpr std::size_t components = sizeof(Record) / sizeof(float);

template <class Record>
float* components_of(Record& r)
{
    return reinterpret_cast<float*>(&r);
}
template <class Record>
const float* components_of(const Record& r)
{
    return reinterpret_cast<const float*>(&r);
}

template <class Record>
Record filled(float v)
{
    Record r;
    float* c = components_of(r);
    for (std::size_t k = 0; k < components<Record>; ++k)
        c[k] = v;
    return r;
}
