// The editor's vertical level meter: a smoothed bar with a peak-hold line.
#pragma once

#include <atomic>

#include "iplug/graphics/IControl.h"

// The plug-in hands it the block's peak as a linear value (1.0 at full
// scale) through IGraphics::SetControlFromPlug. Everything it smooths and
// draws is in meter units, the value times 7.94328 (+18 dB): one unit lies
// 18 dB below full scale and the bar is full from about there. The bar's
// colour runs white, yellow, orange, red as the level passes 1.0, 1.99526
// and 5.94802 units; a 2-pixel line marks the held peak, falls back towards
// the bar with a 1.7 s time constant and fades as it falls; the bar follows
// the value with a 0.075 s time constant. The ballistics advance one step
// per Draw, at the editor's frame rate.
//
// The mouse target is empty: the meter takes no mouse input.
class IPeakMeter : public IControl {
 public:
  static constexpr double kUnitsPerFullScale = 7.94328;

  IPeakMeter(IPlugBase* pPlug, int x, int y, int w, int h,
             IChannelBlend::EBlendMethod blend = IChannelBlend::kBlendNone);
  ~IPeakMeter() override = default;

  // One frame: advances the ballistics and paints the line, then the bar
  // over it. The first call takes the editor's frame rate and runs SetUp.
  // False, at once, when a fill fails. Editor thread.
  bool Draw(IGraphics* pGraphics) override;
  // Greyed out, both fills are transparent and the background shows; only
  // the opacity changes, and a redraw is asked for. Any thread.
  void GrayOut(bool gray) override;
  // The per-frame coefficients for frameRate. Editor thread.
  virtual void SetUp();

  // State, read by tests. Editor thread.
  int frameRate = 0;
  double peak = 0.0;
  double level = 0.0;
  double peakFall = 0.0;
  double levelSmoothing = 0.0;
  double peakLineFade = 0.0;
  std::atomic<double> opacity{1.0};
};
