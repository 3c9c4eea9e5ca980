// A Windows build's KalvexTrimodyne.dpm against the Linux build's, both in
// the host simulator (linux_renders.sh ran the Linux one with the same
// actions): the report of the group, its effect types and its controls line
// for line, and the demo signal through each model with the analogue stage
// off and on, as the host receives it, in single precision
// (RenderComparison.h says how close).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/fixtures/renders/RenderComparison.h"
#include "tests/tools/ptsim/PtsimProgramTest.h"

namespace {

// The report without what differs by platform alone: line ends, and the
// paths of the module and its resource file ("module: PATH (entry win)").
std::string Comparable(const std::string& report) {
  std::istringstream in(report);
  std::string result, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const std::string named : {"module: ", "resource file: "})
      if (line.rfind(named, 0) == 0) line = named + line.substr(line.rfind(" ("));
    result += line + "\n";
  }
  return result;
}

class RTASRenderMatchesLinux : public PtsimProgramTest {
 protected:
  const std::string refs = KT_LINUX_RENDERS;
};

TEST_F(RTASRenderMatchesLinux, TheSameReport) {
  const Outcome run = Ptsim("--type 5 " KT_PRODUCT_MODULE " --list --controls");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream linux(refs + "/ptsim-report.txt");
  ASSERT_TRUE(linux.is_open());
  std::stringstream expected;
  expected << linux.rdbuf();
  EXPECT_EQ(Comparable(run.output), Comparable(expected.str()));
}

TEST_F(RTASRenderMatchesLinux, EveryModelWithAndWithoutTheAnalogueStage) {
  for (int model = 0; model < 3; ++model)
    for (int analog = 0; analog < 2; ++analog)
      for (const std::string input : {"stereo", "same"}) {
        const std::string name = "model" + std::to_string(model) + "-analog" + std::to_string(analog) + "-" + input;
        SCOPED_TRACE(name);
        WavFile in, linux;
        std::string error;
        ASSERT_TRUE(in.Load(refs + "/demo-" + input + ".wav", &error)) << error;
        ASSERT_TRUE(linux.Load(refs + "/ptsim-" + name + ".wav", &error)) << error;
        // Control 1 is the master bypass: "Model Type" 3, "Threshold" 4,
        // "Ratio" 5, "Analog Emulation" 10.
        const Outcome run = Ptsim("--type 5 " KT_PRODUCT_MODULE " --set 3=" + std::to_string(model) +
                                  " --set 10=" + std::to_string(analog) + " --set 4=-24 --set 5=4 --render " + refs +
                                  "/demo-" + input + ".wav " + File("out.wav"));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        kt_test::ExpectRendersAgree(kt_test::Widened(ReadWav("out.wav")), kt_test::Widened(linux), in,
                                    analog && input == "stereo", true);
      }
}

}  // namespace
