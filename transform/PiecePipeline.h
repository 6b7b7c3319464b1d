#pragma once
// Streams a range of a file through a transformation into its replacement:
// a reader thread fills buffers, the calling thread transforms them, a writer
// thread writes them in order, all three at once over a fixed set of buffers
// allocated once.
#include <cstddef>
#include <cstdint>
#include <functional>

class SourceFile;
class ReplacementFile;

// Called on the calling thread for each piece in file order; every piece but
// the last has pieceSize bytes. An exception it throws stops the stream.
using PieceTransform = std::function<void(int64_t offset, uint8_t* data, size_t length)>;

// Reads [from, from + length) of source, transforms it piece by piece and
// appends it to out. The first failure of any of the three is raised once
// the other two have stopped.
void StreamPieces(SourceFile& source, ReplacementFile& out, int64_t from, int64_t length,
                  size_t pieceSize, const PieceTransform& transform);
