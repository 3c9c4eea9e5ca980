// The product's plug-in class on the Pro Tools binding base, built into the
// test program with the wrapper and the identity, so the objects behind the
// host's calls can be looked at: the plug-in each insert makes, and the
// module handle its editor takes for its window and images.
#include <gtest/gtest.h>

#include <memory>

#include "iplug/IPlugModule.h"
#include "iplug/graphics/IGraphics.h"
#include "iplug/rtas/IPlugProcessRTAS.h"
#include "platform/rtas/CProcessGroup.h"
#include "platform/rtas/PlugInHostAccess.h"
#include "platform/rtas/ThisModule.h"
#include "plugin/KalvexTrimodyne.h"
#include "tools/ptsim/PtHostLibraries.h"

namespace {

TEST(KalvexTrimodyneOnRTAS, EachInsertMakesThePlugInWhoseEditorTakesTheModuleHandle) {
  int module = 0;
  PI_SetThisModule(&module);
  ptsim::PtHostLibraries::Get().bindError = 0;
  std::unique_ptr<CProcessGroup> group(CProcessGroup::CreateProcessGroup());
  group->Initialize();
  const PI_PlugInInterface* api = _PI_GetRoutineDescriptor(kPI_InterfaceVersion);
  for (int32_t type = 0; type < 6; ++type) {
    PI_Process* p = nullptr;
    ASSERT_EQ(api->CreateProcess(type, 44100, 512, &p), kNoErr);
    ASSERT_EQ(api->EffectInit(p), kNoErr);
    auto* process = dynamic_cast<IPlugProcessRTAS*>(PlugInHostProcessObject(p));
    ASSERT_NE(process, nullptr);
    auto* plug = dynamic_cast<KalvexTrimodyne*>(process->GetPlug());
    ASSERT_NE(plug, nullptr);
    EXPECT_EQ(plug->GetAPI(), kAPIRTAS);
    EXPECT_EQ(plug->GetSampleRate(), 44100.0);
    EXPECT_STREQ(plug->GetInputBusLabel(1), "sidechain input");
    ASSERT_NE(plug->GetGUI(), nullptr);
    EXPECT_EQ(plug->GetGUI()->GetHInstance(), &module);
    api->DestroyProcess(p);
  }
  group.reset();
  PI_SetThisModule(nullptr);
  SetPlugModuleHandle(nullptr);
}

}  // namespace
