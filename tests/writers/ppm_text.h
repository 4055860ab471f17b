// Reading back what an independent tool printed as a binary PPM.
#pragma once

#include <cctype>
#include <string>

// The pixels of a binary PPM ("P6"), or false when it is not one.
inline bool parse_ppm(const std::string& text, int& width, int& height, std::string& rgb) {
    size_t pos = 0;
    auto next_token = [&](std::string& token) {
        while (pos < text.size() && (std::isspace(static_cast<unsigned char>(text[pos])) || text[pos] == '#')) {
            if (text[pos] == '#')
                while (pos < text.size() && text[pos] != '\n') ++pos;
            else
                ++pos;
        }
        const size_t start = pos;
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        token = text.substr(start, pos - start);
        return !token.empty();
    };
    std::string magic, w, h, maxval;
    if (!next_token(magic) || magic != "P6" || !next_token(w) || !next_token(h) || !next_token(maxval)) return false;
    if (maxval != "255") return false;
    width = std::stoi(w);
    height = std::stoi(h);
    rgb = text.substr(pos + 1);
    return rgb.size() == static_cast<size_t>(width) * height * 3;
}

// A binary PPM of `rgb` (width * height * 3 bytes), for feeding a tool.
inline std::string ppm_text(int width, int height, const std::string& rgb) {
    return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" + rgb;
}
