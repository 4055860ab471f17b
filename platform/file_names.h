// The programs name their files the way their first home did: backslashes
// and any mix of case ("DATA\TEXTS.TXT", "snd\eat.wav"). Every reader and
// writer passes such a name through here to find the file on this machine.
//
// Each component is matched exactly first, then without regard to ASCII case;
// when several entries differ only in case, the first in byte-wise sorted
// order wins, so the choice does not depend on directory order. "." and ".."
// components are kept as they are. Relative names are relative to the
// current working directory (the programs run in their data folder).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The path to open for reading. When some component does not exist, the name
// itself with '/' separators, so that opening it fails in the ordinary way.
// An empty name gives an empty path.
std::string resolve_read_path(const std::string& name);

// The path to open for writing: existing folders resolve as for reading; the
// last component is an existing file matched the same way, else the name as
// given. A missing folder is not created (the open fails).
std::string resolve_write_path(const std::string& name);

// fopen_regular_file (regular_file.h) over the resolver: "r" without '+'
// resolves for reading; 'w', 'a' or '+' resolve for writing. Null on
// failure, and for anything but a regular file.
FILE* open_game_file(const std::string& name, const char* mode);

// False for absolute names (leading '/' or '\', or a drive letter such as
// "C:"), for names with a ".." component and for the empty name. Names that
// come out of data files must pass this before they are opened.
bool is_plain_relative_name(const std::string& name);

// ASCII-only case-insensitive equality, as the programs' own name matching.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);
