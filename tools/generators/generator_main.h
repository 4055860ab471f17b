// The command line every game's generator shares:
//     gen_<game> CONTENT_FOLDER OUTPUT_FOLDER
// The content folder must exist; the output folder is created with its
// parents when missing and must be writable.
#pragma once

#include <string>

struct GeneratorFolders {
    std::string content;
    std::string output;
};

// Fills `folders` and makes the output folder. On bad arguments or an
// unusable folder prints why on stderr and returns false (exit with 1).
bool prepare_generator_folders(int argc, char** argv, GeneratorFolders& folders);
