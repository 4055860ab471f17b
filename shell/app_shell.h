// The application shell's spine: start-up, the message and frame loop, the
// 10 ms timer callback and shut-down, shared by both 3D games and configured
// by each game's variant record.
//
// The loop never spins: the platform's PeekMessage sleeps up to a
// millisecond on an empty queue (the display turns this on), while frames
// stay paced by the timer's ticks alone.
#pragma once

#include "engine/engine.h"
#include "engine/music_stream.h"
#include "help_panel.h"
#include "shell/game_variant.h"

// The engine routines start-up and shut-down call, gathered so that tests can
// watch their order and make any of them fail. shell_modules starts as the
// real engine.
struct ShellModules {
    s32 (*dx_check)(ZQ_DX_INFO* info);
    s32 (*error_init)(const ZQ_CONFIG* config);
    s32 (*list_init)(const ZQ_CONFIG* config);
    s32 (*mem_init)(const ZQ_CONFIG* config);
    s32 (*string_init)(const ZQ_CONFIG* config);
    int (*load_string)(HINSTANCE instance, UINT id, char* buffer, int max);
    s32 (*io_init)(const ZQ_IO_CONFIG* config);
    const char* (*texts_problem)(const char* name);
    s32 (*read_language)(ZQ_DISPLAY_CONFIG* config);
    s32 (*splash_create)(const char* file, const char* section, ZQ_DISPLAY_CONFIG* config);
    s32 (*display_init)(ZQ_DISPLAY_CONFIG* config);
    s32 (*input_init)(const ZQ_INPUT_CONFIG* config);
    s32 (*player_init)(const ZQ_CONFIG* config);
    s32 (*sound_init)(ZQ_SOUND_CONFIG* config);
    ZQ_SOUND* (*sound_create)(const char* wav_name);
    s32 (*player_add)(ZQ_PLAYER_ACTIONS_BLOCK* player);
    s32 (*check_joystick)();
    s32 (*display_start)(ZQ_SCREEN_CONFIG* screen);
    u8* (*load_palette)(const char* name);
    u32 (*timer_init)(ZQ_TIMER_CALLBACK callback, u32 period_ms);
    void (*splash_destroy)();
    void (*set_palette)(const u8* palette);
    s32 (*message_box)(const char* text, const char* title, u32 style);

    s32 (*heap_intact)();
    void (*timer_deinit)(u32* id);
    s32 (*music_stop)(SongHeader* song);
    s32 (*music_free)(SongHeader* song);
    s32 (*sound_destroy)(ZQ_SOUND* sound);
    s32 (*sound_deinit)();
    void (*flic_free)(ZQ_FLIC* flic);
    void (*free_palette)(u8* palette);
    void (*display_deinit)();
    void (*player_deinit)();
    void (*input_deinit)();
    s32 (*io_deinit)();
    s32 (*string_deinit)();
    s32 (*mem_deinit)();
    void (*list_deinit)();
    s32 (*error_deinit)();
    void (*dx_deinit)();
    BOOL (*win_help)(HWND hwnd, const char* file, UINT command, ULONG_PTR data);
};
extern ShellModules shell_modules;
// The real engine's table, for tests to restore.
ShellModules Real_Shell_Modules();

// The games' settings and texts, read through the string-file reader.
constexpr const char* SHELL_TEXTS_FILE = "DATA\\TEXTS.TXT";

// Configuration records and settings the engine keeps pointers to; filled by
// start-up.
extern ZQ_DISPLAY_CONFIG display_config;
extern ZQ_SCREEN_CONFIG screen_config;
extern ZQ_PLAYER_ACTIONS_BLOCK PlayerControls;  // the bound action bytes; zq_player_update writes them
extern s32 language_id;                          // current language id; the display reads and writes it

// Indices of the action bytes in PlayerControls.
enum : s32 {
    ACTION_UP = 0,
    ACTION_DOWN = 1,
    ACTION_LEFT = 2,
    ACTION_RIGHT = 3,
    ACTION_I = 4,
    ACTION_O = 5,
    ACTION_SPACE = 6,
    ACTION_RETURN = 7,
};

// The code of the current language ("eng"), naming its sections and keys;
// a language without an entry in the table takes the first entry's.
const char* Current_Language_Code();
// The file the texts file names under [Messages] for `kind` in language
// `code` (key "<kind>_<code>", as "Messages_eng"), written into `file`
// (`size` bytes, its NUL included); false when it names none.
bool Language_File_Name(const char* kind, const char* code, char* file, s32 size);

// The whole program: start-up, then the loop. Its exit code: the one
// WM_QUIT carries (0 after a player's quit), but ZQ_FAILURE_EXIT_CODE when
// start-up failed or a fatal box ended the run; a start that gave way to a
// running copy ends with 0. A failed start puts the settings file back as
// the player had it.
int Shell_WinMain(const GameVariant* variant, HINSTANCE instance, const char* command_line, s32 show_command);
// Start-up alone: 1 when the loop may run.
s32 Shell_Startup(const GameVariant* variant, HINSTANCE instance, const char* command_line, s32 show_command);

// One pass of the loop after the message: the animation, then a frame when
// one is due.
void Shell_Animation_Pass();
void Shell_Frame();
// The bound actions onto the game's key table: set only, left before right,
// up before down.
void Map_Controls(const u8* action);
// The logic steps that follow a frame: timer_ticks capped at 20, then a step
// for each tick and one more, ticks arriving meanwhile adding steps. The
// number run.
s32 Run_Logic_Steps();

// The multimedia-timer callback (timer thread).
void Timer_Tick(UINT id, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);
// Shut-down; the window procedure runs it on WM_CLOSE.
void Shutdown_Program();
