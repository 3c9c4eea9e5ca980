// The module's lookup of the host libraries in the loading process, and its
// own file name, as the open routine uses them.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtas/HostLookup.h"
#include "tests/fixtures/process/SameFile.h"
#include "tools/loader/ModuleLoader.h"
#include "tools/ptsim/PtHostLibraries.h"

namespace {

// DAE.DLL is reached by export name and DigiExt.dll only by ordinal: the name lookup finds the two
// known DAE exports but no unknown or null name and no ordinal, while DigiExt answers ordinals 1
// and 2 but not 3 and no name. A null module answers null from both lookups.
TEST(HostLookup, FindsTheHostLibrariesByFileName) {
  const PI_HostModule dae = PI_GetHostModule("DAE.DLL");
  ASSERT_NE(dae, nullptr);
  EXPECT_NE(PI_GetHostProcAddress(dae, "SetPlugInOpenAndCloseProcs"), nullptr);
  EXPECT_NE(PI_GetHostProcAddress(dae, "BindPlugInLibrary"), nullptr);
  EXPECT_EQ(PI_GetHostProcAddress(dae, "NoSuchFunction"), nullptr);
  EXPECT_EQ(PI_GetHostProcAddress(dae, nullptr), nullptr);
  EXPECT_EQ(PI_GetHostProcAddressByOrdinal(dae, 1), nullptr);

  const PI_HostModule digiExt = PI_GetHostModule("DigiExt.dll");
  ASSERT_NE(digiExt, nullptr);
  EXPECT_NE(PI_GetHostProcAddressByOrdinal(digiExt, 1), nullptr);
  EXPECT_NE(PI_GetHostProcAddressByOrdinal(digiExt, 2), nullptr);
  EXPECT_EQ(PI_GetHostProcAddressByOrdinal(digiExt, 3), nullptr);
  EXPECT_EQ(PI_GetHostProcAddress(digiExt, "RegisterResourceFile"), nullptr);

  EXPECT_EQ(PI_GetHostProcAddress(nullptr, "SetPlugInOpenAndCloseProcs"), nullptr);
  EXPECT_EQ(PI_GetHostProcAddressByOrdinal(nullptr, 1), nullptr);
}

TEST(HostLookup, NamesThatStandForNoLibraryFindNothing) {
  // Each name here must find nothing: null, empty, a bare extension, a library that is not loaded,
  // names with a stray character, and a 65-character name made only of valid characters.
  const std::string tooLong(65, 'A');
  const char* names[] = {nullptr, "", ".DLL", "NotLoaded.dll", "D-AE.DLL", "DAE DLL", tooLong.c_str()};
  // The stream insertion names the failing entry and prints "null" for the null pointer, which
  // cannot be streamed as a string.
  for (const char* name : names) EXPECT_EQ(PI_GetHostModule(name), nullptr) << (name ? name : "null");
  // Windows file names ignore case; the Linux stand-ins are symbols, which
  // do not.
#if defined(_WIN32)
  EXPECT_EQ(PI_GetHostModule("dae.dll"), PI_GetHostModule("DAE.DLL"));
#else
  EXPECT_EQ(PI_GetHostModule("dae.dll"), nullptr);
#endif
}

TEST(HostLookup, AHostCanWithholdTheOpenAndCloseRegistration) {
  ptsim::PtHostLibraries& host = ptsim::PtHostLibraries::Get();
  // PtHostLibraries::Get() is shared by every test in the process, so withholding the registration
  // affects all later lookups until it is switched back.
  host.OfferOpenCloseRegistration(false);
  EXPECT_EQ(PI_GetHostProcAddress(PI_GetHostModule("DAE.DLL"), "SetPlugInOpenAndCloseProcs"),
            nullptr);
  // This restore must run for later tests; the check above uses EXPECT, not ASSERT, so a failure
  // there does not skip it.
  host.OfferOpenCloseRegistration(true);
}

TEST(HostLookup, ModuleFileNameOfALoadedModule) {
  const kt::loader::LoadResult loaded = kt::loader::Load(KT_TEST_MODULE);
  void* module = loaded.module;
  ASSERT_NE(module, nullptr) << loaded.error;
  char name[512];
  const int32_t length = PI_GetModuleFileName(module, name, int32_t(sizeof(name)));
  EXPECT_TRUE(kt_test::SameFile(name, KT_TEST_MODULE)) << name;
  EXPECT_EQ(length, int32_t(std::string(name).size()));

  // Cut to the buffer, always terminated.
  char shortName[8];
  // An 8-byte buffer holds 7 characters plus the terminator, so the call answers 7 and the text is
  // the name's first 7 characters.
  EXPECT_EQ(PI_GetModuleFileName(module, shortName, 8), 7);
  EXPECT_EQ(std::string(shortName), std::string(name).substr(0, 7));
  // A zero-sized buffer and a null module both answer 0.
  EXPECT_EQ(PI_GetModuleFileName(module, shortName, 0), 0);
  EXPECT_EQ(PI_GetModuleFileName(nullptr, name, 512), 0);
  kt::loader::Unload(module);
}

// These counters live at namespace scope because the callbacks are captureless lambdas converted
// to plain function pointers, which cannot reach locals.
int gRetains = 0;
int gReleases = 0;

TEST(HostLookup, BundleCallsGoThroughTheHostsRecord) {
  PI_BundleRecord record{};
  record.path = "/bundles/Test.dpm";
  record.retain = [](PI_BundleRef) { ++gRetains; };
  record.release = [](PI_BundleRef) { ++gReleases; };
  // Retain and release are forwarded to the record's callbacks with no balancing of their own: one
  // retain and two releases reach them as 1 and 2. A null record is ignored by both calls and has
  // a null path.
  PI_RetainBundle(&record);
  PI_ReleaseBundle(&record);
  PI_ReleaseBundle(&record);
  EXPECT_EQ(gRetains, 1);
  EXPECT_EQ(gReleases, 2);
  EXPECT_STREQ(PI_GetBundlePath(&record), "/bundles/Test.dpm");
  PI_RetainBundle(nullptr);
  PI_ReleaseBundle(nullptr);
  EXPECT_EQ(PI_GetBundlePath(nullptr), nullptr);
}

}  // namespace
