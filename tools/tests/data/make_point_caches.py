# Writes the point caches of the tools' tests with Blender's own exporters:
# an icosphere (12 points, UV seams that split some of them) whose two shape
# keys rise and fall one after the other over frames 1 .. 25, so that its
# points move along bent paths and the cycle closes on its first pose.
#   blender -b --factory-startup --python make_point_caches.py -- OUTDIR
# writes OUTDIR/ico.obj (frame 1, Y up), ico_yup.pc2 (Y up, as the OBJ),
# ico_zup.pc2 (Blender's Z up) and ico.mdd (Z up, 25 fps).
import os
import sys

import addon_utils
import bpy

out = sys.argv[sys.argv.index("--") + 1]
os.makedirs(out, exist_ok=True)
bpy.ops.wm.read_factory_settings(use_empty=True)
for addon in ("io_export_pc2", "io_shape_mdd"):
    addon_utils.enable(addon, default_set=True)
bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=1, radius=1.0, calc_uvs=True)
ico = bpy.context.active_object
ico.shape_key_add(name="Basis")
rise = ico.shape_key_add(name="rise")
lean = ico.shape_key_add(name="lean")
for point in rise.data:
    point.co.z += 0.8 * max(point.co.z, 0.0)
for point in lean.data:
    point.co.x += 0.6 * point.co.z

scene = bpy.context.scene
scene.frame_start, scene.frame_end = 1, 25
scene.render.fps = 25
for key, peak in ((rise, 9), (lean, 17)):
    for frame, value in ((1, 0.0), (peak, 1.0), (peak + 8, 0.0)):
        key.value = value
        key.keyframe_insert("value", frame=frame)

scene.frame_set(1)
bpy.ops.wm.obj_export(filepath=os.path.join(out, "ico.obj"), export_selected_objects=True,
                      export_materials=False, export_normals=False, export_uv=True)
for name, rotated in (("ico_yup.pc2", True), ("ico_zup.pc2", False)):
    bpy.ops.export_shape.pc2(filepath=os.path.join(out, name), rot_x90=rotated, world_space=True,
                             apply_modifiers=True, range_start=1, range_end=25, sampling="1")
bpy.ops.export_shape.mdd(filepath=os.path.join(out, "ico.mdd"), fps=25, frame_start=1, frame_end=25)
