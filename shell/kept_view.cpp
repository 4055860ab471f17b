#include "shell/kept_view.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/game_variant.h"
#include "tile3d/renderer.h"
#include "tile3d/viewport.h"
#include "tile3d/world.h"

namespace {

std::vector<u8> kept_pixels;  // the view as it was drawn
std::vector<u8> kept_inputs;  // the bytes of every input span then, one after another
ViewInputs inputs;            // this frame's spans
bool kept = false;
bool used = false;
uint64_t steps_run = 0;
uint64_t views_checked = 0;

// Read at each kept view, so that a test may turn the check on.
bool checking() {
    const char* value = std::getenv("ARCADE_CHECK_KEPT_VIEW");
    return value && std::strcmp(value, "1") == 0;
}

size_t frame_bytes() {
    return static_cast<size_t>(viewport.max_x + 1) * static_cast<size_t>(viewport.max_y + 1);
}

template <typename T> void add_table(const T* table, s32 count) {
    if (table && count > 0) inputs.add(table, sizeof(T) * static_cast<size_t>(count));
}

// This frame's inputs; false when the view cannot be kept at all.
bool collect_inputs() {
    inputs.clear();
    if (!frame_buffer || !game_variant->view_inputs) return false;
    inputs.add(frame_buffer);
    inputs.add(viewport);
    inputs.add(shading);
    inputs.add(level_settings);
    inputs.add(engine_starts);
    inputs.add(steps_run);
    if (world && level_settings.world_width > 0 && level_settings.world_height > 0)
        inputs.add(world, sizeof(WorldCell) * static_cast<size_t>(level_settings.world_width) *
                              static_cast<size_t>(level_settings.world_height));
    add_table(objects, last_object + 1);
    add_table(mov_cell_index, mov_cell_count);
    add_table(Ani_Objects_Index, ani_objects_count);
    add_table(animated_bitmap_index, animated_bitmap_count);
    return game_variant->view_inputs(inputs);
}

bool inputs_as_kept() {
    size_t at = 0;
    for (s32 i = 0; i < inputs.count(); ++i) {
        const size_t n = inputs.size(i);
        if (at + n > kept_inputs.size() || std::memcmp(kept_inputs.data() + at, inputs.data(i), n) != 0) return false;
        at += n;
    }
    return at == kept_inputs.size();
}

void keep_view() {
    kept_inputs.clear();
    for (s32 i = 0; i < inputs.count(); ++i) {
        const auto* bytes = static_cast<const u8*>(inputs.data(i));
        kept_inputs.insert(kept_inputs.end(), bytes, bytes + inputs.size(i));
    }
    kept_pixels.assign(frame_buffer, frame_buffer + frame_bytes());
    kept = true;
}

// A fresh view must be what was kept; one that is not ends the run. The
// frame is first marked unlike the kept view at every pixel, so that a pixel
// the draw leaves alone (a view that does not cover the frame) differs.
void check_against_fresh(void (*draw)()) {
    for (size_t i = 0; i < kept_pixels.size(); ++i) frame_buffer[i] = static_cast<u8>(~kept_pixels[i]);
    draw();
    if (std::memcmp(frame_buffer, kept_pixels.data(), kept_pixels.size()) == 0) {
        ++views_checked;
        return;
    }
    std::fprintf(stderr, "The kept 3D view differs from one drawn afresh: an input is missing from its list.\n");
    std::abort();
}

}  // namespace

void ViewInputs::add(const void* data, size_t size) {
    if (count_ == kMostSpans) {
        std::fprintf(stderr, "Too many inputs to the 3D view: raise ViewInputs::kMostSpans.\n");
        std::abort();
    }
    spans_[count_++] = Span{data, size};
}

void Draw_View_Kept(void (*draw)(), bool steps_held) {
    used = false;
    if (!steps_held || !collect_inputs()) {
        kept = false;
        draw();
        return;
    }
    if (kept && inputs_as_kept()) {
        std::memcpy(frame_buffer, kept_pixels.data(), kept_pixels.size());
        used = true;
        if (checking()) check_against_fresh(draw);
        return;
    }
    draw();
    // Drawing may have moved what it draws (a star that left the frame);
    // the inputs are taken as the draw left them.
    if (collect_inputs()) keep_view();
    else kept = false;
}

void Forget_Kept_View() {
    if (checking()) std::fprintf(stderr, "Kept 3D views that matched fresh ones: %llu\n",
                                 static_cast<unsigned long long>(views_checked));
    kept = false;
    used = false;
    kept_inputs = std::vector<u8>();
    kept_pixels = std::vector<u8>();
}

void Count_Logic_Step() { ++steps_run; }

bool Kept_View_Used() { return used; }
