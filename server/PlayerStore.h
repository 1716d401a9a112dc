#pragma once
// Where players, their login tokens and their best scores are kept. Two
// stores stand behind this one interface: SQLite in the data folder (the
// default, one process) and PostgreSQL (any number of server processes).
//
// Login tokens and device ids are secrets: only their SHA-256 (hashOf) is
// stored, and a player is found by the hash of what a request presents. Every write is one
// transaction; a best score only ever goes up, even when several processes
// submit for one player at once. Equal scores rank by who reached them first
// (`seq`, increasing over the whole store).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class PlayerStore {
public:
    struct Player {
        int32_t id = 0;
        std::string name;
        std::string head;
        std::optional<int32_t> best;  // none until the first submission
    };
    struct Entry {
        int32_t id = 0;
        int32_t rank = 0;
        std::string name;
        std::string head;
        int64_t value = 0;
    };
    // A best score with the order in which it was reached.
    struct Best {
        int32_t id = 0;
        int32_t best = 0;
        int64_t seq = 0;
    };

    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    virtual ~PlayerStore() = default;

    // Opens the store a `--db` value names: "sqlite:DIR" or a "postgresql://"
    // (or "postgres://") connection URL; an empty value is SQLite in `dataDir`.
    // `connections` bounds the connections a PostgreSQL store keeps open.
    // Creates or migrates the schema. Throws Error.
    static std::unique_ptr<PlayerStore> open(const std::string& url, const std::string& dataDir,
                                             int connections);
    // The URL without its password, for the log.
    static std::string describe(const std::string& url);

    // The SHA-256 of `secret`, as stored for device ids and tokens.
    static std::string hashOf(std::string_view secret);

    // Finds the player by the hash of its device id or creates it, stores the
    // name and avatar and makes `tokenHash` its only valid token. Returns the
    // player's id.
    virtual int32_t login(const std::string& deviceHash, const std::string& name,
                          const std::string& head, const std::string& tokenHash) = 0;

    virtual std::optional<Player> findByToken(const std::string& tokenHash) = 0;

    // Keeps the higher of the stored best and `score`; returns the best now
    // stored with its order.
    virtual Best submit(int32_t playerId, int32_t score) = 0;

    // submit() for the player holding `tokenHash`; nothing when none holds it.
    // A store that can find the player and raise its best in one trip does so.
    virtual std::optional<Best> submitByToken(const std::string& tokenHash, int32_t score);

    // Entries of 1-based `page`, `pageSize` per page, best first; ties go to
    // whoever reached the score first.
    virtual std::vector<Entry> page(int32_t page, int32_t pageSize) = 0;

    // The player's place (from 1), or 0 when it has no score yet.
    virtual int32_t rankOf(int32_t playerId) = 0;

    // Names and avatars of the given players (in any order; unknown ids are left out).
    virtual std::vector<Player> players(const std::vector<int32_t>& ids) = 0;

    // Every best score, in no particular order, `batch` at a time.
    virtual void forEachBest(const std::function<void(const std::vector<Best>&)>& visit,
                             size_t batch) = 0;
};
