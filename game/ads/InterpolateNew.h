#pragma once
// The promotion table's records: one promoted app per row, and the small
// list records that a row carries as JSON text (the apps that must not show
// it, the page positions where it is shown).
#include <cstdint>
#include <string>
#include <vector>

namespace Zel::Extends {

struct InterpolateNewTemp {
    std::vector<int32_t> listInt;

    bool Contains(int32_t v) const {
        for (int32_t x : listInt)
            if (x == v) return true;
        return false;
    }
    template <class V>
    void visit(V& v) {
        v("listInt", listInt);
    }
};

struct InterpolateNew {
    int32_t id = 0;       // app number; also names its icon
    std::string web;      // web link (not used by the install button)
    std::string cn;       // title in Chinese (simplified and traditional)
    std::string web_and;  // store link for the Google platform
    std::string en;       // title in every other language
    std::string hant;     // traditional Chinese title (not used)
    int32_t weight = 0;   // sort key, ascending
    std::string filterApp_str;
    InterpolateNewTemp filterApp;  // apps that must not show this row
    int32_t state = 0;             // 1 new, 2 hot
    std::string andID;             // package name for the other stores
    int32_t adIcon = 0;            // 1 shows the ad badge
    std::string pos_str;
    InterpolateNewTemp pos;  // page positions where the row is shown
    std::string tapId;

    template <class V>
    void visit(V& v) {
        v("id", id);
        v("web", web);
        v("cn", cn);
        v("web_and", web_and);
        v("en", en);
        v("hant", hant);
        v("weight", weight);
        v("filterApp_str", filterApp_str);
        v("filterApp", filterApp);
        v("state", state);
        v("andID", andID);
        v("adIcon", adIcon);
        v("pos_str", pos_str);
        v("pos", pos);
        v("tapId", tapId);
    }
};

struct InterpolateNewList {
    std::vector<InterpolateNew> list;

    template <class V>
    void visit(V& v) {
        v("list", list);
    }
};

}  // namespace Zel::Extends
