/*
 * Replays a program the way a machine would, carrying position and feed from line to line, and
 * returns one text per broken rule, so an empty list is a pass. A line is first split into words,
 * then its feed and axis words update the state, and only then is a cut judged, at the point where
 * it ends. The caller supplies the rules: with an empty cuttingZ every cut is a fault, while an
 * empty onOutline skips the outline test.
 */
#pragma once
// A checker of the programs the export writes: it follows the modal state (motion, feed,
// position) line by line and reports every line that breaks a rule of the machine.

#include "SpindraTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct GCodeRules {
    // The cutting Z of every scheduled pass.
    std::vector<double> cuttingZ;
    // Whether a model point (X, Y) lies on an outline of the drawing.
    std::function<bool(double x, double y)> onOutline;
};

// Every fault found, one text per fault with its line number.
inline std::vector<std::string> CheckProgram(const std::string& program, const GCodeRules& rules) {
    std::vector<std::string> faults;
    double feed = 0;
    double x = 0, y = 0, z = 0;
    const std::vector<std::string> lines = ProgramLines(program);
    for (size_t number = 0; number < lines.size(); ++number) {
        const auto fault = [&](const std::string& text) {
            faults.push_back("line " + std::to_string(number + 1) + ": " + text + " in \"" +
                             lines[number] + "\"");
        };
        // Indexing words by a missing letter yields 0, so F, X, Y and Z are tested with count
        // first: an absent word must leave the earlier value in force.
        std::map<char, double> words;
        std::string code;
        size_t at = 0;
        const std::string& line = lines[number];
        while (at < line.size()) {
            const char letter = line[at];
            const size_t end = std::min(line.find(' ', at), line.size());
            const std::string number_text = line.substr(at + 1, end - at - 1);
            char* stop = nullptr;
            const double value = std::strtod(number_text.c_str(), &stop);
            // strtod stops at the first character it cannot read, so Z1,5 leaves stop at the
            // comma. For a bare letter stop already sits at the end of the text, hence the
            // separate test for empty.
            if (number_text.empty() || *stop != '\0')
                fault("unreadable word");
            if (letter == 'G' || letter == 'M')
                code = line.substr(at, end - at);
            else if (std::string("FSXYZIJ").find(letter) != std::string::npos)
                words[letter] = value;
            else
                fault(std::string("unexpected word ") + letter);
            at = end + 1;
        }
        static const std::set<std::string> codes = {"", "G0", "G1", "G2", "G3", "G61", "M3", "M5"};
        if (!codes.count(code))
            fault("unexpected code " + code);
        if (words.count('F'))
            feed = words['F'];
        const bool cutting = code == "G1" || code == "G2" || code == "G3";
        if (cutting && feed <= 0)
            fault("no feed in force");
        const double startX = x, startY = y;
        if (words.count('X'))
            x = words['X'];
        if (words.count('Y'))
            y = words['Y'];
        if (words.count('Z'))
            z = words['Z'];
        if (code == "G2" || code == "G3") {
            const double cx = startX + words['I'], cy = startY + words['J'];
            if (std::abs(std::hypot(startX - cx, startY - cy) - std::hypot(x - cx, y - cy)) > 1e-6)
                fault("arc radii differ");
        }
        if (cutting) {
            bool scheduled = false;
            for (double depth : rules.cuttingZ)
                scheduled = scheduled || std::abs(depth - z) < 1e-9;
            if (!scheduled)
                fault("cutting Z " + std::to_string(z) + " is no pass depth");
            if (rules.onOutline && !rules.onOutline(x, y))
                fault("cut ends off every outline");
        }
    }
    if (x != 0 || y != 0 || z != 0)
        faults.push_back("the program does not end at X0 Y0 Z0");
    return faults;
}
