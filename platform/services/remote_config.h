#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/timers.h"
#include "platform/http/http_client.h"

namespace marivex {

struct RemoteConfigSettings {
  // Where the document lives: http://, https:// or file:// followed by a path ("file:///abs" or
  // "file://relative/to/the/working/folder"). Empty: there is no remote source.
  std::string url;
  double timeoutSeconds = 10;              // a fetch that takes longer fails
  std::size_t maxDocumentBytes = 1 << 20;  // a longer document fails the fetch
};

// Numbers set by an operator, fetched from a JSON document that is one object of names to numbers
// ({"ChestCount": 3, "Rate": 0.25}). It keeps three layers: defaults registered by the caller, the
// values of the last good fetch, and the active values; a fetch changes nothing until Activate.
//
// The dependency check and the fetch complete asynchronously: their continuations run from the
// frame loop's timers (a file) or from the HTTP client's Poll (http), never from inside the call.
// A fetch that fails (no connection, a timeout, an HTTP error status, a document that is not an
// object of numbers) logs one error line and leaves every value as it was.
class RemoteConfig {
 public:
  // The dependency check's answer; 0 means the service can be used.
  enum Status : int { kAvailable = 0, kNoSource = 1, kUnsupportedSource = 2 };
  static std::string_view StatusText(int status);

  using Values = std::map<std::string, double, std::less<>>;

  // `http`, `timers` and `clock` must outlive the service.
  RemoteConfig(http::Client& http, Timers& timers, const Clock& clock,
               RemoteConfigSettings settings);
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  // Checks that the source can be reached in principle (a URL of a known kind is set) and
  // reports the status from a later frame.
  void CheckDependencies(std::function<void(int status)> done);
  void SetDefaults(Values defaults);
  // Fetches the document anew unless the last good fetch is younger than `cacheExpirationSeconds`
  // (real seconds; 0 always fetches). `done` runs once, whatever the outcome, with whether the
  // fetch brought a document. Calls made while a fetch runs wait for that fetch.
  void Fetch(double cacheExpirationSeconds, std::function<void(bool fetched)> done);
  // Makes the last fetched values the active ones. Returns false when there was nothing new.
  bool Activate();

  // The active value, else the registered default, else 0.
  double GetDouble(std::string_view key) const;
  bool HasActiveValue(std::string_view key) const;

  const std::string& lastError() const { return lastError_; }
  const RemoteConfigSettings& settings() const { return settings_; }

  // A document as the service accepts it: a JSON object whose every member is a number. Anything
  // else gives nothing and says why in `error`.
  static std::optional<Values> ParseDocument(std::string_view text, std::string& error);

 private:
  void FetchFile(const std::string& path);
  void FetchHttp();
  void Complete(std::optional<Values> values, const std::string& error);
  void Finish(bool fetched);

  http::Client& http_;
  Timers& timers_;
  const Clock& clock_;
  RemoteConfigSettings settings_;
  Values defaults_;
  Values fetched_;
  Values active_;
  bool fetchedUnactivated_ = false;
  std::optional<float> lastGoodFetchAt_;  // realtime since start-up, seconds
  bool fetching_ = false;
  http::Client::Id transfer_ = 0;
  std::vector<std::function<void(bool)>> waiting_;
  std::string lastError_;
};

}  // namespace marivex
