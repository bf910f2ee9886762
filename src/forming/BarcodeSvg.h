#pragma once
// A symbol libzint has encoded, written as one inline <svg> element of ASCII bytes: one unit of
// the drawing is one module, `moduleMm` millimetres on paper.
#include <string>
#include <string_view>

struct zint_symbol;

namespace tsf {

// Whether every row of the encoded symbol is one module high, so that its module rows are the
// whole drawing (QR, Data Matrix, Aztec; not bars, stacked rows or a human-readable line).
bool DrawnFromModules(const zint_symbol& symbol);

// From the module rows after ZBarcode_Encode, with `quiet` modules of quiet zone on each side:
// one path of a rectangle per run of dark modules, without libzint's vector pass.
std::string ModulesSvg(const zint_symbol& symbol, int quiet, double moduleMm,
                       std::string_view colour);

// From libzint's vector pass (ZBarcode_Buffer_Vector): bars of any height, guard bars, bearer
// bars and the human-readable text.
std::string VectorSvg(const zint_symbol& symbol, double moduleMm, std::string_view colour);

}  // namespace tsf
