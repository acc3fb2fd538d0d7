/*
 * Loads the Morvane library by its file name, binds the nine functions by
 * their export names, and checks them as a foreign caller would:
 *  - known values through function pointers of the header's calling convention;
 *  - on 32-bit Windows, that each function removes its own arguments (the stack
 *    pointer is the same before and after the call) and works on any stack
 *    alignment, that the export table holds exactly the nine plain names;
 *  - prints a digest of the output bits of a fixed set of random blends, so
 *    that two builds of the library can be compared bit for bit; given a
 *    digest as its argument, it also checks that it got the same one.
 * Exit status 0 when every check passed.
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "morvane.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

/* The Ex functions take the same arguments in the calling convention: one pointer
   type of the header's serves each pair. The AnimateFloats* three take a size_t
   count (of floats), which has their own pointer types. In threes: linear,
   Hermite, Catmull-Rom. */
enum { export_count = 9, first_floats = 6 };
static const char* const names[export_count] = {"AnimateKeyFramesLinear", "AnimateKeyFramesHermite",
    "AnimateKeyFramesCatmullRom", "AnimateKeyFramesLinearEx", "AnimateKeyFramesHermiteEx",
    "AnimateKeyFramesCatmullRomEx", "AnimateFloatsLinear", "AnimateFloatsHermite", "AnimateFloatsCatmullRom"};

static int failures = 0;

static void check(int ok, const char* what)
{
    if (!ok) {
        ++failures;
        printf("FAIL: %s\n", what);
    }
}

static uint32_t bits_of(float f)
{
    uint32_t u;
    memcpy(&u, &f, sizeof u);
    return u;
}

static float float_of(uint32_t u)
{
    float f;
    memcpy(&f, &u, sizeof f);
    return f;
}

/* ---- loading by name ---------------------------------------------------- */

/* A generic function pointer: each is called through its own type. */
typedef void (*AnyFn)(void);
static AnyFn functions[export_count];

static int load_library(void)
{
#ifdef _WIN32
    HMODULE lib = LoadLibraryA("Morvane.dll");
    if (!lib)
        return 0;
    for (int i = 0; i < export_count; ++i)
        functions[i] = (AnyFn)GetProcAddress(lib, names[i]);
#else
    void* lib = dlopen("libMorvane.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        printf("dlopen: %s\n", dlerror());
        return 0;
    }
    for (int i = 0; i < export_count; ++i) {
        void* address = dlsym(lib, names[i]); /* ISO C has no object-to-function cast */
        memcpy(&functions[i], &address, sizeof address);
    }
#endif
    for (int i = 0; i < export_count; ++i)
        if (!functions[i]) {
            printf("FAIL: no export %s\n", names[i]);
            return 0;
        }
    return 1;
}

/* ---- calls: with a stack check on 32-bit Windows, plain elsewhere ------- */

#if defined(_WIN32) && defined(__i386__)
/*
 * call_with_stack_check(fn, args, nargs, misalign, &result): pushes the nargs
 * 32-bit words args[0..nargs-1] (args[0] last, so on top) on a stack that is
 * 16-byte aligned less `misalign` bytes, calls fn, stores the low byte of eax
 * in *result and returns how far the stack pointer moved across the call:
 * 0 when the callee removed its arguments, 4 * nargs when it did not.
 */
int call_with_stack_check(AnyFn fn, const uint32_t* args, int nargs, int misalign, unsigned char* result);
__asm__(".text\n"
        ".globl _call_with_stack_check\n"
        "_call_with_stack_check:\n"
        "  pushl %ebp\n"
        "  movl %esp, %ebp\n"
        "  pushl %ebx\n"
        "  pushl %esi\n"
        "  pushl %edi\n"
        "  movl %esp, %edi\n" /* where to come back to */
        "  andl $-16, %esp\n"
        "  subl 20(%ebp), %esp\n" /* misalign */
        "  movl 16(%ebp), %ecx\n" /* nargs */
        "  movl 12(%ebp), %edx\n" /* args */
        "  movl %esp, %esi\n"     /* the stack pointer before the call */
        "1:\n"
        "  testl %ecx, %ecx\n"
        "  jz 2f\n"
        "  decl %ecx\n"
        "  pushl (%edx,%ecx,4)\n"
        "  jmp 1b\n"
        "2:\n"
        "  call *8(%ebp)\n"
        "  movl 24(%ebp), %edx\n"
        "  movb %al, (%edx)\n"
        "  movl %esp, %eax\n"
        "  subl %esi, %eax\n" /* the stack pointer after the call, less before */
        "  movl %edi, %esp\n"
        "  popl %edi\n"
        "  popl %esi\n"
        "  popl %ebx\n"
        "  popl %ebp\n"
        "  ret\n");

static int misalign = 0;    /* varied by the caller of the checks */
static int typed_calls = 0; /* 1: call as compiled code does, through stdcall pointers */

static uint32_t word(const void* p)
{
    return (uint32_t)(uintptr_t)p;
}

static MorvaneBool call_linear(int f, void* d, const void* p1, const void* p2, int n, float t)
{
    if (typed_calls && f >= first_floats)
        return ((AnimateFloatsLinearFn)functions[f])(d, p1, p2, (size_t)n, t);
    if (typed_calls)
        return ((AnimateKeyFramesLinearFn)functions[f])(d, p1, p2, n, t);
    const uint32_t args[5] = {word(d), word(p1), word(p2), (uint32_t)n, bits_of(t)};
    unsigned char result = 0;
    const int moved = call_with_stack_check(functions[f], args, 5, misalign, &result);
    if (moved != 0) {
        printf("FAIL: %s left the stack pointer moved by %d bytes\n", names[f], moved);
        ++failures;
    }
    return result;
}

static MorvaneBool call_spline(
    int f, void* d, const void* p0, const void* p1, const void* p2, const void* p3, int n, float t)
{
    if (typed_calls && f >= first_floats)
        return ((AnimateFloatsSplineFn)functions[f])(d, p0, p1, p2, p3, (size_t)n, t);
    if (typed_calls)
        return ((AnimateKeyFramesSplineFn)functions[f])(d, p0, p1, p2, p3, n, t);
    const uint32_t args[7] = {word(d), word(p0), word(p1), word(p2), word(p3), (uint32_t)n, bits_of(t)};
    unsigned char result = 0;
    const int moved = call_with_stack_check(functions[f], args, 7, misalign, &result);
    if (moved != 0) {
        printf("FAIL: %s left the stack pointer moved by %d bytes\n", names[f], moved);
        ++failures;
    }
    return result;
}
#else
static MorvaneBool call_linear(int f, void* d, const void* p1, const void* p2, int n, float t)
{
    if (f >= first_floats)
        return ((AnimateFloatsLinearFn)functions[f])((float*)d, (const float*)p1, (const float*)p2, (size_t)n, t);
    return ((AnimateKeyFramesLinearFn)functions[f])(d, p1, p2, n, t);
}
static MorvaneBool call_spline(
    int f, void* d, const void* p0, const void* p1, const void* p2, const void* p3, int n, float t)
{
    if (f >= first_floats)
        return ((AnimateFloatsSplineFn)functions[f])(
            (float*)d, (const float*)p0, (const float*)p1, (const float*)p2, (const float*)p3, (size_t)n, t);
    return ((AnimateKeyFramesSplineFn)functions[f])(d, p0, p1, p2, p3, n, t);
}
#endif

/* Calls function f (index into names) on `count` records of its type (floats
   for the AnimateFloats* three). */
static MorvaneBool blend(
    int f, float* d, const float* p0, const float* p1, const float* p2, const float* p3, int count, float t)
{
    if (f % 3 == 0)
        return call_linear(f, d, p1, p2, count, t);
    return call_spline(f, d, p0, p1, p2, p3, count, t);
}

static int floats_per_record(int f)
{
    return f < 3 ? 8 : f < first_floats ? 6 : 1;
}

/* How many records (floats) a check of f blends where the record functions blend
   `records`: for the floats, a count that is no multiple of 6 or 8. */
static int count_for(int f, int records)
{
    return f < first_floats ? records : 8 * records - 3;
}

/* ---- known values -------------------------------------------------------- */

struct Known {
    int scheme; /* 0 linear, 1 Hermite, 2 Catmull-Rom */
    float p0, p1, p2, p3, t, expected;
};

static const struct Known known[] = {
    {0, 0, 1, 3, 0, 0.25f, 1.5f},
    {0, 0, 1, 3, 0, -1.0f, -1.0f},
    {1, 1, 2, 4, 8, 0.75f, 3.3359375f},
    {2, 1, 2, 4, 8, 0.75f, 3.3359375f},
    {1, 0, 0, 1, 1, 1.5f, 0.75f},
    {2, 0, 0, 1, 1, -1.0f, 2.0f},
    {1, -2.5f, -0.8f, 2.1f, -2.6f, 0.8f, 1.9872000217437744140625f},
    {2, -2.5f, -0.8f, 2.1f, -2.6f, 0.8f, 1.9872000217437744140625f},
    {2, 0x1.5bf904p+2f, 0x1.7dc33cp+2f, -0x1.746708p-128f, -0x1.36a71cp+1f, 0x1.4c73cp+1f, 0x1.f0be66p+4f},
};

static void check_known_values(void)
{
    enum { records = 3 };
    for (size_t k = 0; k < sizeof known / sizeof known[0]; ++k) {
        for (int f = known[k].scheme; f < export_count; f += 3) {
            const int count = count_for(f, records);
            const int n = floats_per_record(f) * count;
            float p[4][8 * records + 1], d[8 * records + 1];
            for (int i = 0; i <= n; ++i) {
                p[0][i] = known[k].p0, p[1][i] = known[k].p1;
                p[2][i] = known[k].p2, p[3][i] = known[k].p3;
                d[i] = -1.0f;
            }
            const MorvaneBool r = blend(f, d, p[0], p[1], p[2], p[3], count, known[k].t);
            char what[160];
            snprintf(what, sizeof what, "%s case %u: result byte", names[f], (unsigned)k);
            check(r == 1, what);
            for (int i = 0; i < n; ++i)
                if (bits_of(d[i]) != bits_of(known[k].expected)) {
                    printf("FAIL: %s case %u element %d: got %a, want %a\n", names[f], (unsigned)k, i, d[i],
                        known[k].expected);
                    ++failures;
                    break;
                }
            snprintf(what, sizeof what, "%s case %u: wrote past the last record", names[f], (unsigned)k);
            check(d[n] == -1.0f, what);

            /* dest the very array of p1: the same result */
            const MorvaneBool r2 = blend(f, p[1], p[0], p[1], p[2], p[3], count, known[k].t);
            snprintf(what, sizeof what, "%s case %u: dest equal to p1", names[f], (unsigned)k);
            check(r2 == 1 && memcmp(p[1], d, (size_t)n * sizeof(float)) == 0, what);
        }
    }
    for (int f = 0; f < export_count; ++f) {
        char what[120];
        snprintf(what, sizeof what, "%s with count 0 and null arrays", names[f]);
        check(blend(f, NULL, NULL, NULL, NULL, NULL, 0, 0.5f) == 1, what);
        if (f >= first_floats)
            continue; /* an unsigned count */
        snprintf(what, sizeof what, "%s with count -1 and null arrays", names[f]);
        check(blend(f, NULL, NULL, NULL, NULL, NULL, -1, 0.5f) == 1, what);
    }
}

/* ---- digest of random blends --------------------------------------------- */

static uint32_t random_state = 12345u;

static uint32_t next_random(void)
{
    random_state = random_state * 1664525u + 1013904223u;
    return random_state;
}

/* Mostly ordinary values, some infinities, subnormals, zeros of both signs and
   extremes. NaN outputs are hashed as one value: which NaN comes out of two
   NaN operands is not fixed by the arithmetic. */
static float random_float(void)
{
    const uint32_t r = next_random();
    switch (r % 8) {
    case 0:
        return float_of(next_random());
    case 1:
        return float_of(next_random() & 0x807FFFFFu);
    case 2: {
        static const float specials[] = {0.0f, -0.0f, INFINITY, -INFINITY, 3.4e38f, 1e-38f};
        return specials[next_random() % 6];
    }
    default:
        return (float)((int32_t)(next_random() >> 8) - (1 << 23)) / 65536.0f;
    }
}

static uint64_t digest_blends(void)
{
    enum { most = 41 * 8 };
    static const float factors[] = {0.0f, 1.0f, 0.25f, 0.8f, -1.0f, 2.0f, 0.3f, 1e-39f};
    uint64_t h = 1469598103934665603ull; /* FNV-1a */
    float p[4][most], d[most];
    for (int count = 1; count <= 41; count += 4)
        for (int f = 0; f < export_count; ++f)
            for (size_t ti = 0; ti < sizeof factors / sizeof factors[0]; ++ti) {
                const int n = count_for(f, count) * floats_per_record(f);
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < n; ++i)
                        p[j][i] = random_float();
                blend(f, d, p[0], p[1], p[2], p[3], count_for(f, count), factors[ti]);
                for (int i = 0; i < n; ++i) {
                    const uint32_t b = isnan(d[i]) ? 0x7FC00000u : bits_of(d[i]);
                    for (int byte = 0; byte < 4; ++byte) {
                        h ^= (b >> (8 * byte)) & 0xFFu;
                        h *= 1099511628211ull;
                    }
                }
            }
    return h;
}

/* ---- the export table (32-bit Windows) ------------------------------------ */

#ifdef _WIN32
static void check_export_table(void)
{
    const unsigned char* base = (const unsigned char*)GetModuleHandleA("Morvane.dll");
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)base;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const IMAGE_EXPORT_DIRECTORY* exports = (const IMAGE_EXPORT_DIRECTORY*)(base + dir.VirtualAddress);
    const DWORD* name_rvas = (const DWORD*)(base + exports->AddressOfNames);
    check(exports->NumberOfFunctions == export_count, "the DLL exports exactly nine functions");
    check(exports->NumberOfNames == export_count, "the DLL exports exactly nine names");
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        const char* name = (const char*)(base + name_rvas[i]);
        int known_name = 0;
        for (int j = 0; j < export_count; ++j)
            known_name |= strcmp(name, names[j]) == 0;
        if (!known_name) {
            printf("FAIL: unexpected export %s\n", name);
            ++failures;
        }
    }
    check(GetProcAddress((HMODULE)base, "_AnimateKeyFramesLinear@20") == NULL &&
            GetProcAddress((HMODULE)base, "AnimateKeyFramesLinear@20") == NULL &&
            GetProcAddress((HMODULE)base, "_AnimateFloatsHermite@28") == NULL,
        "no decorated export names");
}
#endif

int main(int argc, char** argv)
{
    if (!load_library()) {
        printf("FAIL: cannot load the Morvane library\n");
        return 1;
    }
#ifdef _WIN32
    check_export_table();
#endif
#if defined(_WIN32) && defined(__i386__)
    for (misalign = 0; misalign < 16; misalign += 4)
        check_known_values();
    typed_calls = 1;
    check_known_values();
#else
    check_known_values();
#endif
    const uint64_t digest = digest_blends();
    printf("digest %016llx\n", (unsigned long long)digest);
    if (argc > 1) {
        const unsigned long long expected = strtoull(argv[1], NULL, 16);
        if (expected != digest) {
            printf("FAIL: digest differs from the other build's %016llx\n", expected);
            ++failures;
        }
    }
    printf(failures ? "%d check(s) failed\n" : "all checks passed\n", failures);
    return failures ? 1 : 0;
}
