// What journalling costs a step of the history: a factor renamed in a large
// analysis, with the journal of a recovery copy taking each step as it is
// made and without one, and the first step of a journal, which holds the
// whole analysis as its base.
#include "Generator.h"
#include "history/UntDocument.h"
#include "history/UntProjectChanges.h"
#include "storage/UntJournal.h"
#include "storage/UntRecovery.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void Rename(TDocument& document, int round) {
    TTOWSItem factor = *document.Project().Items[static_cast<std::size_t>(round % 100)];
    factor.Name = QStringLiteral("Renamed %1").arg(round);
    document.Apply(EditFactorChange(document, round % 100, factor));
}

// Each step journalled; the journal then holds every step since its base.
void Journalled(TDocument& document, TRecoveryCopy& copy) {
    document.SetJournal([&](const QByteArray& step) {
        copy.Journal(
            step, [&] { return BaseStep(document.Project(), QStringLiteral("/plan.swot"), {}); });
    });
}

void BM_StepJournalled(benchmark::State& state) {
    TDocument document(MakeAnalysis(static_cast<int>(state.range(0)), 500));
    QTemporaryDir folder;
    TRecoveryCopy copy(folder.path());
    Journalled(document, copy);
    int round = 0;
    // The base is laid before the steps measured.
    Rename(document, round++);
    for (auto _ : state)
        Rename(document, round++);
}
BENCHMARK(BM_StepJournalled)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_StepUnjournalled(benchmark::State& state) {
    TDocument document(MakeAnalysis(static_cast<int>(state.range(0)), 500));
    int round = 0;
    for (auto _ : state)
        Rename(document, round++);
}
BENCHMARK(BM_StepUnjournalled)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The first step after a save or an opening, which lays the journal's base.
void BM_FirstStepJournalled(benchmark::State& state) {
    TDocument document(MakeAnalysis(static_cast<int>(state.range(0)), 500));
    QTemporaryDir folder;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<TRecoveryCopy>(folder.path());
        Journalled(document, *copy);
        state.ResumeTiming();
        Rename(document, round++);
        state.PauseTiming();
        document.SetJournal({});
        copy.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStepJournalled)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace
