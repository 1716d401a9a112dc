#pragma once
// The effect names the game plays (asset paths under assets/).
struct SoundType {
    static constexpr const char* BGM = "se/bg";
    static constexpr const char* Bigger = "se/bigger";
    static constexpr const char* Broken = "se/broken";
    static constexpr const char* CLICK = "se/button";
    static constexpr const char* Over = "se/game over";
    static constexpr const char* Jump = "se/jump";
    static constexpr const char* SpeedUp = "se/speed up";
    static constexpr const char* Magnet = "se/magnet";
    static constexpr const char* Move = "se/move";
    static constexpr const char* Start = "se/go";
    static constexpr const char* GetItem = "se/super";
    static constexpr const char* Touch = "se/touch";
    static constexpr const char* Obs = "se/obs";
    static constexpr const char* Flaser = "se/flaser";
    // Every effect the play scene can start, resolved once at start-up so that no look-up
    // by name happens during play (the drop-in's two bounces included).
    static constexpr const char* Effects[] = {Bigger,  Broken, CLICK,  Over,      Jump,
                                              SpeedUp, Magnet, Move,   Start,     GetItem,
                                              Touch,   Obs,    Flaser, "se/hit2", "se/hit3"};
};
