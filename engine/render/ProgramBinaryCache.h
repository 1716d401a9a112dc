#pragma once
// Linked shader programs kept between runs, so that a phone does not compile
// its shaders at every start. One file per program in a folder of the data
// folder; each holds the driver's binary and a digest of what it was built
// from (the driver's vendor, renderer and version, and the exact sources), so
// a binary from another driver, driver version or build is never loaded.
// Unreadable or foreign files read as missing and are replaced.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ProgramBinaryCache {
public:
    struct Binary {
        uint32_t format = 0;
        std::vector<uint8_t> bytes;
    };

    class Entry {
    public:
        // `name` names the file ("lit-1"); `key` is everything the binary depends on.
        Entry(const std::string& folder, const std::string& name, const std::string& key);
        std::optional<Binary> read() const;
        // Written whole or not at all (a temporary file renamed into place).
        bool write(const Binary& binary) const;
        const std::string& file() const { return file_; }

    private:
        std::string folder_, file_;
        uint64_t digest_;
    };

    // FNV-1a, 64 bits: stable across runs and builds, unlike std::hash.
    static uint64_t digest(const std::string& text);
};
