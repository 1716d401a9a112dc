#pragma once
// Base of everything a weak handle (Ref<T>) can point at: nodes and components.
// Each object owns a small shared token; handles keep the token, and the token
// is cleared when the object is deleted, so a handle never dangles.
#include <memory>

class Object;

struct ObjectToken {
    Object* ptr = nullptr;
};

class Object {
public:
    Object() : token_(std::make_shared<ObjectToken>(ObjectToken{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->ptr = nullptr; }

    const std::shared_ptr<ObjectToken>& token() const { return token_; }

private:
    std::shared_ptr<ObjectToken> token_;
};

// The untyped part of Ref<T>, used by field lists to load and remap references.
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
