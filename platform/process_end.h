// The end of the process while threads of ours may run program code: the
// timers' threads and the audio device's pulls call into objects that exit()
// destroys (the host, the games' state). Every end stops them first: the
// program's own ends call end_process, and the first such thread to start
// registers end_program_threads with atexit, so that a return from main or
// any other exit runs it before the destructors of everything made earlier.
#pragma once

// Kills every timer, waiting for a running callback, and stops the audio
// output; afterwards no callback of ours runs on another thread. Safe to
// call again and from a timer's own callback.
void end_program_threads();

// Registers end_program_threads to run at exit, once. Called by whatever
// starts a thread that runs program code, before it starts it.
void end_threads_at_exit();

// end_program_threads, then exit(code): the program's fatal ends.
[[noreturn]] void end_process(int code);
