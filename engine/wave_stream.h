// The WAV streaming player of the sound module: a PCM WAV file played from
// disk through a streaming buffer of its own, 1.2 seconds of the file's
// format in six segments, read through the multimedia file calls. A 50 ms
// multimedia timer refills the segments the play position has left behind;
// after the end of the data the stream plays silence, and once a whole
// buffer of silence has been written (everything of the file was heard) the
// stream stops and lets go of its buffer and file.
//
// One stream at a time: a new start ends the one playing. Threads: the
// refill runs on the timer thread; start and stop on the main thread, under
// the stream's lock.
#pragma once

#include "engine/types.h"

// Starts streaming `wav_name` (resolved like every file the programs read).
// Nothing plays without a sound device, or when the file is missing, is no
// RIFF WAVE of PCM data, or has a format the sound buffers refuse.
void zq_wave_stream_start(const char* wav_name);
// Stops the stream and releases its timer, buffer and file; nothing when
// none plays. The sound module's deinit calls it.
void zq_wave_stream_stop();
// Whether a stream is playing.
bool zq_wave_stream_playing();
