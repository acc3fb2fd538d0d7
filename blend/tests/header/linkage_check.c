/* Calls each of the nine exports, compiled to an object (linkage.cmake) under the
   defines of one case: the symbols it leaves for the linker show what MORVANE_API
   made of each declaration, an import from the DLL or a plain reference. */
#include <morvane.h>

int call_every_export(KeyFrameVertex* v, KeyFrameVertexEx* e, float* f);

int call_every_export(KeyFrameVertex* v, KeyFrameVertexEx* e, float* f)
{
    return AnimateKeyFramesLinear(v, v, v, 1, 0.5f) + AnimateKeyFramesHermite(v, v, v, v, v, 1, 0.5f) +
        AnimateKeyFramesCatmullRom(v, v, v, v, v, 1, 0.5f) + AnimateKeyFramesLinearEx(e, e, e, 1, 0.5f) +
        AnimateKeyFramesHermiteEx(e, e, e, e, e, 1, 0.5f) + AnimateKeyFramesCatmullRomEx(e, e, e, e, e, 1, 0.5f) +
        AnimateFloatsLinear(f, f, f, 3, 0.5f) + AnimateFloatsHermite(f, f, f, f, f, 3, 0.5f) +
        AnimateFloatsCatmullRom(f, f, f, f, f, 3, 0.5f);
}
