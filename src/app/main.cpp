// The executable: opens the window and plays, or runs headless for tests and scripted runs.
#include "engine/audio.h"
#include "engine/components.h"
#include "engine/data_folder.h"
#include "engine/http.h"
#include "engine/image.h"
#include "engine/input_script.h"
#include "engine/links.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/render/backend.h"
#include "engine/render/texture.h"
#include "engine/render_system.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "engine/window.h"
#include "platform/platform.h"
#include "scores/player_data_export.h"

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

struct Options {
    bool headless = false;
    double seconds = -1;  // headless: simulated run length; windowed: quit after (off when negative)
    float fixedStep = 0.02f;
    std::string inputFile;
    std::vector<std::string> screenshots;  // each FILE or FILE@S
    std::string dataDir;
    std::string seed;
    bool dumpPrefs = false;
    std::string scene = "start";
    std::string size;  // WxH
    std::vector<std::string> assetDirs;
    std::string platformFile;  // empty: assets/platform.json
    std::string exportPlayerData;  // a database export to convert into the player-data file, then exit
};

int fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "cardgames: %s\n", message.c_str());
    return code;
}

// The longest simulated run: a day keeps the frame count far inside its type at any step.
constexpr double kMaxSeconds = 86400;

bool parseSeed(const std::string& text, std::uint64_t& seed) {
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, seed);
    return !text.empty() && ec == std::errc() && stop == end;
}

// Where a screenshot cannot be written; empty when it can. Checked before anything is written.
std::string screenshotProblem(const std::string& file) {
    namespace fs = std::filesystem;
    if (file.empty()) return "--screenshot wants a file name";
    std::error_code ec;
    const fs::path target = fs::absolute(file, ec);
    if (ec) return "cannot write the screenshot " + file + ": " + ec.message();
    const fs::path dir = target.parent_path();
    if (!fs::is_directory(dir, ec)) return "cannot write the screenshot: no folder " + dir.string();
    const auto status = fs::status(target, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) return "cannot write the screenshot " + file + ": not a regular file";
        if (::access(target.c_str(), W_OK) != 0) return "cannot write the screenshot " + file + ": not writable";
    } else if (::access(dir.c_str(), W_OK) != 0) {
        return "cannot write the screenshot: the folder " + dir.string() + " is not writable";
    }
    return {};
}

// One --screenshot: its file and when it is taken (at the end of the run when `at` is negative).
struct Shot {
    std::string file;
    double at = -1;
    bool taken = false;
};

bool setWindowIcon(engine::Window& window, const std::filesystem::path& file) {
    auto image = engine::Image::load(file.string());
    return image && window.setIcon(*image);
}

// Headless runs end on SIGTERM and SIGINT as a window close does: the loop sees the flag, shuts
// down and saves. A second signal ends the process at once.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) { stopSignal = signal; }

void catchStopSignals() {
    struct sigaction action{};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool parseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    return engine::parseInt(text.substr(0, x), w) && engine::parseInt(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= 8192 && h <= 8192;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    CLI::App cli{"Card games: a compendium of single-player card games."};
    cli.add_flag("--headless", opt.headless, "Run without a window or sound device");
    cli.add_option("--seconds", opt.seconds, "Simulated run length in seconds (headless), or quit after this long");
    cli.add_option("--fixed-step", opt.fixedStep, "Physics step in seconds (default 0.02)")->check(CLI::Range(0.001f, 1.0f));
    cli.add_option("--input", opt.inputFile, "Scripted input file (see README)");
    cli.add_option("--screenshot", opt.screenshots, "Save a PNG at the end, or FILE@S at S seconds (repeatable)")
        ->allow_extra_args(false);
    cli.add_option("--data-dir", opt.dataDir, "Folder for preferences and saved data");
    cli.add_option("--seed", opt.seed, "Seed for the shared random generator");
    cli.add_flag("--dump-prefs", opt.dumpPrefs, "Print every stored preference as key=value at exit");
    cli.add_option("--scene", opt.scene, "Scene to start with (default start, whose splash loads boot)");
    cli.add_option("--size", opt.size, "Screen size in pixels, WxH (default 540x960)");
    cli.add_option("--assets", opt.assetDirs, "Extra asset folder searched before the built-in ones (repeatable)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--platform", opt.platformFile, "Phone-service stand-in settings (default assets/platform.json)");
    cli.add_option("--export-player-data", opt.exportPlayerData,
                   "Convert a player-database export (JSON) into exported_playerdata in the data folder, and exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return fail(std::string(e.what()) + " (see --help)");
    }

    // The developer's export runs alone: no window, no preferences, nothing but its one file.
    if (!opt.exportPlayerData.empty()) {
        const std::filesystem::path folder =
            opt.dataDir.empty() ? engine::DataFolder::defaultRoot() : std::filesystem::path(opt.dataDir);
        const std::filesystem::path output = folder / GameServices::PlayerDataExport::kFileName;
        int players = 0;
        const std::string problem = GameServices::PlayerDataExport::ExportFile(opt.exportPlayerData, output, &players);
        if (!problem.empty()) return fail(problem, 1);
        std::printf("cardgames: %d players written to %s\n", players, output.c_str());
        return 0;
    }

    // Check everything before anything is written.
    int width = 540, height = 960;
    if (!opt.size.empty() && !parseSize(opt.size, width, height))
        return fail("--size wants WxH in pixels, e.g. 1080x1920, not \"" + opt.size + "\"");
    if (!std::isfinite(opt.seconds) || opt.seconds > kMaxSeconds)
        return fail("--seconds wants a number of seconds up to " + engine::formatNumber(kMaxSeconds));
    if (!std::isfinite(opt.fixedStep)) return fail("--fixed-step wants a number of seconds from 0.001 to 1");
    std::optional<std::uint64_t> seed;
    if (!opt.seed.empty()) {
        std::uint64_t value = 0;
        if (!parseSeed(opt.seed, value))
            return fail("--seed wants a whole number from 0 to 18446744073709551615, not \"" + opt.seed + "\"");
        seed = value;
    }
    if (opt.headless && opt.seconds < 0) opt.seconds = 1;
    std::vector<Shot> shots;
    for (const std::string& arg : opt.screenshots) {
        Shot shot{arg};
        if (auto at = arg.rfind('@'); at != std::string::npos) {
            if (!engine::parseDouble(arg.substr(at + 1), shot.at) || !std::isfinite(shot.at) || shot.at < 0)
                return fail("--screenshot FILE@S wants a time in seconds after '@'");
            shot.file = arg.substr(0, at);
        }
        if (std::string problem = screenshotProblem(shot.file); !problem.empty()) return fail(problem);
        // A run that is over before S would have nothing to show at S.
        if (opt.seconds >= 0 && shot.at > opt.seconds + 1e-9)
            return fail("--screenshot " + arg + " is taken after the run ends at " + engine::formatNumber(opt.seconds) +
                        " s; give a time up to --seconds or a longer --seconds");
        shots.push_back(std::move(shot));
    }
    std::optional<engine::InputScript> script;
    if (!opt.inputFile.empty()) {
        std::string error;
        script = engine::InputScript::load(opt.inputFile, error);
        if (!script) return fail(opt.inputFile + ": " + error);
    }
    if (!opt.assetDirs.empty()) {
        std::vector<std::filesystem::path> roots(opt.assetDirs.begin(), opt.assetDirs.end());
        for (const auto& r : engine::Resources::defaultRoots()) roots.push_back(r);
        engine::Resources::setRoots(std::move(roots));
    }
    // The stand-ins' settings are checked before the data folder is touched, too.
    engine::PlatformSettings platformSettings;
    try {
        if (!opt.platformFile.empty()) {
            platformSettings = engine::PlatformSettings::load(opt.platformFile);
        } else if (auto file = engine::Resources::find("platform.json")) {
            platformSettings = engine::PlatformSettings::load(*file);
        }
    } catch (const engine::PlatformSettingsError& e) {
        return fail(e.what());
    }
    // The first scene is read and checked before the data folder is touched.
    auto runtimeOwner = std::make_unique<engine::Runtime>(engine::RuntimeOptions{opt.fixedStep, 8});
    std::unique_ptr<engine::Scene> firstScene;
    try {
        firstScene = runtimeOwner->stageScene(opt.scene);
    } catch (const std::exception& e) {
        return fail(e.what(), 1);
    }

    if (opt.headless) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::setLinkOpenerForTests([](std::string_view url) {
            engine::Console::write("[ open link ] " + std::string(url));
            return true;
        });
    }
    if (seed) {
        engine::Random::shared().seed(*seed);
        engine::Random::fixClockSeeds(*seed);
    }

    // Preferences: a store that cannot be read ends the run before anything else touches it.
    std::filesystem::path dataDir = opt.dataDir.empty() ? engine::DataFolder::defaultRoot() : std::filesystem::path(opt.dataDir);
    engine::DataFolder::setRoot(dataDir);
    std::unique_ptr<engine::Preferences> prefs;
    try {
        prefs = engine::Preferences::open(dataDir / "preferences.db");
    } catch (const std::exception& e) {
        return fail(e.what(), 1);
    }
    if (auto moved = prefs->movedAside())
        engine::Console::error("The preferences database was damaged; it was kept as " + moved->string() + " and a new one started.");
    if (!prefs->writable()) engine::Console::error(prefs->problem());
    engine::Preferences::setCurrent(prefs.get());
    engine::Platform::installSimulated(platformSettings, !opt.headless);

    // Headless, nothing reads the quit event SDL would make of a signal; the loop checks our flag.
    if (opt.headless) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("cannot start SDL: ") + SDL_GetError(), 1);

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::RenderBackend> backend;
    if (opt.headless) {
        backend = engine::RenderBackend::createHeadless(width, height);
    } else {
        std::string error;
        window = engine::Window::create("Solitaire Collection", width, height, &error);
        if (!window) return fail("cannot open a window: " + error, 1);
        // A missing icon is no reason not to play: the desktop shows its own.
        if (auto icon = engine::Resources::find("icons/window.png"); !icon || !setWindowIcon(*window, *icon))
            engine::Console::error("the window icon icons/window.png cannot be read");
        backend = engine::RenderBackend::createForWindow(window->handle());
        auto [pw, ph] = window->pixelSize();
        width = pw;
        height = ph;
    }
    if (!backend) return fail("cannot start the renderer", 1);
    if (opt.headless) catchStopSignals();
    // The player hears once that settings will not be kept: at start, or when the store stops
    // taking writes during the run.
    auto tellPlayer = [&window](const std::string& problem) {
        if (window)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Settings will not be kept",
                                     ("Your settings and progress cannot be saved on this computer and will be "
                                      "lost when the game closes.\n\n" + problem).c_str(),
                                     window->handle());
    };
    if (!prefs->writable()) tellPlayer(prefs->problem());
    engine::Preferences::setProblemHandler([tellPlayer](const std::string& problem) {
        engine::Console::error(problem);
        tellPlayer(problem);
    });
    engine::Screen::setSize(width, height);
    engine::AudioDevice::shared().open(opt.headless ? engine::AudioDevice::Mode::Loopback : engine::AudioDevice::Mode::Realtime);

    int exitCode = 0;
    {
        engine::Runtime& runtime = *runtimeOwner;
        engine::RenderSystem renderSystem(backend.get());
        renderSystem.makeCurrent();
        runtime.onRender = [&] { renderSystem.render(runtime); };
        runtime.onLabelsEnd = [&] { renderSystem.drawLabels(); };
        auto applyEvents = [&](bool quit, const std::optional<bool>& focus, const std::optional<std::pair<int, int>>& size) {
            if (quit) runtime.requestQuit();
            if (focus) {
                runtime.setFocus(*focus);
                engine::Platform::lifecycle().focusChanged(*focus);
            }
            if (size) {
                backend->resize(size->first, size->second);
                engine::Screen::setSize(backend->width(), backend->height());
            }
        };
        runtime.onFrameBegin = [&] {
            if (stopSignal) runtime.requestQuit();
            engine::Http::shared().poll();
            if (window) {
                engine::WindowEvents events;
                window->pump(engine::Input::current(), events);
                applyEvents(events.quit, events.focus, events.resized);
                // A minimised window is the app in the background, as on the phone.
                if (events.minimized)
                    engine::Platform::lifecycle().stateChanged(*events.minimized ? engine::AppState::Background
                                                                                 : engine::AppState::Foreground);
                if (events.repaint) backend->invalidate();
            }
            if (script) {
                engine::ScriptEvents events;
                script->feed(runtime.time(), engine::Input::current(), events);
                applyEvents(events.quit, events.focus, events.resized);
            }
        };

        runtime.addStagedScene(std::move(firstScene));

        if (exitCode == 0) {
            // The shots due by `time` (every one left when `end`), each written once.
            auto due = [&](double time, bool end) {
                for (const Shot& s : shots)
                    if (!s.taken && (end || (s.at >= 0 && time + 1e-9 >= s.at))) return true;
                return false;
            };
            auto takeShots = [&](double time, bool end) {
                for (Shot& s : shots) {
                    if (s.taken || !(end || (s.at >= 0 && time + 1e-9 >= s.at))) continue;
                    s.taken = true;
                    if (!backend->saveScreenshot(s.file)) {
                        engine::Console::error("cannot write the screenshot " + s.file);
                        exitCode = 1;
                    }
                }
            };
            if (opt.headless) {
                auto frames = static_cast<long long>(opt.seconds / opt.fixedStep + 0.5);
                if (frames == 0) frames = 1;
                for (long long f = 0; f < frames && !runtime.quitRequested(); ++f) {
                    // Rasterise only the frame a screenshot is taken of.
                    const bool last = f + 1 == frames;
                    const double next = runtime.time() + (opt.seconds > 0 ? opt.fixedStep : 0.0);
                    renderSystem.replay = due(next, last);
                    runtime.stepFrame(opt.seconds > 0 ? 1 : 0, opt.fixedStep);
                    // The loopback mixer follows the simulated clock, so sounds end on time.
                    engine::AudioDevice::shared().advance(opt.seconds > 0 ? opt.fixedStep : 0.0);
                    if (renderSystem.replay) takeShots(next, last);
                }
            } else {
                std::uint64_t last = SDL_GetPerformanceCounter();
                const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
                double elapsed = 0;
                while (!runtime.quitRequested()) {
                    std::uint64_t now = SDL_GetPerformanceCounter();
                    double delta = static_cast<double>(now - last) / frequency;
                    last = now;
                    elapsed += delta;
                    runtime.advance(delta);
                    if (engine::AudioDevice::shared().mode() == engine::AudioDevice::Mode::Loopback)
                        engine::AudioDevice::shared().advance(delta);  // no sound device: keep time anyway
                    takeShots(elapsed, false);
                    if (opt.seconds >= 0 && elapsed >= opt.seconds) break;
                    // Frame pacing: while the picture moves, the target frame rate caps how often
                    // we draw. While it stands still the loop sleeps until an event arrives or a few
                    // physics steps are due, which then run in one frame: every step still runs, on
                    // the same clock, but an idle game wakes ten times a second, not sixty.
                    int fps = runtime.targetFrameRate();
                    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
                    double wait = fps > 0 && fps < 1000 ? 1.0 / fps - spent : 0;
                    if (renderSystem.presentedLastFrame()) {
                        if (wait > 0.001) SDL_Delay(static_cast<std::uint32_t>(wait * 1000));
                    } else {
                        constexpr int kIdleSteps = 5;  // under the eight a frame may run, so no time is dropped
                        const double idle = runtime.secondsToNextStep() + (kIdleSteps - 1) * runtime.fixedDeltaTime();
                        double until = std::max(wait, idle);
                        for (const Shot& s : shots)
                            if (s.at >= 0 && !s.taken) until = std::min(until, std::max(0.0, s.at - elapsed));
                        if (opt.seconds >= 0) until = std::min(until, std::max(0.0, opt.seconds - elapsed));
                        engine::Window::waitForEvent(until);
                    }
                }
            }
            // A run closed before a shot's time leaves nothing true to show for it.
            for (Shot& s : shots)
                if (!s.taken && s.at >= 0) {
                    s.taken = true;
                    engine::Console::error("no screenshot " + s.file + ": the run ended before " +
                                           engine::formatNumber(s.at) + " s");
                    exitCode = 1;
                }
            takeShots(runtime.time(), true);
            runtime.shutdown();
        }
    }
    runtimeOwner.reset();
    // A clean exit writes what is still pending, as the platform's store does on quit; a crash
    // keeps the last saved state.
    engine::Preferences::setProblemHandler(nullptr);
    try {
        prefs->flush();
    } catch (const std::exception& e) {
        engine::Console::error(e.what());
        exitCode = exitCode ? exitCode : 1;
    }

    if (opt.dumpPrefs) {
        for (const auto& [key, value] : prefs->dump()) std::printf("%s=%s\n", key.c_str(), value.c_str());
        // The phone's shared preferences follow, as "<file>:<key>=value".
        for (const auto& [key, value] : engine::Platform::sharedPreferences().dump())
            std::printf("%s=%s\n", key.c_str(), value.c_str());
    }
    engine::Platform::reset();
    engine::AudioDevice::shared().close();
    engine::TextureCache::shared().clear();
    backend.reset();
    window.reset();
    SDL_Quit();
    return exitCode;
}
