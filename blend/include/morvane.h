/*
 * Morvane: blends whole vertex arrays between key frames.
 *
 * Nine stateless functions: linear, Hermite and Catmull-Rom interpolation, each
 * for the 8-float record KeyFrameVertex, (suffix Ex) the 6-float record
 * KeyFrameVertexEx and (AnimateFloats*, since 1.1.0) a plain array of floats
 * of any length, such as separate position or normal arrays. Every output bit
 * is fixed: intermediates are computed in IEEE-754 double precision (round to nearest, ties to even) with the roundings
 * to single precision stated above each function, and every output component
 * is rounded to a 32-bit float exactly once, when stored.
 *
 * Shared rules for all nine functions:
 *  - count <= 0 (records; for the AnimateFloats* functions count == 0, in
 *    floats): the function returns 1 at once and touches no array, so the
 *    array pointers may then be null.
 *  - Else every array must hold at least count records (floats). Nothing is checked.
 *  - Record i of dest depends only on record i of each input and on t; inside a
 *    record, component k depends only on component k of the inputs; float i of
 *    an AnimateFloats* dest depends only on float i of each input, by the
 *    formula of the record functions of its scheme, so that blending a record
 *    array as count * 8 (or 6) plain floats gives the very same bits. dest may be
 *    the very same array as any one input (equal first addresses); other
 *    overlaps are outside the contract.
 *  - t is used as given: values outside 0..1 extrapolate. NaN and infinities
 *    follow the IEEE rules, so a NaN input gives NaN in the components it feeds.
 *  - The result is always 1 (true), as one byte.
 *  - The library reads only its arguments, writes only the count records of
 *    dest, allocates nothing and holds no state: any number of threads may call
 *    it at once as long as no call's dest overlaps another running call's arrays.
 *
 * The header is plain C89 and compiles as C89 or later and as C++98 or later.
 */
#ifndef MORVANE_H
#define MORVANE_H

/* The library's version. The major version is the shared library's (libMorvane.so.1)
   and changes only when a program built against an older one could break.
   MORVANE_VERSION is the three as one number, MAJOR * 10000 + MINOR * 100 + PATCH
   (1.1.0 is 10100), for comparisons in #if; MINOR and PATCH stay below 100. */
#define MORVANE_VERSION_MAJOR 1
#define MORVANE_VERSION_MINOR 1
#define MORVANE_VERSION_PATCH 0
#define MORVANE_VERSION 10100

#include <stddef.h> /* size_t */

#ifdef __cplusplus
extern "C" {
#endif

/* The calling convention of the exports: stdcall on 32-bit Windows (the callee
   removes its arguments), the platform's default everywhere else. */
#if defined(_WIN32) && !defined(_WIN64)
#define MORVANE_CALL __stdcall
#else
#define MORVANE_CALL
#endif

/* What each declaration of an export carries. Define MORVANE_API before the
   header to choose it yourself. Else, on Windows: with MORVANE_STATIC (a static
   build of the library, and every caller that links one) nothing; in the
   library's own DLL build (MORVANE_BUILDING) an export; and for every other
   caller an import from Morvane.dll.
   Elsewhere the exports are the shared library's visible symbols. */
#ifndef MORVANE_API
#if defined(_WIN32)
#if defined(MORVANE_STATIC)
#define MORVANE_API
#elif defined(MORVANE_BUILDING)
#define MORVANE_API __declspec(dllexport)
#else
#define MORVANE_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define MORVANE_API __attribute__((visibility("default")))
#else
#define MORVANE_API
#endif
#endif

/* The library's one-byte boolean result. */
typedef unsigned char MorvaneBool;

/* 8 consecutive 32-bit floats, 32 bytes, no gaps; each component is blended on its own. */
typedef struct KeyFrameVertex {
    float c[8];
} KeyFrameVertex;

/* 6 consecutive 32-bit floats, 24 bytes, no gaps: position x, y, z then normal
   nx, ny, nz. All six are blended alike; normals are not renormalised. */
typedef struct KeyFrameVertexEx {
    float x, y, z;
    float nx, ny, nz;
} KeyFrameVertexEx;

/* The records' sizes, checked at compile time: with the language's own assertion
   where it has one (C11, C++11), else with an array type whose size is -1 when false. */
#if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))
#define MORVANE_STATIC_ASSERT(condition, name) static_assert(condition, #name)
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define MORVANE_STATIC_ASSERT(condition, name) _Static_assert(condition, #name)
#else
#define MORVANE_STATIC_ASSERT(condition, name) typedef char name[(condition) ? 1 : -1]
#endif
MORVANE_STATIC_ASSERT(sizeof(KeyFrameVertex) == 32, MorvaneKeyFrameVertexIs32Bytes);
MORVANE_STATIC_ASSERT(sizeof(KeyFrameVertexEx) == 24, MorvaneKeyFrameVertexExIs24Bytes);
#undef MORVANE_STATIC_ASSERT

/*
 * Linear blend of p1 (t = 0) and p2 (t = 1) into dest, component by component:
 *     dest = single((b - a) * t + a)       a from p1, b from p2, all in double.
 * Reads count records of p1 and p2, writes count records of dest.
 */
MORVANE_API MorvaneBool MORVANE_CALL AnimateKeyFramesLinear(
    KeyFrameVertex* dest, const KeyFrameVertex* p1, const KeyFrameVertex* p2, int count, float t);
MORVANE_API MorvaneBool MORVANE_CALL AnimateKeyFramesLinearEx(
    KeyFrameVertexEx* dest, const KeyFrameVertexEx* p1, const KeyFrameVertexEx* p2, int count, float t);

/*
 * Cubic Hermite blend from p1 (t = 0) to p2 (t = 1), tangents from the outer
 * neighbours p0 and p3. Once per call, in double, with q = t*t and c = q*t:
 *     h00 = single(((c + c) - q*3) + 1)      h01 = single(c*(-2) + q*3)
 *     h10 = single((c - (q + q)) + t)        h11 = single(c - q)
 * Per component, with a, b, e, f from p0, p1, p2, p3:
 *     d  = single(e - b)
 *     m1 = single(((b - a) + d) * 0.5)       m2 = single(((f - e) + d) * 0.5)
 *     dest = single(((h11*m2 + h10*m1) + h01*e) + h00*b)
 * Reads count records of p0..p3, writes count records of dest.
 */
MORVANE_API MorvaneBool MORVANE_CALL AnimateKeyFramesHermite(KeyFrameVertex* dest, const KeyFrameVertex* p0,
    const KeyFrameVertex* p1, const KeyFrameVertex* p2, const KeyFrameVertex* p3, int count, float t);
MORVANE_API MorvaneBool MORVANE_CALL AnimateKeyFramesHermiteEx(KeyFrameVertexEx* dest, const KeyFrameVertexEx* p0,
    const KeyFrameVertexEx* p1, const KeyFrameVertexEx* p2, const KeyFrameVertexEx* p3, int count, float t);

/*
 * Catmull-Rom blend from p1 (t = 0) to p2 (t = 1) as a weighted sum of p0..p3.
 * Once per call, in double, with q = t*t, s = single(q), c = q*t, h = single(c*0.5):
 *     w0 = single((s - h) - t*0.5)           w1 = single((c*1.5 - s*2.5) + 1)
 *     w2 = ((s + s) - c*1.5) + t*0.5         w3 = h - s*0.5      (both kept in double)
 * Per component, with a, b, e, f from p0, p1, p2, p3:
 *     dest = single(((w1*b + w0*a) + w3*f) + w2*e)
 * Reads count records of p0..p3, writes count records of dest.
 */
MORVANE_API MorvaneBool MORVANE_CALL AnimateKeyFramesCatmullRom(KeyFrameVertex* dest, const KeyFrameVertex* p0,
    const KeyFrameVertex* p1, const KeyFrameVertex* p2, const KeyFrameVertex* p3, int count, float t);
MORVANE_API MorvaneBool MORVANE_CALL AnimateKeyFramesCatmullRomEx(KeyFrameVertexEx* dest, const KeyFrameVertexEx* p0,
    const KeyFrameVertexEx* p1, const KeyFrameVertexEx* p2, const KeyFrameVertexEx* p3, int count, float t);

/*
 * The same three blends on plain float arrays (since 1.1.0, MORVANE_VERSION >=
 * 10100), count floats long: any count, no multiple of a record's width.
 * count == 0 touches nothing. Each float is one component of the formulas
 * above, bit for bit, and dest may be the very array of any one input.
 *
 * Linear blend of p1 (t = 0) and p2 (t = 1), float by float, as
 * AnimateKeyFramesLinear: dest = single((b - a) * t + a).
 * Reads count floats of p1 and p2, writes count floats of dest.
 */
MORVANE_API MorvaneBool MORVANE_CALL AnimateFloatsLinear(
    float* dest, const float* p1, const float* p2, size_t count, float t);

/*
 * Cubic Hermite blend from p1 (t = 0) to p2 (t = 1), float by float, with
 * AnimateKeyFramesHermite's weights, tangents and rounding.
 * Reads count floats of p0..p3, writes count floats of dest.
 */
MORVANE_API MorvaneBool MORVANE_CALL AnimateFloatsHermite(
    float* dest, const float* p0, const float* p1, const float* p2, const float* p3, size_t count, float t);

/*
 * Catmull-Rom blend from p1 (t = 0) to p2 (t = 1), float by float, with
 * AnimateKeyFramesCatmullRom's weights and rounding.
 * Reads count floats of p0..p3, writes count floats of dest.
 */
MORVANE_API MorvaneBool MORVANE_CALL AnimateFloatsCatmullRom(
    float* dest, const float* p0, const float* p1, const float* p2, const float* p3, size_t count, float t);

/* Pointer types of the nine functions, for callers that bind them by name at run time. */
typedef MorvaneBool(MORVANE_CALL* AnimateKeyFramesLinearFn)(
    KeyFrameVertex*, const KeyFrameVertex*, const KeyFrameVertex*, int, float);
typedef MorvaneBool(MORVANE_CALL* AnimateKeyFramesHermiteFn)(KeyFrameVertex*, const KeyFrameVertex*,
    const KeyFrameVertex*, const KeyFrameVertex*, const KeyFrameVertex*, int, float);
typedef AnimateKeyFramesHermiteFn AnimateKeyFramesCatmullRomFn;
typedef MorvaneBool(MORVANE_CALL* AnimateKeyFramesLinearExFn)(
    KeyFrameVertexEx*, const KeyFrameVertexEx*, const KeyFrameVertexEx*, int, float);
typedef MorvaneBool(MORVANE_CALL* AnimateKeyFramesHermiteExFn)(KeyFrameVertexEx*, const KeyFrameVertexEx*,
    const KeyFrameVertexEx*, const KeyFrameVertexEx*, const KeyFrameVertexEx*, int, float);
typedef AnimateKeyFramesHermiteExFn AnimateKeyFramesCatmullRomExFn;

typedef MorvaneBool(MORVANE_CALL* AnimateFloatsLinearFn)(float*, const float*, const float*, size_t, float);
typedef MorvaneBool(MORVANE_CALL* AnimateFloatsHermiteFn)(
    float*, const float*, const float*, const float*, const float*, size_t, float);
typedef AnimateFloatsHermiteFn AnimateFloatsCatmullRomFn;

/* The two splines take the same arguments: one type for either. */
typedef AnimateKeyFramesHermiteFn AnimateKeyFramesSplineFn;
typedef AnimateKeyFramesHermiteExFn AnimateKeyFramesSplineExFn;
typedef AnimateFloatsHermiteFn AnimateFloatsSplineFn;

#ifdef __cplusplus
}
#endif

#endif /* MORVANE_H */
