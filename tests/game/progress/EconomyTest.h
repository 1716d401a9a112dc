#pragma once
// A clean world plus a clean economy: no manager instances, no gift listeners,
// the tables read again from the asset folder (the real one unless a test
// points it at its own tables with useTables).
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Assets.h"
#include "game/device/AssetManager.h"
#include "game/progress/GiftManager.h"
#include "game/progress/GiftPool.h"
#include "game/progress/GiftTableDataList.h"
#include "game/progress/GiftWrap.h"
#include "game/progress/ItemList.h"
#include "game/progress/ItemManager.h"
#include "game/progress/MoneyMananger.h"
#include "game/progress/SkinManager.h"
#include "support/Fixture.h"
#include "support/Run.h"

class EconomyTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        realAssets_ = Assets::root();
    }
    void TearDown() override {
        Assets::setRoot(realAssets_);
        if (!tables_.empty()) std::filesystem::remove_all(tables_);
        WorldTest::TearDown();
    }

    // A later launch: every manager and table is made again from the store.
    static void resetEconomy() { Disposers::disposeAll(); }

    // Points the asset folder at a folder holding only these tables (an empty
    // text leaves the table's file out).
    void useTables(const std::string& itemJson, const std::string& giftJson) {
        if (tables_.empty()) tables_ = freshDir("tables-" + std::to_string(++counter_));
        std::filesystem::create_directories(tables_ / "table");
        std::filesystem::remove(tables_ / "table" / "Item.json");
        std::filesystem::remove(tables_ / "table" / "GiftTableData.json");
        if (!itemJson.empty()) std::ofstream(tables_ / "table" / "Item.json") << itemJson;
        if (!giftJson.empty()) std::ofstream(tables_ / "table" / "GiftTableData.json") << giftJson;
        Assets::setRoot(tables_);
        ItemList::Forget();
        GiftTableDataList::Forget();
    }

    // Start-up order of the economy: items, default skins, money, skins.
    static void initEconomy() {
        ItemManager::inst().Init();
        for (int32_t id : {10000, 11000})
            if (ItemManager::inst().GetItemCount(id) == 0) ItemManager::inst().AddItem(id, 1, true);
        MoneyMananger::inst().Init(3, false, "");
        SkinManager::inst().Init();
    }

    // A small item table: looks 10000..10002, effects 11000..11001, one money item.
    static std::string smallItems() {
        return R"({"list":[
          {"id":10000,"name":"Plain","money_type":1,"money_value":0,"grade":0,"isShow":1},
          {"id":10001,"name":"Red","money_type":1,"money_value":100,"grade":1,"isShow":1},
          {"id":10002,"name":"Blue","money_type":1,"money_value":300,"grade":2,"isShow":1},
          {"id":11000,"name":"None","money_type":1,"money_value":0,"grade":0,"isShow":1},
          {"id":11001,"name":"Trail","money_type":1,"money_value":200,"grade":1,"isShow":1,"extends":1},
          {"id":20001,"name":"Coins","isShow":0}]})";
    }

private:
    std::filesystem::path realAssets_;
    std::filesystem::path tables_;
    static inline int counter_ = 0;
};
