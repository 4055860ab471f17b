/*
 * Converts UTF-8 to Latin-1, stopping at the first character that doesn't fit.
 */
#include "latin1_text.h"

bool utf8_to_latin1(std::string_view utf8, std::string& latin1) {
    latin1.clear();
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            latin1.push_back(static_cast<char>(c));
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() && (utf8[i + 1] & 0xC0) == 0x80) {
            // C3 A9 gives C0 | 29 = E9, and ++i consumes the second byte.
            latin1.push_back(static_cast<char>(((c & 0x03) << 6) | (utf8[++i] & 0x3F)));
        } else {
            return false;
        }
    }
    return true;
}
