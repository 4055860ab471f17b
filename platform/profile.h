// The profile (INI) writer the programs save their settings with.
//
// The file is found through the program-name resolver and created when
// missing. The section ("[name]") and the key (the text before '=') are
// matched without regard to case, blanks around them ignored; the first
// match counts. A found key's line becomes "key=value"; a missing key is
// added after the last non-blank line of its section; a missing section is
// added at the end of the file, after a blank line when the file's last line
// is not blank already. Every other line is kept exactly, and every line is
// written with CR LF. The file is replaced atomically.
//
// FALSE, with the file untouched, for a null or empty file name, a null
// section, key or value (the programs never delete entries), an empty key,
// CR or LF inside section, key or value, an old file over
// PROFILE_MAX_BYTES (errno EFBIG), or any read or write failure.
#pragma once

#include <cstddef>

#include "win_defs.h"

// Settings files are a few hundred bytes; anything this big is not one.
constexpr size_t PROFILE_MAX_BYTES = size_t{1} << 20;

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file_name);
