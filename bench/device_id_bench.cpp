// What a damaged "device_id" of 100 MB on one line costs the start of the game: the time to judge
// it and replace it, and how far the process's peak memory grows meanwhile.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/device/device.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = std::size_t{100} << 20;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

void WriteOneLongLine(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  const std::string block(1 << 20, 'a');
  for (std::size_t written = 0; written < kFileBytes; written += block.size()) out << block;
}

void BM_DamagedHundredMegabyteId(benchmark::State& state) {
  const fs::path folder =
      fs::temp_directory_path() / ("marivex-device-id-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  marivex::log::SetSink([](marivex::log::Level, std::string_view) {});
  double growth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WriteOneLongLine(folder / "device_id");
    marivex::device::DeviceSettings settings;
    settings.dataDirOverride = folder;
    marivex::device::Configure(settings);
    const double before = PeakMegabytes();
    state.ResumeTiming();
    benchmark::DoNotOptimize(marivex::device::UniqueIdentifier());
    state.PauseTiming();
    growth = std::max(growth, PeakMegabytes() - before);
    state.ResumeTiming();
  }
  state.counters["peak_rss_growth_MB"] = growth;
  marivex::log::SetSink({});
  fs::remove_all(folder);
}
BENCHMARK(BM_DamagedHundredMegabyteId)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
