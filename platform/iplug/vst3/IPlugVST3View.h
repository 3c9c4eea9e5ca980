// The editor view IPlugVST3::createView hands a host: the editor's size,
// and the editor's window inside the host's window while attached. Holds a
// reference to the plug-in for as long as it exists, so the plug-in and its
// editor outlive every view. UI thread only.
//
// On Windows the window runs on the host's message loop by itself. On Linux
// it is driven by the run loop that the host's plug-in frame offers
// (setFrame), or by a thread of the editor's own when the host offers none
// or refuses a timer. Hosts give and take the frame before or
// after attaching (Ardour: removed, then setFrame(null); Carla the reverse):
// the view lets go of the run loop in both removed() and setFrame(null).
#pragma once

#include "vst3/CPluginView.h"

class IPlugVST3;
class IPlugVST3X11Driver;

class IPlugVST3View : public Steinberg::CPluginView {
 public:
  explicit IPlugVST3View(IPlugVST3* pPlug);
  ~IPlugVST3View() override;

  // IPlugVST3::kPlatformType ("HWND" on Windows, "X11EmbedWindowID" on
  // Linux) while the plug-in has an editor object and a platform window
  // maker is registered (IGraphics::SetWindowFactory; the module registers
  // its platform's window maker when it opens); kResultFalse otherwise.
  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  // Opens the editor's window inside `parent`; kResultFalse when the type
  // is not supported, the view is attached already, another view shows the
  // editor (a plug-in has one editor window) or no window opens.
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  // Closes the editor's window when this view opened it.
  Steinberg::tresult PLUGIN_API removed() override;
  // The wheel of a host that takes it itself: to the control under the
  // pointer (IGraphics::OnHostWheel); kResultFalse, the host's to use, when
  // this view shows no editor or the pointer is not over it.
  Steinberg::tresult PLUGIN_API onWheel(float distance) override;
  // Takes the frame's run loop (Linux), and drives an open window with it.
  Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;

 private:
  // Runs the open window from the run loop, or from a thread of its own.
  void StartDriving();
  void StopDriving();

  IPlugVST3* mPlug;
  // The editor window open now is this view's.
  bool mOwnsWindow = false;
  // The frame's run loop (a reference held), and what runs the window.
  Steinberg::Linux::IRunLoop* mRunLoop = nullptr;
  IPlugVST3X11Driver* mDriver = nullptr;
};
