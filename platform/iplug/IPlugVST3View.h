// The editor view IPlugVST3::createView hands a host: the editor's size.
// Holds a reference to the plug-in for as long as it exists, so the plug-in
// and its editor outlive every view. UI thread only.
#pragma once

#include "vst3/CPluginView.h"

class IPlugVST3;

class IPlugVST3View : public Steinberg::CPluginView {
 public:
  explicit IPlugVST3View(IPlugVST3* pPlug);
  ~IPlugVST3View() override;

  // IPlugVST3::kPlatformType while the plug-in has an editor object and
  // this build has editor windows on its platform; kResultFalse otherwise.
  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;

 private:
  IPlugVST3* mPlug;
};
