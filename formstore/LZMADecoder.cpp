/*
 * Unpacks LZMA data by rebuilding the 13-byte header that liblzma's stand-alone decoder expects in
 * front of it. SetDecoderProperties must have accepted the property bytes, or Code returns false
 * at once. Code feeds the header, then the rest of the input, and copies the output out in pieces
 * of up to 64 KiB.
 */
#include "formstore/LZMADecoder.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>

#include "platform/runtime/MemoryStream.h"

namespace {
constexpr size_t kHeaderSize = 13;  // properties and the 64-bit size

struct Stream {
  lzma_stream strm = LZMA_STREAM_INIT;
  ~Stream() { lzma_end(&strm); }
};

void PutSize(uint8_t* header, uint64_t size) {
  for (int i = 0; i < 8; ++i) header[5 + i] = static_cast<uint8_t>(size >> (8 * i));
}
}  // namespace

bool TLZMADecoder::SetDecoderProperties(const uint8_t properties[5]) {
  accepted_ = false;
  const unsigned first = properties[0];
  uint32_t dictionary = 0;
  for (int i = 0; i < 4; ++i) dictionary |= static_cast<uint32_t>(properties[1 + i]) << (8 * i);
  // The first byte packs (pb * 5 + lp) * 9 + lc, so 224 is the largest; 93, for example, means pb
  // 2, lp 0, lc 3.
  if (first >= 225 || (dictionary & 0x80000000u) != 0) return false;
  lzma_filter filter{LZMA_FILTER_LZMA1, nullptr};
  // liblzma decodes the properties the same way and adds its own limit.
  if (lzma_properties_decode(&filter, nullptr, properties, 5) != LZMA_OK) return false;
  // With a null allocator liblzma allocates the options with malloc and leaves freeing them to the
  // caller.
  free(filter.options);
  std::memcpy(properties_, properties, 5);
  accepted_ = true;
  return true;
}

bool TLZMADecoder::Code(TMemoryStream& input, TMemoryStream& output, int64_t outSize) {
  if (!accepted_) return false;
  const bool sized = outSize >= 0;
  const int64_t limit = sized ? std::min(outSize, kMaxUnpackedDescription) : kMaxUnpackedDescription;
  Stream stream;
  if (lzma_alone_decoder(&stream.strm, UINT64_MAX) != LZMA_OK) return false;

  uint8_t header[kHeaderSize];
  std::memcpy(header, properties_, 5);
  // An all-ones size tells liblzma that the length is unknown, so it looks for the end marker.
  PutSize(header, sized ? static_cast<uint64_t>(outSize) : UINT64_MAX);

  const int64_t start = input.Position() < input.Size() ? input.Position() : input.Size();
  const uint8_t* data = input.Memory() + start;
  const size_t dataSize = static_cast<size_t>(input.Size() - start);

  uint8_t buffer[64 * 1024];
  int64_t produced = 0;
  lzma_ret result = LZMA_OK;
  bool headerDone = false;
  stream.strm.next_in = header;
  stream.strm.avail_in = kHeaderSize;
  while (produced < limit) {
    if (stream.strm.avail_in == 0 && !headerDone) {
      headerDone = true;
      stream.strm.next_in = data;
      stream.strm.avail_in = dataSize;
    }
    const size_t room = static_cast<size_t>(std::min<int64_t>(sizeof buffer, limit - produced));
    stream.strm.next_out = buffer;
    stream.strm.avail_out = room;
    result = lzma_code(&stream.strm, headerDone ? LZMA_FINISH : LZMA_RUN);
    const size_t got = room - stream.strm.avail_out;
    output.Write(buffer, static_cast<int64_t>(got));
    produced += static_cast<int64_t>(got);
    if (result != LZMA_OK) break;
    // No input left and no output means nothing more can come. The headerDone test keeps the first
    // call, which only consumes the header, from ending the loop.
    if (got == 0 && headerDone && stream.strm.avail_in == 0) break;
  }
  input.SetPosition(start + static_cast<int64_t>(dataSize - stream.strm.avail_in));
  // With a known size, reaching it is enough, even if liblzma has not yet reported the end.
  return result == LZMA_STREAM_END || (sized && produced == outSize);
}
