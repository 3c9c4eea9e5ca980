// Loading the test module in the simulator, and reading what it did.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/fixtures/rtas/TestGainProbe.h"
#include "tools/ptsim/PtHostLibraries.h"
#include "tools/ptsim/PtModule.h"
#include "tools/ptsim/PtProcess.h"

// The module's probe: valid while the module is loaded.
inline KtTestGainProbe& ProbeOf(const ptsim::PtModule& module) {
  const auto get = reinterpret_cast<KtTestGainGetProbeProc>(module.Symbol(kKtTestGainGetProbeName));
  EXPECT_NE(get, nullptr);
  return *get();
}

inline std::unique_ptr<ptsim::PtModule> LoadTestGain(ptsim::EntryPath entry) {
  std::string error;
  auto module = ptsim::PtModule::Load(KT_TEST_MODULE, entry, &error);
  EXPECT_NE(module, nullptr) << error;
  return module;
}
