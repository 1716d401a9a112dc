#pragma once
// The field list of a component: each component declares its configurable
// fields once, in describe(Fields&). The same list drives loading from scene
// files, cloning by instantiate() and remapping references inside a clone.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/Object.h"

class Fields {
public:
    virtual ~Fields() = default;

    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, int32_t& v) = 0;
    virtual void field(const char* name, int64_t& v) = 0;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, double& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;
    virtual void field(const char* name, glm::vec2& v) = 0;
    virtual void field(const char* name, glm::vec3& v) = 0;
    virtual void field(const char* name, glm::vec4& v) = 0;  // colours are RGBA vec4
    virtual void field(const char* name, glm::quat& v) = 0;
    virtual void field(const char* name, std::vector<int32_t>& v) = 0;
    virtual void field(const char* name, std::vector<float>& v) = 0;
    virtual void field(const char* name, std::vector<std::string>& v) = 0;
    virtual void field(const char* name, std::vector<glm::vec3>& v) = 0;
    virtual void field(const char* name, std::vector<glm::vec4>& v) = 0;
    // A weak reference to a node or a component (Ref<T>).
    virtual void field(const char* name, RefBase& v) = 0;
    // A list of references; `make` appends a fresh empty handle and returns it.
    virtual void refList(const char* name, size_t& count, RefBase& (*at)(void* list, size_t i),
                         void (*resize)(void* list, size_t n), void* list) = 0;

    // Enumerations travel as their int32 value.
    template <class E>
    void enumField(const char* name, E& e) {
        int32_t v = static_cast<int32_t>(e);
        field(name, v);
        e = static_cast<E>(v);
    }

    // Lists of Ref<T>.
    template <class R>
    void field(const char* name, std::vector<R>& refs) requires std::is_base_of_v<RefBase, R> {
        size_t n = refs.size();
        refList(
            name, n,
            [](void* l, size_t i) -> RefBase& { return (*static_cast<std::vector<R>*>(l))[i]; },
            [](void* l, size_t k) { static_cast<std::vector<R>*>(l)->resize(k); }, &refs);
    }
};
