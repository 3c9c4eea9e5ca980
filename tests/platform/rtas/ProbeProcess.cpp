/*
 * Supplies the probe record that every test shares, and the probe group's six effect types. One
 * helper builds each type with the same plug-in ID, category, names and sample-rate bits, varying
 * only the type code, stem formats and creator. The creators either return a process or throw, so
 * tests can watch how the platform handles each case.
 */
#include "tests/platform/rtas/ProbeProcess.h"

#include <new>

ProbeRecord& Probe() {
  // A function-local static, so every process and test reads and writes one record; tests reset it
  // by assigning a fresh ProbeRecord.
  static ProbeRecord record;
  return record;
}

namespace {

CEffectProcess* NewProbe() { return new ProbeProcess(); }
CEffectProcess* NewPlain() { return new PlainProcess(); }
// Failure creators: one throws the platform's error type with its number, the other a standard
// exception.
CEffectProcess* ThrowDAE() { throw CDAEError(-7123); }
CEffectProcess* ThrowOther() { throw std::bad_alloc(); }

void Add(CEffectGroup& group, OSType code, EPlugIn_StemFormat in, EPlugIn_StemFormat out,
         EPlugIn_StemFormat side, CEffectProcessCreator creator) {
  auto* type = new CEffectTypeRTAS(code, kProbePlugInID, ePlugInCategory_Dynamics);
  type->DefineTypeNames("Probe");
  type->DefineSampleRateSupport(6);
  type->DefineStemFormats(in, out, side);
  type->AttachEffectProcessCreator(creator);
  group.AddEffectType(type);
}

}  // namespace

void ProbeGroup::CreateEffectTypes() {
  Add(*this, MakeOSType("PrS2"), ePlugIn_StemFormat_Stereo, ePlugIn_StemFormat_Stereo, ePlugIn_StemFormat_Mono,
      NewProbe);
  Add(*this, MakeOSType("PrM1"), ePlugIn_StemFormat_Mono, ePlugIn_StemFormat_Mono, ePlugIn_StemFormat_Mono,
      NewProbe);
  Add(*this, MakeOSType("PrQ4"), ePlugIn_StemFormat_Quad, ePlugIn_StemFormat_Quad, ePlugIn_StemFormat_Unknown,
      NewProbe);
  Add(*this, MakeOSType("PrX0"), ePlugIn_StemFormat_Mono, ePlugIn_StemFormat_Mono, ePlugIn_StemFormat_Mono,
      NewPlain);
  Add(*this, MakeOSType("PrT1"), ePlugIn_StemFormat_Mono, ePlugIn_StemFormat_Mono, ePlugIn_StemFormat_Mono,
      ThrowDAE);
  Add(*this, MakeOSType("PrT2"), ePlugIn_StemFormat_Mono, ePlugIn_StemFormat_Mono, ePlugIn_StemFormat_Mono,
      ThrowOther);
}
