#!/usr/bin/env python3
"""The instruction mixes of morvane_bench against the library's own loops.

Each mix (mix_kernels.h) must hold the very vector instructions of the loop
that the library runs for outputs it stores into the caches without
prefetching: the same kinds, as many of each, with the same operands folded
from memory. Both are read back from the built files with objdump; a kernel's
loop is the innermost one of its functions whose body has packed double
arithmetic and neither a prefetch nor a non-temporal store.

  mix_matches_library.py OBJDUMP LIBRARY BENCH [--show]
"""

import collections
import re
import subprocess
import sys

SETS = {"sse2": "Sse2", "avx2": "Avx2", "avx512": "Avx512"}
KERNELS = ("linear", "hermite", "catmull_rom")

FUNCTION = re.compile(r"^([0-9a-f]+) <(.*)>:$")
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$")
VECTOR_REGISTER = re.compile(r"%([xyz]mm)[0-9]+")


def disassemble(objdump, path):
    """{function name: [(address, mnemonic, operands)]}, names demangled."""
    text = subprocess.run([objdump, "-d", "-C", "--no-show-raw-insn", path], check=True, capture_output=True,
                          text=True).stdout
    functions, current = {}, None
    for line in text.splitlines():
        m = FUNCTION.match(line)
        if m:
            current = functions.setdefault(m.group(2), [])
            continue
        m = INSTRUCTION.match(line)
        if m and current is not None:
            current.append((int(m.group(1), 16), m.group(2), m.group(3).split("#")[0].strip()))
    return functions


def split_operands(operands):
    """AT&T operands, split at the commas outside parentheses."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(operands):
        depth += c == "("
        depth -= c == ")"
        if c == "," and depth == 0:
            parts.append(operands[start:i])
            start = i + 1
    parts.append(operands[start:])
    return [p.strip() for p in parts if p.strip()]


def operand_kind(operand):
    """A register as its class (xmm, ymm, zmm, k), memory as mem, an immediate as itself."""
    masks = "".join(re.findall(r"\{[^}]*\}", operand))
    masks = re.sub(r"%k[0-7]", "k", masks)
    base = re.sub(r"\{[^}]*\}", "", operand)
    m = VECTOR_REGISTER.fullmatch(base)
    if m:
        return m.group(1) + masks
    if re.fullmatch(r"%k[0-7]", base):
        return "k" + masks
    if base.startswith("$"):
        return base + masks
    if "(" in base:
        return "mem" + masks
    return "gpr" + masks


def vector_instructions(body):
    """The instructions of a loop body that touch a vector register, as 'mnemonic kind,kind'."""
    out = []
    for _, mnemonic, operands in body:
        if not VECTOR_REGISTER.search(operands):
            continue
        out.append(mnemonic + " " + ",".join(operand_kind(o) for o in split_operands(operands)))
    return out


def loops(code):
    """The innermost loops of a function: (first, last) instruction indexes of each
    backward conditional jump's body that holds no other one. (An unconditional
    jump back is a shared tail, not a loop, in what GCC makes of the kernels.)"""
    index = {address: i for i, (address, _, _) in enumerate(code)}
    found = []
    for i, (address, mnemonic, operands) in enumerate(code):
        if not mnemonic.startswith("j") or mnemonic == "jmp":
            continue
        target = operands.split()[0] if operands else ""
        if not re.fullmatch(r"[0-9a-f]+", target):
            continue
        t = int(target, 16)
        if t <= address and t in index:
            found.append((index[t], i))
    return [(a, b) for a, b in found if not any((c, d) != (a, b) and a <= c and d <= b for c, d in found)]


def cached_loop(functions, names):
    """The vector instructions of the one loop among these functions that does packed double
    arithmetic with neither a prefetch nor a non-temporal store; None when there is not exactly one."""
    candidates = []
    for name in names:
        code = functions[name]
        for a, b in loops(code):
            body = code[a:b + 1]
            mnemonics = [m for _, m, _ in body]
            if not any(re.fullmatch(r"v?(mul|add|sub)pd", m) for m in mnemonics):
                continue
            if any(m.startswith("prefetch") or "movnt" in m for m in mnemonics):
                continue
            candidates.append((name, body))
    if len(candidates) != 1:
        return None, candidates
    return vector_instructions(candidates[0][1]), candidates


def library_functions(functions, kernel_set, kernel):
    trait = SETS[kernel_set]
    return [n for n in functions
            if n.startswith(f"morvane::{kernel_set}::{kernel}(")
            or (f"VectorKernels<morvane::(anonymous namespace)::{trait}, true>::{kernel}(" in n)]


def mix_functions(functions, kernel_set, kernel):
    return [n for n in functions if n.startswith(f"mix_kernels::{kernel_set}::{kernel}(")]


def difference(want, got):
    """The instructions one multiset has more of than the other, as text."""
    w, g = collections.Counter(want), collections.Counter(got)
    lines = [f"    library has {n} more: {i}" for i, n in sorted((w - g).items())]
    lines += [f"    mix has {n} more: {i}" for i, n in sorted((g - w).items())]
    return "\n".join(lines)


def main(argv):
    show = "--show" in argv
    argv = [a for a in argv if a != "--show"]
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    objdump, library_path, bench_path = argv[1:]
    library = disassemble(objdump, library_path)
    bench = disassemble(objdump, bench_path)
    failures, checked = [], 0
    for kernel_set in SETS:
        for kernel in KERNELS:
            what = f"{kernel_set}::{kernel}"
            lib_names = library_functions(library, kernel_set, kernel)
            if not lib_names:
                failures.append(f"{what}: no such kernel in {library_path}")
                continue
            want, lib_candidates = cached_loop(library, lib_names)
            if want is None:
                failures.append(f"{what}: {len(lib_candidates)} loops in the library that could be the cached one")
                continue
            names = mix_functions(bench, kernel_set, kernel)
            if not names:
                failures.append(f"{what}: morvane_bench has no mix of this kernel")
                continue
            got, mix_candidates = cached_loop(bench, names)
            if got is None:
                failures.append(f"{what}: {len(mix_candidates)} loops in the mix, not one")
                continue
            if show:
                print(f"{what}: library loop\n    " + "\n    ".join(want))
            checked += 1
            if sorted(want) != sorted(got):
                failures.append(f"{what}: the mix is not the library's loop\n" + difference(want, got))
            else:
                print(f"{what}: {len(want)} vector instructions, the same in both")
    for f in failures:
        print("FAIL " + f, file=sys.stderr)
    if checked == 0 and not failures:
        print("FAIL nothing checked", file=sys.stderr)
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
