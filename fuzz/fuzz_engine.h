// The engine's first modules started and stopped around each input, as the
// 3D games start them, with every alert off. Boxes that show regardless (the
// memory module's warnings) go to the headless host, which only records them.
#pragma once

#include "engine/engine.h"
#include "host_headless.h"

inline void fuzz_engine_start(const ZQ_IO_CONFIG* io_config) {
    static host::HeadlessHost headless;
    host::set_for_tests(&headless);
    static const ZQ_CONFIG quiet{0};
    zq_error_init(&quiet);
    zq_list_init(&quiet);
    zq_mem_init(&quiet);
    zq_string_init(&quiet);
    zq_io_init(io_config);
}

inline void fuzz_engine_stop() {
    zq_io_deinit();
    zq_string_deinit();
    zq_mem_deinit();
    zq_list_deinit();
    zq_error_deinit();
}
