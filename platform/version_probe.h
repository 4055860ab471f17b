// What the 3D games' start-up check asks of the machine: which system it
// runs, which libraries load, and whether a display object, its primary
// surface and their later interface versions can be made.
//
// The machine's table answers for this layer: a system of the consumer
// family (platform id 1) whose build number says nothing, so the check
// really probes; "DDRAW.DLL" loads when the host's video starts, its
// DirectDrawCreate entry exists when the host sees at least one display,
// the display objects are the virtual display adapter's (display_adapter.h:
// they fail when the desktop has no size), and "DINPUT.DLL" with its entry
// stands for the host's event and joystick services. A machine without a
// usable display is thus refused. Debug texts go to stderr.
//
// Tests install tables of their own.
#pragma once

#include "display_adapter.h"
#include "win_defs.h"

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;  // set by the caller to the record's size
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

enum : DWORD { VER_PLATFORM_WIN32s = 0, VER_PLATFORM_WIN32_WINDOWS = 1, VER_PLATFORM_WIN32_NT = 2 };

using HMODULE = struct HMODULE__*;
using FARPROC = void (*)();

// A display object or surface the probe made; the table's own business.
using PROBE_OBJECT = struct PROBE_OBJECT__*;
// The later interface versions the check asks an object for.
enum PROBE_INTERFACE { PROBE_IID_DIRECTDRAW2, PROBE_IID_DIRECTDRAWSURFACE3 };

struct VERSION_PROBE {
    // FALSE when the record's size field is not the record's size.
    BOOL (*GetVersionExA)(OSVERSIONINFOA* info);
    HMODULE (*LoadLibraryA)(const char* name);
    FARPROC (*GetProcAddress)(HMODULE module, const char* name);
    BOOL (*FreeLibrary)(HMODULE module);
    // Called through DDRAW.DLL's DirectDrawCreate entry (the default driver).
    HRESULT (*DirectDrawCreate)(PROBE_OBJECT* out);
    HRESULT (*QueryInterface)(PROBE_OBJECT object, PROBE_INTERFACE iid, PROBE_OBJECT* out);
    HRESULT (*SetCooperativeLevel)(PROBE_OBJECT ddraw, HWND hwnd, DWORD flags);
    HRESULT (*CreateSurface)(PROBE_OBJECT ddraw, DDSURFACEDESC* desc, PROBE_OBJECT* out);
    ULONG (*Release)(PROBE_OBJECT object);
    void (*OutputDebugStringA)(const char* text);
};

// The table in use: the machine's unless a test installed one.
const VERSION_PROBE& CurrentVersionProbe();
// Null goes back to the machine's table.
void SetVersionProbeForTests(const VERSION_PROBE* probe);
