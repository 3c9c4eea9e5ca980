// How a control's drawing combines with what lies beneath it.
#pragma once

struct IChannelBlend {
  // kBlendNone: ordinary alpha blending; kBlendClobber: overwrite.
  enum EBlendMethod { kBlendNone, kBlendClobber, kBlendAdd, kBlendColorDodge };

  EBlendMethod mMethod = kBlendNone;
  // Opacity of the drawing, 0 to 1.
  float mWeight = 1.0f;

  IChannelBlend() = default;
  IChannelBlend(EBlendMethod method, float weight = 1.0f) : mMethod(method), mWeight(weight) {}
};
