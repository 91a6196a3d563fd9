/*
 * Fetches a JSON object of numbers from a file or over HTTP and holds it back until Activate makes
 * it current. Fetch queues the caller's continuation and runs at most one fetch at a time. What
 * was read goes through ParseDocument, Complete stores the values or the error, and Finish answers
 * the queued callers together. A recent good fetch skips straight to Finish. Lookups read the
 * active values first and the defaults second.
 */
#include "platform/services/remote_config.h"

#include <fstream>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace marivex {
namespace {

constexpr std::string_view kFileScheme = "file://";

enum class SourceKind { None, File, Http, Unsupported };

SourceKind KindOf(std::string_view url) {
  if (url.empty()) return SourceKind::None;
  if (url.starts_with(kFileScheme)) return SourceKind::File;
  if (url.starts_with("http://") || url.starts_with("https://")) return SourceKind::Http;
  return SourceKind::Unsupported;
}

int StatusOf(std::string_view url) {
  switch (KindOf(url)) {
    case SourceKind::None:
      return RemoteConfig::kNoSource;
    case SourceKind::Unsupported:
      return RemoteConfig::kUnsupportedSource;
    default:
      return RemoteConfig::kAvailable;
  }
}

// The URL as a log line may show it: without a user name, password or query, which can carry
// credentials.
std::string LoggableUrl(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::string(url);
  const auto hostStart = schemeEnd + 3;
  // An @ ends the credentials only when it comes before the first slash after the scheme; a later
  // one belongs to the path and is kept.
  const auto at = url.find('@', hostStart);
  const auto slash = url.find('/', hostStart);
  if (at == std::string_view::npos || (slash != std::string_view::npos && at > slash)) {
    return std::string(url);
  }
  return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

}  // namespace

std::string_view RemoteConfig::StatusText(int status) {
  switch (status) {
    case kAvailable:
      return "available";
    case kNoSource:
      return "no source configured";
    case kUnsupportedSource:
      return "unsupported source (not http://, https:// or file://)";
    default:
      return "unknown status";
  }
}

RemoteConfig::RemoteConfig(http::Client& http, Timers& timers, const Clock& clock,
                           RemoteConfigSettings settings)
    : http_(http), timers_(timers), clock_(clock), settings_(std::move(settings)) {}

RemoteConfig::~RemoteConfig() {
  // The callbacks of a running fetch capture this object, so timers and transfer are both
  // withdrawn. transfer_ is non-zero only while a request is outstanding.
  timers_.CancelOwner(this);
  if (transfer_ != 0) http_.Cancel(transfer_);
}

void RemoteConfig::CheckDependencies(std::function<void(int status)> done) {
  timers_.Invoke(
      0, [done = std::move(done), status = StatusOf(settings_.url)] { done(status); }, this);
}

void RemoteConfig::SetDefaults(Values defaults) {
  defaults_ = std::move(defaults);
}

void RemoteConfig::Fetch(double cacheExpirationSeconds, std::function<void(bool fetched)> done) {
  // Queued before the check below, so a call that joins a running fetch is answered with it; its
  // own cache limit is then not looked at.
  waiting_.push_back(std::move(done));
  if (fetching_) return;
  fetching_ = true;
  // With the last good fetch at 100 s and the clock at 130 s, a limit of 60 reuses that fetch and
  // a limit of 20 fetches again. Failures leave lastGoodFetchAt_ alone, so they never count as
  // fresh.
  const bool fresh = cacheExpirationSeconds > 0 && lastGoodFetchAt_ &&
                     clock_.realtimeSinceStartup - *lastGoodFetchAt_ < cacheExpirationSeconds;
  if (fresh) {
    timers_.Invoke(
        0, [this] { Finish(true); }, this);
    return;
  }
  switch (KindOf(settings_.url)) {
    case SourceKind::File:
      timers_.Invoke(
          0, [this] { FetchFile(settings_.url.substr(kFileScheme.size())); }, this);
      return;
    case SourceKind::Http:
      FetchHttp();
      return;
    default:
      timers_.Invoke(
          0, [this] { Complete(std::nullopt, std::string(StatusText(StatusOf(settings_.url)))); },
          this);
  }
}

void RemoteConfig::FetchFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Complete(std::nullopt, "cannot read the file");
    return;
  }
  std::string text;
  // The extra byte tells a document exactly at the limit from a longer one without reading the
  // rest of the file: with a limit of 4, getting 5 bytes means too long.
  text.resize(settings_.maxDocumentBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > settings_.maxDocumentBytes) {
    Complete(std::nullopt,
             "document longer than " + std::to_string(settings_.maxDocumentBytes) + " bytes");
    return;
  }
  std::string error;
  std::optional<Values> values = ParseDocument(text, error);
  Complete(std::move(values), error);
}

void RemoteConfig::FetchHttp() {
  http::Request request;
  request.url = settings_.url;
  request.headers = {{"Accept", "application/json"}};
  request.limits.connectTimeoutSeconds = settings_.timeoutSeconds;
  request.limits.totalTimeoutSeconds = settings_.timeoutSeconds;
  request.limits.maxReplyBytes = settings_.maxDocumentBytes;
  transfer_ = http_.Send(std::move(request), [this](http::Reply reply) {
    // Cleared first, since Complete runs continuations that may start a new fetch, whose id a
    // later reset would wipe out.
    transfer_ = 0;
    if (!reply.completed()) {
      Complete(std::nullopt, reply.error);
    } else if (!reply.succeeded()) {
      Complete(std::nullopt, "HTTP status " + std::to_string(reply.status));
    } else {
      std::string error;
      std::optional<Values> values = ParseDocument(reply.body, error);
      Complete(std::move(values), error);
    }
  });
}

void RemoteConfig::Complete(std::optional<Values> values, const std::string& error) {
  const bool fetched = values.has_value();
  if (fetched) {
    fetched_ = std::move(*values);
    fetchedUnactivated_ = true;
    lastGoodFetchAt_ = clock_.realtimeSinceStartup;
    lastError_.clear();
  } else {
    lastError_ = error;
    log::Error("Remote configuration not fetched from " + LoggableUrl(settings_.url) + ": " +
               error);
  }
  Finish(fetched);
}

void RemoteConfig::Finish(bool fetched) {
  // The flag and the list are reset before the continuations run, so one that calls Fetch again
  // begins a new round instead of joining the finished one, and additions to waiting_ do not
  // disturb the loop.
  fetching_ = false;
  for (std::function<void(bool)>& done : std::exchange(waiting_, {})) {
    if (done) done(fetched);
  }
}

bool RemoteConfig::Activate() {
  if (!fetchedUnactivated_) return false;
  // Replaces the whole map rather than merging, so a name missing from the new document falls back
  // to its default.
  active_ = fetched_;
  fetchedUnactivated_ = false;
  return true;
}

double RemoteConfig::GetDouble(std::string_view key) const {
  if (auto found = active_.find(key); found != active_.end()) return found->second;
  if (auto found = defaults_.find(key); found != defaults_.end()) return found->second;
  return 0;
}

bool RemoteConfig::HasActiveValue(std::string_view key) const {
  return active_.find(key) != active_.end();
}

std::optional<RemoteConfig::Values> RemoteConfig::ParseDocument(std::string_view text,
                                                                std::string& error) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& parseError) {
    error = std::string("not JSON: ") + parseError.what();
    return std::nullopt;
  }
  if (!document.is_object()) {
    error = std::string("not a JSON object but ") + document.type_name();
    return std::nullopt;
  }
  Values values;
  // One member that is not a number rejects the whole document, so a partial set is never
  // returned; an empty object is accepted and yields no values.
  for (const auto& [name, value] : document.items()) {
    if (!value.is_number()) {
      error = "member \"" + name + "\" is " + value.type_name() + ", not a number";
      return std::nullopt;
    }
    values.emplace(name, value.get<double>());
  }
  return values;
}

}  // namespace marivex
