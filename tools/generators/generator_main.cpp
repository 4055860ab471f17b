/*
 * Checks a generator's two arguments and gets its output folder ready, so that the generator can
 * stop before doing any work. `folders` is filled once the arguments pass, before the folders
 * themselves are examined, and so holds the paths even when a later check returns false.
 */
#include "generator_main.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

bool prepare_generator_folders(int argc, char** argv, GeneratorFolders& folders) {
    // A program may be started with argc 0, where argv[0] is null.
    const char* program = argc > 0 ? argv[0] : "generator";
    if (argc != 3 || argv[1][0] == '\0' || argv[2][0] == '\0') {
        std::fprintf(stderr, "usage: %s CONTENT_FOLDER OUTPUT_FOLDER\n", program);
        return false;
    }
    folders.content = argv[1];
    folders.output = argv[2];

    std::error_code error;
    if (!std::filesystem::is_directory(folders.content, error)) {
        std::fprintf(stderr, "%s: content folder '%s' is not a folder\n", program, folders.content.c_str());
        return false;
    }
    std::filesystem::create_directories(folders.output, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot create output folder '%s': %s\n", program, folders.output.c_str(),
                     error.message().c_str());
        return false;
    }
    // create_directories also succeeds on a folder that already exists, so write permission needs
    // its own test.
    if (!std::filesystem::is_directory(folders.output, error) || ::access(folders.output.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "%s: output folder '%s' is not a writable folder\n", program, folders.output.c_str());
        return false;
    }
    return true;
}
