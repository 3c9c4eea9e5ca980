// The editor view IPlugVST3::createView hands a host: the editor's size,
// and the editor's window inside the host's window while attached. Holds a
// reference to the plug-in for as long as it exists, so the plug-in and its
// editor outlive every view. UI thread only.
#pragma once

#include "vst3/CPluginView.h"

class IPlugVST3;

class IPlugVST3View : public Steinberg::CPluginView {
 public:
  explicit IPlugVST3View(IPlugVST3* pPlug);
  ~IPlugVST3View() override;

  // IPlugVST3::kPlatformType while the plug-in has an editor object and a
  // platform window maker is registered (IGraphics::SetWindowFactory);
  // kResultFalse otherwise.
  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  // Opens the editor's window inside `parent`; kResultFalse when the type
  // is not supported, the view is attached already or no window opens.
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  // Closes the editor's window.
  Steinberg::tresult PLUGIN_API removed() override;

 private:
  IPlugVST3* mPlug;
};
