"""A line of text read from the screen with OCR (tesseract), and how a reading
compares with the text expected."""

import re
import subprocess

from . import viewer_text
from .tools_env import TOOLS_ENV


def ocr(image, rect):
    """The one line of text in rect, read from the screen."""
    upscaled = subprocess.run(["convert", "pgm:-", "-resize", "300%", "-bordercolor", "white", "-border", "20",
                               "pgm:-"], input=image.text_pgm(rect), capture_output=True, check=True,
                              env=TOOLS_ENV).stdout
    result = subprocess.run(["tesseract", "stdin", "stdout", "--psm", "7"], input=upscaled,
                            capture_output=True, check=True, env=TOOLS_ENV)
    return " ".join(result.stdout.decode(errors="replace").split())


def separator_v_readings():
    sep = re.escape(viewer_text.loading_separator)
    return re.compile(r"(?:%sV|V%s|VV|MV|WV|\(V|M|W|V)(?=ostrane)" % (sep, sep))


# A number as OCR reads it in this font: O for a zero; l, I or | for a one, and
# a one set close to the next digit as "1/" (GDI's text under Wine).
OCR_NUMBER = r"[0-9OlI|/]+"


def reads_as(read, expected):
    """Whether OCR's reading is the expected text. Spaces and underscores are
    left out of the comparison (OCR drops an underscore before digits), a
    capital O counts as a zero, and a small l or a capital I as a one: OCR
    cannot tell them apart in this font."""
    def canonical(text):
        if viewer_text.merges_slash_v:
            text = separator_v_readings().sub(lambda _: viewer_text.loading_separator + "V", text)
        return re.sub(r"[\s_]", "", text).translate(str.maketrans("OlI", "011"))
    return canonical(read) == canonical(expected)
