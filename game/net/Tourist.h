#pragma once
// The guest identity of this device, stored as JSON in this field order.
#include <cstdint>
#include <string>

struct Tourist {
    std::string name;  // localised "游客" followed by the guest number
    std::string id;    // "Guest_" followed by the device's unique identifier
    std::string head;  // avatar number as decimal text
    int32_t nid = 0;   // guest number

    template <class V>
    void visit(V& v) {
        v("name", name);
        v("id", id);
        v("head", head);
        v("nid", nid);
    }
};
