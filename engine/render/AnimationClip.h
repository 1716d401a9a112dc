#pragma once
// Keyframed clips for the Animation component: tracks of position, rotation
// (Euler degrees), scale or colour on the animated node or on a node below it,
// sampled with linear interpolation. A clip set is a JSON asset:
//
//   {"states": [
//     {"name": "spin", "length": 1.0, "loop": true,
//      "tracks": [
//        {"property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]]},
//        {"path": "body", "property": "color", "keys": [[0, 1, 1, 1, 1], [0.5, 1, 0, 0, 1]]}]}]}
//
// A key is [time, values...]: 3 values for position, rotation and scale, 4 for
// colour (r, g, b, a). Keys must come in increasing time.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

enum class AnimProperty : uint8_t { Position, Rotation, Scale, Color };

struct AnimKey {
    float time = 0.0f;
    glm::vec4 value{0.0f};
};

struct AnimTrack {
    std::string path;  // node below the animated one ("" = the node itself)
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;

    // Held at the first key before it and at the last key after it.
    glm::vec4 sample(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimTrack> tracks;

    // Clip time for a time since the start: wraps when looping, else clamps.
    float localTime(float elapsed) const;
};

struct AnimationSet {
    std::vector<AnimationClip> states;

    // Index of the state with that name, -1 when there is none.
    int find(const std::string& name) const;

    // Null and an error in the log when malformed (a bad key, unknown property,
    // keys out of order, a length that is not positive).
    static std::shared_ptr<AnimationSet> fromJsonText(const std::string& text,
                                                      const std::string& name);
};
