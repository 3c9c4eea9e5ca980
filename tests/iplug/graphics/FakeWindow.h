// A platform window for tests: records what the editor shows and asks, and
// answers a value prompt with a text given in advance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "iplug/graphics/IGraphics.h"
#include "iplug/graphics/IGraphicsWindow.h"

namespace testplug {

class FakeWindow : public IGraphicsWindow {
 public:
  struct Prompt {
    IRECT mWhere;
    std::string mText;
    IText mStyle;
  };

  FakeWindow(IGraphics* pGraphics, void* pParent) : mGraphics(pGraphics), mParent(pParent) { ++sOpen; }
  ~FakeWindow() override { --sOpen; }

  void* GetHandle() const override { return const_cast<FakeWindow*>(this); }
  void Present(const IRECT& area) override { mPresented.push_back(area); }
  void PromptUserInput(const IRECT& where, const char* text, const IText& style) override {
    mPrompts.push_back({where, text, style});
    // The user types at once (a real window answers later).
    if (sTyped) mGraphics->SetFromStringAfterPrompt(sTyped->c_str());
  }

  IMouseMod KeysHeld() const override { return sKeys; }

  static std::unique_ptr<IGraphicsWindow> Make(IGraphics* pGraphics, void* pParent) {
    return std::make_unique<FakeWindow>(pGraphics, pParent);
  }

  IGraphics* mGraphics;
  void* mParent;
  std::vector<IRECT> mPresented;
  std::vector<Prompt> mPrompts;

  // Windows alive now; what the user types into the next prompts (none:
  // the prompt stays open); the keys the user holds.
  static inline int sOpen = 0;
  static inline const std::string* sTyped = nullptr;
  static inline IMouseMod sKeys;
};

// Registers the fake window maker for one test.
class FakeWindowScope {
 public:
  FakeWindowScope() { IGraphics::SetWindowFactory(&FakeWindow::Make); }
  ~FakeWindowScope() {
    IGraphics::SetWindowFactory(nullptr);
    FakeWindow::sTyped = nullptr;
    FakeWindow::sKeys = IMouseMod();
  }
};

inline FakeWindow* WindowOf(const IGraphics& graphics) { return static_cast<FakeWindow*>(graphics.GetWindow()); }

}  // namespace testplug
