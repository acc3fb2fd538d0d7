#!/usr/bin/env python3
"""Fails unless every test that ctest lists in a build tree carries at least
one of the suite's labels, and no label outside them (a misspelt one).

    check_labels.py CTEST BUILD_TREE LABEL...
"""

import json
import subprocess
import sys


def main():
    ctest, tree, known = sys.argv[1], sys.argv[2], set(sys.argv[3:])
    listing = subprocess.run([ctest, "--test-dir", tree, "--show-only=json-v1"], capture_output=True, text=True)
    if listing.returncode != 0:
        print("%s --show-only=json-v1 failed in %s:\n%s" % (ctest, tree, listing.stderr), file=sys.stderr)
        return 1
    tests = json.loads(listing.stdout)["tests"]
    problems = []
    for test in tests:
        labels = set()
        for prop in test.get("properties", []):
            if prop["name"] == "LABELS":
                labels.update(prop["value"])
        if not labels & known:
            problems.append("%s has none of the labels %s" % (test["name"], " ".join(sorted(known))))
        for label in sorted(labels - known):
            problems.append("%s has the unknown label %r" % (test["name"], label))
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print("%d of %d tests in %s are not labelled as they should be" % (len(problems), len(tests), tree),
              file=sys.stderr)
        return 1
    print("all %d tests in %s carry one of the labels %s" % (len(tests), tree, " ".join(sorted(known))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
