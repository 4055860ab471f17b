// The maze game's entry: the words of the command line, joined by blanks,
// go to the shell with the maze game's variant.
#include <string>

#include "mazegame/maze_shell.h"
#include "shell/app_shell.h"

int main(int argc, char** argv) {
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    return Shell_WinMain(&maze_variant, nullptr, command_line.c_str(), SW_SHOWNORMAL);
}
