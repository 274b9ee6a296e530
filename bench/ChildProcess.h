// SPDX-License-Identifier: GPL-3.0-or-later
// One measurement in a child process of its own, so that its peak memory and processor time are
// its own and not the benchmark's.
#pragma once

#include <string>
#include <vector>

namespace pensilio::bench {

struct ChildResult
{
    double wallMs = 0;
    double cpuMs = 0; // user and system: the machine may be shared, which wall time shows
    long maxRssKb = 0;
    std::string output;
};

// Runs args[0] (looked up on PATH) with the rest as its arguments, input on its standard input;
// returns its standard output with its times and peak memory. A pipe that cannot be made gives an
// empty result.
ChildResult runChild(const std::vector<std::string> &args, const std::string &input = {});

} // namespace pensilio::bench
