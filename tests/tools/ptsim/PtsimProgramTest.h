// The ptsim program run as a person runs it, in a folder of the test's own:
// its exit code and report, and the WAV files it reads and writes. The test
// program defines KT_PTSIM, the program's path.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/fixtures/process/RunProgram.h"
#include "tools/wav/WavFile.h"

class PtsimProgramTest : public ::testing::Test {
 protected:
  struct Outcome {
    int exitCode;  // -1 when the program did not exit by itself
    std::string output;
    bool Has(const std::string& line) const { return output.find(line) != std::string::npos; }
  };

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Unique per run: several people may run the tests on one machine.
    dir = std::string(::testing::TempDir()) + "ptsim_" + info->name() + "_" +
          std::to_string(getpid());
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // ptsim with `args`, its standard output and error together.
  Outcome Ptsim(const std::string& args) {
    const std::string log = File("log.txt");
    const int exitCode = kt_test::RunProgram(KT_PTSIM, args, log);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {exitCode, text.str()};
  }

  std::string File(const std::string& name) const { return dir + "/" + name; }

  WavFile ReadWav(const std::string& name) {
    WavFile wav;
    std::string error;
    EXPECT_TRUE(wav.Load(File(name), &error)) << error;
    return wav;
  }

  std::string dir;
};
