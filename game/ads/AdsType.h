#pragma once
// The ad networks the ads front is written for; only Admob has an adapter.
#include <cstdint>

enum class AdsType : int32_t { Admob = 0, Ads = 1, YouMi = 2, Vungle = 3 };
