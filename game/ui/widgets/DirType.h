#pragma once
// Layout and scroll direction of the tab bar and the carousel.
enum class DirType { Horizontal = 0, Vertical = 1 };
