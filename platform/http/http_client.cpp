/*
 * Runs HTTP requests through libcurl in two ways: Client drives many transfers on one multi
 * handle, while Head and GetRange block on a single easy handle. Both build a Transfer with
 * NewTransfer and Prepare, let OnBody and OnHeaderLine receive the answer, and close it with
 * Finish. Client::Send only registers a transfer; progress and completions happen inside Poll, on
 * the thread that calls it, and WaitAll just repeats Poll. The client's state has no lock, so
 * calls on one Client must not overlap.
 */
#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

namespace marivex::http {
namespace {

void InitCurlOnce() {
  // Thread-safe since libcurl 7.84; done once for the process and never undone, because
  // handles of other clients may still live during exit.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)initialised;
}

// Folds ASCII letters only, so the result doesn't depend on the locale. The size test comes first
// because std::equal reads as many characters from b as a has.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// The result points into `text`. Header lines arrive with their line ending, which is cut off
// here; text of nothing but whitespace gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Rounds to the nearest millisecond: 1.2345 seconds give 1235. Zero or less gives 0, which libcurl
// takes as no limit for the whole transfer and as its built-in default for connecting.
long Milliseconds(double seconds) {
  return seconds > 0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 0L;
}

// One transfer: the easy handle and everything it points into, which must live as long as it.
struct Transfer {
  Client::Id id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  // libcurl reads the body from here without copying it, so it must not change while the transfer
  // runs.
  std::string requestBody;
  // 0 means no limit.
  std::size_t maxReplyBytes = 0;
  bool tooLarge = false;
  bool sinkStopped = false;
  std::function<bool(std::string_view)> sink;  // empty: the body goes into the reply
  Reply reply;
  Completion done;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  // libcurl keeps pointers to this object and its error buffer, so it must stay at one address; a
  // copy would also free the handles twice.
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    // The handle goes first because it still refers to the header list. Freeing a null list does
    // nothing.
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
  }
};

// Called once per piece of the body, so often several times per reply. Returning a number other
// than `bytes` makes libcurl abort.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->sink) {
    if (transfer->sink(std::string_view(data, bytes))) return bytes;
    transfer->sinkStopped = true;
    return 0;  // makes libcurl fail the transfer with a write error
  }
  // Tested before appending: with a limit of 10 and 8 bytes held, a piece of 3 is refused and the
  // body stays at 8. A body of exactly 10 passes. Bodies that go to a sink don't come this way.
  if (transfer->maxReplyBytes > 0 &&
      transfer->reply.body.size() + bytes > transfer->maxReplyBytes) {
    transfer->tooLarge = true;
    return 0;
  }
  transfer->reply.body.append(data, bytes);
  return bytes;
}

std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  // Every status line starts a new reply (after a 100 Continue); only the last one's headers count.
  if (line.starts_with("HTTP/")) {
    transfer->reply.headers.clear();
    return bytes;
  }
  // Only the first colon splits, so "Host: a:80" keeps "a:80" as its value. The blank line that
  // ends the headers has no colon and is skipped.
  const auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    transfer->reply.headers.push_back(
        {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
  }
  return bytes;
}

// Sets everything on the transfer's easy handle; false when libcurl refused an option.
bool Prepare(Transfer& transfer, Request& request) {
  CURL* easy = transfer.easy;
  // The body is moved out of the request here, so the code below must look at
  // transfer.requestBody.
  transfer.requestBody = std::move(request.body);
  transfer.maxReplyBytes = request.limits.maxReplyBytes;
  for (const Header& header : request.headers) {
    // curl_slist_append copies the text, so the temporary string may go.
    transfer.headerList =
        curl_slist_append(transfer.headerList, (header.name + ": " + header.value).c_str());
  }
  // libcurl would call a body without a type a web form; the bytes are the caller's own.
  if (!transfer.requestBody.empty() && FindHeader(request.headers, "Content-Type").empty()) {
    transfer.headerList =
        curl_slist_append(transfer.headerList, "Content-Type: application/octet-stream");
  }
  // A large body would otherwise wait a second for a "100 Continue" many servers never send.
  transfer.headerList = curl_slist_append(transfer.headerList, "Expect:");

  // "&=" still sets the remaining options after a refusal and remembers that one failed. Redirects
  // keep libcurl's default of not being followed, so the caller gets the 3xx reply itself.
  bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
  ok &= curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  // Keeps libcurl from using signals for timeouts, which would be trouble in a program with
  // several threads.
  ok &= curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok &= curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         Milliseconds(request.limits.connectTimeoutSeconds)) == CURLE_OK;
  ok &= curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         Milliseconds(request.limits.totalTimeoutSeconds)) == CURLE_OK;
  ok &= curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList) == CURLE_OK;
  ok &= curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody) == CURLE_OK;
  ok &= curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  ok &= curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine) == CURLE_OK;
  ok &= curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer) == CURLE_OK;
  ok &= curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer) == CURLE_OK;
  // Lets DeliverFinished get from a finished easy handle back to its Transfer.
  ok &= curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer) == CURLE_OK;

  const std::string& method = request.method;
  // GET is libcurl's default and needs nothing; a body given with it is not sent. HEAD must use
  // NOBODY, or libcurl would wait for a body that never comes.
  if (method == "HEAD") {
    ok &= curl_easy_setopt(easy, CURLOPT_NOBODY, 1L) == CURLE_OK;
  } else if (method != "GET") {
    // CUSTOMREQUEST only replaces the method word. A PUT with a body therefore travels as a
    // renamed POST, and a DELETE without one as a renamed GET.
    if (method != "POST") ok &= curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str()) == 0;
    if (method == "POST" || !transfer.requestBody.empty()) {
      // The explicit size lets the body contain zero bytes, where libcurl would otherwise measure
      // it with strlen. An empty POST sends a length of 0.
      ok &= curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(transfer.requestBody.size())) == CURLE_OK;
      ok &= curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.requestBody.data()) == CURLE_OK;
    }
  }
  return ok;
}

// Fills in the status and, for a failed transfer, the clearest error text there is.
void Finish(Transfer& transfer, CURLcode result) {
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  // Set for failed transfers too: a 200 reply that grew too long has both a status and an error.
  // It stays 0 when no response arrived.
  transfer.reply.status = status;
  // A 404 is a successful transfer to libcurl, so the error stays empty and the caller must look
  // at the status.
  if (result == CURLE_OK) return;
  // The two flags are asked first, since libcurl itself would only report a general write error.
  if (transfer.tooLarge) {
    transfer.reply.error = "reply longer than " + std::to_string(transfer.maxReplyBytes) + " bytes";
  } else if (transfer.sinkStopped) {
    transfer.reply.error = "transfer stopped by its receiver";
  } else {
    transfer.reply.error = curl_easy_strerror(result);
    if (transfer.errorBuffer[0] != '\0') {
      transfer.reply.error += std::string(": ") + transfer.errorBuffer;
    }
  }
}

// Returns a Transfer even when setup failed, so that Send can still attach the completion; a
// filled `setupError` is the sign of failure.
std::unique_ptr<Transfer> NewTransfer(Request& request, std::string& setupError) {
  InitCurlOnce();
  auto transfer = std::make_unique<Transfer>();
  transfer->easy = curl_easy_init();
  if (!transfer->easy) {
    setupError = "the HTTP library could not make a transfer";
  } else if (!Prepare(*transfer, request)) {
    setupError = "the HTTP library refused the request's options";
  }
  return transfer;
}

Reply PerformBlocking(Request request, std::function<bool(std::string_view)> sink = {}) {
  std::string setupError;
  std::unique_ptr<Transfer> transfer = NewTransfer(request, setupError);
  if (!setupError.empty()) return Reply{0, {}, {}, setupError};
  // The sink must be in place before the transfer starts, or OnBody would collect the body in the
  // reply.
  transfer->sink = std::move(sink);
  Finish(*transfer, curl_easy_perform(transfer->easy));
  return std::move(transfer->reply);
}

}  // namespace

// The first match wins. The view points into `headers`, and a missing header looks the same as an
// empty one.
std::string_view FindHeader(const Headers& headers, std::string_view name) {
  for (const Header& header : headers) {
    if (SameNameIgnoringCase(header.name, name)) return header.value;
  }
  return {};
}

struct Client::Impl {
  CURLM* multi = nullptr;
  Id lastId = 0;
  bool polling = false;
  // Owns each transfer from Send until it is delivered or cancelled. The unique_ptr keeps its
  // address fixed for libcurl.
  std::map<Id, std::unique_ptr<Transfer>> transfers;
  std::vector<Id> failedAtStart;  // delivered by the next Poll, never from inside Send

  void Deliver(Id id) {
    auto found = transfers.find(id);
    // An id can be gone already, for example when a transfer that failed at the start was
    // cancelled before the next Poll.
    if (found == transfers.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers.erase(found);
    // An easy handle must leave the multi handle before it is cleaned up, which happens when
    // `transfer` goes out of scope.
    if (transfer->easy) curl_multi_remove_handle(multi, transfer->easy);
    // The completion may start or cancel transfers: it runs with this one already gone.
    if (transfer->done) transfer->done(std::move(transfer->reply));
  }

  void DeliverFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      if (!transfer) continue;
      // The result is read before Deliver, because removing the handle makes the message invalid.
      Finish(*transfer, message->data.result);
      Deliver(transfer->id);
    }
  }
};

Client::Client(Limits defaults, long maxConnectionsPerHost)
    : defaults_(defaults), impl_(std::make_unique<Impl>()) {
  InitCurlOnce();
  impl_->multi = curl_multi_init();
  if (impl_->multi) {
    curl_multi_setopt(impl_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, maxConnectionsPerHost);
  }
}

// Pending transfers are dropped without calling their completions. Easy handles are removed and
// freed before the multi handle is cleaned up.
Client::~Client() {
  for (auto& [id, transfer] : impl_->transfers) {
    if (transfer->easy && impl_->multi) curl_multi_remove_handle(impl_->multi, transfer->easy);
  }
  impl_->transfers.clear();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

Client::Id Client::Send(Request request, Completion done) {
  // Ids start at 1 and are not reused, so 0 never names a transfer that was sent.
  const Id id = ++impl_->lastId;
  std::string setupError;
  std::unique_ptr<Transfer> transfer = NewTransfer(request, setupError);
  transfer->id = id;
  transfer->done = std::move(done);
  if (setupError.empty() && !impl_->multi) setupError = "the HTTP library could not start";
  if (setupError.empty() && curl_multi_add_handle(impl_->multi, transfer->easy) != CURLM_OK) {
    setupError = "the HTTP library could not start the transfer";
  }
  if (!setupError.empty()) {
    transfer->reply.error = setupError;
    // With the handle set to null, Deliver and Cancel know there is nothing to remove from the
    // multi handle.
    curl_easy_cleanup(std::exchange(transfer->easy, nullptr));
    impl_->failedAtStart.push_back(id);
  }
  impl_->transfers.emplace(id, std::move(transfer));
  return id;
}

Client::Id Client::Get(std::string url, Headers headers, Completion done) {
  return Send(Request{"GET", std::move(url), std::move(headers), {}, defaults_}, std::move(done));
}

Client::Id Client::Post(std::string url, std::string body, Headers headers, Completion done) {
  return Send(Request{"POST", std::move(url), std::move(headers), std::move(body), defaults_},
              std::move(done));
}

// The completion is not called. Unknown or already delivered ids are ignored.
void Client::Cancel(Id id) {
  auto found = impl_->transfers.find(id);
  if (found == impl_->transfers.end()) return;
  if (found->second->easy) curl_multi_remove_handle(impl_->multi, found->second->easy);
  impl_->transfers.erase(found);
}

void Client::Poll() {
  if (impl_->polling) return;  // a completion that polls again would deliver out of order
  impl_->polling = true;
  // The list is emptied before delivery starts, so a Send that fails inside a completion waits for
  // the next Poll.
  for (const Id id : std::exchange(impl_->failedAtStart, {})) impl_->Deliver(id);
  if (impl_->multi) {
    int running = 0;
    // Does what can be done without blocking; the finished transfers are then read from the
    // message queue.
    curl_multi_perform(impl_->multi, &running);
    impl_->DeliverFinished();
  }
  impl_->polling = false;
}

bool Client::WaitAll(double maxSeconds) {
  using Steady = std::chrono::steady_clock;
  const auto deadline = Steady::now() + std::chrono::duration<double>(maxSeconds);
  for (;;) {
    Poll();
    // Polling comes before the deadline test, so a wait of 0 seconds still polls once. Transfers
    // started by completions are waited for too.
    if (impl_->transfers.empty()) return true;
    if (Steady::now() >= deadline) return false;
    constexpr int kSleepMs = 20;  // the longest a finished transfer waits to be seen
    // Returns early when a connection has activity.
    if (impl_->multi) curl_multi_poll(impl_->multi, nullptr, 0, kSleepMs, nullptr);
  }
}

std::size_t Client::Running() const {
  // Includes transfers that failed at the start and are not delivered yet.
  return impl_->transfers.size();
}

Reply Head(const std::string& url, const Headers& headers, const Limits& limits) {
  return PerformBlocking(Request{"HEAD", url, headers, {}, limits});
}

Reply GetRange(const std::string& url, std::uint64_t offset,
               const std::function<bool(std::string_view piece)>& sink, const Headers& headers,
               const Limits& limits) {
  Request request{"GET", url, headers, {}, limits};
  // An offset of 500 asks for "bytes=500-", from there to the end. A server may ignore this and
  // send everything with status 200 instead of 206, and the sink gets the pieces before the caller
  // sees the status.
  if (offset > 0) request.headers.push_back({"Range", "bytes=" + std::to_string(offset) + "-"});
  return PerformBlocking(std::move(request), sink);
}

}  // namespace marivex::http
