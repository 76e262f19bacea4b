// The Linux backend's message queue in an X server: keys as posted messages (system keys with
// Alt and for F10, Alt+F4 closing), window events sent to the procedure, the quit message last,
// events of destroyed windows dropped, and the end signals. Skipped without a display.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "tests/sdl/backend_fixture.h"

namespace {

// Pushes made-up SDL events at a window, drains the queue and compares two results: the messages
// handed out as posted, and messageLog, which holds what the window procedure received. The window
// tests drain once right after creation, so that messages from making the window are not counted
// as results. The signal tests run in child processes and report through exit codes, because a
// handler, once installed, would stay in the process for the tests that follow.
TEST_F(SdlBackendTest, KeysArriveAsPostedMessagesWithRepeats) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  DrainMessages();
  PushKey(window, SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, false);
  PushKey(window, SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, true);
  // Sits between the H events, so the comparison by index below also shows that dropping it leaves
  // the order of its neighbours and H's down state as they were.
  PushKey(window, SDL_KEYDOWN, SDLK_AUDIONEXT, SDL_SCANCODE_AUDIONEXT, false);
  PushKey(window, SDL_KEYUP, SDLK_h, SDL_SCANCODE_H, false);
  PushKey(window, SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1, false);
  const std::vector<MSG> posted = DrainMessages();

  struct Expected {
    UINT message;
    WPARAM key;
    bool wasDown;
    bool releasing;
  };
  const Expected expected[] = {{WM_KEYDOWN, 'H', false, false},
                               {WM_KEYDOWN, 'H', true, false},
                               {WM_KEYUP, 'H', true, true},
                               {WM_KEYDOWN, VK_F1, false, false}};
  // Has to be an ASSERT: the loop indexes `expected` by the size of `posted`, and a fifth message
  // would read past the array's end.
  ASSERT_EQ(posted.size(), std::size(expected)) << "the key without a code makes no message";
  for (size_t i = 0; i < posted.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "message " << i);
    EXPECT_EQ(posted[i].hwnd, window);
    EXPECT_EQ(posted[i].message, expected[i].message);
    EXPECT_EQ(posted[i].wParam, expected[i].key);
    // Bit 30 tells that the key was down before, bit 31 that it is going up: a first press has
    // neither, a repeat only bit 30, a release both. The mask after the shift drops the copies of
    // the sign bit that shifting a negative lParam brings in.
    EXPECT_EQ((posted[i].lParam >> 30) & 1, expected[i].wasDown ? 1 : 0);
    EXPECT_EQ((posted[i].lParam >> 31) & 1, expected[i].releasing ? 1 : 0);
    EXPECT_EQ(posted[i].lParam & 0xFFFF, 1) << "repeat count";
  }
  messageLog.clear();
  // With the log just cleared, the one WM_KEYDOWN found next can only come from this dispatch of
  // the first H press.
  DispatchMessageA(&posted[0]);
  ASSERT_EQ(Logged(WM_KEYDOWN).size(), 1u) << "dispatching reaches the window procedure";
  EXPECT_EQ(Logged(WM_KEYDOWN)[0].wParam, static_cast<WPARAM>('H'));
}

TEST_F(SdlBackendTest, WindowEventsAreSentToTheProcedure) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  DrainMessages();
  messageLog.clear();
  PushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
  PushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
  EXPECT_TRUE(DrainMessages().empty()) << "window events are sent, not posted";

  // The low word of wParam is the activation state, the high word is nonzero for a minimised
  // window. The log keeps the order of arrival, so index 0 belongs to the minimising and index 1
  // to the restoring.
  const auto activations = Logged(WM_ACTIVATE);
  ASSERT_EQ(activations.size(), 2u);
  EXPECT_EQ(LOWORD(activations[0].wParam), WA_INACTIVE);
  EXPECT_NE(HIWORD(activations[0].wParam), 0) << "minimised";
  EXPECT_EQ(LOWORD(activations[1].wParam), WA_ACTIVE);
  EXPECT_EQ(HIWORD(activations[1].wParam), 0) << "restored";
  const auto sizes = Logged(WM_SIZE);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(sizes[0].lParam, 0) << "a minimised window reports 0 x 0";
  EXPECT_EQ(sizes[1].wParam, SIZE_RESTORED);
  // The client size is packed with the width low and the height high: 320 x 240 arrives as
  // 0x00F00140.
  EXPECT_EQ(LOWORD(sizes[1].lParam), 320);
  EXPECT_EQ(HIWORD(sizes[1].lParam), 240);
}

TEST_F(SdlBackendTest, CloseSendsCloseAndQuitComesLast) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  DrainMessages();
  messageLog.clear();
  // The close is queued before the key, yet the quit must come out after it: WM_CLOSE reaches the
  // procedure during the drain, and the quit it causes waits until no input is left.
  PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
  PushKey(window, SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false);
  const std::vector<MSG> posted = DrainMessages();
  ASSERT_EQ(Logged(WM_CLOSE).size(), 1u);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].message, WM_KEYDOWN) << "input waiting goes before the quit";
  EXPECT_EQ(posted[1].message, WM_QUIT);
  EXPECT_EQ(posted[1].wParam, 0u);
  EXPECT_EQ(posted[1].hwnd, nullptr);

  // The drain above used up the first quit, so only this one may appear, with its exit code in
  // wParam.
  PostQuitMessage(3);
  const std::vector<MSG> second = DrainMessages();
  ASSERT_EQ(second.size(), 1u) << "one quit message per PostQuitMessage";
  EXPECT_EQ(second[0].wParam, 3u);
}

TEST_F(SdlBackendTest, EventsOfADestroyedWindowAreDropped) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  DrainMessages();
  PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
  PushKey(window, SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, false);
  ASSERT_TRUE(DestroyWindow(window));
  window = nullptr;
  // Destroying the window logs messages of its own, WM_DESTROY among them. Clearing only now
  // leaves the two stale events as the only possible source of an entry.
  messageLog.clear();
  EXPECT_TRUE(DrainMessages().empty());
  EXPECT_TRUE(messageLog.empty());
}

// Alt, F10 and Alt+F4 on a hidden window, with events pushed as SDL queues them.
TEST_F(SdlBackendTest, AltKeysAndF10AreSystemKeysThatLeaveNoRecord) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  DrainMessages();
  // One pushed event and the single message it must become. `altBit` is listed apart from
  // `message` because the two do not always go together.
  struct Case {
    const char* name;
    Uint32 type;
    SDL_Keycode key;
    SDL_Scancode scancode;
    Uint16 modifiers;
    UINT message;
    WPARAM virtualKey;
    bool altBit;
  };
  // The rows share the keyboard's state and must stay in this order. Releasing Alt gives WM_KEYUP
  // when another key came since its press, as the H rows do, and WM_SYSKEYUP when none did; an
  // auto-repeat of Alt itself does not count as another key. Function key codes are consecutive,
  // so VK_F1 + 9 is F10.
  const Case cases[] = {
      {"Alt pressed", SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, WM_SYSKEYDOWN, VK_MENU,
       true},
      {"H with Alt", SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, KMOD_LALT, WM_SYSKEYDOWN, 'H', true},
      {"H released with Alt", SDL_KEYUP, SDLK_h, SDL_SCANCODE_H, KMOD_LALT, WM_SYSKEYUP, 'H', true},
      {"H with right Alt", SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, KMOD_RALT, WM_SYSKEYDOWN, 'H',
       true},
      {"Alt released after another key", SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE,
       WM_KEYUP, VK_MENU, false},
      {"Alt pressed again", SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, WM_SYSKEYDOWN,
       VK_MENU, true},
      {"Alt auto-repeated", SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, WM_SYSKEYDOWN,
       VK_MENU, true},
      {"Alt released alone", SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, WM_SYSKEYUP,
       VK_MENU, false},
      {"F10", SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, WM_SYSKEYDOWN, VK_F1 + 9, false},
      {"F10 released", SDL_KEYUP, SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, WM_SYSKEYUP, VK_F1 + 9,
       false},
      {"H with Ctrl and Alt (AltGr)", SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, KMOD_LCTRL | KMOD_RALT,
       WM_KEYDOWN, 'H', true},
      {"F10 with Ctrl", SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10, KMOD_LCTRL, WM_SYSKEYDOWN,
       VK_F1 + 9, false},
      {"H alone", SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, KMOD_NONE, WM_KEYDOWN, 'H', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PushKey(window, c.type, c.key, c.scancode, false, c.modifiers);
    const std::vector<MSG> posted = DrainMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, c.message);
    EXPECT_EQ(posted[0].wParam, c.virtualKey);
    // Bit 29 follows Alt, not the kind of message: the AltGr row is a plain WM_KEYDOWN with the
    // bit set, the F10 rows are system keys with it clear.
    EXPECT_EQ((posted[0].lParam >> 29) & 1, c.altBit ? 1 : 0) << "the context code";
    EXPECT_TRUE(TranslateMessage(&posted[0]));
    // Dispatching lets the procedure act on the system keys, so a close wrongly caused by one of
    // them would show in the log checked after the loop.
    DispatchMessageA(&posted[0]);
  }
  EXPECT_TRUE(Logged(WM_CLOSE).empty());
}

// Takes the messages as the program's loop does: translated, then dispatched.
std::vector<MSG> PumpMessages() {
  std::vector<MSG> quits;
  MSG msg;
  // Runs until the queue is empty and does not stop at a quit, so a second quit would be counted
  // too. Other messages are not returned; their effect is read from messageLog.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) quits.push_back(msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return quits;
}

TEST_F(SdlBackendTest, AltF4ClosesTheWindowF4AloneDoesNot) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  DrainMessages();
  PushKey(window, SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, false);
  PushKey(window, SDL_KEYUP, SDLK_F4, SDL_SCANCODE_F4, false);
  EXPECT_TRUE(PumpMessages().empty());
  EXPECT_TRUE(Logged(WM_CLOSE).empty());

  PushKey(window, SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, false, KMOD_LALT);
  PushKey(window, SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, false, KMOD_LALT);
  const std::vector<MSG> quits = PumpMessages();
  // The log is not cleared between the two halves, so a count of one also covers the F4 pressed
  // alone.
  const auto closes = Logged(WM_CLOSE);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].window, window);
  ASSERT_EQ(quits.size(), 1u) << "the window's WM_CLOSE quits";
  EXPECT_EQ(quits[0].wParam, 0u);
}

// Each signal case runs in a child process of its own: the handlers are the process's.
TEST_F(SdlBackendTest, EndSignalClosesTheWindowThatLacksTheFocus) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  DrainMessages();
  // The window was never shown, so the close cannot be finding it through the focus.
  ASSERT_EQ(GetFocus(), nullptr);
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child makes its own X connection
  // Exit codes tell the outcomes apart: 0 for one close and one quit, 1 for anything else, 2 when
  // the handlers could not be installed. The second pump must come back empty, so one signal may
  // not quit twice.
  const auto closeAndQuit = [this](int number) {
    if (!InstallEndSignalHandlers()) _exit(2);
    raise(number);
    const std::vector<MSG> quits = PumpMessages();
    const auto closes = Logged(WM_CLOSE);
    const bool closed = closes.size() == 1 && closes[0].window == window;
    _exit(closed && quits.size() == 1 && PumpMessages().empty() ? 0 : 1);
  };
  for (int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    EXPECT_EXIT(closeAndQuit(number), testing::ExitedWithCode(0), "");
  }
}

TEST(EndSignalTest, ASecondSignalEndsAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Code 3 means that the process outlived the second signal. The signals differ so that the
  // status shows which one ended it: 128 + SIGINT is 130, while SIGTERM would give 143.
  const auto twoSignals = [] {
    if (!InstallEndSignalHandlers()) _exit(2);
    raise(SIGTERM);
    raise(SIGINT);
    _exit(3);
  };
  EXPECT_EXIT(twoSignals(), testing::ExitedWithCode(128 + SIGINT), "");
}

}  // namespace
