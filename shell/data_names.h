// Names that come out of the games' data files (level stems, song names,
// demo entries, the messages file) become paths. They are accepted only
// when every component is made of letters, digits, '_', '.' and '-', so a
// data file can name nothing outside the data folder: no absolute path, no
// drive, no "..".
#pragma once

// One component: 1 or more allowed characters, not "." or "..".
bool is_safe_data_name(const char* name);
// Components separated by '\' or '/', each a safe name.
bool is_safe_data_path(const char* path);
