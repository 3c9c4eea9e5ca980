// The framework's Pro Tools editor interface: shows the plug-in's editor
// inside the host's plug-in window. One per process, made when the host
// first gives the process a window (IPlugProcess::SetViewPort) and deleted
// with the process. Host's user-interface thread.
#pragma once

class IPlugRTAS;

class IPlugCustomUI {
 public:
  // The module's handle (Windows), which the editor's window takes; the
  // plug-in group copies it here when the module opens.
  static void SetModuleHandle(void* module);
  static void* GetModuleHandle();

  explicit IPlugCustomUI(IPlugRTAS* pPlug);
  // Closes the editor's window if it is open.
  ~IPlugCustomUI();
  IPlugCustomUI(const IPlugCustomUI&) = delete;
  IPlugCustomUI& operator=(const IPlugCustomUI&) = delete;

  // Opens the editor's window inside the host's window (an open one moves
  // there). Answers the editor's native window; null when the plug-in has
  // no editor or no window could be made.
  void* Open(void* pHostWindow);
  void Close();
  bool IsOpen() const;
  // The editor's area in the host window: 0, 0, width, height in pixels;
  // all 0 without an editor.
  void GetRect(int* pLeft, int* pTop, int* pRight, int* pBottom) const;

 private:
  IPlugRTAS* mPlug;
};
