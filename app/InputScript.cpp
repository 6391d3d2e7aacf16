/*
 * Turns the text of an input script into a list of timed actions, or into one error that names the
 * line. Each line is cut at a #, split into words and read in a fixed order: due kind and value,
 * an optional world mark, the numbers, then the checks of its verb. The first bad line ends the
 * parse with its message and no actions, so half a script is never returned. Nothing is sorted by
 * due value here.
 */
#include "app/InputScript.h"

#include <cmath>
#include <sstream>

namespace app {

namespace {
// A finite number, the whole word: "nan", "inf" and 1e39 are not positions or times.
bool ParseFloat(const std::string& s, float& out) {
    // stof throws on a word with no number and on one too large for a float, but stops quietly at
    // the first character it can't use. Comparing used with the length turns down "12px", where it
    // stops after 2 of 4 characters.
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Far beyond any run (a billion frames is six months at 60 a second); what is past it is a typo.
constexpr float kLatestDue = 1e9f;
}  // namespace

InputScriptResult ParseInputScript(const std::string& text, const std::string& fileName) {
    InputScriptResult result;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Hands back a copy of result, so each check can return it directly; the actions of the good
    // lines before it are dropped.
    auto fail = [&](const std::string& what) {
        result.error = fileName + ":" + std::to_string(lineNo) + ": " + what;
        result.script.actions.clear();
        return result;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        auto hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (w.size() < 3) return fail("expected \"frame N ACTION ...\" or \"time SECONDS ACTION ...\"");

        ScriptAction a;
        a.line = lineNo;
        float when = 0.f;
        if (!ParseFloat(w[1], when) || when < 0.f || when > kLatestDue) {
            return fail("bad due value \"" + w[1] + "\" (0 to 1e9)");
        }
        if (w[0] == "frame") {
            a.due = ScriptAction::Due::Frame;
            if (when != std::floor(when)) return fail("a frame is a whole number");
            a.frame = static_cast<long long>(when);
        } else if (w[0] == "time") {
            a.due = ScriptAction::Due::Time;
            a.time = when;
        } else {
            return fail("unknown due kind \"" + w[0] + "\" (frame or time)");
        }

        std::vector<std::string> args(w.begin() + 3, w.end());
        // With the mark taken out, the counts below hold for both kinds of position: "tap world 0
        // 1.2" leaves two numbers, as "tap 270 480" does. After type the word is part of the text.
        if (!args.empty() && args[0] == "world" && w[2] != "type") {
            a.world = true;
            args.erase(args.begin());
        }
        std::vector<float> nums;
        for (auto& s : args) {
            float v = 0.f;
            // Key names and typed text are not numbers; nums stays empty and those branches read
            // args or the line itself.
            if (w[2] == "key" || w[2] == "type") break;
            if (!ParseFloat(s, v)) return fail("not a number: \"" + s + "\"");
            nums.push_back(v);
        }
        const std::string& verb = w[2];
        if (verb == "tap") {
            if (nums.size() != 2) return fail("tap wants X Y");
            a.kind = ScriptAction::Kind::Tap;
            a.x = nums[0];
            a.y = nums[1];
        } else if (verb == "drag") {
            if (nums.size() != 4 && nums.size() != 5) return fail("drag wants X1 Y1 X2 Y2 [SECONDS]");
            a.kind = ScriptAction::Kind::Drag;
            a.x = nums[0];
            a.y = nums[1];
            a.x2 = nums[2];
            a.y2 = nums[3];
            if (nums.size() == 5) {
                if (nums[4] <= 0.f) return fail("a drag lasts more than 0 seconds");
                a.duration = nums[4];
            }
        } else if (verb == "wheel") {
            if (nums.size() != 1 && nums.size() != 3) return fail("wheel wants NOTCHES [X Y]");
            a.kind = ScriptAction::Kind::Wheel;
            a.wheel = nums[0];
            if (nums.size() == 3) {
                a.hasPosition = true;
                a.x = nums[1];
                a.y = nums[2];
            }
        } else if (verb == "key") {
            // The world mark has already left args, so the count alone would let "key world back"
            // through.
            if (args.size() != 1 || a.world) return fail("key wants one key name");
            a.kind = ScriptAction::Kind::Key;
            a.key = args[0];
        } else if (verb == "type") {
            // The text is the rest of the line as written, spaces inside it kept.
            const size_t at = line.find("type", line.find(w[1]) + w[1].size());
            std::string typed = line.substr(at + 4);
            // With only blanks after the verb, this erases everything, and the next erase starts
            // at npos + 1, which is 0, so the string stays empty for the check. The \r is what
            // getline leaves of a CR LF line end.
            typed.erase(0, typed.find_first_not_of(" \t"));
            typed.erase(typed.find_last_not_of(" \t\r") + 1);
            if (typed.empty()) return fail("type wants the text to type");
            a.kind = ScriptAction::Kind::Type;
            a.text = typed;
        } else {
            return fail("unknown action \"" + verb + "\" (tap, drag, wheel, key, type)");
        }
        result.script.actions.push_back(a);
    }
    return result;
}

}  // namespace app
