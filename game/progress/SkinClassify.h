#pragma once
// The ball's two cosmetic slots. Skin item id = 10000 + kind * 1000 + index;
// index 0 of each kind is the default (10000 the plain look, 11000 no effect).
#include <cstdint>

namespace Zel::Extends {
class SkinClassify {
public:
    enum class SkinType : int32_t {
        None = 0,  // ball look, items 10000..10999
        Eff = 1,   // ball effect, items 11000..11999
        Max = 2,   // number of kinds
    };
};
}  // namespace Zel::Extends

using SkinType = Zel::Extends::SkinClassify::SkinType;
