// A growable in-memory IBStream (with ISizeableStream), the stream a host
// hands for state, used by the offline host and by tests.
#pragma once

#include <vector>

#include "RefCount.h"
#include "ibstream.h"

namespace Steinberg {

class MemoryStream : public IBStream, public ISizeableStream {
public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8> bytes) : mData(std::move(bytes)) {}
  virtual ~MemoryStream() = default;

  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override { return mRef.add(); }
  uint32 PLUGIN_API release() override;

  // A read at the end answers kResultFalse with 0 bytes; a short read
  // answers kResultOk with the bytes there were.
  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override;
  tresult PLUGIN_API tell(int64* pos) override;
  tresult PLUGIN_API getStreamSize(int64* size) override;
  tresult PLUGIN_API setStreamSize(int64 size) override;

  const std::vector<uint8>& bytes() const { return mData; }
  int64 position() const { return mPos; }

private:
  RefCount mRef;
  std::vector<uint8> mData;
  int64 mPos = 0;
};

}  // namespace Steinberg
