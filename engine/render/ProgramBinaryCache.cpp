/*
 * Stores one program binary per file, as a fixed header followed by the driver's bytes. An Entry
 * hashes its key once when constructed; write puts that digest in the header, and read returns the
 * bytes only if the stored digest matches. Failures come back as an empty optional or false, so
 * the caller can carry on without the file.
 */
#include "engine/render/ProgramBinaryCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace {
constexpr char kMagic[8] = {'G', 'L', 'O', 'P', 'R', 'O', 'G', '1'};
// A linked program is a few hundred kilobytes at most; anything bigger is not ours.
constexpr uint32_t kMaxBytes = 64u << 20;

// Written to disk as raw memory, so the order and width of these fields are the file format: 8 + 8
// + 4 + 4 = 24 bytes.
struct Header {
    char magic[8];
    uint64_t digest;
    uint32_t format;
    uint32_t size;
};
}  // namespace

uint64_t ProgramBinaryCache::digest(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    // Read as unsigned, so bytes above 127 are not sign-extended before the xor.
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

ProgramBinaryCache::Entry::Entry(const std::string& folder, const std::string& name,
                                 const std::string& key)
    : folder_(folder), file_(folder + "/" + name + ".bin"), digest_(digest(key)) {}

std::optional<ProgramBinaryCache::Binary> ProgramBinaryCache::Entry::read() const {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return std::nullopt;
    Header h{};
    // The size is checked before it is used to allocate the buffer below.
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) ||
        std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.size == 0 || h.size > kMaxBytes) {
        Log::warn("render: {} is not a kept program; it will be built again", file_);
        return std::nullopt;
    }
    if (h.digest != digest_) return std::nullopt;  // another driver or other sources
    Binary b;
    b.format = h.format;
    b.bytes.resize(h.size);
    if (!in.read(reinterpret_cast<char*>(b.bytes.data()), std::streamsize(h.size))) {
        Log::warn("render: {} is cut short; it will be built again", file_);
        return std::nullopt;
    }
    return b;
}

bool ProgramBinaryCache::Entry::write(const Binary& binary) const {
    namespace fs = std::filesystem;
    // A failure to create the folder is not checked here; it shows when the file cannot be opened.
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const std::string tmp = file_ + ".tmp";
    {
        // The enclosing scope closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        Header h{};
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.digest = digest_;
        h.format = binary.format;
        h.size = uint32_t(binary.bytes.size());
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(binary.bytes.data()),
                  std::streamsize(binary.bytes.size()));
        // A failed open ends here too, since writing to a failed stream leaves it failed.
        if (!out) {
            Log::warn("render: cannot keep a program in {}", file_);
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, file_, ec);
    if (ec) {
        Log::warn("render: cannot keep a program in {}: {}", file_, ec.message());
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}
