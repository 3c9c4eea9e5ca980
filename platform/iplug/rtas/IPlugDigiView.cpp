/*
 * Default-built host view, plus the creator that IPlugGroup::Initialize registers.
 */
#include "IPlugDigiView.h"

IPlugDigiView::IPlugDigiView() = default;
IPlugDigiView::~IPlugDigiView() = default;

CCustomView* CreateIPlugDigiView() { return new IPlugDigiView(); }
