/*
 * Answers the start-up check's questions through a table of function pointers, backed by the
 * host's services and the display adapter. Loading gives a token handle, which the entry lookup
 * compares; display objects are then made, queried and released through the table's other
 * pointers, each travelling as an opaque handle that is really its IUnknown pointer.
 * CurrentVersionProbe picks the table at each call, and the pointer to a test's table is the only
 * state that changes here.
 */
#include "version_probe.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "host.h"

namespace {

// The two libraries the check loads, as tokens: nothing is really loaded.
HMODULE const kDirectDrawLibrary = reinterpret_cast<HMODULE>(1);
// Differs from null and from the other token, so machine_entry can tell which library a handle
// stands for.
HMODULE const kDirectInputLibrary = reinterpret_cast<HMODULE>(2);

// Only its non-null address counts, as proof that the entry exists; objects are made by
// machine_directdraw_create.
void found_entry() {}

BOOL machine_version(OSVERSIONINFOA* info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return FALSE;
    info->dwMajorVersion = 4;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 950;  // old enough that the check probes instead of trusting it
    info->dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

// Case is ignored but the whole name must match: "ddraw.dll" is found, "ddraw" is not.
HMODULE machine_load_library(const char* name) {
    if (!name) return nullptr;
    if (strcasecmp(name, "DDRAW.DLL") == 0)
        return host::get().has_service(host::Service::Video) ? kDirectDrawLibrary : nullptr;
    if (strcasecmp(name, "DINPUT.DLL") == 0)
        return host::get().has_service(host::Service::Events) ? kDirectInputLibrary : nullptr;
    return nullptr;
}

// Entry names, unlike library names, are case-sensitive, and a name asked of the other library's
// token gives null.
FARPROC machine_entry(HMODULE module, const char* name) {
    if (!name) return nullptr;
    if (module == kDirectDrawLibrary && std::strcmp(name, "DirectDrawCreate") == 0)
        return host::get().has_service(host::Service::Displays) ? found_entry : nullptr;
    if (module == kDirectInputLibrary && std::strcmp(name, "DirectInputCreateA") == 0)
        return host::get().has_service(host::Service::Joystick) ? found_entry : nullptr;
    return nullptr;
}

// No load count is kept, so freeing the same token twice succeeds both times.
BOOL machine_free_library(HMODULE module) { return module == kDirectDrawLibrary || module == kDirectInputLibrary; }

// The adapter's objects travel as their IUnknown.
IUnknown* object_of(PROBE_OBJECT object) { return reinterpret_cast<IUnknown*>(object); }
PROBE_OBJECT handle_of(IUnknown* object) { return reinterpret_cast<PROBE_OBJECT>(object); }

HRESULT machine_directdraw_create(PROBE_OBJECT* out) {
    IDirectDraw* ddraw = nullptr;
    const HRESULT result = DirectDrawCreate(nullptr, &ddraw, nullptr);
    // On failure *out keeps its old value, so callers must go by the result.
    if (result == DD_OK) *out = handle_of(ddraw);
    return result;
}

// The adapter has one version of each interface, so the later surface
// version is the surface itself.
HRESULT machine_query_interface(PROBE_OBJECT object, PROBE_INTERFACE iid, PROBE_OBJECT* out) {
    // Every id other than PROBE_IID_DIRECTDRAW2 is taken as the surface's.
    const IID adapter_iid = iid == PROBE_IID_DIRECTDRAW2 ? IID_IDirectDraw2 : IID_IDirectDrawSurface2;
    // A void pointer carries no type, so it must go back to the very interface asked for before it
    // becomes an IUnknown.
    void* found = nullptr;
    const HRESULT result = object_of(object)->QueryInterface(adapter_iid, &found);
    if (result != DD_OK) return result;
    *out = handle_of(iid == PROBE_IID_DIRECTDRAW2 ? static_cast<IUnknown*>(static_cast<IDirectDraw2*>(found))
                                                  : static_cast<IUnknown*>(static_cast<IDirectDrawSurface2*>(found)));
    return DD_OK;
}

HRESULT machine_set_cooperative_level(PROBE_OBJECT ddraw, HWND hwnd, DWORD flags) {
    // The downcast is unchecked: the handle must be a display object's, never a surface's.
    return static_cast<IDirectDraw*>(object_of(ddraw))->SetCooperativeLevel(hwnd, flags);
}

HRESULT machine_create_surface(PROBE_OBJECT ddraw, DDSURFACEDESC* desc, PROBE_OBJECT* out) {
    IDirectDrawSurface* surface = nullptr;
    const HRESULT result = static_cast<IDirectDraw*>(object_of(ddraw))->CreateSurface(desc, &surface, nullptr);
    if (result == DD_OK) *out = handle_of(surface);
    return result;
}

ULONG machine_release(PROBE_OBJECT object) { return object_of(object)->Release(); }

// fputs adds no line end; the text must bring its own.
void machine_debug_text(const char* text) { std::fputs(text, stderr); }

// The answers of this machine, through the host and the display adapter.
const VERSION_PROBE kMachineProbe = {
    machine_version,         machine_load_library,          machine_entry,
    machine_free_library,    machine_directdraw_create,     machine_query_interface,
    machine_set_cooperative_level, machine_create_surface,  machine_release,
    machine_debug_text,
};

// The table tests installed, or null for the machine's.
const VERSION_PROBE* g_test_probe = nullptr;

}  // namespace

const VERSION_PROBE& CurrentVersionProbe() { return g_test_probe ? *g_test_probe : kMachineProbe; }

// The pointer is kept, not the table's contents, so the table must outlive its use.
void SetVersionProbeForTests(const VERSION_PROBE* probe) { g_test_probe = probe; }
