// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A made-up learning record: attempts spread over the days before now, a learner who gets
// better with time, some attempts timed, some re-posed. Deterministic for a given count.

#include <QString>

bool MakeRecordFixture(const QString& path, int attempts, int days);

// The large record a benchmark reads and grows: KK_BENCH_RECORD=PATH (one made by
// make_record_fixture, a million attempts for the figures), else one of 20,000 attempts made
// once in a temporary folder.
QString BenchRecordFixture();
