#pragma once
// The untyped part of Ref<T>, used by field lists to load, save and remap references.
#include <memory>

#include "engine/core/Object.h"

class RefBase {
public:
    virtual ~RefBase() = default;
    Object* object() const { return tok_ ? tok_->ptr : nullptr; }
    // Points the handle at `o` when it has the handle's type; returns false otherwise.
    virtual bool assign(Object* o) = 0;
    void reset() { tok_.reset(); }

protected:
    std::shared_ptr<ObjectToken> tok_;
};
