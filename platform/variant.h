// The one switch between the Windows and the Mac column of the values that
// differ by platform. Every build other than the Mac build, Linux included,
// takes the Windows column.
#pragma once

#ifndef KT_MAC_BUILD
#define KT_MAC_BUILD 0
#endif

namespace kt {
constexpr bool kMacBuild = KT_MAC_BUILD != 0;
}
