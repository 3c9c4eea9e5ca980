// The editor's gain-reduction meter: a row of one-decibel segments with a
// held maximum.
#pragma once

#include "iplug/graphics/IControl.h"

// The plug-in hands it the model's smallest gain of the block as a linear
// factor (1.0: no reduction) through IGraphics::SetControlFromPlug. The
// segments light from the right-hand end as the reduction deepens, one
// decibel each, and a marker in the lit colour stands at the deepest
// reduction of the current hold window: two seconds' worth of drawn frames,
// a fixed period counted from the first Draw. No smoothing: each frame shows
// the latest value.
class IGainReductionMeter : public IControl {
 public:
  // segments: the number of segments and the range in decibels; values
  // below 1 are taken as 1.
  IGainReductionMeter(IPlugBase* pPlug, int x, int y, int w, int h, int segments,
                      IChannelBlend::EBlendMethod blend = IChannelBlend::kBlendNone);
  ~IGainReductionMeter() override = default;

  // One frame: advances the hold window and paints the segments, then the
  // marker. The first call takes the editor's frame rate and runs SetUp.
  // False, at once, when a segment's fill fails. Editor thread.
  bool Draw(IGraphics* pGraphics) override;
  // Asks for a redraw; the meter looks the same greyed or not. Any thread.
  void GrayOut(bool gray) override;
  // A new hold window of 2 x frameRate frames. Editor thread.
  virtual void SetUp();

  // State, read by tests. Editor thread.
  int frameRate = 0;
  int segments;
  int holdFrames = 0;
  int holdCountdown = 0;
  double heldMinimum = 0.0;
};
