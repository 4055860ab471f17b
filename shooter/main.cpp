// The shooter's entry: the words of the command line, joined by blanks as
// the program was given them, go to WinMain.
#include <string>

#include "game.h"

int main(int argc, char** argv) {
    std::string cmdLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) cmdLine += ' ';
        cmdLine += argv[i];
    }
    return WinMain(nullptr, nullptr, cmdLine.c_str(), 1);
}
