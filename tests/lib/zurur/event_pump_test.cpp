// Tests of the input pump: the message ring, queued and immediate events, key codes, window events, quit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xrto.h"

namespace {

// Pushes made-up SDL events through the input pump and compares what came out, and in which order,
// with an expected list. The hooks, the event handler and the per-pass function append to one
// shared list, seen, so its order is the order of dispatch. The fixture empties SDL's queue, the
// message ring and that list before a test, and mutes the recorders after it. Tests that open
// audio, quit or meet a fatal error run in a child process and are judged by its exit status,
// output or log.
struct Seen {
    char what;  // 'p' press hook, 'u' unpress hook, 'h' event handler, 'q' per-pass function
    int value;  // key code, event type, or 0
    bool operator==(const Seen& o) const { return what == o.what && value == o.value; }
};
std::vector<Seen> seen;
// Gates recordHandler and recordQuant. The fixture does not unregister them after a test, so
// without this flag they would go on writing to seen.
bool recording = false;
bool audioPausedAtPress = false;

int pressHook(int code) {
    seen.push_back({'p', code});
    // Device 1 is SDL's legacy device, the one SDL_OpenAudio opens. While it is not open its
    // status is SDL_AUDIO_STOPPED, so the flag stays false.
    audioPausedAtPress = SDL_GetAudioDeviceStatus(1) == SDL_AUDIO_PAUSED;
    return 0;
}
int unpressHook(int code) {
    seen.push_back({'u', code});
    return 0;
}
void recordHandler(SDL_Event* e) {
    if (recording)
        seen.push_back({'h', static_cast<int>(e->type)});
}
void recordQuant() {
    if (recording)
        seen.push_back({'q', 0});
}

std::vector<Seen> hooksOnly() {
    std::vector<Seen> out;
    for (const Seen& s : seen)
        if (s.what == 'p' || s.what == 'u')
            out.push_back(s);
    return out;
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode sc, int repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
}
SDL_Event joyButton(Uint32 type, int button) {
    SDL_Event e{};
    e.type = type;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}
SDL_Event padButton(Uint32 type, int button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}
// The value is an SDL bit mask: up 1, right 2, down 4, left 8, added for diagonals, so right-down
// is 6.
SDL_Event hat(int number, int value) {
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.hat = static_cast<Uint8>(number);
    e.jhat.value = static_cast<Uint8>(value);
    return e;
}
SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

// A result of 1 means queued; 0 means a filter dropped the event, and a negative value is an
// error. A failed ASSERT leaves this helper but not the test that called it.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

class EventPump : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        if (!xtMessageBuffer)
            xtMessageBuffer = new XMessageBuffer;
    }
    // Every test starts from the pump of a fresh program, with the recorders added.
    void SetUp() override {
        xt_add_event_handler(recordHandler, 77);
        xt_add_quant_function(recordQuant, 77);
        // Events can wait in two places, SDL's own queue and the ring that polling fills. A
        // leftover in either would show up in the next test's list.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        xtMessageBuffer->clear();
        seen.clear();
        xt_set_key_handlers(pressHook, unpressHook);
        recording = true;
    }
    void TearDown() override {
        recording = false;
        xt_set_key_handlers(nullptr, nullptr);
    }
};

// Sends one event at a time and runs a full pump, so queued and immediate kinds both reach a hook
// before the check. Keys use the plain scancode; the other kinds add an offset: joystick button 3
// gives 0x10000003, and hat 1 pushed up gives 0x4000000 + 10 + 1 = 0x400000B. Centring a hat calls
// the press hook, not the unpress hook, with value 0.
TEST_F(EventPump, KeyCodesOfEveryInputKind) {
    struct Case {
        const char* name;
        SDL_Event event;
        char hook;
        int code;
    };
    const Case cases[] = {
        {"key down Escape", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), 'p', 41},
        {"key up F5", keyEvent(SDL_KEYUP, SDL_SCANCODE_F5), 'u', 62},
        {"key down PrintScreen", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_PRINTSCREEN), 'p', 70},
        {"joystick button 3 down", joyButton(SDL_JOYBUTTONDOWN, 3), 'p', 0x10000000 + 3},
        {"joystick button 3 up", joyButton(SDL_JOYBUTTONUP, 3), 'u', 0x10000000 + 3},
        {"controller button 5 down", padButton(SDL_CONTROLLERBUTTONDOWN, 5), 'p', 0x8000000 + 5},
        {"controller button 0 up", padButton(SDL_CONTROLLERBUTTONUP, 0), 'u', 0x8000000 + 0},
        {"hat 1 up", hat(1, SDL_HAT_UP), 'p', 0x4000000 + 1 * 10 + 1},
        {"hat 1 centred", hat(1, SDL_HAT_CENTERED), 'p', 0x4000000 + 1 * 10 + 0},
        {"hat 0 right-down", hat(0, SDL_HAT_RIGHTDOWN), 'p', 0x4000000 + 0 * 10 + (2 + 4)},
        {"hat 2 left-up", hat(2, SDL_HAT_LEFTUP), 'p', 0x4000000 + 2 * 10 + (8 + 1)},
    };
    for (const Case& c : cases) {
        seen.clear();
        push(c.event);
        xt_event_pump();
        const std::vector<Seen> expected = {{c.hook, c.code}};
        EXPECT_EQ(hooksOnly(), expected) << c.name;
    }
}

TEST_F(EventPump, EventsWithoutKeyCodeReachOnlyTheHandlers) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    push(wheel);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    push(motion);
    xt_event_pump();
    EXPECT_TRUE(hooksOnly().empty());
    const std::vector<Seen> expected = {{'q', 0}, {'h', SDL_MOUSEWHEEL}, {'h', SDL_MOUSEMOTION}};
    EXPECT_EQ(seen, expected);
}

// The key events are pushed first and third but come out last: polling dispatches the hat and the
// controller button directly, while the keys wait in the ring until polling is over.
TEST_F(EventPump, PerPassFunctionsRunFirstThenImmediateEventsThenQueuedInputInOrder) {
    push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A));
    push(hat(0, SDL_HAT_UP));
    push(keyEvent(SDL_KEYUP, SDL_SCANCODE_A));
    push(padButton(SDL_CONTROLLERBUTTONDOWN, 1));
    xt_event_pump();
    const int a = SDL_SCANCODE_A;
    const std::vector<Seen> expected = {
        {'q', 0},
        {'h', SDL_JOYHATMOTION}, {'p', 0x4000000 + 1},
        {'h', SDL_CONTROLLERBUTTONDOWN}, {'p', 0x8000000 + 1},
        {'h', SDL_KEYDOWN}, {'p', a},
        {'h', SDL_KEYUP}, {'u', a},
    };
    EXPECT_EQ(seen, expected);
}

// Separates the two halves of the pump. Polling stores key B and the joystick press in the ring,
// hence the count of 2, and xt_process_queued_events drains them in arrival order. Code behind the
// hooks must therefore cope with a joystick release that comes before its press.
TEST_F(EventPump, PollAloneLeavesInputInTheRingUntilTheNextPump) {
    push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_B));
    push(joyButton(SDL_JOYBUTTONDOWN, 1));
    push(joyButton(SDL_JOYBUTTONUP, 1));
    xt_poll_events();
    // The release is dispatched at once, before its own queued press.
    const std::vector<Seen> afterPoll = {{'u', 0x10000001}};
    EXPECT_EQ(hooksOnly(), afterPoll);
    EXPECT_EQ(xtMessageBuffer->count, 2);
    xt_process_queued_events();
    const std::vector<Seen> all = {{'u', 0x10000001}, {'p', SDL_SCANCODE_B}, {'p', 0x10000001}};
    EXPECT_EQ(hooksOnly(), all);
    EXPECT_EQ(xtMessageBuffer->count, 0);
}

// The pump does not filter SDL's repeat events: three key-downs, two of them marked as repeats,
// give three press calls. A hook that must act once per press has to allow for that.
TEST_F(EventPump, HeldKeyRepeatsPressesAndReleasesOnce) {
    push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP));
    push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP, 1));
    push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP, 1));
    push(keyEvent(SDL_KEYUP, SDL_SCANCODE_UP));
    xt_event_pump();
    const int up = SDL_SCANCODE_UP;
    const std::vector<Seen> expected = {{'p', up}, {'p', up}, {'p', up}, {'u', up}};
    EXPECT_EQ(hooksOnly(), expected);
}

// Null hooks are valid and mean no call. The joystick release is pushed second but handled first,
// because it does not go through the ring.
TEST_F(EventPump, WithoutHooksKeysStillReachTheHandlers) {
    xt_set_key_handlers(nullptr, nullptr);
    push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_C));
    push(joyButton(SDL_JOYBUTTONUP, 2));
    xt_event_pump();
    const std::vector<Seen> expected = {{'q', 0}, {'h', SDL_JOYBUTTONUP}, {'h', SDL_KEYDOWN}};
    EXPECT_EQ(seen, expected);
}

TEST_F(EventPump, HandlersRunInRegistrationOrderBeforeTheHooks) {
    // Both variables are static because the two handlers stay registered when the test returns and
    // would otherwise refer to dead locals; active then keeps them quiet.
    static std::vector<int> order;
    order.clear();
    static bool active = false;
    // Both handlers carry identifier 78 and both must run, so the identifier alone does not make a
    // handler a duplicate.
    xt_add_event_handler([](SDL_Event*) { if (active) order.push_back(1); }, 78);
    xt_add_event_handler([](SDL_Event*) { if (active) order.push_back(2); }, 78);
    xt_set_key_handlers([](int) { if (active) order.push_back(3); return 0; }, nullptr);
    active = true;
    push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
    xt_event_pump();
    active = false;
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Window events are handled during the poll, so a focus loss pushed after a key press still pauses
// the device before the press hook runs. The child's exit status names the failed check: 10 to 12
// for the opening part, then 20 plus the index of the step, so 23 means the fourth step, a focus
// loss.
TEST(EventPumpWindow, FocusLossPausesAudioBeforeAQueuedKeyPressAndFocusGainResumes) {
    fixtures::ChildResult r = fixtures::runInChild([] {
        SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_AUDIO);
        SDL_AudioSpec want{};
        want.freq = 22050;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = [](void*, Uint8* s, int n) { SDL_memset(s, 0, n); };
        if (SDL_OpenAudio(&want, nullptr) != 0)
            std::exit(10);
        SDL_PauseAudioDevice(1, 0);
        if (SDL_GetAudioDeviceStatus(1) != SDL_AUDIO_PLAYING)
            std::exit(11);
        xtMessageBuffer = new XMessageBuffer;
        xt_set_key_handlers(pressHook, unpressHook);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_E));
        push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        xt_event_pump();
        if (!audioPausedAtPress)
            std::exit(12);
        struct Step { SDL_WindowEventID id; SDL_AudioStatus status; };
        // A step starts from the state the one before it left. The move and the minimize come
        // after a hide, so the device must stay paused, and they print no text.
        const Step steps[] = {
            {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_AUDIO_PLAYING}, {SDL_WINDOWEVENT_HIDDEN, SDL_AUDIO_PAUSED},
            {SDL_WINDOWEVENT_SHOWN, SDL_AUDIO_PLAYING},        {SDL_WINDOWEVENT_FOCUS_LOST, SDL_AUDIO_PAUSED},
            {SDL_WINDOWEVENT_RESTORED, SDL_AUDIO_PLAYING},     {SDL_WINDOWEVENT_HIDDEN, SDL_AUDIO_PAUSED},
            {SDL_WINDOWEVENT_MOVED, SDL_AUDIO_PAUSED},         {SDL_WINDOWEVENT_MINIMIZED, SDL_AUDIO_PAUSED},
        };
        int i = 20;
        for (const Step& s : steps) {
            push(windowEvent(s.id));
            xt_event_pump();
            if (SDL_GetAudioDeviceStatus(1) != s.status)
                std::exit(i);
            ++i;
        }
        std::fflush(stdout);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "window focus lost\nwindow focus gained\nwindow hidden\nwindow show\nwindow focus lost\n"
              "window restored\nwindow hidden\n");
}

TEST(EventPumpWindow, WindowEventsPauseTheDeviceTheSoundLayerOpened) {
    fixtures::ChildResult r = fixtures::runInChild([] {
        SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_AUDIO);
        SDL_AudioSpec want{};
        want.freq = 22050;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = [](void*, Uint8* s, int n) { SDL_memset(s, 0, n); };
        // A device opened by number, as the sound layer does: never the legacy device 1.
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        // SDL numbers devices opened this way from 2 and returns 0 on failure, so one comparison
        // catches both a failed open and the legacy number.
        if (device < 2)
            std::exit(10);
        xtAudioDevice = device;
        SDL_PauseAudioDevice(device, 0);
        xtMessageBuffer = new XMessageBuffer;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        xt_event_pump();
        if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_PAUSED)
            std::exit(11);
        push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        xt_event_pump();
        if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_PLAYING)
            std::exit(12);
        // A closed device is left alone: the texts are still printed.
        SDL_CloseAudioDevice(device);
        push(windowEvent(SDL_WINDOWEVENT_HIDDEN));
        xt_event_pump();
        std::fflush(stdout);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "window focus lost\nwindow focus gained\nwindow hidden\n");
}

// If the pump returned, the status would be 3 and the second text would appear. Status 0 with the
// one line shows that the process ended inside xt_event_pump.
TEST(EventPumpQuit, QuitEventEndsTheProcessAtOnce) {
    fixtures::ChildResult r = fixtures::runInChild([] {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        xtMessageBuffer = new XMessageBuffer;
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        xt_event_pump();
        std::printf("not reached\n");
        std::exit(3);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Exit!\n");
}

// A batch of 3000 fits the 4096 slots but does not divide them, so rounds start at different
// slots. After 15000 events both indices have wrapped three times and stand at 15000 - 3 * 4096 =
// 2712. The running number in user.code exposes a lost, doubled or reordered event.
TEST(MessageBuffer, KeepsArrivalOrderAcrossTheWrap) {
    XMessageBuffer ring;
    SDL_Event e{}, out{};
    EXPECT_EQ(ring.get(&out), 0);
    int next = 0, expect = 0;
    // Fill and drain in uneven batches so that both indices wrap several times.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 3000; ++i) {
            e.type = SDL_USEREVENT;
            e.user.code = next++;
            ring.put(&e);
        }
        EXPECT_EQ(ring.count, 3000);
        while (ring.get(&out))
            ASSERT_EQ(out.user.code, expect++);
        EXPECT_EQ(ring.count, 0);
    }
    EXPECT_EQ(ring.read, (5 * 3000) % 4096);
    EXPECT_EQ(ring.write, (5 * 3000) % 4096);
    ring.put(&e);
    ring.clear();
    EXPECT_EQ(ring.get(&out), 0);
}

// A completely full ring is still accepted, as the text printed after 4096 puts shows. One more
// event ends the program; it is not dropped silently.
TEST(MessageBuffer, The4097thQueuedEventIsFatal) {
    fixtures::ChildResult r = fixtures::runInChild([] {
        XMessageBuffer ring;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        for (int i = 0; i < 4096; ++i)
            ring.put(&e);
        std::printf("4096 queued\n");
        std::fflush(stdout);
        ring.put(&e);
        std::printf("not reached\n");
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "4096 queued\n");
    EXPECT_EQ(r.log, "Abbort: XMessageBuffer overflow... code:1 val:-1\nSubj:");
}

// Nothing drains the ring here. Two batches leave 3000 key presses waiting; the third finds room
// for 1096 and fails on the next one. A loop that polls must also process the queue.
TEST(MessageBuffer, PollingWithoutAPumpOverflowsTheRing) {
    fixtures::ChildResult r = fixtures::runInChild([] {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        xtMessageBuffer = new XMessageBuffer;
        SDL_Event e = keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F);
        for (int batch = 0; batch < 3; ++batch) {
            for (int i = 0; i < 1500; ++i)
                SDL_PushEvent(&e);
            xt_poll_events();
        }
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: XMessageBuffer overflow... code:1 val:-1\nSubj:");
}

// The entry is linked into one list and removed through another. The list must notice this and
// stop the program, as unlinking it there would upset both chains.
TEST(EventHandlerList, RemovingAForeignEntryIsFatal) {
    fixtures::ChildResult r = fixtures::runInChild([] {
        static XEventHandlerList a, b;
        auto* e = new XEventHandlerEntry;
        a.append(e);
        b.remove(e);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Removed element isn't in list code:1 val:-1\nSubj:");
}

TEST(EventHandlerList, RemovalUnlinksFromEitherEnd) {
    XEventHandlerList list;
    auto* e1 = new XEventHandlerEntry;
    auto* e2 = new XEventHandlerEntry;
    auto* e3 = new XEventHandlerEntry;
    list.append(e1);
    list.append(e2);
    list.append(e3);
    list.remove(e2);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.first, e1);
    EXPECT_EQ(e1->next, e3);
    EXPECT_EQ(e3->prev, e1);
    list.remove(e1);
    EXPECT_EQ(list.first, e3);
    EXPECT_EQ(list.last, e3);
    // Removal unlinks an entry without freeing it, so the test deletes the two it took out. The
    // third is still linked and is not deleted here.
    delete e1;
    delete e2;
}

}  // namespace
