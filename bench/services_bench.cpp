// Benchmarks of the outside services: the HTTP client polled once a frame (idle, one loopback
// round trip, a burst of 64 requests) and a frame of the ad network showing a card, with the heap
// allocations each makes.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "ads/ads_manager.h"
#include "ads/game_ads_config.h"
#include "platform/core/frame_loop.h"
#include "platform/http/http_client.h"
#include "platform/services/ad_network.h"
#include "support/counted_new.h"
#include "support/local_http_server.h"

namespace {

using marivex::testing_support::AllocationCount;

// A local server that answers "/ping" with a short body.
marivex::test::LocalHttpServer& Server() {
  static auto* server = [] {
    auto* s = new marivex::test::LocalHttpServer();
    s->server.Get("/ping", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("pong", "text/plain");
    });
    s->Start();
    return s;
  }();
  return *server;
}

// The frame loop's cost of polling a client with nothing to do.
void BM_HttpPollIdle(benchmark::State& state) {
  marivex::http::Client client;
  client.Poll();
  const long before = AllocationCount();
  for (auto _ : state) client.Poll();
  state.counters["allocs/poll"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HttpPollIdle);

// One GET on a kept-alive loopback connection, from Send to its completion.
void BM_HttpGetRoundTrip(benchmark::State& state) {
  marivex::http::Client client;
  const std::string url = Server().Url("/ping");
  for (auto _ : state) {
    bool done = false;
    client.Get(url, {}, [&](marivex::http::Reply reply) { done = reply.succeeded(); });
    client.WaitAll(5);
    if (!done) state.SkipWithError("no reply");
  }
}
BENCHMARK(BM_HttpGetRoundTrip)->Unit(benchmark::kMicrosecond);

// 64 GETs started together and waited for.
void BM_HttpBurst64(benchmark::State& state) {
  marivex::http::Client client;
  const std::string url = Server().Url("/ping");
  for (auto _ : state) {
    int replies = 0;
    for (int i = 0; i < 64; ++i) {
      client.Get(url, {}, [&](marivex::http::Reply reply) { replies += reply.succeeded(); });
    }
    client.WaitAll(10);
    if (replies != 64) state.SkipWithError("lost replies");
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_HttpBurst64)->Unit(benchmark::kMillisecond);

// A frame while a rewarded video's card is on the screen, its countdown running.
void BM_FrameWithAdCard(benchmark::State& state) {
  marivex::FrameLoop loop;
  marivex::AdNetworkSettings settings;
  settings.lengthSeconds = 1e9f;  // the card stays for the whole measurement
  marivex::AdNetwork network(loop.clock(), loop.timers(), settings);
  marivex::GameAdsConfig config(nullptr);
  marivex::AdsManager ads(loop.timers(), network, config);
  ads.Init();
  for (int i = 0; i < 120; ++i) loop.Frame(1.0f / 60.0f);
  ads.Show({}, {}, {}, marivex::GameAdsConfig::Type::RewardAd);
  for (int i = 0; i < 10; ++i) loop.Frame(1.0f / 60.0f);
  const long before = AllocationCount();
  int shown = 0;
  for (auto _ : state) {
    loop.Frame(1.0f / 60.0f);
    shown += network.card()->RemainingWholeSeconds() > 0;
  }
  benchmark::DoNotOptimize(shown);
  state.counters["allocs/frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithAdCard);

}  // namespace

BENCHMARK_MAIN();
