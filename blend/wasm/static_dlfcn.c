/*
 * dlopen and dlsym for the ABI check's WebAssembly build. emscripten's static
 * programs load no shared libraries, so the library is linked into the
 * program: "libMorvane.so" opens that copy, and dlsym finds each of the nine
 * exports by its name, as the dynamic loader would in the native build.
 * dlerror is the C library's, which reports what __dl_seterr (musl's) set.
 */
#include <dlfcn.h>
#include <stddef.h>
#include <string.h>

#include "morvane.h"

typedef void (*AnyFn)(void);

static const struct {
    const char* name;
    AnyFn address;
} exports[] = {
    {"AnimateKeyFramesLinear", (AnyFn)AnimateKeyFramesLinear},
    {"AnimateKeyFramesLinearEx", (AnyFn)AnimateKeyFramesLinearEx},
    {"AnimateKeyFramesHermite", (AnyFn)AnimateKeyFramesHermite},
    {"AnimateKeyFramesHermiteEx", (AnyFn)AnimateKeyFramesHermiteEx},
    {"AnimateKeyFramesCatmullRom", (AnyFn)AnimateKeyFramesCatmullRom},
    {"AnimateKeyFramesCatmullRomEx", (AnyFn)AnimateKeyFramesCatmullRomEx},
    {"AnimateFloatsLinear", (AnyFn)AnimateFloatsLinear},
    {"AnimateFloatsHermite", (AnyFn)AnimateFloatsHermite},
    {"AnimateFloatsCatmullRom", (AnyFn)AnimateFloatsCatmullRom},
};

static int library; /* its address is the handle */

void __dl_seterr(const char* format, ...);

void* dlopen(const char* file, int mode)
{
    (void)mode;
    if (file == NULL || strcmp(file, "libMorvane.so") != 0) {
        __dl_seterr("%s: only libMorvane.so is linked into this program", file ? file : "(null)");
        return NULL;
    }
    return &library;
}

void* dlsym(void* handle, const char* name)
{
    if (handle == &library)
        for (size_t i = 0; i < sizeof exports / sizeof exports[0]; ++i)
            if (strcmp(name, exports[i].name) == 0) {
                void* address; /* ISO C has no function-to-object cast */
                memcpy(&address, &exports[i].address, sizeof address);
                return address;
            }
    __dl_seterr("%s: no such export in libMorvane.so", name);
    return NULL;
}
