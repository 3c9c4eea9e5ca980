// The host's side of a plug-in's editor view on Windows: a top-level window
// whose client area has the view's size, the view attached to it as "HWND",
// the plug-in frame, and the window's message loop run on the calling
// thread, as a Windows host's UI thread runs it (the view's timer and input
// arrive through it). (linux/EditorHost.h is the same host on Linux; the
// command line uses create, open, run, screenshot and close of either.)
#pragma once

#include <memory>
#include <string>

#include "vst3/RefCount.h"
#include "vst3/iplugview.h"

class LICE_MemBitmap;

namespace kt {
namespace vst3host {

class EditorHost : public Steinberg::IPlugFrame {
public:
  struct Options {
    // Teardown: removed() then setFrame(null), or the reverse.
    bool frameFirstOnClose = false;
    // Open: attached() before setFrame(frame), instead of after.
    bool frameAfterAttach = false;
  };

  // Reference-counted; the caller owns the one reference.
  static EditorHost* create(const Options& options);
  // Closes an open view first.
  virtual ~EditorHost();

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return mRef.add(); }
  Steinberg::uint32 PLUGIN_API release() override;

  // IPlugFrame: resizes the window's client area, then tells the view
  // (onSize) at once, inside the call.
  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

  // Opens a window of the view's size, gives the view the frame and
  // attaches it ("HWND"). False, with a reason, when the view refuses or no
  // window can be made (no desktop).
  bool open(Steinberg::IPlugView* view, std::string* error);
  // Detaches the view in the order of the options and closes the window.
  void close();
  // Runs the message loop for `ms` milliseconds.
  void run(int ms);

  // The host's window (an HWND; null when none).
  void* window() const { return mWindow; }
  // Destroys the host's window under the attached view.
  void destroyWindow();
  // What the window's client area shows, the embedded view included.
  std::unique_ptr<LICE_MemBitmap> screenshot() const;
  // Windows directly inside the host's window (the view's).
  int childCount() const;

private:
  explicit EditorHost(const Options& options);

  Steinberg::RefCount mRef;
  Options mOptions;
  void* mWindow = nullptr;
  Steinberg::IPlugView* mView = nullptr;
};

}  // namespace vst3host
}  // namespace kt
