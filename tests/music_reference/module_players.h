// The modules our song player is set against and the two independent
// players it is compared with, libopenmpt and libxmp, set up alike for the
// reference tests and the benchmark: 44100 Hz, no volume ramping, full
// stereo, ST3 behaviour, subsong 0 played once.
#pragma once

#include <xmp.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <vector>

namespace module_players {

constexpr int kRate = 44100;

// pachi-data's modules.
inline const char* const kStage3 = "/usr/share/pachi/music/stage3.s3m";
inline const char* const kStage1 = "/usr/share/pachi/music/stage1.s3m";
inline const char* const kMenu = "/usr/share/pachi/music/menu.s3m";

// The whole file; empty when it does not open.
inline std::vector<uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// libopenmpt's interpolation filter length for our mode 0, 1, 2: nearest,
// linear, cubic.
inline int openmpt_filter_length(int mode) { return mode == 0 ? 1 : mode == 1 ? 2 : 4; }

// libopenmpt playing `bytes`; throws openmpt::exception when it cannot load.
inline std::unique_ptr<openmpt::module> open_openmpt(const std::vector<uint8_t>& bytes, int mode = 0) {
    auto module = std::make_unique<openmpt::module>(bytes);
    module->select_subsong(0);
    module->set_repeat_count(0);
    module->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, openmpt_filter_length(mode));
    module->set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, 0);
    module->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, 100);
    return module;
}

// libxmp playing a module from memory, started; ok() is false when it
// cannot load the module.
class XmpPlayer {
public:
    // `mode` as ours: nearest, linear, spline.
    XmpPlayer(const std::vector<uint8_t>& bytes, int mode = 0) : context_(xmp_create_context()) {
        loaded_ = xmp_load_module_from_memory(context_, bytes.data(), static_cast<long>(bytes.size())) == 0;
        if (!loaded_) return;
        xmp_start_player(context_, kRate, 0);
        const int interpolation = mode == 0 ? XMP_INTERP_NEAREST : mode == 1 ? XMP_INTERP_LINEAR : XMP_INTERP_SPLINE;
        xmp_set_player(context_, XMP_PLAYER_INTERP, interpolation);
        xmp_set_player(context_, XMP_PLAYER_MODE, XMP_MODE_ST3);
    }
    ~XmpPlayer() {
        if (loaded_) {
            xmp_end_player(context_);
            xmp_release_module(context_);
        }
        xmp_free_context(context_);
    }
    XmpPlayer(const XmpPlayer&) = delete;
    XmpPlayer& operator=(const XmpPlayer&) = delete;

    bool ok() const { return loaded_; }
    xmp_context context() const { return context_; }

private:
    xmp_context context_;
    bool loaded_ = false;
};

}  // namespace module_players
