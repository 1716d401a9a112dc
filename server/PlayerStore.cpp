#include "server/PlayerStore.h"

#include <openssl/evp.h>

#include <string_view>

#include "server/PostgresPlayerStore.h"
#include "server/SqlitePlayerStore.h"

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool isPostgres(std::string_view url) {
    return startsWith(url, "postgresql://") || startsWith(url, "postgres://");
}

}  // namespace

std::string PlayerStore::hashOf(std::string_view secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(secret.data(), secret.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw Error("SHA-256 failed");
    return std::string(reinterpret_cast<const char*>(digest), size);
}

std::optional<PlayerStore::Best> PlayerStore::submitByToken(const std::string& tokenHash,
                                                            int32_t score) {
    const auto player = findByToken(tokenHash);
    if (!player) return std::nullopt;
    return submit(player->id, score);
}

std::unique_ptr<PlayerStore> PlayerStore::open(const std::string& url, const std::string& dataDir,
                                               int connections) {
    if (url.empty()) return std::make_unique<SqlitePlayerStore>(dataDir);
    if (startsWith(url, "sqlite:")) {
        const std::string dir = url.substr(7);
        if (dir.empty()) throw Error("--db sqlite: needs a folder (sqlite:DIR)");
        return std::make_unique<SqlitePlayerStore>(dir);
    }
    if (isPostgres(url)) {
        return std::make_unique<PostgresPlayerStore>(url, connections);
    }
    throw Error("unknown database URL " + describe(url) +
                " (expected sqlite:DIR or postgresql://...)");
}

std::string PlayerStore::describe(const std::string& url) {
    std::string out = url;
    // scheme://user:password@host... -> scheme://user:***@host...
    if (const auto scheme = out.find("://"); scheme != std::string::npos) {
        const auto at = out.find('@', scheme + 3);
        const auto slash = out.find('/', scheme + 3);
        const auto colon = out.find(':', scheme + 3);
        if (at != std::string::npos && (slash == std::string::npos || at < slash) &&
            colon != std::string::npos && colon < at)
            out = out.substr(0, colon + 1) + "***" + out.substr(at);
    }
    // ...?password=secret&... likewise.
    if (const auto pw = out.find("password="); pw != std::string::npos) {
        const auto end = out.find('&', pw);
        out = out.substr(0, pw + 9) + "***" + (end == std::string::npos ? "" : out.substr(end));
    }
    return out;
}
