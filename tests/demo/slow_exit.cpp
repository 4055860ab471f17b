// Preloaded into a game by the window tests of its end: the last step of the
// process's exit, after the program's own objects are destroyed, takes a
// fifth of a second, as it can on a loaded machine. A thread of the program
// still running then meets what is gone every time instead of now and then.
#include <time.h>

__attribute__((destructor)) static void linger_at_exit() {
    const timespec pause{0, 200 * 1000 * 1000};
    nanosleep(&pause, nullptr);
}
