#include "forming/BarcodeSvg.h"

#include "forming/MarkupText.h"

#include <charconv>
#include <cstring>
#include <vector>
#include <zint.h>

namespace tsf {
namespace {

void Number(std::string& out, float value) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

void Number(std::string& out, int value) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

// The element up to the opening of the path of dark parts, on a white ground.
void Head(std::string& svg, float width, float height, double moduleMm, std::string_view colour) {
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"tsf-barcode\" width=\"";
  Number(svg, static_cast<float>(width * moduleMm));
  svg += "mm\" height=\"";
  Number(svg, static_cast<float>(height * moduleMm));
  svg += "mm\" viewBox=\"0 0 ";
  Number(svg, width);
  svg += ' ';
  Number(svg, height);
  svg += "\" style=\"vertical-align:middle\"><rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>";
  svg += "<path fill=\"";
  svg += colour;
  svg += "\" d=\"";
}

// libzint keeps a row's modules as bits, the leftmost in the lowest bit of the first byte.
bool Dark(const zint_symbol& symbol, int row, int column) {
  return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

// Whether `row` has a run of dark modules from `start` up to `end` and no further either way.
bool SameRun(const zint_symbol& symbol, int row, int start, int end) {
  if ((start > 0 && Dark(symbol, row, start - 1)) || (end < symbol.width && Dark(symbol, row, end)))
    return false;
  for (int column = start; column < end; ++column)
    if (!Dark(symbol, row, column)) return false;
  return true;
}

template <typename N>
void Rectangle(std::string& svg, N x, N y, N width, N height) {
  svg += 'M';
  Number(svg, x);
  svg += ' ';
  Number(svg, y);
  svg += 'h';
  Number(svg, width);
  svg += 'v';
  Number(svg, height);
  svg += "h-";
  Number(svg, width);
  svg += 'z';
}

}  // namespace

bool DrawnFromModules(const zint_symbol& symbol) {
  if (symbol.rows < 1 || symbol.height != static_cast<float>(symbol.rows)) return false;
  for (int row = 0; row < symbol.rows; ++row)
    if (symbol.row_height[row] != 1.0f) return false;
  return true;
}

std::string ModulesSvg(const zint_symbol& symbol, int quiet, double moduleMm,
                       std::string_view colour) {
  std::string svg;
  // A rectangle costs some 16 bytes; a third of the modules or so begin one.
  svg.reserve(320 + static_cast<std::size_t>(symbol.width) * symbol.rows * 6);
  Head(svg, static_cast<float>(symbol.width + 2 * quiet),
       static_cast<float>(symbol.rows + 2 * quiet), moduleMm, colour);
  // Runs already drawn as part of a taller rectangle, by the row and column they begin at.
  std::vector<bool> drawn(static_cast<std::size_t>(symbol.rows) * symbol.width);
  for (int row = 0; row < symbol.rows; ++row) {
    for (int column = 0; column < symbol.width;) {
      if (!Dark(symbol, row, column)) {
        ++column;
        continue;
      }
      const int start = column;
      while (column < symbol.width && Dark(symbol, row, column)) ++column;
      if (drawn[static_cast<std::size_t>(row) * symbol.width + start]) continue;
      // The same run in the rows below joins this one's rectangle.
      int height = 1;
      while (row + height < symbol.rows && SameRun(symbol, row + height, start, column)) {
        drawn[static_cast<std::size_t>(row + height) * symbol.width + start] = true;
        ++height;
      }
      Rectangle(svg, start + quiet, row + quiet, column - start, height);
    }
  }
  svg += "\"/></svg>";
  return svg;
}

std::string VectorSvg(const zint_symbol& symbol, double moduleMm, std::string_view colour) {
  const zint_vector& v = *symbol.vector;
  std::string svg;
  svg.reserve(256 + 24 * 64);
  Head(svg, v.width, v.height, moduleMm, colour);
  for (const zint_vector_rect* r = v.rectangles; r; r = r->next)
    Rectangle(svg, r->x, r->y, r->width, r->height);
  svg += "\"/>";
  for (const zint_vector_string* t = v.strings; t; t = t->next) {
    svg += "<text x=\"";
    Number(svg, t->x);
    svg += "\" y=\"";
    Number(svg, t->y);
    svg += "\" font-family=\"OCR-B, Helvetica, Arial, sans-serif\" font-size=\"";
    Number(svg, t->fsize);
    svg += t->halign == 1   ? "\" text-anchor=\"start"
           : t->halign == 2 ? "\" text-anchor=\"end"
                            : "\" text-anchor=\"middle";
    svg += "\" fill=\"";
    svg += colour;
    svg += "\">";
    AppendMarkup(svg, std::string_view(reinterpret_cast<const char*>(t->text),
                                       std::strlen(reinterpret_cast<const char*>(t->text))));
    svg += "</text>";
  }
  svg += "</svg>";
  return svg;
}

}  // namespace tsf
