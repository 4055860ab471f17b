// The space game's entry: the words of the command line, joined by blanks,
// go to the shell with the space game's variant.
#include <string>

#include "shell/app_shell.h"
#include "spacegame/space_shell.h"

int main(int argc, char** argv) {
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    return Shell_WinMain(&space_variant, nullptr, command_line.c_str(), SW_SHOWNORMAL);
}
