/*
 * Gives field types a readable name and looks up a declared field by its name.
 */
#include "engine/scene/Fields.h"

#include <cstring>

const char* fieldTypeName(FieldType t) {
    switch (t) {
        case FieldType::Bool:
            return "bool";
        case FieldType::Int32:
            return "int32";
        case FieldType::Int64:
            return "int64";
        case FieldType::Float:
            return "float";
        case FieldType::Double:
            return "double";
        case FieldType::String:
            return "string";
        case FieldType::Vec2:
            return "vec2";
        case FieldType::Vec3:
            return "vec3";
        case FieldType::Vec4:
            return "vec4";
        case FieldType::Quat:
            return "quat";
        case FieldType::Int32List:
            return "int32 list";
        case FieldType::FloatList:
            return "float list";
        case FieldType::StringList:
            return "string list";
        case FieldType::Vec3List:
            return "vec3 list";
        case FieldType::Vec4List:
            return "vec4 list";
        case FieldType::Enum:
            return "enum";
        case FieldType::Ref:
            return "reference";
        case FieldType::RefList:
            return "reference list";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a new FieldType lacks a case.
    return "?";
}

// Linear scan by text, not by pointer; with duplicate names the first declared wins. The result
// points into list_, so declaring another field afterwards may reallocate the vector and leave it
// dangling.
const FieldInfo* Fields::find(const char* name) const {
    for (const FieldInfo& f : list_) {
        if (std::strcmp(f.name, name) == 0) return &f;
    }
    return nullptr;
}
