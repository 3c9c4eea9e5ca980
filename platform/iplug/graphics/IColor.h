// A colour with alpha, each channel 0 to 255.
#pragma once

// Defaults to opaque black.
struct IColor {
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  IColor() = default;
  // Alpha comes first: IColor(128, 255, 0, 0) is red at about half opacity.
  IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}

  bool operator==(const IColor& rhs) const { return A == rhs.A && R == rhs.R && G == rhs.G && B == rhs.B; }
  bool operator!=(const IColor& rhs) const { return !(*this == rhs); }
};
