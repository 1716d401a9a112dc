#pragma once
// A table asset's rows, read on first access and kept until the app's teardown
// (or Forget, for tests that swap the asset folder).
#include <optional>
#include <vector>

#include "engine/core/Disposers.h"
#include "game/progress/TableText.h"

template <class Row>
class TableCache {
public:
    explicit TableCache(const char* asset) : asset_(asset) {}

    const std::vector<Row>& list() {
        if (!rows_) {
            rows_ = TableText::Load<Row>(asset_);
            Disposers::add(this, [this] { Forget(); });
        }
        return *rows_;
    }
    void Forget() { rows_.reset(); }

private:
    const char* asset_;
    std::optional<std::vector<Row>> rows_;
};
