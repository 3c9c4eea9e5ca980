// The view Pro Tools creates by name ("IPlugDigiView") for the plug-in's
// window; the plug-in's editor opens inside it through the process's custom
// editor interface. Host's user-interface thread.
#pragma once

#include "platform/rtas/CCustomView.h"

class IPlugDigiView : public CCustomView {
 public:
  IPlugDigiView();
  ~IPlugDigiView() override;
};

// The creator the group registers under IPlugGroup::kViewName.
CCustomView* CreateIPlugDigiView();
