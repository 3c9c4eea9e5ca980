// The editor's Win32 window: the plug-in's editor as a child of a host
// window, run by the test's message loop (as a host's UI thread runs it),
// operated with input through the system's input queue, and checked
// through the parameters and screenshots. Under wine without an X display
// the tests report themselves skipped.
#include <gtest/gtest.h>

#include "tests/fixtures/win32/Win32Desktop.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "iplug/IPlugHeadless.h"
#include "iplug/graphics/IGraphics.h"
#include "iplug/win32/IGraphicsWin32Window.h"
#include "lice/lice.h"
#include "plugin/KalvexTrimodyne.h"
#include "plugin/MakePlug.h"

namespace {

using win32test::Channel;
using win32test::MaxDiff;
using win32test::Mouse;
using win32test::Press;
using win32test::Pump;
using win32test::PumpUntil;

constexpr int kW = 552;
constexpr int kH = 200;

const IRECT kThresholdImage(66, 78, 122, 134);
const IRECT kThresholdCaption(66, 137, 122, 145);

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!win32test::HaveDesktop(&why)) GTEST_SKIP() << why;
    IGraphics::SetWindowFactory(&IGraphicsWin32Window::Make);
    mHost = std::make_unique<win32test::HostWindow>(kW, kH);
    ASSERT_TRUE(mHost->Get());
    mPlug.reset(MakePlug());
  }
  void TearDown() override {
    mPlug.reset();
    IGraphics::SetWindowFactory(nullptr);
    mHost.reset();
  }

  IGraphics* GUI() const { return mPlug->GetGUI(); }
  IGraphicsWin32Window* EditorWindow() const { return static_cast<IGraphicsWin32Window*>(GUI()->GetWindow()); }
  double Normalized(int idx) const { return mPlug->GetParam(idx)->GetNormalized(); }
  double Value(int idx) const { return mPlug->GetParam(idx)->Value(); }
  HWND Host() const { return mHost->Get(); }

  void* Open() { return GUI()->OpenWindow(Host()); }
  void MoveTo(int x, int y) {
    win32test::MoveTo(Host(), x, y);
    Pump(20);
  }
  void Click(int x, int y, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
    MoveTo(x, y);
    Mouse(down);
    Pump(20);
    Mouse(up);
    Pump(20);
  }
  void Drag(int x, int y, int toY, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
    MoveTo(x, y);
    Mouse(down);
    Pump(30);
    MoveTo(x, toY);
    Pump(30);
    Mouse(up);
  }
  bool Near(int idx, double normalized) {
    return PumpUntil([=] { return std::abs(Normalized(idx) - normalized) < 1e-9; }, 2000);
  }
  // Opens the threshold caption's value prompt: true once the field is there.
  bool OpenPrompt(DWORD down, DWORD up) {
    Click(94, 141, down, up);
    return PumpUntil([this] { return EditorWindow()->GetTextEntry() != nullptr; }, 2000);
  }
  bool PromptClosed() {
    return PumpUntil([this] { return EditorWindow()->GetTextEntry() == nullptr; }, 2000);
  }
  std::wstring FieldText() const {
    wchar_t text[64] = L"";
    GetWindowTextW(static_cast<HWND>(EditorWindow()->GetTextEntry()), text, 64);
    return text;
  }
  void ExpectScreenShowsSurface() {
    auto shot = win32test::Screenshot(Host());
    ASSERT_TRUE(shot);
    EXPECT_EQ(MaxDiff(*shot, *GUI()->GetSurface(), IRECT(0, 0, kW, kH)), 0);
  }

  std::unique_ptr<win32test::HostWindow> mHost;
  std::unique_ptr<IPlugBinding> mPlug;
};

// ---- The window ----

TEST_F(Win32WindowTest, OpensAChildOfTheHostWindowShowingTheEditorAndLeavesNothingWhenClosed) {
  const auto window = static_cast<HWND>(Open());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), Host());
  EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, Host(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, kW);
  EXPECT_EQ(r.bottom, kH);
  EXPECT_EQ(win32test::ChildCount(Host()), 1);

  Pump(150);
  ExpectScreenShowsSurface();
  wchar_t className[128] = L"";
  GetClassNameW(window, className, 128);
  GUI()->CloseWindow();
  EXPECT_EQ(win32test::ChildCount(Host()), 0);
  EXPECT_FALSE(IsWindow(window));
  // The class goes with the module's last window.
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), className, &info)) << "class still registered";
}

TEST_F(Win32WindowTest, ClosedFromAnotherThreadTheWindowGoesOnItsOwnThread) {
  // The host's UI thread: a window of its own, the editor opened in it, and
  // the thread's message loop, running while another thread closes the
  // editor (a host that should not, but does).
  std::atomic<HWND> editor{nullptr};
  std::atomic<bool> opened{false}, stop{false};
  std::thread ui([&] {
    win32test::HostWindow host(kW, kH);
    editor = static_cast<HWND>(GUI()->OpenWindow(host.Get()));
    opened = true;
    PumpUntil([&] { return stop.load(); }, 20000);
  });
  while (!opened) Sleep(1);
  const HWND window = editor;
  ASSERT_NE(window, nullptr);
  wchar_t className[128] = L"";
  GetClassNameW(window, className, 128);
  Sleep(100);  // some frames on the UI thread's timer
  GUI()->CloseWindow();
  EXPECT_FALSE(IsWindow(window)) << "the window outlives its editor";
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), className, &info)) << "class still registered";
  stop = true;
  ui.join();
}

TEST_F(Win32WindowTest, ClosedFromAnotherThreadWhileTheWindowsThreadIsStuckTheWindowTurnsInert) {
  // The UI thread runs no loop for longer than a close waits for it.
  std::atomic<HWND> editor{nullptr};
  std::atomic<bool> opened{false};
  std::thread ui([&] {
    win32test::HostWindow host(kW, kH);
    editor = static_cast<HWND>(GUI()->OpenWindow(host.Get()));
    opened = true;
    Sleep(3000);
    // Then its messages, the timer's among them, meet no code of the editor.
    Pump(200);
  });
  while (!opened) Sleep(1);
  const HWND window = editor;
  ASSERT_NE(window, nullptr);
  const ULONGLONG start = GetTickCount64();
  GUI()->CloseWindow();
  const ULONGLONG waited = GetTickCount64() - start;
  EXPECT_GE(waited, 1500u);
  EXPECT_LT(waited, 2900u) << "waited for the stuck thread";
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcW));
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
  ui.join();
  EXPECT_FALSE(IsWindow(window)) << "gone with the host's window";
}

TEST_F(Win32WindowTest, RepaintsFromTheSurfaceWhenUncoveredWithoutDrawing) {
  ASSERT_TRUE(Open());
  Pump(150);
  ShowWindow(Host(), SW_HIDE);
  ShowWindow(Host(), SW_SHOW);
  InvalidateRect(Host(), nullptr, TRUE);
  Pump(100);
  ExpectScreenShowsSurface();
}

TEST_F(Win32WindowTest, ParentsThatAreNoWindowsGiveNoWindowAndOnesDestroyedUnderItHarmNobody) {
  EXPECT_EQ(GUI()->OpenWindow(nullptr), nullptr);
  EXPECT_EQ(GUI()->OpenWindow(reinterpret_cast<void*>(std::uintptr_t{0x7ffff0})), nullptr);
  EXPECT_FALSE(GUI()->WindowIsOpen());

  ASSERT_TRUE(Open());
  Pump(100);
  mHost->Destroy();
  EXPECT_FALSE(EditorWindow()->IsAlive());
  Pump(100);
  GUI()->Tick();
  GUI()->CloseWindow();
  EXPECT_FALSE(GUI()->WindowIsOpen());
}

// ---- Mouse ----

TEST_F(Win32WindowTest, AModelTypeClickAndAThresholdDragReachThePlugInAndTheHost) {
  ASSERT_TRUE(Open());
  Pump(150);
  auto before = win32test::Screenshot(Host());
  Click(449, 120);
  EXPECT_TRUE(PumpUntil([this] { return static_cast<int>(Value(kModelType)) == kModelOpto; }, 2000));

  mPlug->ClearHostCalls();
  // 56 pixels down on the 56-pixel knob at gearing 4: a quarter of the
  // range, by way of a point outside the window (the press holds the
  // pointer).
  MoveTo(94, 106);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  Pump(30);
  MoveTo(94, 250);
  MoveTo(94, 162);
  Mouse(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([this] { return GUI()->GetMouseCapture() < 0 && std::abs(Normalized(kThreshold) - 0.75) < 1e-9; },
                        2000))
      << Normalized(kThreshold);
  int begins = 0, ends = 0;
  for (const auto& call : mPlug->GetHostCalls()) {
    EXPECT_EQ(call.mParamIdx, kThreshold);
    begins += call.mKind == IPlugHeadless::HostCall::kBegin;
    ends += call.mKind == IPlugHeadless::HostCall::kEnd;
  }
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  Pump(150);
  auto after = win32test::Screenshot(Host());
  EXPECT_GT(MaxDiff(*after, *before, kThresholdImage), 50);
  ExpectScreenShowsSurface();
}

TEST_F(Win32WindowTest, FineDragWheelDoubleClickAndRightButton) {
  ASSERT_TRUE(Open());
  Pump(100);
  // Shift and Ctrl: a tenth of the movement. The drag comes as the window's
  // messages with the keys in them: under wine a Shift held through the
  // input queue is lost on the pointer motion that returns through the X
  // server, which knows nothing of it.
  const HWND editor = static_cast<HWND>(EditorWindow()->GetHandle());
  for (const WPARAM key : {WPARAM(MK_SHIFT), WPARAM(MK_CONTROL)}) {
    SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON | key, MAKELPARAM(94, 106));
    SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON | key, MAKELPARAM(94, 134));
    SendMessageW(editor, WM_LBUTTONUP, key, MAKELPARAM(94, 134));
  }
  EXPECT_TRUE(Near(kThreshold, 0.975)) << Normalized(kThreshold);

  // A wheel step down: 0.01 of the range. The wheel goes to the focus; a
  // host hands it to the editor's window.
  SetFocus(static_cast<HWND>(EditorWindow()->GetHandle()));
  MoveTo(94, 106);
  Mouse(MOUSEEVENTF_WHEEL, -WHEEL_DELTA);
  EXPECT_TRUE(Near(kThreshold, 0.965)) << Normalized(kThreshold);

  // A double click on the knob image: back to the default.
  Click(94, 106);
  Click(94, 106);
  EXPECT_TRUE(PumpUntil([this] { return Normalized(kThreshold) == 1.0; }, 2000)) << Normalized(kThreshold);

  // A press that became a drag is no first click of a double click.
  Drag(94, 106, 134);
  EXPECT_TRUE(Near(kThreshold, 0.875)) << Normalized(kThreshold);
  Click(94, 134);
  Pump(100);
  EXPECT_NEAR(Normalized(kThreshold), 0.875, 1e-9);

  // The right button drags the knob as the left one does.
  Drag(94, 106, 134, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  EXPECT_TRUE(Near(kThreshold, 0.75)) << Normalized(kThreshold);
}

// ---- The value prompt ----

TEST_F(Win32WindowTest, CaptionPromptIsAnEditControlThatTakesTheTypedValueOnEnter) {
  ASSERT_TRUE(Open());
  Pump(100);
  ASSERT_TRUE(OpenPrompt(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP));
  const auto field = static_cast<HWND>(EditorWindow()->GetTextEntry());
  wchar_t className[32] = L"";
  GetClassNameW(field, className, 32);
  EXPECT_EQ(std::wstring(className), L"Edit");
  EXPECT_EQ(FieldText(), L"0.0");
  EXPECT_EQ(GetFocus(), field);
  DWORD start = 1, end = 0;
  SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u) << "the value selected";
  RECT r{};
  GetWindowRect(field, &r);
  MapWindowPoints(nullptr, static_cast<HWND>(EditorWindow()->GetHandle()), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_TRUE(IRECT(r.left, r.top, r.right, r.bottom).Contains(kThresholdCaption));

  mPlug->ClearHostCalls();
  win32test::Type(L"-32");
  Press(VK_BACK);
  win32test::Type(L"0");
  ASSERT_TRUE(PumpUntil([this] { return EditorWindow()->GetTextEntry() && FieldText() == L"-30"; }, 2000));
  Press(VK_RETURN);
  ASSERT_TRUE(PromptClosed());
  EXPECT_NEAR(Value(kThreshold), -30.0, 1e-9);
  // The typed value reaches the host inside one edit: begin, the value, end
  // (a frame drawn since may add the knob's catch-up after it).
  const auto calls = mPlug->GetHostCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].mKind, IPlugHeadless::HostCall::kBegin);
  EXPECT_EQ(calls[1].mKind, IPlugHeadless::HostCall::kInform);
  EXPECT_NEAR(calls[1].mNormalizedValue, mPlug->GetParam(kThreshold)->GetNormalized(), 1e-12);
  EXPECT_EQ(calls[2].mKind, IPlugHeadless::HostCall::kEnd);
  Pump(150);
  ExpectScreenShowsSurface();
}

TEST_F(Win32WindowTest, PromptCancelsOnEscapeOnAClickOutsideAndOnTextThatIsNoValue) {
  ASSERT_TRUE(Open());
  Pump(100);
  // Every way out that takes no value leaves the threshold at 0 dB: Escape
  // (in a field the right button opened), a click outside the field, which
  // does nothing else even on a control ("Model Type" stays VCA), and Enter
  // on text that is no value.
  enum End { kEscape, kClickOutside, kEnter };
  const struct {
    DWORD down, up;
    const wchar_t* typed;
    End end;
  } cases[] = {{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, L"-12", kEscape},
               {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, L"-12", kClickOutside},
               {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, L"abc", kEnter}};
  for (const auto& c : cases) {
    ASSERT_TRUE(OpenPrompt(c.down, c.up)) << c.end;
    win32test::Type(c.typed);
    Pump(50);
    if (c.end == kEscape) Press(VK_ESCAPE);
    if (c.end == kEnter) Press(VK_RETURN);
    if (c.end == kClickOutside) Click(449, 120);
    ASSERT_TRUE(PromptClosed()) << c.end;
    Pump(100);
    EXPECT_EQ(Value(kThreshold), 0.0) << c.end;
    EXPECT_EQ(static_cast<int>(Value(kModelType)), kModelVCA) << c.end;
  }

  // Closing the window with the field open leaves nothing behind.
  ASSERT_TRUE(OpenPrompt(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP));
  GUI()->CloseWindow();
  EXPECT_EQ(win32test::ChildCount(Host()), 0);
}

}  // namespace
