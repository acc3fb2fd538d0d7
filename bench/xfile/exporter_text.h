// Text .x files as other exporters write them, made here with printf and not
// with our writer, so that the reader is measured on number words it did not
// choose: fixed six decimals, shortest %g, exponents, padding, several rows to
// a line, commas where others write semicolons, CRLF line ends.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

enum class ExporterStyle {
    // "%.6f", one row a line, tab indents, LF: as the DirectX SDK's samples are written.
    FixedSixDecimals,
    // "%g" positions, "%.7e" normals, "%9.5f" padded texture coordinates, three rows a
    // line, commas inside rows, CRLF.
    MixedCrlf,
};

const char* nameOf(ExporterStyle style);

// A grid mesh of about `bytes` of text in `style`, with normals, texture
// coordinates and one textured material: the whole file.
std::string exporterText(size_t bytes, ExporterStyle style);

}  // namespace bench
