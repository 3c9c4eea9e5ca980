// The editor inside the host's plug-in window: the process's custom editor
// interface opens and closes the plug-in's editor window in the window the
// host gives (a test double stands for the platform's window), and the
// module's handle reaches the framework when the group is made.
#include <gtest/gtest.h>

#include "FakeWindow.h"
#include "RTASHost.h"
#include "iplug/IPlugModule.h"
#include "iplug/rtas/IPlugCustomUI.h"
#include "platform/rtas/ThisModule.h"

namespace {

using testplug::FakeWindow;
using testplug::FakeWindowScope;

class IPlugCustomUITest : public RTASHostTest {};

TEST_F(IPlugCustomUITest, HostWindowOpensAndClosesTheEditorInsideIt) {
  FakeWindowScope windows;
  PI_Process* p = Insert(k3to2);
  IPlugProcessRTAS& process = Process(p);
  EXPECT_EQ(process.GetCustomUI(), nullptr);

  int hostWindow = 0;
  process.SetViewPort(&hostWindow);
  ASSERT_NE(process.GetCustomUI(), nullptr);
  EXPECT_TRUE(process.GetCustomUI()->IsOpen());
  ASSERT_EQ(FakeWindow::sOpen, 1);
  EXPECT_EQ(testplug::WindowOf(*Plug(p).GetGUI())->mParent, &hostWindow);
  int l = -1, t = -1, r = -1, b = -1;
  process.GetCustomUI()->GetRect(&l, &t, &r, &b);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(r, 552);
  EXPECT_EQ(b, 200);

  // Another host window: the editor moves there, one window all along.
  int otherWindow = 0;
  process.SetViewPort(&otherWindow);
  EXPECT_EQ(FakeWindow::sOpen, 1);
  EXPECT_EQ(testplug::WindowOf(*Plug(p).GetGUI())->mParent, &otherWindow);

  process.SetViewPort(nullptr);
  EXPECT_EQ(FakeWindow::sOpen, 0);
  EXPECT_FALSE(process.GetCustomUI()->IsOpen());

  // Removing the insert with the window open closes it first.
  process.SetViewPort(&hostWindow);
  EXPECT_EQ(FakeWindow::sOpen, 1);
  api->DestroyProcess(p);
  processes.clear();
  EXPECT_EQ(FakeWindow::sOpen, 0);
}

TEST_F(IPlugCustomUITest, WithoutAPlatformWindowNothingOpens) {
  PI_Process* p = Insert(k1to1);
  int hostWindow = 0;
  Process(p).SetViewPort(&hostWindow);
  ASSERT_NE(Process(p).GetCustomUI(), nullptr);
  EXPECT_FALSE(Process(p).GetCustomUI()->IsOpen());
  EXPECT_EQ(Process(p).GetCustomUI()->Open(&hostWindow), nullptr);
}

TEST(IPlugGroupModule, TheGroupHandsTheModuleHandleToEditorAndCustomUI) {
  int module = 0;
  PI_SetThisModule(&module);
  ptsim::PtHostLibraries::Get().bindError = 0;
  std::unique_ptr<CProcessGroup> group(CProcessGroup::CreateProcessGroup());
  EXPECT_EQ(GetPlugModuleHandle(), &module);
  EXPECT_EQ(IPlugCustomUI::GetModuleHandle(), &module);
#if defined(_WIN32)
  // Pro Tools for Windows gets the editor in a Win32 window.
  EXPECT_TRUE(IGraphics::HasWindowFactory());
  IGraphics::SetWindowFactory(nullptr);
#endif
  group->Initialize();
  PI_Process* p = nullptr;
  const PI_PlugInInterface* api = _PI_GetRoutineDescriptor(kPI_InterfaceVersion);
  ASSERT_EQ(api->CreateProcess(0, 48000, 64, &p), kNoErr);
  EXPECT_EQ(dynamic_cast<IPlugProcess*>(PlugInHostProcessObject(p))->GetModuleHandle(), &module);
  api->DestroyProcess(p);
  PI_SetThisModule(nullptr);
  SetPlugModuleHandle(nullptr);
}

}  // namespace
