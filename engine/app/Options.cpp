/*
 * Turns the command line into an Options and holds the help text. parse() starts from the defaults
 * in the struct and goes through the arguments once from left to right, and a flag that needs a
 * value takes the next argument with it. The first bad argument ends the parse, and the caller
 * gets only the error, not a half-filled result. A flag given twice overwrites the earlier value.
 * The program's own name must not be in the list, since it would be read as an unknown flag.
 */
#include "engine/app/Options.h"

#include <charconv>

#include "engine/platform/AdNetwork.h"

namespace {
// The whole text must be the number: "12x" stops at the x and fails, as do an empty text, a
// leading space or plus sign, and a value too large for T. A minus sign is refused when T is
// unsigned.
template <class T>
bool number(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

const char* Options::usage() {
    // Written by hand, so a flag added to parse() has to be added here too.
    return "usage: glomer [--headless] [--frames N] [--seed N] [--data-dir DIR] [--script FILE]\n"
           "              [--record FILE] [--replay FILE] [--run-log FILE]\n"
           "              [--autoplay] [--autoplay-loop] [--uncapped] [--stats N]\n"
           "              [--dump-scene FILE] [--report FILE] [--screenshot FILE]\n"
           "              [--scene FILE] [--server URL] [--promo URL] [--log FILE]\n"
           "              [--window WxH] [--gles]\n"
           "              [--ads SETTINGS]\n"
           "  --ads fill=0..1,fail=0..1,latency=MS,jitter=MS,video=S,close=S,\n"
           "        reward=before|after|random,lag=MS,autoclose=S|never\n";
}

std::optional<Options> Options::parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i past the value, so the loop does not read it as a flag. Whatever follows is
        // taken as it is: "--log --gles" names a log file "--gles".
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-loop") {
            // Sets both, so --autoplay need not be given beside it.
            o.autoplay = o.autoplayLoop = true;
        } else if (a == "--uncapped") {
            o.uncapped = true;
        } else if (a == "--stats") {
            if (!value(v)) return std::nullopt;
            if (!number(v, o.statsEvery) || o.statsEvery < 1) {
                error = "--stats needs a count of frames >= 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // Zero is allowed, but -1, the default for running until quit, cannot be written out.
            if (!number(v, o.frames) || o.frames < 0) {
                error = "--frames needs a count >= 0, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // Read into a local first, because o.seed stays empty without the flag; that keeps "no
            // seed" apart from "--seed 0".
            uint64_t s = 0;
            if (!number(v, s)) {
                error = "--seed needs a non-negative number, not '" + v + "'";
                return std::nullopt;
            }
            o.seed = s;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.scriptFile)) return std::nullopt;
        } else if (a == "--run-log") {
            if (!value(o.runLogFile)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.recordFile)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replayFile)) return std::nullopt;
        } else if (a == "--dump-scene") {
            if (!value(o.dumpScene)) return std::nullopt;
        } else if (a == "--report") {
            if (!value(o.report)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--server") {
            if (!value(o.server)) return std::nullopt;
        } else if (a == "--promo") {
            if (!value(o.promo)) return std::nullopt;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2"
            // for the height, which number() refuses.
            const size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !number(v.substr(0, x), w) ||
                !number(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
                error = "--window needs a size WxH between 64 and 8192, not '" + v + "'";
                return std::nullopt;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--log") {
            if (!value(o.logFile)) return std::nullopt;
        } else if (a == "--ads") {
            if (!value(o.ads)) return std::nullopt;
            // Only checks the settings, so a mistake ends the parse here with the message set by
            // Config::parse(). The parsed result is dropped and o.ads keeps the text.
            if (!AdNetwork::Config::parse(o.ads, error)) return std::nullopt;
        } else {
            error = "unknown flag '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}
