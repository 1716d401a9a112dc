/*
 * Turns commits of the settings store into log lines tagged with the running operation. An Op
 * object on the stack fills the shared g_op, and OnCommit reads it when the store reports the keys
 * of a commit. Install connects the observer, and the app's teardown disconnects it and restarts
 * the numbering.
 */
#include "game/progress/Ledger.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Disposers.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "game/progress/GiftManager.h"
#include "game/progress/GiftPool.h"
#include "game/progress/MoneyMananger.h"
#include "game/progress/UserData.h"

namespace {
// The operation in progress; a null name means there is none, and both Op and OnCommit test for
// that.
struct Current {
    const char* name = nullptr;
    int64_t amount = 0;
    int32_t item = 0;
    int64_t seq = 0;
};
Current g_op;
int64_t g_lastSeq = 0;
}  // namespace

Ledger::Op::Op(const char* name, int64_t amount, int32_t item) : outer_(g_op.name == nullptr) {
    // An inner Op takes no number and leaves the outer name in place. The number is used up even
    // if the operation commits nothing, so gaps in seq are possible, and two commits under one Op
    // share a seq.
    if (outer_) g_op = {name, amount, item, ++g_lastSeq};
}

Ledger::Op::~Op() {
    if (outer_) g_op = {};
}

// The two product keys repeat the CacheName strings built in ItemManager::Init and
// SkinManager::Init; changing either one means changing it here too.
std::vector<std::string> Ledger::Keys() {
    const std::string product = Platform::productName();
    return {MoneyMananger::CACHE_KEY, product + "_Items",         product + "_CurSkins",
            UserData::USER_DATA_KEY,  GiftManager::GIFT_PROGRESS, GiftPool::Cache_Geted,
            GiftPool::Cache_Current};
}

void Ledger::Install() {
    Settings::get().setCommitObserver(&Ledger::OnCommit);
    Disposers::add(&g_op, [] {
        Settings::get().setCommitObserver(nullptr);
        g_op = {};
        g_lastSeq = 0;
    });
}

void Ledger::OnCommit(const std::vector<std::string>& keys) {
    const std::vector<std::string> watched = Keys();
    // A "*" among the keys counts as touching every watched key.
    const bool all = std::find(keys.begin(), keys.end(), "*") != keys.end();
    const bool touched = all || std::any_of(keys.begin(), keys.end(), [&](const std::string& k) {
                             return std::find(watched.begin(), watched.end(), k) != watched.end();
                         });
    if (!touched) return;
    nlohmann::ordered_json j;
    j["seq"] = g_op.name ? g_op.seq : 0;
    j["op"] = g_op.name ? g_op.name : "-";
    j["amount"] = g_op.amount;
    j["item"] = g_op.item;
    j["keys"] = keys;
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    const Settings& s = Settings::get();
    // Copies only watched entries, so a key the store does not hold is absent from the line rather
    // than null.
    for (const auto& entry : s.entries()) {
        const std::string& key = entry.first;
        if (std::find(watched.begin(), watched.end(), key) == watched.end()) continue;
        std::visit([&](const auto& v) { store[key] = v; }, entry.second);
    }
    j["store"] = store;
    // Flushed at once (the log flushes every info line): it must reach the file before the
    // commit does.
    Log::info("ledger {}", j.dump());
}
