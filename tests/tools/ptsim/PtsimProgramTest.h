// The ptsim program run as a person runs it, in a folder of the test's own:
// its exit code and report, and the WAV files it reads and writes. The test
// program defines KT_PTSIM, the program's path.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
    std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str());
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  // ptsim with `args`, its standard output and error together.
  Outcome Ptsim(const std::string& args) {
    const std::string log = File("log.txt");
    const std::string command = std::string(KT_PTSIM) + " " + args + " > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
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
