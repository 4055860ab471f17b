// A test fixture with the engine's first modules started as the games start
// them (error, list, memory, string) on a headless host that records boxes.
// Each test must leave no engine memory behind: the memory module's deinit
// at the end must find a zero total, unless the test shut down itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/engine.h"
#include "host_headless.h"

// A system allocator whose calls fail from a chosen call on, so the memory
// module's failure paths can be reached. Counting covers every call
// (allocate, allocate_zeroed and resize; release always works).
class FailingAllocator {
public:
    // The `n`th call from now (1 = the next one) and every later call fail.
    static void fail_from_call(int n) {
        calls_until_failure() = n;
        zq_mem_set_system(&system);
    }
    static void restore() { zq_mem_set_system(nullptr); }

private:
    static int& calls_until_failure() {
        static int remaining = 0;
        return remaining;
    }
    static bool next_call_fails() { return --calls_until_failure() <= 0; }
    static void* allocate(size_t size) { return next_call_fails() ? nullptr : malloc(size); }
    static void* allocate_zeroed(size_t count, size_t size) {
        return next_call_fails() ? nullptr : calloc(count, size);
    }
    static void* resize(void* block, size_t size) { return next_call_fails() ? nullptr : realloc(block, size); }
    static void release(void* block) { free(block); }
    static constexpr ZQ_MEM_SYSTEM system = {allocate, allocate_zeroed, resize, release};
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_for_tests(&host_);
        zq_error_set_force(0);
        zq_error_init(&error_config_);
        zq_list_init(&list_config_);
        zq_mem_init(&memory_config_);
        zq_string_init(&string_config_);
    }

    void TearDown() override {
        FailingAllocator::restore();
        if (!shut_down_) {
            EXPECT_EQ(shut_down(), 1) << "engine memory left behind";
        }
        zq_error_set_force(0);
        host::set_for_tests(nullptr);
    }

    // The modules' deinits in shut-down order; the memory module's result.
    s32 shut_down() {
        shut_down_ = true;
        zq_string_deinit();
        s32 memory_result = zq_mem_deinit();
        zq_list_deinit();
        zq_error_deinit();
        return memory_result;
    }

    const std::vector<host::RecordedBox>& boxes() const { return host_.boxes(); }

    host::HeadlessHost host_;
    ZQ_CONFIG error_config_{0};
    ZQ_CONFIG list_config_{0};
    ZQ_CONFIG memory_config_{0};
    ZQ_CONFIG string_config_{0};

private:
    bool shut_down_ = false;
};
