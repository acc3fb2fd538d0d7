#include <stdio.h>

#include <morvane.h>

int main(void)
{
    /* One vertex in four key frames: the segment runs from `start` to `end`,
       `before` and `after` shape the spline's tangents. */
    const KeyFrameVertexEx before = {0, 0, 0, 0, 0, 1};
    const KeyFrameVertexEx start = {1, 0, 0, 0, 0, 1};
    const KeyFrameVertexEx end = {2, 2, 0, 0, 1, 0};
    const KeyFrameVertexEx after = {3, 2, 0, 0, 1, 0};
    KeyFrameVertexEx out;
    /* Plain float arrays of any length, such as normals kept apart from the
       positions: one normal (3 floats) in each of the four key frames. */
    const float normals[4][3] = {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    float normal[3];

    /* A quarter of the way through the segment. */
    AnimateKeyFramesLinearEx(&out, &start, &end, 1, 0.25f);
    printf("linear      %g %g %g\n", out.x, out.y, out.z);

    AnimateKeyFramesCatmullRomEx(&out, &before, &start, &end, &after, 1, 0.25f);
    printf("catmull-rom %g %g %g\n", out.x, out.y, out.z);

    /* count is in floats here. */
    AnimateFloatsCatmullRom(normal, normals[0], normals[1], normals[2], normals[3], 3, 0.25f);
    printf("floats      %g %g %g\n", normal[0], normal[1], normal[2]);
    return 0;
}
