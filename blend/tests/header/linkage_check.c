/* Calls each of the six exports, compiled to an object (linkage.cmake) under the
   defines of one case: the symbols it leaves for the linker show what MORVANE_API
   made of each declaration, an import from the DLL or a plain reference. */
#include <morvane.h>

int call_every_export(KeyFrameVertex* v, KeyFrameVertexEx* e);

int call_every_export(KeyFrameVertex* v, KeyFrameVertexEx* e)
{
    return AnimateKeyFramesLinear(v, v, v, 1, 0.5f) + AnimateKeyFramesHermite(v, v, v, v, v, 1, 0.5f) +
        AnimateKeyFramesCatmullRom(v, v, v, v, v, 1, 0.5f) + AnimateKeyFramesLinearEx(e, e, e, 1, 0.5f) +
        AnimateKeyFramesHermiteEx(e, e, e, e, e, 1, 0.5f) + AnimateKeyFramesCatmullRomEx(e, e, e, e, e, 1, 0.5f);
}
