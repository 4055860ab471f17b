// A 3D game brought up headless over a generated data folder while a
// generator records its demos there: the working folder moved into it (and
// back when the session ends), a headless host whose boxes go to stderr, and
// the engine's modules started without boxes of their own. A fatal box of
// the game while the session lives ends the process with exit code 1. The
// game reads its own tables after the session starts and frees them before
// it ends.
#pragma once

#include <string>

#include "engine/engine.h"

class RecordingSession {
public:
    // `generator` names the program in the fatal message and its INI file.
    RecordingSession(const std::string& folder, const std::string& generator);
    ~RecordingSession();
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

private:
    std::string previous_folder_;  // the working folder to go back to
    std::string ini_name_;         // an INI file that is never written
    ZQ_IO_CONFIG io_config_;       // loose files only: the packed file is made later
};
