// Flush-to-zero and denormals-are-zero on the calling thread for as long as
// the object lives: the bindings keep one for each processing call.
//
// A decaying filter or a gain on its way back from 0 passes through
// subnormal numbers, which cost many times a normal one on most processors:
// in our own filters, and in every plug-in after ours that reads them from
// the host's buffers. In this mode such results and inputs are 0 instead;
// every other value stays what it is. The host's thread runs other plug-ins
// and the host's own code too, so the mode it had comes back when the object
// goes (exception flags raised meanwhile included: the caller sees the
// register as it left it).
//
// All our floating point runs in SSE registers: the x64 builds by default,
// the 32-bit builds because they are compiled with -msse2 -mfpmath=sse. So
// the SSE control register is the one mode to set, at the cost of one read
// and two writes per processing call.
#pragma once

#include <xmmintrin.h>

class IFlushDenormals {
 public:
  IFlushDenormals() : mCallersMode(_mm_getcsr()) { _mm_setcsr(mCallersMode | kFlushToZero | kDenormalsAreZero); }
  ~IFlushDenormals() { _mm_setcsr(mCallersMode); }
  IFlushDenormals(const IFlushDenormals&) = delete;
  IFlushDenormals& operator=(const IFlushDenormals&) = delete;

 private:
  // The two bits of the SSE control register (MXCSR).
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;

  const unsigned mCallersMode;
};
