#pragma once
// Runs a program's benchmarks with the usual console table, then prints one line that sets a
// benchmark beside its baseline measured in the same run, so every figure comes with its ratio.
#include "platform/base/Numbers.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

struct BaselineComparison {
    std::string what;           // "per write", "per fixed step, 1000 fish", ...
    std::string subject;        // benchmark function name, e.g. "BM_SettingsStoreSetInt"
    std::string subjectLabel;   // "settings store"
    std::string baseline;       // the baseline's function name
    std::string baselineLabel;  // "text file rewrite"
    int decimals = 1;
};

class BaselineReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so a saved report stays plain text.
    BaselineReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            Sample& sample = samples[run.run_name.function_name];
            sample.total += run.real_accumulated_time / static_cast<double>(run.iterations);
            sample.count += 1;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Print(std::ostream& out, const BaselineComparison& c) const {
        const auto subject = samples.find(c.subject);
        const auto baseline = samples.find(c.baseline);
        if (subject == samples.end() || baseline == samples.end()) {
            out << "ratio: needs both " << c.subject << " and " << c.baseline << " in the run\n";
            return;
        }
        const double subjectUs = subject->second.Mean() * 1e6;
        const double baselineUs = baseline->second.Mean() * 1e6;
        out << c.what << ": " << c.subjectLabel << " " << eng::FormatFixed(subjectUs, c.decimals) << " us, "
            << c.baselineLabel << " " << eng::FormatFixed(baselineUs, c.decimals) << " us; " << c.subjectLabel
            << " costs " << eng::FormatFixed(subjectUs / baselineUs, 3) << " x the " << c.baselineLabel << '\n';
    }

private:
    struct Sample {
        double total = 0;
        int count = 0;
        double Mean() const { return count > 0 ? total / count : 0; }
    };
    std::map<std::string, Sample> samples;
};

// Several subjects, each beside its baseline, one line each.
inline int RunWithBaselines(int argc, char** argv, const std::vector<BaselineComparison>& comparisons) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BaselineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const BaselineComparison& c : comparisons) reporter.Print(std::cout, c);
    benchmark::Shutdown();
    return 0;
}

inline int RunWithBaseline(int argc, char** argv, const BaselineComparison& comparison) {
    return RunWithBaselines(argc, argv, {comparison});
}
