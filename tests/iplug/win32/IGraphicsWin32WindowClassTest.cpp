// The editor window's class when the system refuses to register it: the
// class table of the window station is full (every registered class holds
// one of its 16K atoms). The test fills it for a few seconds, so it runs on
// its own (RUN_SERIAL): other programs on the same desktop cannot register
// classes meanwhile.
#include <gtest/gtest.h>

#include "tests/fixtures/win32/Win32Desktop.h"

#include <memory>
#include <string>
#include <vector>

#include "iplug/graphics/IGraphics.h"
#include "iplug/win32/IGraphicsWin32Window.h"
#include "plugin/MakePlug.h"

namespace {

// Classes of the test's own, registered until the system refuses one more.
class ClassTableFiller {
 public:
  ClassTableFiller() {
    // Far more than any class table holds: the loop ends by a refusal.
    for (int i = 0; i < 100000; ++i) {
      wchar_t name[64];
      wsprintfW(name, L"KtClassTableFiller%d", i);
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = name;
      if (!RegisterClassExW(&wc)) {
        mFull = true;
        return;
      }
      mNames.emplace_back(name);
    }
  }
  ~ClassTableFiller() { Free(mNames.size()); }
  ClassTableFiller(const ClassTableFiller&) = delete;
  ClassTableFiller& operator=(const ClassTableFiller&) = delete;

  bool Full() const { return mFull; }
  void Free(size_t n) {
    for (; n > 0 && !mNames.empty(); --n) {
      UnregisterClassW(mNames.back().c_str(), GetModuleHandleW(nullptr));
      mNames.pop_back();
    }
  }

 private:
  std::vector<std::wstring> mNames;
  bool mFull = false;
};

TEST(Win32WindowClass, AnEditorRefusedItsClassLeavesLaterEditorsFreeToOpen) {
  std::string why;
  if (!win32test::HaveDesktop(&why)) GTEST_SKIP() << why;
  IGraphics::SetWindowFactory(&IGraphicsWin32Window::Make);
  // The host's window and class before the table fills.
  win32test::HostWindow host(552, 200);
  ASSERT_TRUE(host.Get());
  std::unique_ptr<IPlugBinding> plug(MakePlug());
  IGraphics* pGraphics = plug->GetGUI();
  {
    ClassTableFiller filler;
    ASSERT_TRUE(filler.Full());
    EXPECT_EQ(pGraphics->OpenWindow(host.Get()), nullptr) << "no class to be had";
    EXPECT_EQ(pGraphics->OpenWindow(host.Get()), nullptr);
    filler.Free(200);
    // Room again: each editor registers the class afresh.
    for (int i = 0; i < 3; ++i) {
      const auto window = static_cast<HWND>(pGraphics->OpenWindow(host.Get()));
      ASSERT_NE(window, nullptr) << "open " << i;
      EXPECT_EQ(GetParent(window), host.Get());
      pGraphics->CloseWindow();
      EXPECT_FALSE(IsWindow(window));
    }
  }
  EXPECT_EQ(win32test::ChildCount(host.Get()), 0);
  plug.reset();
  IGraphics::SetWindowFactory(nullptr);
}

}  // namespace
