// The network reading the start pays for: the first reading with its follower opened,
// as Reachability makes it, and a reading again (a retry without a follower).
#include "bench/support/WidgetBenchMain.h"
#include "platform/device/KernelRoute.h"
#include "platform/device/SystemNetwork.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SystemNetworkFirstReading(benchmark::State& state)
{
    for (auto _ : state) {
        SystemNetwork network;
        benchmark::DoNotOptimize(network.link());
    }
}
BENCHMARK(BM_SystemNetworkFirstReading)->Unit(benchmark::kMicrosecond);

void BM_SystemNetworkReadingAgain(benchmark::State& state)
{
    SystemNetwork network(QStringLiteral("/"), SystemNetwork::Follow::Never);
    for (auto _ : state)
        benchmark::DoNotOptimize(network.link());
}
BENCHMARK(BM_SystemNetworkReadingAgain)->Unit(benchmark::kMicrosecond);

// One question to the kernel's routing, its socket included.
void BM_KernelRouteAsk(benchmark::State& state)
{
    const QHostAddress address(QStringLiteral("64.0.0.1"));
    for (auto _ : state) {
        KernelRoute kernel;
        benchmark::DoNotOptimize(kernel.ask(address));
    }
}
BENCHMARK(BM_KernelRouteAsk)->Unit(benchmark::kMicrosecond);

} // namespace

// A follower's socket notifier needs the application.
int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
