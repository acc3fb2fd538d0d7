"""The environment of the image and OCR tools (convert, tesseract)."""

import os

# The OCR and image tools each start a thread per core, which on a busy
# machine wait for one another far longer than one thread takes for a line.
TOOLS_ENV = dict(os.environ, OMP_THREAD_LIMIT="1", MAGICK_THREAD_LIMIT="1")
