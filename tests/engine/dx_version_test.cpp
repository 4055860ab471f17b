/*
 * Runs zq_dx_check on invented machines, then twice on the default probe over the headless host.
 * The table test points g_machine at a local FakeMachine and installs kFakeProbe, whose functions
 * answer from that machine's switches and record in it what the check did: modules loaded and
 * freed, objects alive, debug text. The functions share that one pointer, so it must be set before
 * the check runs. The last two tests install no probe and steer the outcome through
 * display_adapter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display_adapter.h"
#include "engine/dx_version.h"
#include "engine_fixture.h"
#include "version_probe.h"

namespace {

// A machine as the check sees it, and what the check did to it.
struct FakeMachine {
    // The defaults describe a Windows 95 machine with every part present, so a case changes only
    // what it is about.
    bool version_known = true;
    DWORD platform_id = VER_PLATFORM_WIN32_WINDOWS;
    DWORD major = 4;
    DWORD build = 950;
    bool ddraw = true, ddraw_entry = true, ddraw_create = true, ddraw2 = true;
    bool dinput = true, dinput_entry = true;
    bool cooperative = true, primary = true, surface3 = true;

    int loads = 0, frees = 0, live_objects = 0;
    std::string debug;
};

FakeMachine* g_machine = nullptr;  // the machine the fake table answers for; set by each test

// Made-up values that the fakes compare or hand out but never dereference; the two modules differ
// so that fake_entry can tell which one is asked.
HMODULE const kDDraw = reinterpret_cast<HMODULE>(0x10);
HMODULE const kDInput = reinterpret_cast<HMODULE>(0x20);
PROBE_OBJECT const kObject = reinterpret_cast<PROBE_OBJECT>(0x30);

void entry() {}

BOOL fake_version(OSVERSIONINFOA* info) {
    // 148 is the size of OSVERSIONINFOA, five DWORDs and 128 characters. Windows wants the caller
    // to fill it in first, so a check that forgets it sees a failed query here.
    if (!g_machine->version_known || info->dwOSVersionInfoSize != 148) return FALSE;
    info->dwPlatformId = g_machine->platform_id;
    info->dwMajorVersion = g_machine->major;
    info->dwBuildNumber = g_machine->build;
    return TRUE;
}

HMODULE fake_load(const char* name) {
    const bool ddraw = std::strcmp(name, "DDRAW.DLL") == 0;
    if (ddraw ? !g_machine->ddraw : !g_machine->dinput) return nullptr;
    ++g_machine->loads;
    return ddraw ? kDDraw : kDInput;
}

FARPROC fake_entry(HMODULE module, const char* name) {
    if (module == kDDraw) return g_machine->ddraw_entry && std::strcmp(name, "DirectDrawCreate") == 0 ? entry : nullptr;
    return g_machine->dinput_entry && std::strcmp(name, "DirectInputCreateA") == 0 ? entry : nullptr;
}

BOOL fake_free(HMODULE) {
    ++g_machine->frees;
    return TRUE;
}

HRESULT made(bool ok, PROBE_OBJECT* out) {
    // On failure neither the count nor out changes, so releasing after a failed creation would
    // take live_objects below 0 and show in the test.
    if (!ok) return DDERR_GENERIC;
    ++g_machine->live_objects;
    *out = kObject;
    return DD_OK;
}

HRESULT fake_create(PROBE_OBJECT* out) { return made(g_machine->ddraw_create, out); }
// One function serves both queries: any iid but IDirectDraw2's is answered by the surface3 switch.
HRESULT fake_query(PROBE_OBJECT, PROBE_INTERFACE iid, PROBE_OBJECT* out) {
    return made(iid == PROBE_IID_DIRECTDRAW2 ? g_machine->ddraw2 : g_machine->surface3, out);
}
HRESULT fake_cooperative(PROBE_OBJECT, HWND hwnd, DWORD flags) {
    // Succeeds only for a null window with DDSCL_NORMAL; a request for exclusive mode would count
    // as refused.
    return g_machine->cooperative && !hwnd && flags == DDSCL_NORMAL ? DD_OK : DDERR_GENERIC;
}
HRESULT fake_surface(PROBE_OBJECT, DDSURFACEDESC* desc, PROBE_OBJECT* out) {
    const bool primary = desc->dwFlags == DDSD_CAPS && desc->ddsCaps.dwCaps == DDSCAPS_PRIMARYSURFACE;
    return made(g_machine->primary && primary, out);
}
// Every object is the same kObject, so this can't tell which one was released; only the total has
// to balance.
ULONG fake_release(PROBE_OBJECT) { return static_cast<ULONG>(--g_machine->live_objects); }
void fake_debug(const char* text) { g_machine->debug += text; }

const VERSION_PROBE kFakeProbe = {fake_version, fake_load,      fake_entry,  fake_free,    fake_create,
                                  fake_query,   fake_cooperative, fake_surface, fake_release, fake_debug};

constexpr DWORD NT = VER_PLATFORM_WIN32_NT;

struct Case {
    const char* name;
    FakeMachine machine;
    u32 version, platform;  // the record afterwards (it starts at 0x77, 0x77)
    int loads;
    const char* debug;
};

FakeMachine machine(void (*change)(FakeMachine&)) {
    FakeMachine m;
    change(m);
    return m;
}

// On Windows 9x the low word of dwBuildNumber holds the build: 0x040A07CE ends in 0x07CE, which is
// 1998. A version of 0x77 means the check must leave that field untouched. The load count shows
// how far a check got: NT 4 loads only DInput, so 1 or 0, while 95 loads DDRAW.DLL first and
// reaches 2 when DInput is there too.
const Case kCases[] = {
    {"98 build 1998", machine([](FakeMachine& m) { m.build = 0x040A07CE; }), 0x501, 1, 0, ""},
    {"95 with everything", FakeMachine{}, 0x500, 1, 2, ""},
    {"95 without Surface3", machine([](FakeMachine& m) { m.surface3 = false; }), 0x300, 1, 2, ""},
    {"version query fails", machine([](FakeMachine& m) { m.version_known = false; }), 0, 0, 0, ""},
    {"NT 3.51", machine([](FakeMachine& m) { m.platform_id = NT, m.major = 3; }), 0x77, 0, 0, ""},
    {"NT 5", machine([](FakeMachine& m) { m.platform_id = NT, m.major = 5; }), 0x501, 2, 0, ""},
    {"NT 4 with DInput", machine([](FakeMachine& m) { m.platform_id = NT; }), 0x300, 2, 1, ""},
    {"NT 4 without DInput", machine([](FakeMachine& m) { m.platform_id = NT, m.dinput = false; }), 0x200, 2, 0,
     "Couldn't LoadLibrary DInput\r\n"},
    {"NT 4 without DInput's entry", machine([](FakeMachine& m) { m.platform_id = NT, m.dinput_entry = false; }),
     0x200, 2, 1, "Couldn't GetProcAddress DInputCreate\r\n"},
    {"no DDRAW.DLL", machine([](FakeMachine& m) { m.ddraw = false; }), 0, 0, 0, ""},
    {"no DirectDrawCreate", machine([](FakeMachine& m) { m.ddraw_entry = false; }), 0, 0, 1,
     "Couldn't LoadLibrary DDraw\r\n"},
    {"DirectDrawCreate fails", machine([](FakeMachine& m) { m.ddraw_create = false; }), 0, 0, 1,
     "Couldn't create DDraw\r\n"},
    {"no IDirectDraw2", machine([](FakeMachine& m) { m.ddraw2 = false; }), 0x100, 1, 1, "Couldn't QI DDraw2\r\n"},
    {"no DInput on 95", machine([](FakeMachine& m) { m.dinput = false; }), 0x200, 1, 1,
     "Couldn't LoadLibrary DInput\r\n"},
    {"cooperative level refused", machine([](FakeMachine& m) { m.cooperative = false; }), 0, 1, 2,
     "Couldn't Set coop level\r\n"},
    {"no primary surface", machine([](FakeMachine& m) { m.primary = false; }), 0, 1, 2,
     "Couldn't CreateSurface\r\n"},
};

class DxVersionTest : public EngineTest {
protected:
    void TearDown() override {
        // The machine is a local of the test body and is gone by now, also when an ASSERT left the
        // loop early, so the probe that reads it is removed before the base class tears down.
        SetVersionProbeForTests(nullptr);
        g_machine = nullptr;
        EngineTest::TearDown();
    }
};

TEST_F(DxVersionTest, EachMachineGivesItsVersionFreesWhatItLoadedAndOnlyTheConsumerFamilyFrom5Passes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FakeMachine m = c.machine;
        g_machine = &m;
        SetVersionProbeForTests(&kFakeProbe);
        // Boxes pile up over the cases, so each case is measured against the count before it.
        const size_t boxes_before = boxes().size();

        ZQ_DX_INFO info = {0, 0x77, 0x77};
        const s32 passed = zq_dx_check(&info);

        EXPECT_EQ(info.directx_version, c.version);
        EXPECT_EQ(info.platform, c.platform);
        EXPECT_EQ(m.loads, c.loads);
        EXPECT_EQ(m.frees, m.loads);
        EXPECT_EQ(m.live_objects, 0);
        EXPECT_EQ(m.debug, c.debug);
        // NT 5 gives 0x501 but platform 2, so it is refused for its platform alone.
        const bool should_pass = c.version >= 0x500 && c.platform == 1;
        EXPECT_EQ(passed, should_pass ? 1 : 0);
        ASSERT_EQ(boxes().size(), boxes_before + (should_pass ? 0 : 1));
        if (!should_pass) {
            EXPECT_EQ(boxes().back().title, "Error");  // no title of its own
            EXPECT_EQ(boxes().back().text,
                      "Sorry, but this program requires Direct/X 5.0 or newer to be installed on a Windows 9x "
                      "system. Click Ok to exit.");
            EXPECT_EQ(boxes().back().icon, host::BoxIcon::None);
        }
    }
}

TEST_F(DxVersionTest, TheMachineProbeOverTheHeadlessHostAndTheAdapterPassesAndLeavesNoObjects) {
    display_adapter::reset_for_tests();
    ZQ_DX_INFO info = {};
    EXPECT_EQ(zq_dx_check(&info), 1);
    EXPECT_EQ(info.directx_version, 0x500u);
    EXPECT_EQ(info.platform, 1u);
    EXPECT_TRUE(boxes().empty());
    const display_adapter::LiveObjects live = display_adapter::live_objects();
    EXPECT_EQ(live.directdraws + live.surfaces, 0);
}

TEST_F(DxVersionTest, TheMachineProbeRefusesWhenTheAdapterCannotMakeItsPrimary) {
    display_adapter::reset_for_tests();
    display_adapter::fail_next(display_adapter::Call::CreateSurface, DDERR_GENERIC);
    ZQ_DX_INFO info = {};
    // The default probe's debug text goes to stderr, so it is captured around the check.
    testing::internal::CaptureStderr();
    EXPECT_EQ(zq_dx_check(&info), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Couldn't CreateSurface\r\n"), std::string::npos);
    EXPECT_EQ(info.directx_version, 0u);
    EXPECT_EQ(boxes().size(), 1u);
    const display_adapter::LiveObjects live = display_adapter::live_objects();
    EXPECT_EQ(live.directdraws + live.surfaces, 0);
}

}  // namespace
