// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for the memory model's test: the histories on standard input (JSON: a list of
// lists of [days since the review before, grade]), each review's memory by ts-fsrs on
// standard output.
"use strict";
const { FSRSAlgorithm, generatorParameters } = require("ts-fsrs");
const fsrs = new FSRSAlgorithm(generatorParameters({ enable_fuzz: false }));
let input = "";
process.stdin.on("data", (chunk) => (input += chunk));
process.stdin.on("end", () => {
    const out = JSON.parse(input).map((history) => {
        let memory = null;
        return history.map(([days, grade]) => {
            const r = memory && days > 0 ? fsrs.forgetting_curve(days, memory.stability) : null;
            memory = fsrs.next_state(memory, days, grade);
            return [memory.stability, memory.difficulty, r,
                    fsrs.next_interval(memory.stability, days)];
        });
    });
    process.stdout.write(JSON.stringify(out));
});
