#pragma once
// The cloud remote-configuration service: it starts up, signs the device in anonymously and, on
// request, fetches the application's configuration, a JSON object of keys and values whose
// properties keep the order of the document. A fetch is fire and forget: when it succeeds the
// fetch-completed event is raised once, on the main loop, and appConfig() holds the object; when
// it fails no event comes and the configuration stays as it was. Nothing calls back inside a
// request: every answer arrives through the runtime's event queue at the start of a later frame.
//
// Two stand-ins share one core:
// - HttpRemoteConfig, the game's: the configuration document comes from the platform settings'
//   source: an https address (fetched with the runtime's HTTP client, peer verified), a local file,
//   or, when no address is set or the address cannot be reached at all, the bundled
//   assets/remote_config.json. A document that is not a JSON object is logged and delivered as no
//   configuration, so the defaults stand and start-up goes on.
// - ScriptedRemoteConfig, the tests': each run follows a script (a step fails, the fetch hangs,
//   answers after a delay, answers without a configuration, the device is already signed in).
// Both record every call in order.
#include "platform/platform_settings.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class HttpRequest;

// Property order is document order.
using OrderedJson = nlohmann::ordered_json;

// The text of a configuration value: a string gives its characters, true and false give "True"
// and "False", an integer its decimal digits, a fraction the shortest text that reads back ("."
// decimals), null gives "". Objects and arrays give their compact JSON text.
std::string remoteValueText(const OrderedJson& value);

// An asynchronous step of the service (start-up, sign-in); anything waiting polls isDone().
class RemoteConfigTask {
public:
    bool isDone() const { return done_; }
    bool failed() const { return done_ && !error_.empty(); }
    const std::string& error() const { return error_; }
    // Ends the task; an empty error is success. Only the first call counts.
    void finish(std::string error = {});

private:
    bool done_ = false;
    std::string error_;
};

// The user and app attributes a fetch is made with; the game's have no fields.
struct RemoteConfigAttributes {};

// What the fetch-completed event carries.
struct RemoteConfigResponse {
    bool hasConfig = false;
};

class RemoteConfigService {
public:
    enum class State { Uninitialised, Initialising, Initialised, SigningIn, SignedIn, Fetching, Fetched, Failed };
    using FetchHandler = std::function<void(const RemoteConfigResponse&)>;

    virtual ~RemoteConfigService();

    std::shared_ptr<RemoteConfigTask> initializeAsync();
    bool isSignedIn() const { return signedIn_; }
    std::shared_ptr<RemoteConfigTask> signInAnonymouslyAsync();
    // The handler runs on the main loop for every completed fetch until it is unsubscribed.
    int subscribeFetchCompleted(FetchHandler handler);
    void unsubscribeFetchCompleted(int subscription);
    void fetchConfigs(const RemoteConfigAttributes& user, const RemoteConfigAttributes& app);
    // The configuration of the last completed fetch; null before one, or when it held none.
    const OrderedJson* appConfig() const { return config_ ? &*config_ : nullptr; }

    State state() const { return state_; }
    // Every call in order: "initializeAsync", "signInAnonymouslyAsync", "fetchConfigs".
    const std::vector<std::string>& calls() const { return calls_; }
    int callCount(const std::string& name) const;
    std::size_t subscribers() const { return handlers_.size(); }

protected:
    struct StepOutcome {
        std::string error;  // empty: the step succeeds
        bool hang = false;  // never answers
    };
    virtual StepOutcome nextInitialise() { return {}; }
    virtual StepOutcome nextSignIn() { return {}; }
    // Starts a fetch; the implementation ends it with completeFetch or failFetch (never inside
    // this call), or not at all.
    virtual void startFetch() = 0;

    // Raise the event `delaySeconds` of simulated time from now with this configuration (none
    // when empty); the state is Fetched from then on.
    void completeFetch(std::optional<OrderedJson> config, double delaySeconds = 0);
    // No event; the configuration stays as it was.
    void failFetch(const std::string& reason, double delaySeconds = 0);
    void setSignedIn(bool signedIn) { signedIn_ = signedIn; }
    void post(std::function<void()> event, double delaySeconds = 0);
    // Expires with the service, for callbacks that may outlive it.
    std::weak_ptr<bool> lifetime() const { return alive_; }

private:
    std::shared_ptr<RemoteConfigTask> runStep(State during, State after, StepOutcome outcome,
                                              std::function<void()> onSuccess);

    State state_ = State::Uninitialised;
    bool signedIn_ = false;
    std::optional<OrderedJson> config_;
    std::map<int, FetchHandler> handlers_;
    int nextSubscription_ = 1;
    std::vector<std::string> calls_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The game's: the document named by the platform settings' remote_config source.
class HttpRemoteConfig : public RemoteConfigService {
public:
    // `source`: "none", "file:<path>" or "url:https://..."; `latencySeconds` of simulated time pass
    // between the document's arrival and the event.
    HttpRemoteConfig(std::string source, double latencySeconds);
    explicit HttpRemoteConfig(const PlatformSettings& settings)
        : HttpRemoteConfig(settings.remoteConfigSource, settings.remoteConfigLatencySeconds) {}

    // The bundled document used when no address is set or the address cannot be reached.
    static constexpr const char* kBundledFile = "remote_config.json";

    // Loopback test servers speak plain HTTP: with this on, "url:http://127.0.0.1..." addresses are
    // fetched too. Nothing in the game turns it on.
    static void allowPlainHttpToLoopbackForTests(bool allow);

    // The parsed document: nothing, with the reason, when it is not a JSON object.
    static std::optional<OrderedJson> parseDocument(const std::string& text, std::string& problem);

protected:
    void startFetch() override;

private:
    void fetchFile(const std::string& path, const std::string& label);
    void fetchBundled(const std::string& why);
    void deliver(const std::string& text, const std::string& label);

    std::string source_;
    double latency_;
    std::shared_ptr<HttpRequest> request_;
};

// The tests': one script for the whole run.
class ScriptedRemoteConfig : public RemoteConfigService {
public:
    enum class Script { Ok, InitFails, SignInFails, FetchFails, Hang, OkNoConfig };

    ScriptedRemoteConfig() = default;
    static std::unique_ptr<ScriptedRemoteConfig> initFails();
    static std::unique_ptr<ScriptedRemoteConfig> signInFails();
    static std::unique_ptr<ScriptedRemoteConfig> fetchFails();
    static std::unique_ptr<ScriptedRemoteConfig> hang();
    // The event fires `delaySeconds` of simulated time after the fetch request.
    static std::unique_ptr<ScriptedRemoteConfig> ok(OrderedJson config, double delaySeconds = 0);
    static std::unique_ptr<ScriptedRemoteConfig> okNoConfig(double delaySeconds = 0);

    // The device is signed in before anything is asked, so no sign-in is requested.
    ScriptedRemoteConfig& alreadySignedIn() {
        setSignedIn(true);
        return *this;
    }

    Script script = Script::Ok;
    OrderedJson config = OrderedJson::object();
    double delaySeconds = 0;

protected:
    StepOutcome nextInitialise() override;
    StepOutcome nextSignIn() override;
    void startFetch() override;
};

}  // namespace engine
