// The Windows program as a Windows screen reader meets it, through UI Automation's client
// interface (IUIAutomation), run beside the game under Wine: it starts the game, finds both
// windows, reads every control's name, control type, state and place in the tree, listens to
// the focus, to text changes and to notifications, and plays a little with the mouse and the
// keyboard (a click in a box, Tab, Start, one throw, Exit).
//
// Usage: velmora_uia_tree VELMORA_EXE [WINE_LOG]
//   WINE_LOG: where Wine writes its notes of the game's UI Automation calls
//   (WINEDEBUG=fixme+uiautomation), read for the notifications a Wine does not hand on
// Exit status: 0 passed, 1 failed, 77 skipped (a Wine without a UI Automation client; a failure
// where the environment names CI, which has one).
#include <windows.h>

#include <ole2.h>
// The client's class and interface identifiers are defined here, in the one file using them.
#include <initguid.h>
#include <uiautomation.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr wchar_t kBoard[] = L"Kivra VelMora";
constexpr wchar_t kCard[] = L"Kivra VelMora Status Card";

struct Failure {
    std::string what;
};

std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::string hex(HRESULT hr) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08lx", static_cast<unsigned long>(hr));
    return buffer;
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void check(HRESULT hr, const char* what) {
    if (FAILED(hr)) throw Failure{std::string(what) + " failed (" + hex(hr) + ")"};
}

// A COM pointer that releases what it holds.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const Ref& other) : p_(other.p_) {
        if (p_ != nullptr) p_->AddRef();
    }
    Ref& operator=(Ref other) {
        std::swap(p_, other.p_);
        return *this;
    }
    ~Ref() {
        if (p_ != nullptr) p_->Release();
    }
    T** put() {
        *this = Ref();
        return &p_;
    }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// The names UI Automation gives the control types the game's controls have.
std::wstring typeName(CONTROLTYPEID type) {
    switch (type) {
        case UIA_WindowControlTypeId:
            return L"window";
        case UIA_GroupControlTypeId:
            return L"group";
        case UIA_TextControlTypeId:
            return L"text";
        case UIA_EditControlTypeId:
            return L"edit";
        case UIA_ButtonControlTypeId:
            return L"button";
        case UIA_CheckBoxControlTypeId:
            return L"check box";
        case UIA_ImageControlTypeId:
            return L"image";
        case UIA_PaneControlTypeId:
            return L"pane";
        case UIA_TitleBarControlTypeId:
            return L"title bar";
        default:
            return L"control type " + std::to_wstring(type);
    }
}

// What one element says of itself.
struct Seen {
    std::wstring name;
    CONTROLTYPEID type = 0;
    bool enabled = false;
    bool readOnly = false;  // a box's, through the Value pattern's property
    RECT box{};
};

// A property of an element, through GetCurrentPropertyValueEx: Wine 10's client answers it for
// the properties it knows, where GetCurrentPropertyValue and most of the properties' own
// getters (get_CurrentIsEnabled, ...) are stubs.
class Property {
public:
    Property(IUIAutomationElement& element, PROPERTYID id, VARTYPE type, const char* what) {
        VariantInit(&value_);
        check(element.GetCurrentPropertyValueEx(id, FALSE, &value_), what);
        if (value_.vt != type)
            throw Failure{std::string(what) + ": of VARIANT type " + std::to_string(value_.vt) +
                          ", not " + std::to_string(type)};
    }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    ~Property() { VariantClear(&value_); }
    const VARIANT& operator*() const { return value_; }

private:
    VARIANT value_;
};

bool flag(IUIAutomationElement& element, PROPERTYID id, const char* what) {
    return (*Property(element, id, VT_BOOL, what)).boolVal != VARIANT_FALSE;
}

Seen read(IUIAutomationElement& element) {
    Seen seen;
    {
        const Property name(element, UIA_NamePropertyId, VT_BSTR, "an element's name");
        seen.name = std::wstring((*name).bstrVal, SysStringLen((*name).bstrVal));
    }
    seen.type =
        (*Property(element, UIA_ControlTypePropertyId, VT_I4, "an element's control type")).lVal;
    seen.enabled = flag(element, UIA_IsEnabledPropertyId, "whether an element is enabled");
    {
        const Property box(element, UIA_BoundingRectanglePropertyId, VT_ARRAY | VT_R8,
                           "an element's rectangle");
        double* at = nullptr;
        check(SafeArrayAccessData((*box).parray, reinterpret_cast<void**>(&at)),
              "reading an element's rectangle");
        seen.box = {static_cast<LONG>(at[0]), static_cast<LONG>(at[1]),
                    static_cast<LONG>(at[0] + at[2]), static_cast<LONG>(at[1] + at[3])};
        SafeArrayUnaccessData((*box).parray);
    }
    if (seen.type == UIA_EditControlTypeId)
        seen.readOnly =
            flag(element, UIA_ValueIsReadOnlyPropertyId, "the Value pattern's IsReadOnly");
    return seen;
}

// One line of the tree as this program writes it: indent, control type, name, and for a box
// whether it takes text; "disabled" for a control that takes no input.
std::wstring line(const Seen& seen, int depth, bool withEnabled) {
    std::wstring text(static_cast<std::size_t>(depth) * 2, L' ');
    text += typeName(seen.type) + L" \"" + seen.name + L"\"";
    if (seen.type == UIA_EditControlTypeId) text += seen.readOnly ? L" read-only" : L" writable";
    if (withEnabled && !seen.enabled) text += L" disabled";
    return text;
}

class Client {
public:
    explicit Client(IUIAutomation* uia) : uia_(uia) {
        // The control view, as screen readers walk it (all of Qt's elements are control
        // elements). Wine's client has no tree walker: children are asked for by a search.
        check(uia_->get_ControlViewCondition(children_.put()), "getting the control view");
    }

    Ref<IUIAutomationElement> fromWindow(HWND window) const {
        Ref<IUIAutomationElement> element;
        check(uia_->ElementFromHandle(window, element.put()), "ElementFromHandle");
        return element;
    }

    // The element and everything under it, depth first, in the tree's order.
    std::vector<std::wstring> tree(IUIAutomationElement& root, bool withEnabled) const {
        std::vector<std::wstring> lines;
        walk(root, 0, withEnabled, lines);
        return lines;
    }

    // The first element under `root` with this name and control type.
    Ref<IUIAutomationElement> find(IUIAutomationElement& root, const std::wstring& name,
                                   CONTROLTYPEID type) const {
        Ref<IUIAutomationElement> found = findIn(root, name, type);
        if (!found)
            throw Failure{"no " + narrow(typeName(type)) + " named \"" + narrow(name) + "\""};
        return found;
    }

private:
    std::vector<Ref<IUIAutomationElement>> childrenOf(IUIAutomationElement& element) const {
        Ref<IUIAutomationElementArray> array;
        check(element.FindAll(TreeScope_Children, children_.get(), array.put()),
              "FindAll(TreeScope_Children)");
        std::vector<Ref<IUIAutomationElement>> list;
        int length = 0;
        if (array) check(array->get_Length(&length), "the length of an element array");
        for (int i = 0; i < length; ++i) {
            Ref<IUIAutomationElement> child;
            check(array->GetElement(i, child.put()), "an element of an element array");
            list.push_back(child);
        }
        return list;
    }

    void walk(IUIAutomationElement& element, int depth, bool withEnabled,
              std::vector<std::wstring>& lines) const {
        lines.push_back(line(read(element), depth, withEnabled));
        for (const Ref<IUIAutomationElement>& child : childrenOf(element))
            walk(*child.get(), depth + 1, withEnabled, lines);
    }

    Ref<IUIAutomationElement> findIn(IUIAutomationElement& element, const std::wstring& name,
                                     CONTROLTYPEID type) const {
        for (const Ref<IUIAutomationElement>& child : childrenOf(element)) {
            const Seen seen = read(*child.get());
            if (seen.name == name && seen.type == type) return child;
            if (Ref<IUIAutomationElement> found = findIn(*child.get(), name, type)) return found;
        }
        return {};
    }

    IUIAutomation* uia_;
    Ref<IUIAutomationCondition> children_;
};

// What the handlers heard, from UI Automation's own threads.
class Heard {
public:
    void add(std::wstring what) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(what));
    }
    std::vector<std::wstring> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::wstring> lines_;
};

std::wstring nameOf(IUIAutomationElement* element) {
    if (element == nullptr) return L"?";
    try {
        return read(*element).name;
    } catch (const Failure&) {
        return L"?";
    }
}

// The IUnknown of a handler object that lives as long as the program.
template <class Interface>
class Handler : public Interface {
public:
    explicit Handler(Heard& heard) : heard_(heard) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(Interface)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

protected:
    Heard& heard_;
};

class FocusHandler final : public Handler<IUIAutomationFocusChangedEventHandler> {
public:
    using Handler::Handler;
    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* sender) override {
        heard_.add(L"focus " + nameOf(sender));
        return S_OK;
    }
};

class EventHandler final : public Handler<IUIAutomationEventHandler> {
public:
    using Handler::Handler;
    HRESULT STDMETHODCALLTYPE HandleAutomationEvent(IUIAutomationElement* sender,
                                                    EVENTID event) override {
        heard_.add((event == UIA_Text_TextChangedEventId
                        ? L"text changed "
                        : L"event " + std::to_wstring(event) + L" ") +
                   nameOf(sender));
        return S_OK;
    }
};

class NotificationHandler final : public Handler<IUIAutomationNotificationEventHandler> {
public:
    using Handler::Handler;
    HRESULT STDMETHODCALLTYPE HandleNotificationEvent(IUIAutomationElement* sender,
                                                      NotificationKind /*kind*/,
                                                      NotificationProcessing /*processing*/,
                                                      BSTR displayString,
                                                      BSTR /*activityId*/) override {
        heard_.add(L"notification from " + nameOf(sender) + L": " +
                   std::wstring(displayString, SysStringLen(displayString)));
        return S_OK;
    }
};

void waitFor(const std::string& what, const std::function<bool()>& done,
             std::chrono::milliseconds timeout = 10s) {
    const auto until = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > until) throw Failure{"timed out waiting for " + what};
        std::this_thread::sleep_for(50ms);
    }
}

// Input as a player gives it, through Windows's own input queue.
void clickAt(const RECT& box) {
    SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    std::this_thread::sleep_for(100ms);
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, press, sizeof(INPUT));
}

void key(WORD virtualKey, bool shift = false) {
    std::vector<INPUT> keys;
    auto add = [&keys](WORD vk, bool up) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        keys.push_back(input);
    };
    if (shift) add(VK_SHIFT, false);
    add(virtualKey, false);
    add(virtualKey, true);
    if (shift) add(VK_SHIFT, true);
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
    std::this_thread::sleep_for(50ms);
}

struct Found {
    DWORD process;
    HWND board = nullptr;
    HWND card = nullptr;
};

BOOL CALLBACK visit(HWND window, LPARAM data) {
    auto& found = *reinterpret_cast<Found*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != found.process || !IsWindowVisible(window)) return TRUE;
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (std::wstring(title) == kBoard) found.board = window;
    if (std::wstring(title) == kCard) found.card = window;
    return TRUE;
}

// The controls as the AT-SPI bridge presents them on Linux, in the same order and nesting,
// with UI Automation's control types; before Start the board takes no input and neither do
// the dart boxes.
const std::vector<std::wstring> kBoardTree = {
    LR"(window "Kivra VelMora" disabled)",  LR"(  image "Dartboard" disabled)",
    LR"(  group "Control Panel" disabled)", LR"(    text "Retrieve:" disabled)",
    LR"(    text "Throw:" disabled)",       LR"(    button "Retrieve" disabled)",
    LR"(    button "Throw" disabled)",      LR"(  group "Scoreboard" disabled)",
    LR"(    text "Points" disabled)",       LR"(    text "Comment" disabled)",
};
const std::vector<std::wstring> kCardTree = {
    LR"(window "Kivra VelMora Status Card")",
    LR"(  group "Status")",
    LR"(    text "Names:")",
    LR"(    text "Score:")",
    LR"(    text "Players:")",
    LR"(    text "Turn")",
    LR"(    edit "Player 1 name" writable)",
    LR"(    edit "Player 1 score" read-only)",
    LR"(    text "Player 1:")",
    LR"(    edit "Player 2 name" writable)",
    LR"(    edit "Player 2 score" read-only)",
    LR"(    text "Player 2:")",
    LR"(    button "Start")",
    LR"(    button "Reset")",
    LR"(    button "Exit")",
    LR"(    text "Goes left:")",
    LR"(    text "Play up until:")",
    LR"(    edit "Play up until" writable)",
    LR"(    check box "First dart" disabled)",
    LR"(    check box "Second dart" disabled)",
    LR"(    check box "Third dart" disabled)",
};

void expectTree(const char* what, const std::vector<std::wstring>& seen,
                const std::vector<std::wstring>& want) {
    if (seen == want) {
        say(std::string(what) + ": " + std::to_string(seen.size()) +
            " elements, each with its name and control type");
        return;
    }
    std::string text = std::string(what) + " is not as expected:";
    for (std::size_t i = 0; i < std::max(seen.size(), want.size()); ++i) {
        const auto at = [i](const std::vector<std::wstring>& tree) {
            if (i >= tree.size()) return std::string("(nothing)");
            const std::string row = narrow(tree[i]);
            return row.substr(row.find_first_not_of(' '));
        };
        const std::string got = at(seen);
        const std::string expected = at(want);
        if (got != expected)
            text +=
                "\n  element " + std::to_string(i + 1) + " reads " + got + ", expected " + expected;
    }
    text += "\n  the whole tree reads:";
    for (const std::wstring& l : seen) text += "\n    " + narrow(l);
    throw Failure{text};
}

// Waits until a line heard after the first `since` matches `want`; on a timeout says what was
// heard meanwhile.
void expectHeard(const Heard& heard, std::size_t since, const std::wregex& want,
                 const std::string& what) {
    const auto matched = [&] {
        const auto lines = heard.lines();
        return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(since), lines.end(),
                           [&](const std::wstring& l) { return std::regex_match(l, want); });
    };
    try {
        waitFor(what, matched);
    } catch (Failure& failure) {
        const auto lines = heard.lines();
        failure.what += "; heard meanwhile:";
        for (std::size_t i = since; i < lines.size(); ++i)
            failure.what += "\n    " + narrow(lines[i]);
        if (lines.size() == since) failure.what += " nothing";
        throw;
    }
    say(what);
}

// The text of a file, for Wine's own log of what the game asked of it.
std::wstring readAll(const std::wstring& path) {
    std::wstring text;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) return text;
    char buffer[65536];
    std::string bytes;
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, n);
    std::fclose(file);
    text.assign(bytes.begin(), bytes.end());  // the texts looked for are ASCII
    return text;
}

std::wstring windowsPath(std::wstring path) {
    if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

int run(const std::wstring& exe, const std::wstring& wineLog) {
    Ref<IUIAutomation> uia;
    const HRESULT made = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IUIAutomation, reinterpret_cast<void**>(uia.put()));
    if (FAILED(made)) {
        const bool ci = std::getenv("CI") != nullptr && *std::getenv("CI") != '\0';
        say(std::string(ci ? "FAIL" : "SKIP") +
            ": this Windows (Wine) has no UI Automation client: CoCreateInstance(CUIAutomation) "
            "gave " +
            hex(made));
        return ci ? 1 : 77;
    }
    Client client(uia.get());

    // The game, from its own folder, as a player starts it.
    const std::wstring path = windowsPath(exe);
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    std::wstring command = L"\"" + path + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION game = {};
    if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &game))
        throw Failure{"cannot start " + narrow(path) + " (error " + std::to_string(GetLastError()) +
                      ")"};
    struct Ender {
        PROCESS_INFORMATION& game;
        ~Ender() {
            if (WaitForSingleObject(game.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(game.hProcess, 1);
            CloseHandle(game.hThread);
            CloseHandle(game.hProcess);
        }
    } ender{game};

    Found found{game.dwProcessId};
    waitFor(
        "the board and the status card",
        [&] {
            found.board = found.card = nullptr;
            EnumWindows(visit, reinterpret_cast<LPARAM>(&found));
            return found.board != nullptr && found.card != nullptr;
        },
        30s);
    const Ref<IUIAutomationElement> board = client.fromWindow(found.board);
    const Ref<IUIAutomationElement> card = client.fromWindow(found.card);
    say("both windows found, from their window handles");

    // Listening as a screen reader does: the focus anywhere, text changes and notifications
    // in either window.
    // (They live as long as the program: UI Automation may call them until it ends.)
    static Heard heard;
    static FocusHandler focus(heard);
    static EventHandler texts(heard);
    static NotificationHandler notifications(heard);
    check(uia->AddFocusChangedEventHandler(nullptr, &focus), "AddFocusChangedEventHandler");
    for (IUIAutomationElement* window : {board.get(), card.get()})
        check(uia->AddAutomationEventHandler(UIA_Text_TextChangedEventId, window, TreeScope_Subtree,
                                             nullptr, &texts),
              "AddAutomationEventHandler(Text_TextChanged)");
    bool notifying = false;
    Ref<IUIAutomation5> uia5;
    HRESULT hr = uia->QueryInterface(IID_IUIAutomation5, reinterpret_cast<void**>(uia5.put()));
    if (SUCCEEDED(hr)) {
        hr = uia5->AddNotificationEventHandler(board.get(), TreeScope_Subtree, nullptr,
                                               &notifications);
        notifying = SUCCEEDED(hr) && SUCCEEDED(uia5->AddNotificationEventHandler(
                                         card.get(), TreeScope_Subtree, nullptr, &notifications));
    }
    if (!notifying)
        say("notifications: this UI Automation delivers none (IUIAutomation5's "
            "AddNotificationEventHandler: " +
            hex(hr) + ")" +
            (wineLog.empty() ? "; not checked" : "; looked for in Wine's log of the game"));

    // A line told at once from a window: heard, or, where UI Automation hands on none, found
    // in Wine's note of the game's call (Wine 10 takes UiaRaiseNotificationEvent and drops it).
    const auto expectNotified = [&](std::size_t since, const std::wstring& window,
                                    const std::wstring& text, const std::string& what) {
        if (notifying) {
            expectHeard(heard, since, std::wregex(L"notification from " + window + L": " + text),
                        what);
        } else if (!wineLog.empty()) {
            const std::wregex raised(L"UiaRaiseNotificationEvent \\([^)]*L\"" + text + L"\"");
            waitFor(what + " (in Wine's log, " + narrow(wineLog) + ")",
                    [&] { return std::regex_search(readAll(wineLog), raised); });
            say(what + " (raised by the game, in Wine's log)");
        }
    };

    expectTree("the board before Start", client.tree(*board.get(), true), kBoardTree);
    expectTree("the status card", client.tree(*card.get(), true), kCardTree);

    // A click in a box gives it the focus (the card opens with it in Player 1 name); Tab takes
    // it on along the focus order.
    std::size_t mark = heard.lines().size();
    clickAt(read(*client.find(*card.get(), L"Player 2 name", UIA_EditControlTypeId).get()).box);
    expectHeard(heard, mark, std::wregex(L"focus Player 2 name"),
                "a click in Player 2 name: the focus changed to it");
    mark = heard.lines().size();
    key(VK_TAB);
    expectHeard(heard, mark, std::wregex(L"focus Play up until"),
                "Tab: the focus changed to Play up until");

    // Start writes whose go it is on the banner, says it, and opens the board.
    mark = heard.lines().size();
    clickAt(read(*client.find(*card.get(), L"Start", UIA_ButtonControlTypeId).get()).box);
    expectHeard(heard, mark, std::wregex(L"text changed Turn"), "Start: a text change on Turn");
    expectNotified(mark, kCard, LR"(.*'s go\. Play up until: \d+\.)",
                   "Start: a notification of whose go it is");
    const Ref<IUIAutomationElement> throwButton =
        client.find(*board.get(), L"Throw", UIA_ButtonControlTypeId);
    waitFor("the board to take input after Start",
            [&] { return read(*throwButton.get()).enabled; });
    std::vector<std::wstring> opened;
    for (const std::wstring& l : kBoardTree) opened.push_back(l.substr(0, l.rfind(L" disabled")));
    expectTree("the board after Start", client.tree(*board.get(), true), opened);

    // One throw: its line is told at once, from the board.
    mark = heard.lines().size();
    clickAt(read(*throwButton.get()).box);
    expectNotified(mark, kBoard, LR"(\d+\. (Well Done! |Bad Luck! )?Goes left: 2\.)",
                   "the throw: a notification of its points");
    waitFor("Retrieve after the throw", [&] {
        try {
            return read(*client.find(*board.get(), L"Retrieve", UIA_ButtonControlTypeId).get())
                .enabled;
        } catch (const Failure&) {
            return false;
        }
    });

    // Exit, and the thank-you box answered with Enter: the game ends by itself.
    clickAt(read(*client.find(*card.get(), L"Exit", UIA_ButtonControlTypeId).get()).box);
    std::this_thread::sleep_for(1s);
    key(VK_RETURN);
    if (WaitForSingleObject(game.hProcess, 15000) != WAIT_OBJECT_0)
        throw Failure{"the game did not end after Exit and its box"};
    DWORD status = 1;
    GetExitCodeProcess(game.hProcess, &status);
    if (status != 0) throw Failure{"the game ended with status " + std::to_string(status)};
    say("Exit: the game ended with status 0");
    return 0;
}

}  // namespace

int main() {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr || count < 2 || count > 3) {
        say("usage: velmora_uia_tree VELMORA_EXE [WINE_LOG]");
        return 2;
    }
    const std::wstring exe = args[1];
    const std::wstring wineLog = count == 3 ? windowsPath(args[2]) : std::wstring();
    LocalFree(args);
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        say("FAIL: CoInitializeEx");
        return 1;
    }
    int status = 1;
    try {
        status = run(exe, wineLog);
        if (status == 0) say("PASS");
    } catch (const Failure& failure) {
        say("FAIL: " + failure.what);
    }
    CoUninitialize();
    return status;
}
