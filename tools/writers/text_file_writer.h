// Text files the games read line by line (texts, world lists, messages,
// levels, credits, demo lists). Every line ends in CR LF, the last one
// included: some readers end a line only at CR, and a resource member's last
// line without a newline reads as the end of the file.
#pragma once

#include <span>
#include <string>

#include "byte_writer.h"

// Appends the lines with CR LF after each. False (nothing appended) when a
// line holds CR, LF or NUL itself.
bool build_text_file(std::span<const std::string> lines, ByteWriter& out);
bool save_text_file(const std::string& path, std::span<const std::string> lines);
