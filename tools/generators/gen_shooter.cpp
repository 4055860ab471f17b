// Builds the data folder of the 2D shooter from its content folder.
#include "generator_main.h"

int main(int argc, char** argv) {
    GeneratorFolders folders;
    if (!prepare_generator_folders(argc, argv, folders)) return 1;
    return 0;
}
