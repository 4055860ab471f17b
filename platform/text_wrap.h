// Breaking a paragraph of text in the layer's font into lines of a given
// number of characters, for the panels and boxes the layer draws.
#pragma once

#include <string>
#include <vector>

namespace text_wrap {

// Appends the paragraph's lines of at most `columns` characters (as
// ui_font counts them) to `out`, broken at spaces where it can and inside a
// word longer than a line where it cannot. An indented paragraph is a table
// row ("  Esc         the game's menu"): its lines after the first go on
// under its text column, after the first gap of two or more spaces past the
// indent (under the indent when there is no gap), unless that would leave
// the text too narrow. An empty paragraph is one empty line.
void wrap(const std::string& paragraph, int columns, std::vector<std::string>& out);

}  // namespace text_wrap
