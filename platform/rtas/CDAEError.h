// The platform's error, thrown by the plug-in library and by plug-in code on
// the way through the module's entry; the entry answers its number to the host.
#pragma once

#include "platform/rtas/PlugInTypes.h"

class CDAEError {
 public:
  explicit CDAEError(ComponentResult error) : mError(error) {}
  ComponentResult GetErrorNumber() const { return mError; }

 private:
  ComponentResult mError;
};
