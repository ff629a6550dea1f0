/*
 * Runs the steps of a remote configuration service and delivers their results as posted events. A
 * step or fetch sets the state at once; its outcome goes through post, which drops the event if
 * the service is gone by then. The base class keeps the state, handlers and configuration, while a
 * subclass supplies startFetch and ends it with completeFetch or failFetch. HttpRemoteConfig picks
 * a file, an address or the bundled document, and whatever text it obtains passes through deliver.
 * ScriptedRemoteConfig picks its outcomes from a preset script.
 */
#include "platform/remote_config.h"

#include "engine/http.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/resources.h"
#include "engine/runtime.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Long enough for a slow mobile link; a server that has not answered by then is unreachable.
constexpr double kFetchTimeoutSeconds = 30;

// One switch for the whole process, read at each fetch from an address.
std::atomic<bool> g_plainHttpToLoopback{false};

// A configuration is a few kilobytes; anything near this is not one.
constexpr std::uintmax_t kLargestDocument = 4u * 1024u * 1024u;

// Empty when the regular file was read whole into `text`; otherwise why not.
std::string readDocument(const std::string& path, std::string& text) {
    // Checking the kind before opening keeps the read from blocking on something like a pipe. The
    // size is checked before reading too: exactly 4194304 bytes still pass, one more does not.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return "no file " + path;
    if (!std::filesystem::is_regular_file(status)) return path + " is not a regular file";
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return "cannot read " + path;
    if (size > kLargestDocument) return path + " is larger than " + std::to_string(kLargestDocument) + " bytes";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    // A file that failed to open has its fail bit set without end of file, so it is caught here.
    if (!in && !in.eof()) return "cannot read " + path;
    text = out.str();
    return {};
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "http://127.0.0.1:8080/x" and the like: the host is the loopback interface.
bool isLoopbackHttp(const std::string& url) {
    for (const char* prefix : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                               "http://[::1]:", "http://[::1]/"})
        if (startsWith(url, prefix)) return true;
    return false;
}

}  // namespace

// Signed and unsigned integers have separate cases so that each keeps its full 64-bit range.
std::string remoteValueText(const OrderedJson& value) {
    switch (value.type()) {
    case OrderedJson::value_t::string: return value.get_ref<const std::string&>();
    case OrderedJson::value_t::boolean: return value.get<bool>() ? "True" : "False";
    case OrderedJson::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
    case OrderedJson::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
    case OrderedJson::value_t::number_float: return formatNumber(value.get<double>());
    case OrderedJson::value_t::null:
    case OrderedJson::value_t::discarded: return "";
    // Objects and arrays end up here. The replace handler substitutes invalid UTF-8, where the
    // default one would throw.
    default: return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    }
}

// ---- tasks ----------------------------------------------------------------------------------------

void RemoteConfigTask::finish(std::string error) {
    if (done_) return;
    error_ = std::move(error);
    done_ = true;
}

// ---- the service core -------------------------------------------------------------------------------

RemoteConfigService::~RemoteConfigService() = default;

int RemoteConfigService::callCount(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls_) n += c == name ? 1 : 0;
    return n;
}

// Without a runtime the event is logged and dropped, so a task waiting on it stays undone.
void RemoteConfigService::post(std::function<void()> event, double delaySeconds) {
    Runtime* runtime = Runtime::current();
    if (!runtime) {
        Console::error("[ remote configuration: no main loop to answer on ]");
        return;
    }
    // The events posted here capture a raw `this`. The weak pointer expires with the service, so a
    // late event is skipped instead of running on a destroyed object.
    std::weak_ptr<bool> alive = alive_;
    runtime->events().post(
        [alive, event = std::move(event)] {
            if (!alive.expired()) event();
        },
        delaySeconds);
}

// The task is returned unfinished even when the outcome is already known. With `hang` nothing is
// posted: the task never ends and the state stays at `during`.
std::shared_ptr<RemoteConfigTask> RemoteConfigService::runStep(State during, State after, StepOutcome outcome,
                                                               std::function<void()> onSuccess) {
    auto task = std::make_shared<RemoteConfigTask>();
    state_ = during;
    if (outcome.hang) return task;
    post([this, task, after, outcome, onSuccess = std::move(onSuccess)] {
        if (!outcome.error.empty()) {
            state_ = State::Failed;
            task->finish(outcome.error);
            return;
        }
        // The task finishes last, so whoever sees isDone() also sees the new state and the effect
        // of onSuccess, such as signedIn_.
        state_ = after;
        if (onSuccess) onSuccess();
        task->finish();
    });
    return task;
}

std::shared_ptr<RemoteConfigTask> RemoteConfigService::initializeAsync() {
    calls_.push_back("initializeAsync");
    return runStep(State::Initialising, State::Initialised, nextInitialise(), nullptr);
}

// signedIn_ changes only when the step succeeds; a failed sign-in leaves it as it was.
std::shared_ptr<RemoteConfigTask> RemoteConfigService::signInAnonymouslyAsync() {
    calls_.push_back("signInAnonymouslyAsync");
    return runStep(State::SigningIn, State::SignedIn, nextSignIn(), [this] { signedIn_ = true; });
}

// Ids start at 1 and are not reused after an unsubscribe. The map is ordered by id, so handlers
// run in the order they subscribed. The handler must not be empty, as calling an empty
// std::function throws.
int RemoteConfigService::subscribeFetchCompleted(FetchHandler handler) {
    const int id = nextSubscription_++;
    handlers_.emplace(id, std::move(handler));
    return id;
}

void RemoteConfigService::unsubscribeFetchCompleted(int subscription) { handlers_.erase(subscription); }

void RemoteConfigService::fetchConfigs(const RemoteConfigAttributes&, const RemoteConfigAttributes&) {
    calls_.push_back("fetchConfigs");
    // Set before startFetch, whose result arrives in a later event and then replaces this state.
    state_ = State::Fetching;
    startFetch();
}

void RemoteConfigService::completeFetch(std::optional<OrderedJson> config, double delaySeconds) {
    post(
        [this, config = std::move(config)]() mutable {
            // State and configuration are in place before the handlers run, so a handler can read
            // appConfig(). A fetch that brought none clears the earlier configuration.
            state_ = State::Fetched;
            config_ = std::move(config);
            RemoteConfigResponse response{config_.has_value()};
            // A handler may unsubscribe (itself or another) while the event is handed out.
            const auto handlers = handlers_;
            // The loop walks the copy, and the count test skips handlers removed meanwhile. One
            // subscribed during the event is not in the copy and waits for the next fetch.
            for (const auto& [id, handler] : handlers)
                if (handlers_.count(id)) handler(response);
        },
        delaySeconds);
}

void RemoteConfigService::failFetch(const std::string& reason, double delaySeconds) {
    post(
        [this, reason] {
            state_ = State::Failed;
            Console::error("[ RemoteConfig: ERROR: the fetch failed ( " + reason + " ) ]");
        },
        delaySeconds);
}

// ---- the game's: a document from an address, a file or the bundle -----------------------------------

HttpRemoteConfig::HttpRemoteConfig(std::string source, double latencySeconds)
    : source_(std::move(source)), latency_(latencySeconds > 0 ? latencySeconds : 0) {}

void HttpRemoteConfig::allowPlainHttpToLoopbackForTests(bool allow) { g_plainHttpToLoopback = allow; }

// "{" is reported as not valid JSON, "[1]" as not a JSON object. `problem` is left untouched on
// success.
std::optional<OrderedJson> HttpRemoteConfig::parseDocument(const std::string& text, std::string& problem) {
    OrderedJson doc = OrderedJson::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        problem = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    return doc;
}

void HttpRemoteConfig::startFetch() {
    if (source_ == "none" || source_.empty()) {
        fetchBundled("no address is set");
        return;
    }
    // "file:" is 5 characters long, so "file:/tmp/a.json" gives "/tmp/a.json", used both as path
    // and as the name in messages.
    if (startsWith(source_, "file:")) {
        fetchFile(source_.substr(5), source_.substr(5));
        return;
    }
    const std::string url = startsWith(source_, "url:") ? source_.substr(4) : source_;
    const bool allowed = startsWith(url, "https://") || (g_plainHttpToLoopback && isLoopbackHttp(url));
    if (!allowed) {
        failFetch("only https addresses are fetched, not " + url);
        return;
    }
    HttpOptions options;
    options.timeoutSeconds = kFetchTimeoutSeconds;
    // request_ keeps the request alive while it runs. The callbacks hold it weakly, since a
    // request owning a callback that owns the request would never be freed.
    request_ = Http::shared().get(url, options);
    std::weak_ptr<HttpRequest> weak = request_;
    // The request completes inside the HTTP poll; its result is handled in the next frame's events.
    request_->whenDone([this, alive = lifetime(), weak, url] {
        // Tested before post is called, because post itself is a member of the service.
        if (alive.expired()) return;
        post([this, weak, url] {
            std::shared_ptr<HttpRequest> request = weak.lock();
            if (!request) return;
            if (request->succeeded()) {
                deliver(request->text(), url);
            } else if (request->status() == 0) {
                // No server answered: as offline, the bundled document stands in.
                fetchBundled(url + " cannot be reached ( " + request->error() + " )");
            } else {
                // A server that answered without success ends the fetch as failed; the bundled
                // document is not used for that.
                failFetch(url + ": " + request->error(), latency_);
            }
        });
    });
}

void HttpRemoteConfig::fetchBundled(const std::string& why) {
    std::optional<std::filesystem::path> file = Resources::find(kBundledFile);
    if (!file) {
        failFetch(why + ", and there is no bundled " + kBundledFile, latency_);
        return;
    }
    Console::write("[ RemoteConfig: " + why + ", so the bundled " + kBundledFile + " is used ]");
    // The short name serves as the label, so a message from deliver does not show the full path.
    fetchFile(file->string(), kBundledFile);
}

void HttpRemoteConfig::fetchFile(const std::string& path, const std::string& label) {
    // A local document is small: it is read at once and handed over like an answer.
    std::string text;
    if (std::string problem = readDocument(path, text); !problem.empty()) {
        failFetch(problem, latency_);
        return;
    }
    // Posted even though the text is at hand, so no answer comes inside fetchConfigs. With a
    // latency of 2, deliver runs in a later event and the handlers 2 simulated seconds after that.
    post([this, text = std::move(text), label] { deliver(text, label); });
}

void HttpRemoteConfig::deliver(const std::string& text, const std::string& label) {
    std::string problem;
    std::optional<OrderedJson> doc = parseDocument(text, problem);
    if (!doc) {
        // Nothing of a broken document is used: the settings keep their defaults.
        Console::error("[ RemoteConfig: ERROR: " + label + " is " + problem + "; it is ignored ]");
    }
    // Lets go of the request, including a failed one when the bundled document took its place.
    // With a file source it is already null.
    request_.reset();
    // A broken document still completes the fetch: handlers are called with hasConfig false.
    completeFetch(std::move(doc), latency_);
}

// ---- the tests' ----------------------------------------------------------------------------------------

namespace {
// Sets only the script; the configuration stays an empty object and the delay 0 unless the factory
// changes them.
std::unique_ptr<ScriptedRemoteConfig> scripted(ScriptedRemoteConfig::Script script) {
    auto s = std::make_unique<ScriptedRemoteConfig>();
    s->script = script;
    return s;
}
}  // namespace

std::unique_ptr<ScriptedRemoteConfig> ScriptedRemoteConfig::initFails() { return scripted(Script::InitFails); }
std::unique_ptr<ScriptedRemoteConfig> ScriptedRemoteConfig::signInFails() { return scripted(Script::SignInFails); }
std::unique_ptr<ScriptedRemoteConfig> ScriptedRemoteConfig::fetchFails() { return scripted(Script::FetchFails); }
std::unique_ptr<ScriptedRemoteConfig> ScriptedRemoteConfig::hang() { return scripted(Script::Hang); }

std::unique_ptr<ScriptedRemoteConfig> ScriptedRemoteConfig::ok(OrderedJson config, double delaySeconds) {
    auto s = scripted(Script::Ok);
    s->config = std::move(config);
    s->delaySeconds = delaySeconds;
    return s;
}

std::unique_ptr<ScriptedRemoteConfig> ScriptedRemoteConfig::okNoConfig(double delaySeconds) {
    auto s = scripted(Script::OkNoConfig);
    s->delaySeconds = delaySeconds;
    return s;
}

// Only InitFails makes this step fail. Under Hang, start-up and sign-in still succeed and just the
// fetch stays unanswered.
RemoteConfigService::StepOutcome ScriptedRemoteConfig::nextInitialise() {
    if (script == Script::InitFails) return {"scripted: the services cannot start", false};
    return {};
}

RemoteConfigService::StepOutcome ScriptedRemoteConfig::nextSignIn() {
    if (script == Script::SignInFails) return {"scripted: the anonymous sign-in failed", false};
    return {};
}

void ScriptedRemoteConfig::startFetch() {
    switch (script) {
    case Script::FetchFails: failFetch("scripted: the fetch failed", delaySeconds); break;
    case Script::Hang: break;  // never answers
    case Script::OkNoConfig: completeFetch(std::nullopt, delaySeconds); break;
    // Ok, InitFails and SignInFails come here. The configuration is passed as a copy, so a
    // repeated fetch gets the same answer.
    default: completeFetch(config, delaySeconds); break;
    }
}

}  // namespace engine
