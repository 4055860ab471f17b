// Linked into every program of the sanitizer build (the tests and the
// programs they start), so each run is set up the same however it is
// started: the leak checker reads the suppressions for system libraries,
// without listing them on stderr when one was used (a program's own output
// stays its own), and undefined-behaviour reports carry a stack.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" ARCADE_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// Libraries stay loaded. The leak checker runs after the last library was
// closed, and a library unloaded before it (the GL driver, closed with the
// X display) takes along the globals that still point at its allocations:
// those would show as leaks that no frame of a loaded module can name.
// Kept loaded, they are reachable like any other global's.
extern "C" int dlclose(void*) { return 0; }
