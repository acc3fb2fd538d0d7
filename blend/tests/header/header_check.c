/* Compiled on its own as every C and C++ standard the header claims
   (header_standards.cmake): morvane.h builds without a warning in each, and
   every function fits its pointer type. */
#include <morvane.h>

#if !defined(MORVANE_VERSION_MAJOR) || !defined(MORVANE_VERSION_MINOR) || !defined(MORVANE_VERSION_PATCH)
#error "morvane.h lacks a MORVANE_VERSION_* macro"
#endif
#if MORVANE_VERSION_MAJOR < 1 || MORVANE_VERSION_MINOR < 0 || MORVANE_VERSION_PATCH < 0
#error "a MORVANE_VERSION_* macro is out of range"
#endif
/* The one number holds the three parts only while MINOR and PATCH stay below 100. */
#if MORVANE_VERSION_MINOR > 99 || MORVANE_VERSION_PATCH > 99
#error "MORVANE_VERSION_MINOR or _PATCH does not fit in two digits of MORVANE_VERSION"
#endif
#if !defined(MORVANE_VERSION) ||                                                                                       \
    MORVANE_VERSION != MORVANE_VERSION_MAJOR * 10000 + MORVANE_VERSION_MINOR * 100 + MORVANE_VERSION_PATCH
#error "MORVANE_VERSION is not MAJOR * 10000 + MINOR * 100 + PATCH"
#endif

/* A function whose type differs from its pointer type is a diagnostic here. */
AnimateKeyFramesLinearFn bind_linear = AnimateKeyFramesLinear;
AnimateKeyFramesHermiteFn bind_hermite = AnimateKeyFramesHermite;
AnimateKeyFramesCatmullRomFn bind_catmull_rom = AnimateKeyFramesCatmullRom;
AnimateKeyFramesLinearExFn bind_linear_ex = AnimateKeyFramesLinearEx;
AnimateKeyFramesHermiteExFn bind_hermite_ex = AnimateKeyFramesHermiteEx;
AnimateKeyFramesCatmullRomExFn bind_catmull_rom_ex = AnimateKeyFramesCatmullRomEx;
AnimateKeyFramesSplineFn bind_spline = AnimateKeyFramesCatmullRom;
AnimateKeyFramesSplineExFn bind_spline_ex = AnimateKeyFramesHermiteEx;
AnimateFloatsLinearFn bind_floats_linear = AnimateFloatsLinear;
AnimateFloatsHermiteFn bind_floats_hermite = AnimateFloatsHermite;
AnimateFloatsCatmullRomFn bind_floats_catmull_rom = AnimateFloatsCatmullRom;
AnimateFloatsSplineFn bind_floats_spline = AnimateFloatsCatmullRom;

/* The records, as a caller declares them. */
KeyFrameVertex vertex = {{0, 1, 2, 3, 4, 5, 6, 7}};
KeyFrameVertexEx vertex_ex = {0, 1, 2, 3, 4, 5};
