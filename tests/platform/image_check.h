// Reading images back for tests: a small binary-PPM reader, and turning a
// PNG into PPM with an independent tool (netpbm's pngtopnm, else
// ImageMagick's convert) so our encoder is checked by someone else's decoder.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Runs argv[0] found on PATH with stdout sent to `stdout_path`; true when it
// exits with 0.
inline bool run_tool(const std::vector<std::string>& argv, const std::string& stdout_path) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int fd = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null_fd = open("/dev/null", O_WRONLY);
        if (fd < 0 || null_fd < 0) _exit(127);
        dup2(fd, 1);
        dup2(null_fd, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool tool_on_path(const std::string& name) {
    return run_tool({"sh", "-c", "command -v \"$0\"", name}, "/dev/null");
}

enum class PngTool { Converted, Missing, Failed };

inline PngTool png_to_ppm(const std::string& png, const std::string& ppm) {
    if (tool_on_path("pngtopnm"))
        return run_tool({"pngtopnm", png}, ppm) ? PngTool::Converted : PngTool::Failed;
    if (tool_on_path("convert"))
        return run_tool({"convert", png, "ppm:" + ppm}, "/dev/null") ? PngTool::Converted : PngTool::Failed;
    return PngTool::Missing;
}

// Binary PPM with maxval 255 into 0x00RRGGBB pixels.
inline bool read_ppm(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    auto number = [&](int& out) {
        for (;;) {
            while (at < bytes.size() && std::isspace((unsigned char)bytes[at])) ++at;
            if (at < bytes.size() && bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
                continue;
            }
            break;
        }
        if (at >= bytes.size() || !std::isdigit((unsigned char)bytes[at])) return false;
        out = 0;
        while (at < bytes.size() && std::isdigit((unsigned char)bytes[at]) && out < 100000)
            out = out * 10 + (bytes[at++] - '0');
        return true;
    };
    int maxval = 0;
    if (bytes.compare(0, 2, "P6") != 0) return false;
    at = 2;
    if (!number(width) || !number(height) || !number(maxval) || maxval != 255) return false;
    ++at;  // the single blank after the header
    const size_t count = (size_t)width * (size_t)height;
    if (bytes.size() - at < count * 3) return false;
    pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at + i * 3);
        pixels[i] = ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
    }
    return true;
}
