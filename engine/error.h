// Module frame and error registry.
//
// Every engine module has an init taking a configuration record owned by the
// game and a deinit releasing what it holds. A module that registers here gets
// an id; when one of its operations fails it performs the report step
// (zq_error_report), which records the module and code as the current error
// and shows an "Alert" box only when the module's show_errors or the force
// flag is set.
//
// Any thread may report. Boxes show only on the thread that ran
// zq_error_init: an alert raised elsewhere (the timer thread's music render)
// waits until the main thread's next report or zq_error_show_pending.
#pragma once

#include "engine/types.h"

// The configuration record of the error, list, memory, string and player
// modules; the other modules' records start with the same field.
struct ZQ_CONFIG {
    s32 show_errors;  // nonzero lets the module's alerts show
};

// File module (resource file and string files).
struct ZQ_IO_CONFIG {
    s32 show_errors;
    char* resource_file_name;  // null: no resource file
    char* ini_file_name;
};

// Sound module: pointers to game variables read as defaults and written back.
struct ZQ_SOUND_CONFIG {
    s32 show_errors;
    s32* active;
    s32* digital_music;
    s32* sound_effects;
    s32* music_volume;
    s32* sound_volume;
    s32* interpolation;
    s32 sound_menu_position;
    s32 quality_popup_position;
};

struct ZQ_INPUT_CONFIG {
    s32 show_errors;
    s32 allow_diagonal_mouse;
};

// Filled by the DirectX version check.
struct ZQ_DX_INFO {
    u32 reserved;
    u32 directx_version;  // 0x500 = 5.0
    u32 platform;         // 1 Windows 9x, 2 Windows NT, 0 neither known
};

constexpr s32 ZQ_ERROR_MAX_MODULES = 100;
constexpr s32 ZQ_ERROR_NAME_CHARS = 40;   // a name is kept in 41 bytes
constexpr s32 ZQ_ERROR_TEXT_SIZE = 256;   // detail and alert texts, NUL included

// A module's message texts, indexed by error code. A code without a text
// (a hole in the numbering) holds a null entry. The count lets the registry
// refuse codes past the end of the table instead of reading beyond it.
struct ZQ_ERROR_TABLE {
    const char* const* texts;
    s32 count;
};

template <s32 N>
constexpr ZQ_ERROR_TABLE zq_error_table(const char* const (&texts)[N]) {
    return ZQ_ERROR_TABLE{texts, N};
}

// Keeps the configuration, empties the detail text, clears every slot, then
// registers "Error" (id 0). Result 1.
s32 zq_error_init(const ZQ_CONFIG* config);
s32 zq_error_deinit();

// Next free slot 0..99, or -1 when 100 modules are registered (code 0 of
// "Error"). A name over 40 characters is stored cut, with code 1.
s32 zq_error_register(const char* name, ZQ_ERROR_TABLE table);

// Shows the current error ("Alert", exclamation icon) and empties the detail.
void zq_error_alert();
// On the main thread, shows the alert another thread left waiting, if any.
void zq_error_show_pending();
// A plain "Alert" box with the exclamation icon, shown whatever the flags.
void zq_error_alert_text(const char* text);

// The report step of every registered module: current module and code are
// set; the alert shows when config->show_errors or the force flag is set.
// A null config counts as show_errors 0.
void zq_error_report(s32 module_id, const ZQ_CONFIG* config, s32 code);

// The extra line of the next alert (a file name, a section and key); cut at
// 255 characters. A null text empties it.
void zq_error_set_detail(const char* text);
const char* zq_error_detail();

// When nonzero, every module error shows its alert. The games leave it 0.
void zq_error_set_force(s32 force);
// Whether a module with these flags shows its boxes: its own show_errors or
// the force flag.
bool zq_error_alerts_enabled(s32 show_errors);

s32 zq_error_current_module();
s32 zq_error_current_code();
// The registered name of a module id, or null for an id not registered.
const char* zq_error_module_name(s32 module_id);
