// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the drill's "問題" takes its twenty problems from: the problem generator (random sets)
// or the practice chooser (the facts a learner must practise). The drill only places the rows.

#include <QString>
#include <array>
#include <cstdint>

struct PosedRow {
    std::int16_t left = 0;
    QString op; // "+", "-", "x" or "/"
    std::int16_t right = 0;
    std::int16_t expected = 0;
    bool operator==(const PosedRow&) const = default;
};
using PosedSet = std::array<PosedRow, 20>;

// The eight applied lengths in the order of the settings' table (settings/LengthFields.h):
// addition left first, division right last.
using AppliedLengths = std::array<QString, 8>;
AppliedLengths DefaultLengths(); // from the same table: 2-1 2-1 1-1 2-1

class SetSource {
public:
    virtual ~SetSource() = default;
    // The set posed for operation 1 to 5 ("+", "-", "x", "/", "ALL") with the drill's seed of
    // this clock second and the applied lengths.
    virtual PosedSet Pose(std::uint16_t seed, int operation, const AppliedLengths& lengths) = 0;
};
