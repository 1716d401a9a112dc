// Field lists: one declaration serves loading, saving and cloning.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneDump.h"
#include "support/Fixture.h"

using nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

// Declares "size" as an int32 on a fresh copy but as a float once `asFloat`
// is set: a source and its copy then disagree on the field's type.
class Shifty : public Component {
    GLOMER_COMPONENT(Shifty)
public:
    // Not declared in describe, so cloning does not carry it over: the copy starts with false
    // whatever the source holds, and the two declare different types for "size".
    bool asFloat = false;
    float sizeF = 0;
    int32_t sizeI = 0;
    std::string name = "n";
    void describe(Fields& f) override {
        // Declared ahead of "size", so a test can tell whether the fields before a mismatch still
        // reach the copy.
        f.field("name", name);
        if (asFloat)
            f.field("size", sizeF);
        else
            f.field("size", sizeI);
    }
};
GLOMER_REGISTER_COMPONENT(Shifty)

// A computed field (no member behind it) and an enumeration written by name.
class Dial : public Component {
    GLOMER_COMPONENT(Dial)
public:
    enum class Mode : int32_t { Once, Loop, Pingpong };
    Mode mode = Mode::Once;
    int setterCalls = 0;
    void describe(Fields& f) override {
        // The getter and setter convert between percent and the stored tenths: writing 70 stores
        // 7, and reading gives 70 back. The cast drops the fraction, so 75 also stores 7 and reads
        // back as 70.
        f.accessor(
            "percent", [this] { return static_cast<float>(tenths_) * 10.f; },
            [this](const float& p) {
                tenths_ = static_cast<int32_t>(p / 10.f);
                // Counts writes that came through the field list. It is not a declared field
                // itself, so a clone starts counting from zero.
                ++setterCalls;
            });
        // Names stand in enumerator order, and the position is the value: "Loop" is 1 and
        // "Pingpong" is 2. Reordering either list alone would load the wrong mode.
        f.enumField("mode", mode, {"Once", "Loop", "Pingpong"});
    }
    int32_t tenths() const { return tenths_; }

private:
    int32_t tenths_ = 0;
};
GLOMER_REGISTER_COMPONENT(Dial)

bool logged(const std::string& part) {
    // Matches a substring in any error the log holds, so a caller can give just the part of the
    // message it cares about.
    for (const auto& e : Log::errors()) {
        if (e.find(part) != std::string::npos) return true;
    }
    return false;
}

class FieldsTest : public WorldTest {};

}  // namespace

TEST_F(FieldsTest, CloningPairsFieldsByNameAndTypeAndReportsAMismatch) {
    Node* src = Scene::get().createNode("src");
    auto* s = src->addComponent<Shifty>();
    s->name = "copied";
    s->sizeI = 4;
    Node* copy = Scene::get().instantiate(*src);  // same declaration on both sides
    EXPECT_EQ(copy->getComponent<Shifty>()->name, "copied");
    EXPECT_EQ(copy->getComponent<Shifty>()->sizeI, 4);
    // The matching case has to be silent, so that the error looked for below can come only from
    // the changed declaration.
    EXPECT_EQ(Log::errorCount(), 0);

    s->asFloat = true;  // the source now declares size as a float, its copy an int32
    s->sizeF = 2.5f;
    s->name = "again";
    Node* bad = Scene::get().instantiate(*src);
    EXPECT_TRUE(
        logged("instantiate: field Shifty.size is int32 on the copy but float on the source"))
        << (Log::errors().empty() ? "" : Log::errors().back());
    EXPECT_EQ(bad->getComponent<Shifty>()->name, "again");  // fields before it are copied
    EXPECT_EQ(bad->getComponent<Shifty>()->sizeI, 0);       // nothing copied through the mismatch
}

// Takes one value through all three uses of a declaration: 70 percent loads as 7 tenths, dumps as
// 70.0 again, and reaches the clone by the same getter and setter.
TEST_F(FieldsTest, AccessorAndNamedEnumFieldsLoadSaveAndClone) {
    const json file = {
        {"name", "d"},
        {"components", {{{"type", "Dial"}, {"fields", {{"percent", 70}, {"mode", "Pingpong"}}}}}}};
    Node* n = Scene::get().buildFromJson(file, nullptr, "test").front();
    Dial* d = n->getComponent<Dial>();
    EXPECT_EQ(d->tenths(), 7);
    EXPECT_EQ(d->mode, Dial::Mode::Pingpong);
    // An ordered_json object also compares the order of its keys, so this checks that the dump
    // follows the order of declaration.
    EXPECT_EQ(SceneDump::fields(*d), (ojson{{"percent", 70.0}, {"mode", "Pingpong"}}));

    Dial* c = Scene::get().instantiate(*n)->getComponent<Dial>();
    EXPECT_EQ(c->tenths(), 7);
    EXPECT_EQ(c->mode, Dial::Mode::Pingpong);
    // The source's setter ran once on loading, but that count is not cloned. The 1 here is the
    // copy's own single write, which shows that cloning went through the setter and did so once.
    EXPECT_EQ(c->setterCalls, 1);

    // A number still loads; an unknown name keeps the default with an error.
    const json numbers = {{"name", "e"},
                          {"components", {{{"type", "Dial"}, {"fields", {{"mode", 1}}}}}}};
    EXPECT_EQ(
        Scene::get().buildFromJson(numbers, nullptr, "test").front()->getComponent<Dial>()->mode,
        Dial::Mode::Loop);
    // "Sideways" is none of the three names, so mode stays at its initializer, Once. The error
    // text joins the label given to buildFromJson, the node's name, the type and the field.
    const json unknown = {{"name", "f"},
                          {"components", {{{"type", "Dial"}, {"fields", {{"mode", "Sideways"}}}}}}};
    EXPECT_EQ(
        Scene::get().buildFromJson(unknown, nullptr, "test").front()->getComponent<Dial>()->mode,
        Dial::Mode::Once);
    EXPECT_TRUE(logged("field test/f:Dial.mode has a wrong or absurd value"));
}

namespace {

// A value of the field's type that differs from a fresh component's.
void giveValue(const FieldInfo& f, int k, const std::vector<Node*>& targets) {
    // The caller numbers fields from 1, so x runs 1.25, 2.25 and so on. Neighbouring fields of one
    // type get different amounts, and quarters are exact in a float.
    const float x = 0.25f + static_cast<float>(k);
    // The scalar and vector cases start from the current value and change it, so the result
    // differs from the default without knowing what that default is.
    switch (f.type) {
        case FieldType::Bool:
            return f.write(!f.read<bool>());
        case FieldType::Int32:
            return f.write(f.read<int32_t>() + 7 + k);
        case FieldType::Int64:
            // Too large for 32 bits, so a save or load that narrowed the number would change it.
            return f.write(f.read<int64_t>() + 1234567890123LL);
        case FieldType::Float:
            return f.write(f.read<float>() + 10.f * x);
        case FieldType::Double:
            // A tenth has no exact binary form, so a double that passed through a float on its way
            // would come back different.
            return f.write(f.read<double>() + 0.1 + k);
        case FieldType::String:
            return f.write(f.read<std::string>() + "s" + std::to_string(k));
        case FieldType::Vec2:
            return f.write(f.read<glm::vec2>() + glm::vec2(x, -x));
        case FieldType::Vec3:
            return f.write(f.read<glm::vec3>() + glm::vec3(x, -x, 2 * x));
        case FieldType::Vec4:
            return f.write(f.read<glm::vec4>() + glm::vec4(x, -x, 2 * x, 0.5f));
        case FieldType::Quat:
            // Set outright instead of added to the old value, because a rotation should have unit
            // length: four squares of 0.25 sum to 1.
            return f.write(glm::quat(0.5f, 0.5f, 0.5f, 0.5f));
        case FieldType::Int32List:
            return f.write(std::vector<int32_t>{3, k, -1});
        case FieldType::FloatList:
            return f.write(std::vector<float>{x, 0.1f, -2.f, 0.5f});
        case FieldType::StringList:
            return f.write(std::vector<std::string>{"a", std::to_string(k)});
        case FieldType::Vec3List:
            return f.write(std::vector<glm::vec3>{{x, 1, 2}, {0, -x, 0}});
        case FieldType::Vec4List:
            return f.write(std::vector<glm::vec4>{{x, 1, 2, 1}});
        case FieldType::Enum:
            // Switches between the first two values, 1 becoming 0 and anything else becoming 1.
            // Adding k as for plain integers could leave the range of named values.
            return f.write(f.read<int32_t>() == 1 ? 0 : 1);
        case FieldType::Ref: {
            // The first node that the handle takes (itself, or one holding a fitting component).
            auto& r = *static_cast<RefBase*>(f.member);
            for (Node* t : targets) {
                if (r.assign(t) && r.object()) return;
            }
            // Nothing fitted, which is allowed: the test does not require references to differ
            // from their defaults.
            return;
        }
        case FieldType::RefList: {
            // The list's element type is not known here, so it is resized and reached through the
            // functions the field carries.
            f.listResize(f.member, 2);
            for (size_t i = 0; i < 2; ++i) {
                RefBase& r = f.listAt(f.member, i);
                // Entry 1 starts its search at the second target, so a list of nodes gets two
                // different entries and a swapped order would show. A component type held by a
                // single node may be unable to fill both.
                for (size_t t = i; t < targets.size(); ++t) {
                    if (r.assign(targets[t]) && r.object()) break;
                }
            }
            return;
        }
    }
}

// A scene file holding the dumped nodes with their saved field values.
json sceneFileOf(const json& dumped) {
    // Transforms are not carried over, since the comparison after reloading looks at field values
    // alone.
    json n = {{"name", dumped["name"]}, {"active", dumped["active"]}};
    json comps = json::array();
    // The dump keeps types and field values in two parallel arrays, while a scene file wants one
    // object per component, so index i joins the two.
    for (size_t i = 0; i < dumped["components"].size(); ++i)
        comps.push_back({{"type", dumped["components"][i]}, {"fields", dumped["fields"][i]}});
    n["components"] = comps;
    json kids = json::array();
    for (const json& c : dumped["children"]) kids.push_back(sceneFileOf(c));
    n["children"] = kids;
    return n;
}

}  // namespace

TEST_F(FieldsTest, EveryRegisteredComponentSavesAndReloadsTheSameValues) {
    // One node per registered type under an inactive root: nothing wakes, so
    // the values are the passes' alone.
    json root = {{"name", "all"}, {"active", false}, {"children", json::array()}};
    // Taken from the registry, so a newly registered type is tested without touching this code,
    // and so are the two types registered above.
    const std::vector<std::string> types = ComponentRegistry::names();
    for (const std::string& type : types)
        root["children"].push_back({{"name", type}, {"components", {{{"type", type}}}}});
    Node* all = Scene::get().buildFromJson(root, nullptr, "all").front();
    ASSERT_EQ(all->childCount(), types.size());

    std::vector<Node*> targets;
    for (const auto& c : all->children()) targets.push_back(c.get());
    size_t fieldsSeen = 0;
    for (Node* n : targets) {
        // The code below takes the front component as the one under test, which holds as long as a
        // type brings no companion along.
        ASSERT_EQ(n->components().size(), 1u) << n->name();
        Component& c = *n->components().front();
        const ojson defaults = SceneDump::fields(c);
        // The collected entries refer to the component's own members and accessors, so writing
        // through them changes the live component that is dumped next.
        Fields list;
        c.describe(list);
        int k = 0;
        for (const FieldInfo& f : list.list()) giveValue(f, ++k, targets);
        const ojson given = SceneDump::fields(c);
        for (const FieldInfo& f : list.list()) {
            ++fieldsSeen;
            // References are left out because there may be no target that fits, and the field then
            // dumps as before.
            if (f.type != FieldType::Ref && f.type != FieldType::RefList) {
                EXPECT_NE(given[f.name], defaults[f.name]) << n->name() << "." << f.name;
            }
        }
    }
    // Guards against passing on nothing: with an empty registry or empty field lists, the loops
    // above would check no values at all.
    EXPECT_GT(fieldsSeen, 100u);

    // Dumped before the scene is cleared, as the nodes are gone afterwards and this is the record
    // to compare with.
    const ojson saved = SceneDump::scene();
    Scene::get().clear();
    // Going through text and back puts numbers in the form a file would hold, so digits lost in
    // printing would show up too. The dump is an array of root nodes, and "all" is the sole one.
    Scene::get().buildFromJson(sceneFileOf(json::parse(saved.dump()).front()), nullptr, "reload");
    const ojson reloaded = SceneDump::scene();
    ASSERT_EQ(reloaded.size(), 1u);
    const ojson& before = saved.front()["children"];
    const ojson& after = reloaded.front()["children"];
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i]["fields"], before[i]["fields"]) << before[i]["name"];
    // Values can agree while the loader still complained, so a clean log is required as well.
    EXPECT_EQ(Log::errorCount(), 0) << (Log::errors().empty() ? "" : Log::errors().front());
}
