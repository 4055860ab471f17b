// A fixture for the file module: the engine's first modules started, a
// scratch folder as the working directory (the games open their files
// relative to it), and helpers that write resource files with the tools'
// writer and read files back through the module.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "platform/scratch_dir.h"
#include "resource_file_writer.h"

inline std::vector<uint8_t> bytes_of(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

class IoTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        previous_directory_ = std::filesystem::current_path();
        std::filesystem::current_path(scratch_.path());
    }

    void TearDown() override {
        stop_io();
        std::filesystem::current_path(previous_directory_);
        EngineTest::TearDown();
    }

    s32 start_io() {
        io_started_ = true;
        return zq_io_init(&io_config_);
    }

    void stop_io() {
        if (io_started_) {
            zq_io_deinit();
        }
        io_started_ = false;
    }

    // The resource file the configuration names (written as "GAME.DAT", named
    // "game.dat" in the configuration: the resolver finds it either way).
    void write_resource(std::span<const ResourceMember> members, uint8_t toc_key = 0x6B) {
        ASSERT_TRUE(save_resource_file(scratch_.file("GAME.DAT"), {members, toc_key}));
    }

    void write_raw(const std::string& relative, const std::vector<uint8_t>& bytes) {
        write_text(scratch_.file(relative), std::string(bytes.begin(), bytes.end()));
    }

    // The whole of a file read through the module, its size taken as the
    // games take it (seek to the end, then tell); "<no file>" when it does
    // not open.
    static std::string read_through_module(const char* name) {
        ZQ_FILE* file = zq_io_file_open(name, "rb");
        if (!file) {
            return "<no file>";
        }
        EXPECT_EQ(zq_io_file_seek(file, 0, 2), 0);
        const s32 size = zq_io_file_tell(file);
        EXPECT_EQ(zq_io_file_seek(file, 0, 0), 0);
        std::string text(size > 0 ? size : 0, '\0');
        EXPECT_EQ(zq_io_file_read(file, text.data(), 1, static_cast<u32>(text.size())), text.size());
        EXPECT_EQ(zq_io_file_close(file), 0);
        return text;
    }

    ScratchDir scratch_;
    char resource_name_[20] = "game.dat";
    char ini_name_[20] = "game.ini";
    ZQ_IO_CONFIG io_config_{0, resource_name_, ini_name_};

private:
    std::filesystem::path previous_directory_;
    bool io_started_ = false;
};
