#pragma once
// The field list of a component. Each component declares its configurable
// fields once, in describe(Fields& f):
//
//     f.field("speed", speed);                    // a member: bool, int32, int64, float, double,
//                                                 // string, vec2/3/4, quat, lists, Ref<T>,
//                                                 [Ref<T>]
//     f.enumField("playType", playType);           // an enumeration, as its int32 value
//     f.enumField("mode", mode, {"Once", "Loop"}); // ... written by name (values 0, 1, ...)
//     f.accessor("customCurve",                    // a computed value: getter and setter,
//                [this] { return curve.toFlat(); }, // no shadow member
//                [this](const std::vector<float>& v) { curve = AnimationCurve::fromFlat(v); });
//
// The list keeps, for each field, its name, its type and where it lives (the
// member, or the accessor). One list serves every pass: loading from scene
// files (SceneFile), saving (--dump-scene, SceneDump), cloning by instantiate()
// (fields paired by name and type) and remapping references inside a clone.
// describe() only declares: it must not act on the values, since a pass reads
// or writes them after describe() has returned.
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/RefBase.h"

enum class FieldType : uint8_t {
    Bool,
    Int32,
    Int64,
    Float,
    Double,
    String,
    Vec2,
    Vec3,
    Vec4,  // colours are RGBA vec4
    Quat,
    Int32List,
    FloatList,
    StringList,
    Vec3List,
    Vec4List,
    Enum,     // travels as int32
    Ref,      // a weak reference to a node or a component (Ref<T>)
    RefList,  // a list of references
};
const char* fieldTypeName(FieldType t);

// The field type of a value type (for members and accessors).
template <class T>
struct FieldTypeOf;
#define GLOMER_FIELD_TYPE(T, E)               \
    template <>                               \
    struct FieldTypeOf<T> {                   \
        static constexpr FieldType value = E; \
    };
GLOMER_FIELD_TYPE(bool, FieldType::Bool)
GLOMER_FIELD_TYPE(int32_t, FieldType::Int32)
GLOMER_FIELD_TYPE(int64_t, FieldType::Int64)
GLOMER_FIELD_TYPE(float, FieldType::Float)
GLOMER_FIELD_TYPE(double, FieldType::Double)
GLOMER_FIELD_TYPE(std::string, FieldType::String)
GLOMER_FIELD_TYPE(glm::vec2, FieldType::Vec2)
GLOMER_FIELD_TYPE(glm::vec3, FieldType::Vec3)
GLOMER_FIELD_TYPE(glm::vec4, FieldType::Vec4)
GLOMER_FIELD_TYPE(glm::quat, FieldType::Quat)
GLOMER_FIELD_TYPE(std::vector<int32_t>, FieldType::Int32List)
GLOMER_FIELD_TYPE(std::vector<float>, FieldType::FloatList)
GLOMER_FIELD_TYPE(std::vector<std::string>, FieldType::StringList)
GLOMER_FIELD_TYPE(std::vector<glm::vec3>, FieldType::Vec3List)
GLOMER_FIELD_TYPE(std::vector<glm::vec4>, FieldType::Vec4List)
#undef GLOMER_FIELD_TYPE

// One declared field.
struct FieldInfo {
    const char* name = "";
    FieldType type = FieldType::Bool;
    // The member (of the C++ type of `type`; a RefBase for Ref, the vector for
    // RefList), or null for an accessor field or an enumeration.
    void* member = nullptr;
    // Accessor fields and enumerations: get copies the value into *out, set
    // takes it from *in (an int32_t for Enum, else the C++ type of `type`).
    std::function<void(void* out)> get;
    std::function<void(const void* in)> set;
    // Enum: the names of the values 0, 1, ... (none: written as numbers).
    std::vector<std::string> enumNames;
    // RefList: size, element and resize of the vector behind `member`.
    size_t (*listSize)(const void* list) = nullptr;
    RefBase& (*listAt)(void* list, size_t i) = nullptr;
    void (*listResize)(void* list, size_t n) = nullptr;

    // The value as a T (T is the C++ type of `type`; int32_t for Enum).
    template <class T>
    T read() const {
        if (member) return *static_cast<const T*>(member);
        T v{};
        get(&v);
        return v;
    }
    template <class T>
    void write(const T& v) const {
        if (member)
            *static_cast<T*>(member) = v;
        else
            set(&v);
    }
};

class Fields {
public:
    Fields() { list_.reserve(16); }

    void field(const char* name, bool& v) { member(name, v); }
    void field(const char* name, int32_t& v) { member(name, v); }
    void field(const char* name, int64_t& v) { member(name, v); }
    void field(const char* name, float& v) { member(name, v); }
    void field(const char* name, double& v) { member(name, v); }
    void field(const char* name, std::string& v) { member(name, v); }
    void field(const char* name, glm::vec2& v) { member(name, v); }
    void field(const char* name, glm::vec3& v) { member(name, v); }
    void field(const char* name, glm::vec4& v) { member(name, v); }
    void field(const char* name, glm::quat& v) { member(name, v); }
    void field(const char* name, std::vector<int32_t>& v) { member(name, v); }
    void field(const char* name, std::vector<float>& v) { member(name, v); }
    void field(const char* name, std::vector<std::string>& v) { member(name, v); }
    void field(const char* name, std::vector<glm::vec3>& v) { member(name, v); }
    void field(const char* name, std::vector<glm::vec4>& v) { member(name, v); }
    void field(const char* name, RefBase& v) {
        FieldInfo& f = add(name, FieldType::Ref);
        f.member = &v;
    }
    // A list of Ref<T>.
    template <class R>
    void field(const char* name, std::vector<R>& refs) requires std::is_base_of_v<RefBase, R> {
        FieldInfo& f = add(name, FieldType::RefList);
        f.member = &refs;
        f.listSize = [](const void* l) { return static_cast<const std::vector<R>*>(l)->size(); };
        f.listAt = [](void* l, size_t i) -> RefBase& {
            return (*static_cast<std::vector<R>*>(l))[i];
        };
        f.listResize = [](void* l, size_t n) { static_cast<std::vector<R>*>(l)->resize(n); };
    }

    // An enumeration, as its int32 value; with names, written by name (the
    // names of the values 0, 1, ...; loading takes a name or a number).
    template <class E>
    void enumField(const char* name, E& e,
                   std::initializer_list<const char*> names = {}) requires std::is_enum_v<E> {
        FieldInfo& f = add(name, FieldType::Enum);
        f.get = [&e](void* out) { *static_cast<int32_t*>(out) = static_cast<int32_t>(e); };
        f.set = [&e](const void* in) { e = static_cast<E>(*static_cast<const int32_t*>(in)); };
        f.enumNames.assign(names.begin(), names.end());
    }

    // A computed value: `get()` returns it, `set(const T&)` takes it.
    template <class G, class S>
    void accessor(const char* name, G get, S set) {
        using T = std::decay_t<decltype(get())>;
        FieldInfo& f = add(name, FieldTypeOf<T>::value);
        f.get = [get](void* out) { *static_cast<T*>(out) = get(); };
        f.set = [set](const void* in) { set(*static_cast<const T*>(in)); };
    }

    const std::vector<FieldInfo>& list() const { return list_; }
    const FieldInfo* find(const char* name) const;

private:
    template <class T>
    void member(const char* name, T& v) {
        add(name, FieldTypeOf<T>::value).member = &v;
    }
    FieldInfo& add(const char* name, FieldType type) {
        FieldInfo& f = list_.emplace_back();
        f.name = name;
        f.type = type;
        return f;
    }
    std::vector<FieldInfo> list_;
};
