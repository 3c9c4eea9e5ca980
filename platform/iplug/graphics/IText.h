// How a control draws text: font, size, colour, style and alignment.
#pragma once

#include <cstring>

#include "IColor.h"

struct IText {
  enum EStyle { kStyleNormal, kStyleBold, kStyleItalic };
  // Horizontal placement on the rectangle: left, centred, right.
  enum EAlign { kAlignNear, kAlignCenter, kAlignFar };
  enum EQuality { kQualityDefault, kQualityNonAntiAliased, kQualityAntiAliased, kQualityClearType };

  static constexpr int kDefaultSize = 14;
  static constexpr int kMaxFontLen = 32;

  // The font family as fontconfig knows it ("Arial" finds Liberation Sans).
  char mFont[kMaxFontLen] = "Arial";
  // Line height in pixels.
  int mSize = kDefaultSize;
  IColor mColor{255, 0, 0, 0};
  EStyle mStyle = kStyleNormal;
  EAlign mAlign = kAlignCenter;
  // Degrees; only horizontal text (0) is drawn.
  int mOrientation = 0;
  EQuality mQuality = kQualityDefault;
  // Colours of the text field a value prompt opens.
  IColor mTextEntryBGColor{255, 255, 255, 255};
  IColor mTextEntryFGColor{255, 0, 0, 0};

  // Null colours and font keep the defaults above; a longer font name is
  // cut to kMaxFontLen - 1 characters.
  explicit IText(int size = kDefaultSize, const IColor* pColor = nullptr, const char* font = nullptr,
                 EStyle style = kStyleNormal, EAlign align = kAlignCenter, int orientation = 0,
                 EQuality quality = kQualityDefault, const IColor* pTEBGColor = nullptr,
                 const IColor* pTEFGColor = nullptr)
      : mSize(size), mStyle(style), mAlign(align), mOrientation(orientation), mQuality(quality) {
    if (pColor) mColor = *pColor;
    if (font) {
      std::strncpy(mFont, font, kMaxFontLen - 1);
      mFont[kMaxFontLen - 1] = '\0';
    }
    if (pTEBGColor) mTextEntryBGColor = *pTEBGColor;
    if (pTEFGColor) mTextEntryFGColor = *pTEFGColor;
  }
};
