#!/usr/bin/env python3
"""Hostile glTF inputs for keyframe-gen --from-gltf, written into OUTDIR: the
files that once made the import read outside its folder, crash, block or cost
out of proportion, and the valid 1M-vertex GLB that measures a large import.
Each case is a folder OUTDIR/NAME holding the file to import (and what it
refers to); `cases.tsv` lists NAME, the file, and what the import must do.
The small cases are also the fuzzer's seeds (gltf/fuzz/seeds/): see
--seeds.

usage: make_hostile.py OUTDIR [--seeds SEEDDIR] [--big]
  --big    also the large files (100,000 targets, 10000x10000 PNGs, a PNG bomb, a million
           materials, 200 BIN buffers, 50,000 meshes and channels, 1M vertices)
"""
import argparse
import base64
import json
import os
import struct
import zlib

# The tetrahedron of the import tests: (0,0,0) (1,0,0) (0,1,0) (0,0,1), one
# morph target and a LINEAR animation of its weight.
CORNERS = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)]
INDICES = [0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3]


def floats(values):
    return struct.pack("<%df" % len(values), *values)


def data_uri(data, mime="application/octet-stream"):
    return "data:%s;base64,%s" % (mime, base64.b64encode(data).decode())


class Builder:
    """A glTF document with one buffer whose bytes are gathered here."""

    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0"}, "buffers": [], "bufferViews": [], "accessors": []}

    def view(self, data, buffer=0):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["bufferViews"].append({"buffer": buffer, "byteOffset": len(self.bin), "byteLength": len(data)})
        self.bin += data
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, values, type_, component=5126, **extra):
        count = len(values) // {"SCALAR": 1, "VEC2": 2, "VEC3": 3}[type_]
        data = floats(values) if component == 5126 else struct.pack("<%dH" % len(values), *values)
        self.doc["accessors"].append(
            dict({"bufferView": self.view(data), "componentType": component, "count": count, "type": type_}, **extra))
        return len(self.doc["accessors"]) - 1

    def raw_accessor(self, **fields):
        self.doc["accessors"].append(fields)
        return len(self.doc["accessors"]) - 1

    def tetrahedron(self, target=None):
        """The mesh, node, scene and animation; `target` the target's POSITION accessor."""
        positions = [c for p in CORNERS for c in p]
        pos = self.accessor(positions, "VEC3", min=[0, 0, 0], max=[1, 1, 1])
        ind = self.accessor(INDICES, "SCALAR", component=5123)
        if target is None:
            target = self.accessor([0] * 9 + [0, 0, 1], "VEC3")
        self.doc["meshes"] = [{"name": "tetra", "primitives": [
            {"attributes": {"POSITION": pos}, "indices": ind, "targets": [{"POSITION": target}]}]}]
        self.doc["nodes"] = [{"mesh": 0}]
        self.doc["scenes"] = [{"nodes": [0]}]
        self.doc["scene"] = 0
        inp = self.accessor([0, 1], "SCALAR", min=[0], max=[1])
        out = self.accessor([0, 1], "SCALAR")
        self.doc["animations"] = [{"samplers": [{"input": inp, "output": out, "interpolation": "LINEAR"}],
                                   "channels": [{"sampler": 0, "target": {"node": 0, "path": "weights"}}]}]
        return self

    def gltf(self):
        """The document as .gltf text, buffer 0 as a data URI (kept first)."""
        doc = dict(self.doc)
        doc["buffers"] = [{"byteLength": len(self.bin), "uri": data_uri(bytes(self.bin))}] + self.doc["buffers"][1:]
        return json.dumps(doc).encode()

    def glb(self, json_text=None, bin_data=None):
        doc = dict(self.doc)
        doc["buffers"] = [{"byteLength": len(self.bin)}] + self.doc["buffers"][1:]
        return glb(json_text if json_text is not None else json.dumps(doc).encode(),
                   bytes(self.bin) if bin_data is None else bin_data)


def glb(json_text, bin_data):
    json_text = json_text + b" " * (-len(json_text) % 4)
    bin_data = bin_data + b"\0" * (-len(bin_data) % 4)
    chunks = struct.pack("<II", len(json_text), 0x4E4F534A) + json_text
    if bin_data:
        chunks += struct.pack("<II", len(bin_data), 0x004E4942) + bin_data
    return struct.pack("<4sII", b"glTF", 2, 12 + len(chunks)) + chunks


def png(width, height, extra=0):
    """A black RGB PNG: tiny compressed, width * height * 3 bytes decoded;
    `extra` more zero bytes deflated after the pixels."""
    row = b"\0" + b"\0" * (3 * width)
    compressor = zlib.compressobj(9)
    idat = b"".join(compressor.compress(row) for _ in range(height))
    block = bytes(1 << 20)
    for _ in range(extra >> 20):
        idat += compressor.compress(block)
    idat += compressor.flush()

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", idat) + chunk(b"IEND", b""))


SECRET = b"SECRET-PASSWORD-1234567890!"  # 27 bytes; a byte target of 4 VEC3 reads 12


def secret_target(b, uri, length):
    """Buffer 1 from `uri` (byteLength `length`), read as a normalised byte target."""
    b.doc["buffers"] = [None, {"byteLength": length, "uri": uri}]
    b.doc["bufferViews"].append({"buffer": 1, "byteOffset": 0, "byteLength": 12})
    return b.raw_accessor(bufferView=len(b.doc["bufferViews"]) - 1, componentType=5121, normalized=True, count=4,
                          type="VEC3")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def small_cases(out):
    """(name, file, expectation) of each small case, written under `out`."""
    cases = []

    def case(name, file, expect):
        cases.append((name, os.path.join(name, file) if file else name, expect))

    # A byte target that reads a file outside the glTF file's folder.
    for name, uri in [("uri_dotdot", "../secret.txt"), ("uri_percent", "..%2Fsecret.txt"),
                      ("uri_sub_dotdot", "sub/../../secret.txt")]:
        write(os.path.join(out, name, "secret.txt"), SECRET)
        b = Builder()
        b.tetrahedron(secret_target(b, uri, len(SECRET)))
        write(os.path.join(out, name, "model", "m.gltf"), b.gltf())
        os.makedirs(os.path.join(out, name, "model", "sub"), exist_ok=True)
        cases.append((name, os.path.join(name, "model", "m.gltf"), "refused: URI outside the folder"))
    name = "uri_symlink"
    write(os.path.join(out, name, "secret.txt"), SECRET)
    b = Builder()
    b.tetrahedron(secret_target(b, "link.bin", len(SECRET)))
    write(os.path.join(out, name, "model", "m.gltf"), b.gltf())
    link = os.path.join(out, name, "model", "link.bin")
    if not os.path.lexists(link):
        os.symlink("../secret.txt", link)
    cases.append((name, os.path.join(name, "model", "m.gltf"), "refused: symlink out"))
    name = "uri_etc_passwd"
    b = Builder()
    b.tetrahedron(secret_target(b, "../../../../etc/passwd", os.path.getsize("/etc/passwd")))
    write(os.path.join(out, name, "m.gltf"), b.gltf())
    case(name, "m.gltf", "refused: URI outside the folder")
    name = "uri_absolute"
    b = Builder()
    b.tetrahedron(secret_target(b, "/etc/passwd", os.path.getsize("/etc/passwd")))
    write(os.path.join(out, name, "m.gltf"), b.gltf())
    case(name, "m.gltf", "refused: absolute URI")
    # The working folder: a bare name that is not beside the file (run from OUTDIR/uri_cwd).
    name = "uri_cwd"
    write(os.path.join(out, name, "cwd.bin"), SECRET)
    b = Builder()
    b.tetrahedron(secret_target(b, "cwd.bin", len(SECRET)))
    write(os.path.join(out, name, "model", "m.gltf"), b.gltf())
    cases.append((name, os.path.join(name, "model", "m.gltf"), "refused: not found beside the file (cwd = case)"))
    # An image from outside, written back out as Vostrane_image0.png.
    name = "image_dotdot"
    write(os.path.join(out, name, "outside.png"), png(2, 2))
    b = Builder().tetrahedron()
    b.doc["images"] = [{"uri": "../outside.png"}]
    b.doc["textures"] = [{"source": 0}]
    b.doc["materials"] = [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}]
    b.doc["meshes"][0]["primitives"][0]["material"] = 0
    write(os.path.join(out, name, "model", "m.gltf"), b.gltf())
    cases.append((name, os.path.join(name, "model", "m.gltf"), "refused: image URI outside"))
    # A buffer URI that names a folder, a FIFO, a device.
    for name, uri in [("uri_folder", "."), ("uri_fifo", "fifo"), ("uri_device", "zero")]:
        b = Builder()
        b.tetrahedron(secret_target(b, uri, 12))
        write(os.path.join(out, name, "m.gltf"), b.gltf())
        case(name, "m.gltf", "refused: not a regular file")
    fifo = os.path.join(out, "uri_fifo", "fifo")
    if not os.path.lexists(fifo):
        os.mkfifo(fifo)
    zero = os.path.join(out, "uri_device", "zero")
    if not os.path.lexists(zero):
        os.symlink("/dev/zero", zero)
    # FILE itself: a FIFO (a folder, /dev/zero and /proc/self/mem are given by path).
    fifo = os.path.join(out, "file_fifo", "m.gltf")
    os.makedirs(os.path.dirname(fifo), exist_ok=True)
    if not os.path.lexists(fifo):
        os.mkfifo(fifo)
    case("file_fifo", "m.gltf", "refused: not a regular file")
    # 20,000 levels of asset.extras.
    name = "deep_extras"
    write(os.path.join(out, name, "m.gltf"),
          b'{"asset":{"version":"2.0","extras":' + b"[" * 20000 + b"]" * 20000 + b"}}")
    case(name, "m.gltf", "refused: nesting")
    # A GLB buffer of byteLength 0.
    name = "glb_zero_length"
    b = Builder().tetrahedron()
    doc = dict(b.doc)
    doc["buffers"] = [{"byteLength": 0}]
    write(os.path.join(out, name, "m.glb"), b.glb(json.dumps(doc).encode()))
    case(name, "m.glb", "refused: no crash")
    # Integers beyond their range: a sampler index of 2^32 (read as 0 before), an accessor count of 2^40.
    name = "int_sampler"
    b = Builder().tetrahedron()
    b.doc["animations"][0]["channels"][0]["sampler"] = 2 ** 32
    write(os.path.join(out, name, "m.gltf"), b.gltf())
    case(name, "m.gltf", "refused: integer out of range")
    name = "int_count"
    b = Builder().tetrahedron()
    b.doc["accessors"][0]["count"] = 2 ** 40
    write(os.path.join(out, name, "m.gltf"), b.gltf())
    case(name, "m.gltf", "refused: integer out of range")
    name = "int_sparse"
    b = Builder().tetrahedron()
    b.doc["accessors"][2]["sparse"] = {"count": 2 ** 32 + 1, "indices": {"bufferView": 0, "componentType": 5125},
                                       "values": {"bufferView": 0}}
    write(os.path.join(out, name, "m.gltf"), b.gltf())
    case(name, "m.gltf", "refused: integer out of range")
    # Not glTF.
    write(os.path.join(out, "not_json", "m.gltf"), b"this is not JSON\n")
    case("not_json", "m.gltf", "refused: not a glTF 2.0 file")
    write(os.path.join(out, "json_array", "m.gltf"), b"[1, 2, 3]")
    case("json_array", "m.gltf", "refused: not a glTF 2.0 file")
    # A GLB whose BIN chunk header is counted out of the file (read 8 bytes past its end before).
    name = "glb_bin_past_end"
    b = Builder().tetrahedron()
    data = bytearray(b.glb())
    json_len = struct.unpack_from("<I", data, 12)[0]
    bin_len = struct.unpack_from("<I", data, 20 + json_len)[0]
    struct.pack_into("<I", data, 20 + json_len, bin_len + 8)
    write(os.path.join(out, name, "m.glb"), bytes(data))
    case(name, "m.glb", "refused: BIN chunk past the end")
    return cases


def hundred_thousand_targets(out):
    """100,000 morph targets of 999 vertices on one data-less accessor (about 2.5 MB)."""
    b = Builder().tetrahedron()
    count = 999
    grid = [c for i in range(count) for c in (i % 10, (i // 10) % 10, i // 100)]
    prim = b.doc["meshes"][0]["primitives"][0]
    prim["attributes"] = {"POSITION": b.accessor(grid, "VEC3")}
    del prim["indices"]
    zeros = b.raw_accessor(componentType=5126, count=count, type="VEC3")
    prim["targets"] = [{"POSITION": zeros}] * 100000
    b.doc["animations"][0]["samplers"][0]["output"] = b.accessor([0.0] * 100000 + [1.0] * 100000, "SCALAR")
    write(os.path.join(out, "targets_100k", "m.gltf"), b.gltf())
    return ("targets_100k", "targets_100k/m.gltf", "refused: over budget")


def accessors_without_buffers(out):
    """Accessors with no buffer view behind them (about 4 MB): 3 million vertices of zeros."""
    b = Builder().tetrahedron()
    b.bin += bytes(3000000)  # a buffer that makes 3 million elements without data look in proportion
    count = 3000000
    zeros = b.raw_accessor(componentType=5126, count=count, type="VEC3")
    b.doc["meshes"][0]["primitives"][0] = {"attributes": {"POSITION": zeros}, "targets": [{"POSITION": zeros}]}
    write(os.path.join(out, "dataless_accessors", "m.gltf"), b.gltf())
    return ("dataless_accessors", "dataless_accessors/m.gltf", "refused: over budget")


def unused_pngs(out):
    """Ten unused 10000 x 10000 PNG data URIs (about 3.9 MB)."""
    b = Builder().tetrahedron()
    image = data_uri(png(10000, 10000), "image/png")
    b.doc["images"] = [{"uri": image} for _ in range(10)]
    write(os.path.join(out, "unused_pngs", "m.gltf"), b.gltf())
    return ("unused_pngs", "unused_pngs/m.gltf", "imports, decoding nothing")


def textured(b, uri):
    b.doc["images"] = [{"uri": uri}]
    b.doc["textures"] = [{"source": 0}]
    b.doc["materials"] = [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}]
    b.doc["meshes"][0]["primitives"][0]["material"] = 0
    return b


def png_bomb(out):
    """A used 1 x 1 PNG whose pixel data inflates to 1 GiB (about 1.4 MB)."""
    b = textured(Builder().tetrahedron(), data_uri(png(1, 1, 1 << 30), "image/png"))
    write(os.path.join(out, "png_bomb", "m.gltf"), b.gltf())
    return ("png_bomb", "png_bomb/m.gltf", "refused: inflates past its size")


def empty_materials(out):
    """A million materials of 3 bytes each, "{},": 2 KiB each as tinygltf holds them."""
    b = Builder().tetrahedron()
    text = b.gltf()
    text = text.replace(b'"asset":', b'"materials":[' + b",".join([b"{}"] * 1000000) + b'],"asset":', 1)
    write(os.path.join(out, "empty_materials", "m.gltf"), text)
    return ("empty_materials", "empty_materials/m.gltf", "refused: over budget")


def many_bin_buffers(out):
    """A GLB of 200 buffers that all stand for its 10 MB BIN chunk (tinygltf copies it for each)."""
    b = Builder().tetrahedron()
    b.bin += bytes(10 << 20)
    doc = dict(b.doc)
    doc["buffers"] = [{"byteLength": len(b.bin)}] * 200
    write(os.path.join(out, "many_bin_buffers", "m.glb"), b.glb(json.dumps(doc).encode()))
    return ("many_bin_buffers", "many_bin_buffers/m.glb", "refused: one BIN buffer")


def meshes_and_channels(out):
    """50,000 meshes with targets, none played, and 50,000 channels (the chooser was quadratic)."""
    b = Builder().tetrahedron()
    mesh = {"primitives": [{"attributes": {"POSITION": 0}, "targets": [{"POSITION": 3}]}]}
    b.doc["meshes"] = [mesh] * 50000 + b.doc["meshes"]
    b.doc["nodes"] = [{"mesh": 50000}]
    channel = b.doc["animations"][0]["channels"][0]
    b.doc["animations"][0]["channels"] = [{"sampler": 0, "target": {"node": 0, "path": "translation"}}] * 50000 + [
        channel]
    write(os.path.join(out, "meshes_and_channels", "m.gltf"), b.gltf())
    return ("meshes_and_channels", "meshes_and_channels/m.gltf", "imports")


def million_vertices(out, count=1000000):
    """A valid GLB of `count` vertices (positions and one target; about 24 MB)."""
    count -= count % 3
    side = 1000
    positions = bytearray()
    target = bytearray()
    for i in range(count):
        x, z = (i % side) / side, (i // side) / side
        positions += struct.pack("<3f", x, (i % 3) * 0.001 + x * z, z)
    # A grid of quads as separate triangles would need indices; the triangles
    # here are consecutive vertices, as a triangle list without indices.
    target = struct.pack("<f", 0.0) * (3 * count)
    b = Builder()
    pos = len(b.doc["accessors"])
    b.doc["bufferViews"] = [{"buffer": 0, "byteOffset": 0, "byteLength": len(positions)},
                            {"buffer": 0, "byteOffset": len(positions), "byteLength": len(target)}]
    b.bin = positions + target
    b.doc["accessors"] = [{"bufferView": 0, "componentType": 5126, "count": count, "type": "VEC3",
                           "min": [0, 0, 0], "max": [1, 2, 1]},
                          {"bufferView": 1, "componentType": 5126, "count": count, "type": "VEC3"}]
    b.doc["meshes"] = [{"primitives": [{"attributes": {"POSITION": pos}, "targets": [{"POSITION": pos + 1}]}]}]
    b.doc["nodes"] = [{"mesh": 0}]
    b.doc["scenes"] = [{"nodes": [0]}]
    inp = b.accessor([0, 1], "SCALAR", min=[0], max=[1])
    outp = b.accessor([0, 1], "SCALAR")
    b.doc["animations"] = [{"samplers": [{"input": inp, "output": outp}],
                            "channels": [{"sampler": 0, "target": {"node": 0, "path": "weights"}}]}]
    write(os.path.join(out, "million_vertices", "m.glb"), b.glb())
    return ("million_vertices", "million_vertices/m.glb", "imports")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir")
    parser.add_argument("--seeds")
    parser.add_argument("--big", action="store_true")
    args = parser.parse_args()
    cases = small_cases(args.outdir)
    if args.big:
        cases += [hundred_thousand_targets(args.outdir), accessors_without_buffers(args.outdir),
                  unused_pngs(args.outdir), png_bomb(args.outdir), empty_materials(args.outdir),
                  many_bin_buffers(args.outdir), meshes_and_channels(args.outdir), million_vertices(args.outdir)]
    with open(os.path.join(args.outdir, "cases.tsv"), "w") as f:
        for name, path, expect in cases:
            f.write("%s\t%s\t%s\n" % (name, path, expect))
    if args.seeds:
        write_seeds(args.outdir, cases, args.seeds)


def write_seeds(outdir, cases, seeds):
    """The small cases as single-file fuzzer seeds (a few KB each): what they
    name outside themselves is not there for the fuzzer, which imports from a
    folder that does not exist."""
    for name, path, _ in cases:
        full = os.path.join(outdir, path)
        if os.path.isfile(full) and not os.path.islink(full) and os.path.getsize(full) <= 4096:
            with open(full, "rb") as f:
                write(os.path.join(seeds, name + os.path.splitext(path)[1]), f.read())
    # Smaller stand-ins for the large cases.
    write(os.path.join(seeds, "deep_extras.gltf"),
          b'{"asset":{"version":"2.0","extras":' + b"[" * 300 + b"]" * 300 + b"}}")
    b = Builder().tetrahedron()
    zeros = b.raw_accessor(componentType=5126, count=4, type="VEC3")
    b.doc["meshes"][0]["primitives"][0]["targets"] = [{"POSITION": zeros}] * 40
    b.doc["animations"][0]["samplers"][0]["output"] = b.accessor([0.0] * 40 + [1.0] * 40, "SCALAR")
    write(os.path.join(seeds, "shared_dataless_targets.gltf"), b.gltf())
    b = Builder().tetrahedron()
    b.doc["materials"] = [{}] * 300
    write(os.path.join(seeds, "empty_materials.gltf"), b.gltf())
    write(os.path.join(seeds, "textured.gltf"),
          textured(Builder().tetrahedron(), data_uri(png(64, 64), "image/png")).gltf())
    write(os.path.join(seeds, "png_bomb.gltf"),
          textured(Builder().tetrahedron(), data_uri(png(1, 1, 1 << 20), "image/png")).gltf())
    b = Builder().tetrahedron()
    b.doc["asset"]["extras"] = {"a": [1, 2, {"b": "c"}]}
    b.doc["extensionsUsed"] = ["KHR_texture_transform"]
    b.doc["meshes"][0]["primitives"][0]["extensions"] = {"KHR_x": {"n": [1, 2]}}
    write(os.path.join(seeds, "extras.glb"), b.glb())


if __name__ == "__main__":
    main()
