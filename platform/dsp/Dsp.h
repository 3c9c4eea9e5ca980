// The filter layer as the models use it.
#pragma once

#include "platform/dsp/Biquad.h"
#include "platform/dsp/Cascade.h"
#include "platform/dsp/Design.h"
#include "platform/dsp/Filters.h"
