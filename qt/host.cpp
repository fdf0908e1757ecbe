// Starting Qt for the game: the platform's start-up messages held back, one line when no
// display can be reached, the real services.
#include "qt/host.h"

#include <QApplication>
#include <QScreen>

#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Whether LeakSanitizer checks this build as it exits (GCC says so one way, Clang another).
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VELMORA_LEAK_CHECKED 1
#endif
#endif
#if defined(VELMORA_LEAK_CHECKED) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "qt/convert.h"
#include "qt/language.h"
#include "qt/platform.h"
#include "qt/qtruntime.h"
#include "runtime/application.h"
#include "runtime/random.h"

namespace qt {

using namespace runtime;

namespace {

// The one line said when no window system can be reached: what was asked for, by which
// variable, and what to do. `missing` lists the platforms this Qt has no plugin for.
std::string unreachable(const std::string& command, const std::vector<std::string>& missing) {
    const SessionEnvironment session = currentSession();
    const std::string& platforms = session.platform;
#ifdef Q_OS_WIN
    // Windows has one window system, and no display or compositor to name.
    (void)missing;
    if (!platforms.empty())
        return command + ": no window system \"" +
               platforms.substr(0, platforms.find_first_of(";:")) +
               "\" (QT_QPA_PLATFORM=" + platforms + "); unset QT_QPA_PLATFORM";
    return command + ": cannot show its windows on this desktop; start it from a desktop session";
#endif
    const std::string& display = session.display;
    const std::string& wayland = session.waylandDisplay;
    const std::string desktop =
        "start it from a desktop session, or under a virtual one: xvfb-run -a " + command;
    const std::string head = command + ": ";
    // QT_QPA_PLATFORM is a list "first;second", each "name:options"; Qt tries them in turn.
    const std::string first = platforms.substr(0, platforms.find_first_of(";:"));
    if (!first.empty() && first != "xcb") {
        const std::string asked = " (QT_QPA_PLATFORM=" + platforms + ")";
        const bool noPlugin = std::find(missing.begin(), missing.end(), first) != missing.end();
        if (first.starts_with("wayland") && noPlugin)
            return head + "this Qt has no Wayland support" + asked +
                   "; install qt6-wayland, or unset QT_QPA_PLATFORM to use X";
        if (first.starts_with("wayland"))
            return head + "cannot reach the Wayland compositor \"" +
                   (wayland.empty() ? "wayland-0" : wayland) + "\"" + asked +
                   "; start it from a Wayland session, or unset QT_QPA_PLATFORM to use X";
        return head + "no window system \"" + first + "\"" + asked +
               "; unset QT_QPA_PLATFORM, or set it to xcb or wayland";
    }
    if (display.empty() && !wayland.empty())
        return head + "cannot reach the Wayland compositor \"" + wayland +
               "\" (WAYLAND_DISPLAY), and no X display is set (DISPLAY); " + desktop;
    if (display.empty()) return head + "no display found (DISPLAY is not set); " + desktop;
    return head + "cannot reach the X display \"" + display + "\" (DISPLAY); " + desktop;
}

// The one line said when the screen has too few colours for the toolkit to draw on: Qt's
// painter gets no engine for a window there, and the first paint crashes.
constexpr int kFewestColourBits = 15;

std::string tooFewColours(const std::string& command, int depth) {
    const std::string display = currentSession().display;
    const std::string where = QGuiApplication::platformName() == "xcb" && !display.empty()
                                  ? "the X display \"" + display + "\" (DISPLAY)"
                                  : "the screen";
    return command + ": " + where + " has " + std::to_string(depth) +
           " bits of colour, and drawing needs at least " + std::to_string(kFewestColourBits) +
           "; set it to 16 or 24 bits, or start it under a virtual display: xvfb-run -a -s " +
           "\"-screen 0 1024x768x24\" " + command;
}

// Whether the player asked for Qt's own logging; otherwise Qt's words that tell a player
// nothing are kept off standard error.
bool qtLoggingAsked() {
    return !qEnvironmentVariableIsEmpty("QT_LOGGING_RULES");
}

// Once Qt has started, its warnings, notes and debug lines tell a player nothing (no runtime
// folder in a bare X session, no compose table for an unknown locale, a face the font engine
// cannot shape a script in, once for every face it tries): they are dropped for the whole
// run, as at the start. What passes is a fault Qt calls critical or fatal, and its one line on
// a display that went away, said as the program ends.
QtMessageHandler passedOn = nullptr;

// On Wayland two of Qt's threads read the compositor's socket (the main one and the event
// reader), and when the compositor goes away both may find the connection broken and say so
// before either ends the process: the line is said by the first, once. The second waits until
// it has been said, so that its end of the process cannot cut the first one's line short.
std::mutex brokenMutex;
bool brokenSaid = false;

void quietNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("connection broke"))) {
        const std::lock_guard lock(brokenMutex);
        if (!std::exchange(brokenSaid, true)) passedOn(type, context, text);
        return;
    }
    if (type == QtCriticalMsg || type == QtFatalMsg) passedOn(type, context, text);
}

// What Qt says while its platform starts is held back: when the start fails, Qt's five or
// six lines, the last a fatal one that aborts with a core dump, give way to the program's
// own line and exit status 1; when it succeeds, they are dropped (a platform tried before the
// one that started, a missing runtime folder), unless the player asked for Qt's logging.
class StartLog {
public:
    explicit StartLog(std::string command)
        : command_(std::move(command)), previous_(qInstallMessageHandler(&StartLog::hold)) {
        current_ = this;
    }
    ~StartLog() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
        const std::lock_guard lock(mutex_);
        if (!qtLoggingAsked()) return;
        for (const Held& held : held_) {
            const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                             held.category.c_str());
            previous_(held.type, context, held.text);
        }
    }
    StartLog(const StartLog&) = delete;
    StartLog& operator=(const StartLog&) = delete;

    // Ends the start with the program's own line in place of what Qt said.
    [[noreturn]] static void refuse(const std::string& line) {
        std::fputs((line + "\n").c_str(), stderr);
        std::fflush(stderr);
        // Half-built toolkit objects are not to be destroyed, nor is there anything to save.
        _exit(1);
    }

private:
    struct Held {
        QtMsgType type;
        std::string file;
        int line;
        std::string function;
        std::string category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (current_ == nullptr) return;  // a late line of another thread, once the start is over
        StartLog& log = *current_.load();
        if (type == QtFatalMsg) log.fail();
        const auto copy = [](const char* s) { return std::string(s != nullptr ? s : ""); };
        const std::lock_guard lock(log.mutex_);
        log.held_.push_back({type, copy(context.file), context.line, copy(context.function),
                             copy(context.category), text});
    }

    [[noreturn]] void fail() {
        std::vector<std::string> missing;
        {
            const std::lock_guard lock(mutex_);
            // Qt's own words when it has no plugin by the name asked for.
            static constexpr std::string_view kNotFound =
                "Could not find the Qt platform plugin \"";
            for (const Held& held : held_) {
                const std::string text = held.text.toStdString();
                if (held.category != "qt.qpa.plugin" || !text.starts_with(kNotFound)) continue;
                const std::string rest = text.substr(kNotFound.size());
                missing.push_back(rest.substr(0, rest.find('"')));
            }
        }
        refuse(unreachable(command_, missing));
    }

    static inline std::atomic<StartLog*> current_ = nullptr;
    std::string command_;
    QtMessageHandler previous_;
    std::mutex mutex_;
    std::vector<Held> held_;
};

// A sanitized build's leak check runs as the process exits, after the toolkit has ended and
// unloaded what it loaded on the way: on Wayland, Mesa's EGL loads its DRI driver
// (swrast_dri.so without a GPU) and unloads it as Qt ends, and with the driver go the globals
// that held its one-off allocations, which then look lost, from code that no longer has a
// name, so that no suppression could name it. There, every library loaded by the end is kept
// loaded to the exit (re-opened as never to be unloaded), so what a library's globals hold is
// still held when the check looks. A real build unloads as Qt does.
void keepLibrariesLoaded() {
#if defined(VELMORA_LEAK_CHECKED) && defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The program itself has no name here, and the kernel's vDSO cannot be opened.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

struct Host::Parts {
    explicit Parts(std::string command) : name(std::move(command)), qapp(argc, argv.data()) {}

    // Qt reads its options from the arguments it is given, and keeps them for its lifetime:
    // it is given the program's name and nothing else.
    std::string name;
    int argc = 1;
    std::array<char*, 2> argv{name.data(), nullptr};
    QApplication qapp;
    QtWindowSystem windowSystem;
    QtMessageBox messageBox;
    QtScreen screen;
    SystemClock clock;
    ClockSeededRandom random{clock, clock.ticks()};
    QtTranslator translator;
    Application app{{messageBox, random, screen, windowSystem, &translator}};
};

Host::Host(const Identity& identity) {
    QCoreApplication::setApplicationName(toQString(identity.name));
    QCoreApplication::setApplicationVersion(toQString(identity.version));
    QCoreApplication::setOrganizationName(toQString(identity.organization));
    QGuiApplication::setDesktopFileName(toQString(identity.desktopFileName));
    applyPlatformChoice();
    {
        const StartLog log(identity.command);
        parts_ = std::make_unique<Parts>(identity.command);
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen != nullptr && screen->depth() < kFewestColourBits)
            StartLog::refuse(tooFewColours(identity.command, screen->depth()));
    }
    if (!qtLoggingAsked()) passedOn = qInstallMessageHandler(&quietNoise);
    if (identity.icon) QApplication::setWindowIcon(toIcon(identity.icon));
    setUpToolkit(parts_->qapp);
    // Before the game's windows are declared: their texts are translated as they are written.
    useLanguage(playerLanguages());
}

Host::~Host() {
    keepLibrariesLoaded();
}

Application& Host::app() {
    return parts_->app;
}

int Host::exec() {
    // The program may end before the loop runs: Qt shows a splash screen by running the
    // events that wait, a close among them. QCoreApplication::exit ends only loops that run,
    // so an ended program does not enter one.
    if (parts_->app.ended()) return 0;
    return QApplication::exec();
}

}  // namespace qt
