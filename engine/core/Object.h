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
