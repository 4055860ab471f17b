/*
 * Finds the DirectX version of the machine by trying what it can load and create, and turns away a
 * machine the games cannot run on. zq_dx_check runs the probe, compares the outcome with the
 * required version and platform, and falls to the refusal box. The probe first sorts by Windows
 * family and build. Only an older consumer system goes on to DirectDraw, where each step that
 * succeeds raises the version and a failed one ends the climb.
 */
#include "engine/dx_version.h"

#include "engine/message_box.h"
#include "version_probe.h"

namespace {

// DirectInput counts as present when its library loads and has its entry;
// the library is freed either way.
bool has_direct_input(const VERSION_PROBE& probe) {
    // The entry's address is only tested for null, never called, so the library can be freed
    // before the test.
    HMODULE dinput = probe.LoadLibraryA("DINPUT.DLL");
    if (!dinput) {
        probe.OutputDebugStringA("Couldn't LoadLibrary DInput\r\n");
        return false;
    }
    FARPROC create = probe.GetProcAddress(dinput, "DirectInputCreateA");
    probe.FreeLibrary(dinput);
    if (!create) {
        probe.OutputDebugStringA("Couldn't GetProcAddress DInputCreate\r\n");
        return false;
    }
    return true;
}

// The DirectDraw objects the probe made, released on every way out.
struct DirectDrawObjects {
    PROBE_OBJECT ddraw;
    PROBE_OBJECT surface;
};

// The surface goes before the DirectDraw object that created it. Null members are skipped, which
// is why a failed create sets its member back to null.
void release_objects(const VERSION_PROBE& probe, DirectDrawObjects* objects) {
    if (objects->surface) probe.Release(objects->surface);
    if (objects->ddraw) probe.Release(objects->ddraw);
}

// With DDRAW.DLL loaded: what its objects can do says the version.
void probe_directdraw(const VERSION_PROBE& probe, HMODULE ddraw_dll, DirectDrawObjects* objects, u32* version,
                      u32* platform) {
    if (!probe.GetProcAddress(ddraw_dll, "DirectDrawCreate")) {
        *version = 0;
        *platform = 0;
        probe.OutputDebugStringA("Couldn't LoadLibrary DDraw\r\n");
        return;
    }
    if (probe.DirectDrawCreate(&objects->ddraw) != DD_OK) {
        objects->ddraw = nullptr;
        *version = 0;
        *platform = 0;
        probe.OutputDebugStringA("Couldn't create DDraw\r\n");
        return;
    }
    *version = 0x100;
    PROBE_OBJECT ddraw2 = nullptr;
    if (probe.QueryInterface(objects->ddraw, PROBE_IID_DIRECTDRAW2, &ddraw2) != DD_OK) {
        probe.OutputDebugStringA("Couldn't QI DDraw2\r\n");
        return;
    }
    // Getting the interface is the whole test, so the reference is given back at once.
    probe.Release(ddraw2);
    *version = 0x200;

    if (!has_direct_input(probe)) return;
    *version = 0x300;

    // DirectDraw wants a cooperative level before it creates surfaces; DDSCL_NORMAL needs no
    // window. A failure here or in CreateSurface zeroes the version but leaves the platform.
    if (probe.SetCooperativeLevel(objects->ddraw, nullptr, DDSCL_NORMAL) != DD_OK) {
        *version = 0;
        probe.OutputDebugStringA("Couldn't Set coop level\r\n");
        return;
    }
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (probe.CreateSurface(objects->ddraw, &desc, &objects->surface) != DD_OK) {
        objects->surface = nullptr;
        *version = 0;
        probe.OutputDebugStringA("Couldn't CreateSurface\r\n");
        return;
    }
    PROBE_OBJECT surface3 = nullptr;
    // Without this interface the version stays 0x300, which zq_dx_check refuses.
    if (probe.QueryInterface(objects->surface, PROBE_IID_DIRECTDRAWSURFACE3, &surface3) != DD_OK) return;
    probe.Release(surface3);
    *version = 0x500;
}

}  // namespace

void zq_dx_get_version(u32* version, u32* platform) {
    const VERSION_PROBE& probe = CurrentVersionProbe();
    OSVERSIONINFOA os = {};
    os.dwOSVersionInfoSize = sizeof os;
    if (!probe.GetVersionExA(&os)) {
        *version = 0;
        *platform = 0;
        return;
    }
    if (os.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        *platform = ZQ_DX_PLATFORM_NT;
        if (os.dwMajorVersion < 4) {
            *platform = 0;
            return;
        }
        if (os.dwMajorVersion > 4) {
            *version = 0x501;
            return;
        }
        *version = 0x200;
        if (has_direct_input(probe)) *version = 0x300;
        return;
    }
    *platform = ZQ_DX_PLATFORM_WINDOWS;
    // On this family the high word repeats the Windows version, so it is masked off: 0x040A07CE
    // gives 0x07CE, which is 1998, and 0x501 is answered without loading DirectDraw.
    if ((os.dwBuildNumber & 0xFFFF) > 1353) {
        *version = 0x501;
        return;
    }
    HMODULE ddraw_dll = probe.LoadLibraryA("DDRAW.DLL");
    if (!ddraw_dll) {
        *version = 0;
        *platform = 0;
        return;
    }
    DirectDrawObjects objects = {nullptr, nullptr};
    probe_directdraw(probe, ddraw_dll, &objects, version, platform);
    // The objects' code lives in the DirectDraw library, so they are released before it is freed.
    release_objects(probe, &objects);
    probe.FreeLibrary(ddraw_dll);
}

s32 zq_dx_check(ZQ_DX_INFO* info) {
    zq_dx_get_version(&info->directx_version, &info->platform);
    // Both tests must pass: an NT system with major version 5 gets 0x501 but platform 2, and is
    // refused.
    if (info->directx_version >= ZQ_DX_VERSION_REQUIRED && info->platform == ZQ_DX_PLATFORM_WINDOWS) return 1;
    return zq_dx_refuse();
}

void zq_dx_deinit() {}

s32 zq_dx_refuse() {
    zq_message_box(
        "Sorry, but this program requires Direct/X 5.0 or newer to be installed on a Windows 9x system. Click Ok "
        "to exit.",
        nullptr, 0);
    return 0;
}
