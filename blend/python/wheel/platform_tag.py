"""The wheel platform tag that a shared library earns: manylinux_2_X_<arch>, with X
the newest glibc symbol version it needs, read from the ELF file itself.

    platform_tag.py LIBRARY     prints the tag

A manylinux wheel may load only glibc's own libraries besides what it carries, and
runs wherever glibc is at least 2.X. The versions a library needs are in its
.gnu.version_r section (one Verneed entry per library, one Vernaux per version),
the libraries in the DT_NEEDED entries of .dynamic. pip knows no manylinux tag
older than 2.5 on x86-64 and 2.17 on aarch64, so X is at least that.
"""

import struct
import sys

# e_machine -> (the tag's architecture, the oldest glibc minor version pip accepts there)
MACHINES = {62: ("x86_64", 5), 183: ("aarch64", 17)}
# glibc's own libraries, which every manylinux system has (the policy allows a few
# more, such as libgcc_s.so.1, within version limits that this reader does not check).
GLIBC_LIBRARIES = {"libc.so.6", "libm.so.6", "libpthread.so.0", "libdl.so.2", "librt.so.1", "ld-linux-x86-64.so.2",
                   "ld-linux-aarch64.so.1"}
SHT_DYNAMIC, SHT_GNU_VERNEED = 6, 0x6FFFFFFE
DT_NEEDED = 1


class NotManylinux(Exception):
    pass


def _string(data, table_offset, offset):
    start = table_offset + offset
    return data[start:data.index(b"\0", start)].decode()


def read_needs(path):
    """(architecture, the tag's minimum glibc minor there, [NEEDED libraries],
    {library: [versions]}) of a 64-bit little-endian ELF shared library."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise NotManylinux("%s is not a 64-bit little-endian ELF file" % path)
    machine, = struct.unpack_from("<H", data, 18)
    if machine not in MACHINES:
        raise NotManylinux("%s is for ELF machine %d, which has no manylinux tag here" % (path, machine))
    shoff, = struct.unpack_from("<Q", data, 40)
    shentsize, shnum = struct.unpack_from("<HH", data, 58)
    # sh_name, sh_type, sh_flags, sh_addr, sh_offset, sh_size, sh_link, sh_info, sh_addralign, sh_entsize
    sections = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + k * shentsize) for k in range(shnum)]
    needed, versions = [], {}
    for _, kind, _, _, offset, size, link, info, _, _ in sections:
        strings = sections[link][4]
        if kind == SHT_DYNAMIC:
            for entry in range(offset, offset + size, 16):
                tag, value = struct.unpack_from("<qQ", data, entry)
                if tag == DT_NEEDED:
                    needed.append(_string(data, strings, value))
        elif kind == SHT_GNU_VERNEED:
            entry = offset
            for _ in range(info):
                _, count, file_name, aux, following = struct.unpack_from("<HHIII", data, entry)
                names = versions.setdefault(_string(data, strings, file_name), [])
                auxiliary = entry + aux
                for _ in range(count):
                    _, _, _, name, next_aux = struct.unpack_from("<IHHII", data, auxiliary)
                    names.append(_string(data, strings, name))
                    auxiliary += next_aux
                entry += following
    architecture, oldest = MACHINES[machine]
    return architecture, oldest, needed, versions


def glibc_minor(version):
    """21 for GLIBC_2.21, 2 for GLIBC_2.2.5; None for other names (GLIBC_PRIVATE, GCC_3.0)."""
    parts = version.split("_", 1)
    if parts[0] != "GLIBC" or len(parts) < 2:
        return None
    numbers = parts[1].split(".")
    if len(numbers) < 2 or not all(n.isdigit() for n in numbers) or numbers[0] != "2":
        return None
    return int(numbers[1])


def manylinux_tag(path):
    architecture, oldest, needed, versions = read_needs(path)
    foreign = sorted(set(needed) - GLIBC_LIBRARIES)
    if foreign:
        raise NotManylinux("%s needs %s: only glibc's own libraries are vouched for here" % (path, ", ".join(foreign)))
    minor = oldest
    for library, names in versions.items():
        for name in names:
            found = glibc_minor(name)
            if found is None:
                raise NotManylinux("%s needs %s of %s, not a glibc version" % (path, name, library))
            minor = max(minor, found)
    return "manylinux_2_%d_%s" % (minor, architecture)


if __name__ == "__main__":
    print(manylinux_tag(sys.argv[1]))
