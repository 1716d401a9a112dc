/*
 * Builds clip sets from JSON and works out a track's value at a given time. fromJsonText checks
 * the text as it reads it, and the first fault drops the whole set, so a caller gets a complete
 * set or null. Sampling leans on those checks: sample needs its keys in time order. For playback,
 * localTime first folds the running time into the clip, and sample then blends the two keys around
 * it.
 */
#include "engine/render/AnimationClip.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

// Past the early returns, time lies strictly between the first and last key, so the scan stops
// inside the array with a.time < time <= b.time. With keys at 0 and 0.5, time 0.125 gives t =
// 0.25, a quarter of the way from a to b. Two keys at the same time make a jump: the earlier one
// holds at that moment, the later one just after it.
glm::vec4 AnimTrack::sample(float time) const {
    if (keys.empty()) return glm::vec4(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Clips have a handful of keys: a linear scan beats anything cleverer.
    size_t i = 1;
    while (keys[i].time < time) ++i;
    const AnimKey& a = keys[i - 1];
    const AnimKey& b = keys[i];
    const float span = b.time - a.time;
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    return glm::mix(a.value, b.value, t);
}

// A loop of length 2 turns 5 into 1, and exactly 2 into 0, so the end of a loop shows its first
// pose. Negative time, as a negative speed gives, is held at 0. The length test comes first
// because fmod by zero is NaN.
float AnimationClip::localTime(float elapsed) const {
    if (length <= 0.0f) return 0.0f;
    if (!loop) return std::min(std::max(elapsed, 0.0f), length);
    const float t = std::fmod(std::max(elapsed, 0.0f), length);
    return t;
}

// Names are not checked for duplicates on loading; the first match wins.
int AnimationSet::find(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return int(i);
    }
    return -1;
}

std::shared_ptr<AnimationSet> AnimationSet::fromJsonText(const std::string& text,
                                                         const std::string& name) {
    using Json = nlohmann::json;
    // With exceptions turned off, bad text gives a discarded value, which is tested below.
    const Json j = Json::parse(text, nullptr, false);
    auto fail = [&](const std::string& why) {
        Log::error("animation '{}': {}", name, why);
        return nullptr;
    };
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    auto states = j.find("states");
    if (states == j.end() || !states->is_array()) return fail("'states' must be an array");
    // Member access that never throws: a missing member gives `fallback`, a
    // member of another type gives null so the caller reports it.
    auto member = [](const Json& obj, const char* key, Json fallback) -> Json {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        // The JSON library stores integers and floats as different types, so a number of either
        // kind passes: "length": 2 is accepted against the fallback 1.0.
        if (it->type() != fallback.type() && !(it->is_number() && fallback.is_number()))
            return Json();
        return *it;
    };
    auto set = std::make_shared<AnimationSet>();
    for (const Json& s : *states) {
        if (!s.is_object()) return fail("a state is not an object");
        AnimationClip clip;
        const Json nameJ = member(s, "name", Json(""));
        if (!nameJ.is_string() || nameJ.get<std::string>().empty())
            return fail("a state has no name");
        clip.name = nameJ.get<std::string>();
        const Json len = member(s, "length", Json(1.0));
        if (!len.is_number() || len.get<float>() <= 0.0f)
            return fail("state '" + clip.name + "' length");
        clip.length = len.get<float>();
        const Json loop = member(s, "loop", Json(false));
        if (!loop.is_boolean()) return fail("state '" + clip.name + "' loop");
        clip.loop = loop.get<bool>();
        // A state may leave out its tracks; it then has a length but moves nothing.
        auto tracks = s.find("tracks");
        if (tracks != s.end() && !tracks->is_array())
            return fail("state '" + clip.name + "' tracks");
        for (const Json& t : tracks == s.end() ? Json::array() : *tracks) {
            if (!t.is_object()) return fail("a track is not an object");
            AnimTrack track;
            const Json path = member(t, "path", Json(""));
            const Json prop = member(t, "property", Json(""));
            if (!path.is_string() || !prop.is_string()) return fail("track path or property");
            track.path = path.get<std::string>();
            const std::string p = prop.get<std::string>();
            // Numbers in a key after its time, so a position key has 4 entries in all and a colour
            // key 5.
            size_t values = 3;
            if (p == "position")
                track.property = AnimProperty::Position;
            else if (p == "rotation")
                track.property = AnimProperty::Rotation;
            else if (p == "scale")
                track.property = AnimProperty::Scale;
            else if (p == "color") {
                track.property = AnimProperty::Color;
                values = 4;
            } else
                return fail("unknown track property '" + p + "'");
            auto keys = t.find("keys");
            if (keys == t.end() || !keys->is_array() || keys->empty())
                return fail("track without keys");
            for (const Json& k : *keys) {
                if (!k.is_array() || k.size() != values + 1)
                    return fail("a key of '" + p + "' needs " + std::to_string(values + 1) +
                                " numbers");
                AnimKey key;
                for (size_t i = 0; i <= values; ++i) {
                    if (!k[i].is_number())
                        return fail("a key holds something that is not a number");
                    // The colour key [0.5, 1, 0, 0, 1] becomes time 0.5 and value (1, 0, 0, 1).
                    if (i == 0)
                        key.time = k[i].get<float>();
                    else
                        key.value[int(i - 1)] = k[i].get<float>();
                }
                if (values == 3) key.value.w = 0.0f;
                // Equal times pass, which is how a track makes a sudden jump.
                if (!track.keys.empty() && key.time < track.keys.back().time)
                    return fail("keys out of time order");
                track.keys.push_back(key);
            }
            clip.tracks.push_back(std::move(track));
        }
        set->states.push_back(std::move(clip));
    }
    return set;
}
