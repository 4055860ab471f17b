#include "text_wrap.h"

#include "ui_font.h"

namespace text_wrap {
namespace {

// Where the wrapped lines of a paragraph go on, in bytes into it; 0 when
// they go on at the left.
size_t hanging_indent(const std::string& paragraph, int columns) {
    size_t at = paragraph.find_first_not_of(' ');
    if (at == 0 || at == std::string::npos) return 0;
    const size_t gap = paragraph.find("  ", at);
    if (gap != std::string::npos) {
        const size_t text = paragraph.find_first_not_of(' ', gap);
        if (text != std::string::npos) at = text;
    }
    return ui_font::length(std::string_view(paragraph).substr(0, at)) <= columns / 2 ? at : 0;
}

}  // namespace

void wrap(const std::string& paragraph, int columns, std::vector<std::string>& out) {
    if (columns < 1) columns = 1;
    const size_t hang = hanging_indent(paragraph, columns);
    const std::string indent(static_cast<size_t>(ui_font::length(std::string_view(paragraph).substr(0, hang))), ' ');
    std::string rest = paragraph;
    for (size_t keep = hang; ui_font::length(rest) > columns; keep = indent.size()) {
        // A cut never falls in the indent.
        size_t cut = 0, pos = 0;
        for (int n = 0; n < columns; ++n) ui_font::next_char(rest, pos);
        cut = rest.rfind(' ', pos);
        if (cut == std::string::npos || cut <= keep) cut = pos;
        out.push_back(rest.substr(0, cut));
        rest = indent + rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
    }
    out.push_back(rest);
}

}  // namespace text_wrap
