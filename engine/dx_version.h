// The DirectX version check the 3D games make before anything else: the
// version is found by what the machine can load and create, through the
// platform's version probe (version_probe.h), and a machine below 5.0 or
// not of the consumer family is refused with a box.
#pragma once

#include "engine/error.h"
#include "engine/types.h"

// Versions are major x 0x100 + minor; 0x501 stands for 5.1 or later.
constexpr u32 ZQ_DX_VERSION_REQUIRED = 0x500;
// Platforms: 1 the consumer family, 2 the NT family, 0 neither known.
constexpr u32 ZQ_DX_PLATFORM_WINDOWS = 1;
constexpr u32 ZQ_DX_PLATFORM_NT = 2;

// Fills the record; 1 when the version is at least 5.0 on the consumer
// family, else the refusal box and 0 (the game then ends).
s32 zq_dx_check(ZQ_DX_INFO* info);
// Nothing to release; called last at shut-down.
void zq_dx_deinit();
// The refusal box (no title, OK only). Result 0.
s32 zq_dx_refuse();
// The probe. Fields it does not reach keep their earlier values.
void zq_dx_get_version(u32* version, u32* platform);
