// localizedLiteral runs on every repaint of every translated text: a hash lookup and a shared copy.
#include "l10n/app_localizations.h"
#include "l10n/literal_table.h"
#include "l10n/reactive_status.h"
#include "l10n/translated_literals.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace velkor;

namespace {

void localizedLiteralOfKeys(benchmark::State &state)
{
    // Collected before the timed loop, so reading the table's rows stays out of the measured time.
    std::vector<QString> keys;
    for (int i = 0; i < LiteralTable::rowCount(); ++i)
        keys.push_back(LiteralTable::keyAt(i));
    const AppLocalizations *english = &AppLocalizations::english();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(localizedLiteral(english, keys[next]));
        // Steps through the keys in row order and wraps, so three keys give 0, 1, 2, 0, and the
        // result averages over the table. The table needs at least one row, as the remainder by
        // zero is undefined.
        next = (next + 1) % keys.size();
    }
}
BENCHMARK(localizedLiteralOfKeys);

void localizedLiteralOfComposedText(benchmark::State &state)
{
    // A line with its numbers already filled in, built once so that only the call is timed.
    const QString text = QStringLiteral("Strzały: 12 / 30 • 4.25 s");
    const AppLocalizations *english = &AppLocalizations::english();
    for (auto _ : state)
        benchmark::DoNotOptimize(localizedLiteral(english, text));
}
BENCHMARK(localizedLiteralOfComposedText);

void reactiveStatusRoundLine(benchmark::State &state)
{
    // Goes through displayedReactiveStatus instead of localizedLiteral, with the same round and
    // shot counts on each pass.
    const QString text = QStringLiteral("RUNDA 2/5 • POZOSTAŁO 3 STRZAŁÓW");
    const AppLocalizations *english = &AppLocalizations::english();
    for (auto _ : state)
        benchmark::DoNotOptimize(displayedReactiveStatus(english, text));
}
BENCHMARK(reactiveStatusRoundLine);

} // namespace

BENCHMARK_MAIN();
