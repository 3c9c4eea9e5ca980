// The framework's Pro Tools plug-in group: the module's one CEffectGroup,
// made by CProcessGroup::CreateProcessGroup when the module opens. It
// announces the product's identity (GetIPlugRTASIdentity) and registers one
// effect type per channel configuration, each creating its processes with
// NewProcessRTAS. Host's loading thread only.
#pragma once

#include <cstdint>

#include "platform/rtas/CEffectGroup.h"
#include "platform/rtas/PlugInStemFormat.h"
#include "platform/rtas/PlugInTypes.h"

// What the product tells Pro Tools about itself; its Pro Tools binding
// defines GetIPlugRTASIdentity. Texts with several names hold them longest
// first, separated by line feeds.
struct IPlugRTASIdentity {
  const char* mfrNames;
  OSType mfrID;
  const char* plugNames;
  int32_t plugVersion;
  const char* typeNames;
  // A name of the category table (IPlugGroup::CategoryForName).
  const char* categoryName;
  OSType uniqueID;  // the plug-in code, the same for every effect type
  // "in-out" pairs separated by single spaces; inputs count the sidechain.
  const char* channelIOStr;
  // One type code per channel configuration, in their order.
  const OSType* typeIDs;
  int32_t nTypeIDs;
};

const IPlugRTASIdentity& GetIPlugRTASIdentity();

// The stem format of a channel count: 1 mono, 2 stereo, 3 LCR, 4 quad,
// 5 5.0, 6 5.1, 7 6.1, 8 7.1; any other count is unknown (-1).
EPlugIn_StemFormat StemFormatForChannelCount(int channels);

class IPlugGroup : public CEffectGroup {
 public:
  static constexpr int32_t kGroupGestalt = 14;
  static constexpr int32_t kSampleRateSupport = 6;
  static constexpr int32_t kTypeGestalts[] = {8, 48, 55};
  static constexpr int32_t kTypeGestaltAfterCreator = 5;
  static constexpr const char* kViewName = "IPlugDigiView";

  // Names, codes and version of the identity (the product's unless a test
  // hands another, which must outlive the group); copies the module's
  // handle where the editor finds it (Windows).
  explicit IPlugGroup(const IPlugRTASIdentity& identity = GetIPlugRTASIdentity());
  ~IPlugGroup() override;

  // The platform's initialisation (which creates the effect types), then
  // the registration of the editor's view type.
  void Initialize() override;

  // The platform category of a category name: the first exact match of the
  // table ("None" 0, "EQ" 1, "Dynamics" 2, ... "Effect" 8192); 8192 for a
  // name it does not hold.
  static int32_t CategoryForName(const char* name);

 protected:
  // One CEffectTypeRTAS per configuration that reads as two numbers, with
  // the next unused type code; the sidechain input is taken off configurations
  // with more than one input. A configuration beyond the type codes is not
  // registered.
  void CreateEffectTypes() override;

 private:
  const IPlugRTASIdentity& mIdentity;
};
