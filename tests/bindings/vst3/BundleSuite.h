// The built bundle, loaded once for a whole test suite: its module entry
// runs once, as in a host that keeps the module while it makes instances.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Vst3Module.h"

class BundleSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    sModule = kt::vst3host::Vst3Module::load(KT_BUNDLE, &error).release();
    ASSERT_NE(sModule, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete sModule;
    sModule = nullptr;
  }

  static inline kt::vst3host::Vst3Module* sModule = nullptr;
};
