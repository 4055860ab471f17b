// The note files of the games' music share one way of writing patterns:
//
//     pattern NAME
//       INSTRUMENT STEP STEP ...
//       ...
//     end
//
// Each file format keeps its own instruments and its own steps; this reads
// one line of such a block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// The lines of one pattern: an instrument's name -> its steps.
using PatternLines = std::map<std::string, std::vector<std::string>>;

// How many steps a pattern line may hold.
struct StepLimits {
    size_t fewest, most;
};

// Adds the line `words` ("INSTRUMENT STEP...", bar lines removed) to
// `lines`. The instrument must be one of `instruments`; `step_error(instrument,
// step)` says why a step is not one of its own (empty when it is); every line
// of a pattern holds as many steps as the others. False with the message in
// `what`.
template <class Instrument, class StepError>
bool read_pattern_line(const std::vector<std::string>& words, const std::vector<Instrument>& instruments,
                       StepError step_error, StepLimits limits, PatternLines& lines, std::string& what) {
    const auto instrument = std::find_if(instruments.begin(), instruments.end(),
                                         [&](const Instrument& i) { return i.name == words[0]; });
    if (instrument == instruments.end()) {
        what = "no instrument \"" + words[0] + "\"";
        return false;
    }
    const std::vector<std::string> steps(words.begin() + 1, words.end());
    for (const std::string& step : steps) {
        what = step_error(*instrument, step);
        if (!what.empty()) return false;
    }
    if (steps.size() < limits.fewest || steps.size() > limits.most) {
        what = "a pattern line holds " + std::to_string(limits.fewest) + "-" + std::to_string(limits.most) + " steps";
        return false;
    }
    if (!lines.empty() && lines.begin()->second.size() != steps.size()) {
        what = "every line of a pattern needs the same number of steps";
        return false;
    }
    lines[words[0]] = steps;
    return true;
}
