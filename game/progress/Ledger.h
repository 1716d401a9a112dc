#pragma once
// The economy's ledger: one log line for every commit of the store that touches what the
// player owns or has reached (coins, items, the skin selection, the level, the gift bar
// and the gift pool). The line is written just before the commit, names the operation the
// commit belongs to and holds those keys as they will stand after it:
//
//   ledger {"seq":12,"op":"buy","amount":300,"item":10001,"keys":[...],"store":{...}}
//
// So the log says what every completed operation paid, and a process killed at any point
// leaves a store equal to the last line or the one before it (when the kill came between
// the line and its commit). An operation made of several writes is one transaction, so it
// is one line; a commit outside any named operation has op "-" and seq 0.
#include <cstdint>
#include <string>
#include <vector>

class Ledger {
public:
    // Names the commits made while it lives (the outermost one counts when nested).
    class Op {
    public:
        explicit Op(const char* name, int64_t amount = 0, int32_t item = 0);
        ~Op();
        Op(const Op&) = delete;
        Op& operator=(const Op&) = delete;

    private:
        bool outer_;
    };

    // Starts writing the ledger (the store's commit observer) until the app's teardown.
    static void Install();
    // The keys the ledger holds.
    static std::vector<std::string> Keys();

private:
    static void OnCommit(const std::vector<std::string>& keys);
};
