#pragma once
// Enumerations of the level data file, stored there as their integer values.
#include <cstdint>

enum class HardType : int32_t {
    Easy = 0,
    Normal = 1,
    Hard = 2,
    Other1 = 3,
    Other2 = 4,
    End = 5,
    Start = 6,
    Max = 7,  // bounds the range; not a module class
};

// Values of a module's `roads`.
enum class RoadType : int32_t {
    Normal = 1,
    HoleLeft = 2,
    Water = 3,
    HoleRight = 4,
    HoleTwoSide = 5,
    HoleMiddle = 6,
    BigHole = 7,
};

enum class ObstacleType : int32_t { StoneL = 1, StoneR = 2, Wood = 3, Trap = 4, FengShan = 5 };
enum class DyObstaticType : int32_t { ChuiZi = 1, Door = 2, GunShi = 3, FuBan = 4 };
enum class BrokenType : int32_t { Wood = 1, WoodHalf = 2 };
enum class ToolType : int32_t { Magnet = 1, Double = 2 };
enum class RampType : int32_t { ONE = 1 };
enum class HillType : int32_t { ONE = 1, TWO = 2 };
enum class SliderType : int32_t { ONE = 1 };
enum class DecorateType : int32_t {
    ZhaLan = 1,
    ShiTou01 = 2,
    Shu = 3,
    Cao01 = 4,
    Cao02 = 5,
    DuanQiao01 = 6,
    DuanQiao02 = 7,
    Shu2 = 8,
};
enum class EndType : int32_t { Normal = 1 };
enum class Formula : int32_t { Curve = 0, Line = 1 };

// Highest template number of each kind (template numbers start at 1).
namespace LvlKindCount {
constexpr int32_t Road = 7;
constexpr int32_t Obstacle = 5;
constexpr int32_t DyObstacle = 4;
constexpr int32_t Broken = 2;
constexpr int32_t Tool = 2;
constexpr int32_t Ramp = 1;
constexpr int32_t Hill = 2;
constexpr int32_t Slider = 1;
constexpr int32_t Decorate = 8;
constexpr int32_t End = 1;
}  // namespace LvlKindCount
