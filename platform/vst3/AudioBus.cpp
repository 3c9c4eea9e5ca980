/*
 * Copies one bus's stored description into the host's BusInfo, with the channel count derived from
 * the current speaker arrangement.
 */
#include "AudioBus.h"

#include "vst3strings.h"

namespace Steinberg {
namespace Vst {

void AudioBus::fillInfo(BusDirection direction, BusInfo* info) const
{
  info->mediaType = kAudio;
  info->direction = direction;
  info->channelCount = channelCount();
  toString128(info->name, mName);
  info->busType = mBusType;
  info->flags = mFlags;
}

}  // namespace Vst
}  // namespace Steinberg
