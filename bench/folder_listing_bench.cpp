// Listing a folder tree of 10,000 pictures (and as many other files) as a
// folder batch lists it: recursive, filtered by extension, in Explorer's
// order. The goal is 1 s; prints the first run, the median and the slowest,
// and the memory the listing holds (names only, whatever the pictures' sizes).
// Built natively and for Windows (run under Wine with a Windows folder).
//   folder_listing_bench [pictures=10000] [folder=/tmp]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/Utf.h"
#include "transform/FolderPictures.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
}  // namespace

int main(int argc, char** argv) {
  const int pictures = argc > 1 ? std::atoi(argv[1]) : 10000;
  const fs::path base = fs::path(argc > 2 ? argv[2] : "/tmp") / ("vornik-listing-bench-" + std::to_string(std::random_device()()));
  // 100 pictures a folder, three levels, names in mixed case with numbers;
  // a text file beside each picture. Pictures are 1 KiB: their size must not
  // matter to the listing.
  const std::string kinds[] = {".jpg", ".PNG", ".Bmp"};
  const std::string block(1024, 'x');
  for (int i = 0; i < pictures; ++i) {
    const fs::path folder = base / ("album " + std::to_string(i / 1000)) / ("day " + std::to_string(i / 100 % 10));
    if (i % 100 == 0) fs::create_directories(folder);
    std::ofstream(folder / ("IMG_" + std::to_string(i) + kinds[i % 3])) << block;
    std::ofstream(folder / ("note " + std::to_string(i) + ".txt")) << "x";
  }
  std::vector<double> times;
  size_t listed = 0;
  size_t heldBytes = 0;
  for (int run = 0; run < 7; ++run) {
    const auto start = Clock::now();
    const FolderListing listing = ListFolderPictures(Utf8ToUtf16(base.u8string()), true);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    listed = listing.files.size();
    heldBytes = 0;
    for (const std::u16string& file : listing.files) heldBytes += sizeof file + file.capacity() * sizeof(char16_t);
  }
  const double first = times.front();
  std::sort(times.begin(), times.end());
  std::printf("%zu pictures listed of %d; first run %.1f ms, median %.1f ms, slowest %.1f ms (goal: 1000 ms)\n", listed,
              pictures, first, times[times.size() / 2], times.back());
  std::printf("the listing holds %zu KiB for %d KiB of pictures\n", heldBytes / 1024, pictures);
  fs::remove_all(base);
  return listed == static_cast<size_t>(pictures) && times.back() < 1000.0 ? 0 : 1;
}
