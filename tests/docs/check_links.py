#!/usr/bin/env python3
"""Every link and picture of README.md and of the pages in docs/ names a file that exists
(relative to the page), and every #anchor a heading of the page it points into; code
(fenced blocks, `inline`) is not read for links.

    check_links.py SOURCE_DIR"""
import glob
import os
import re
import sys

LINK = re.compile(r"\]\(([^)\s#]*)(?:#([^)\s]*))?\)")


def prose(text):
    """The text without fenced blocks, indented code and inline code."""
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    text = re.sub(r"^    .*$", "", text, flags=re.M)
    return re.sub(r"`[^`]*`", "", text)


def anchors(path):
    """GitHub's anchors of the page's headings."""
    headings = re.findall(r"^#+ (.*)$", prose(open(path, encoding="utf-8").read()), re.M)
    return {re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-") for heading in headings}


def main():
    source = sys.argv[1]
    pages = [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))
    problems, count = [], 0
    for page in pages:
        for target, anchor in LINK.findall(prose(open(page, encoding="utf-8").read())):
            if re.match(r"[a-z]+:", target):
                continue  # an address elsewhere
            count += 1
            path = os.path.normpath(os.path.join(os.path.dirname(page), target)) if target else page
            where = os.path.relpath(page, source)
            if not os.path.exists(path):
                problems.append("%s links to %s, which does not exist" % (where, target))
            elif anchor and anchor not in anchors(path):
                problems.append("%s links to %s#%s, a heading that %s does not have"
                                % (where, target, anchor, os.path.relpath(path, source)))
    for problem in problems:
        print(problem, file=sys.stderr)
    print("%d links in %d pages, %d broken" % (count, len(pages), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
