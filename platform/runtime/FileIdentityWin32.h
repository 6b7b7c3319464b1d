#pragma once
// What a file is, asked by its handle: the facts the checks of a replacement
// compare and the identity that tells one file from another.
#include <windows.h>

#include <cstring>
#include <string>

// What the checks ask of a file by its handle. Windows answers every class
// alike; Wine answers these two from the file's own stat, but anything that
// holds the volume serial (GetFileInformationByHandle, FileIdInfo) through
// its mount manager in another process: half a millisecond a call, measured,
// which is more than copying a small picture takes.
struct FileFacts {
  DWORD attributes = 0;
  LONGLONG created = 0;
  LONGLONG lastWrite = 0;
  // Moved by every write and every change of the file's metadata, and set
  // by no program that puts the last write time back after writing
  // (exiftool -P, rsync --inplace -t). Wine reports st_ctime here
  // (measured).
  LONGLONG changed = 0;
  LONGLONG size = 0;
  DWORD links = 0;
};

bool FactsOf(HANDLE file, FileFacts& out);

// The file itself, whatever its name, as it is now: its ID, and its times
// and size. The ID is the volume serial and file ID on Windows. Under Wine
// the volume serial names a drive letter, not a device: every mount reached
// without a letter of its own has 0, so the first files of two tmpfs mounts
// had the same serial and file ID (measured), and one file has another
// serial through C: than through Z:. There the ID is the inode alone; it
// tells a file from the one it was a moment ago at the same name, not from
// a file of another mount (FileIdentityKey adds the final path for that).
struct FileIdentity {
  ULONGLONG volume = 0;
  BYTE id[16] = {};
  FileFacts facts;
  // The same file, unchanged.
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && std::memcmp(id, other.id, sizeof id) == 0 &&
           facts.created == other.facts.created && facts.lastWrite == other.facts.lastWrite &&
           facts.changed == other.facts.changed && facts.size == other.facts.size;
  }
};

bool IdentityOf(HANDLE file, FileIdentity& out);

// The file the handle reaches, links and reparse points followed, in the
// \\?\ form; empty when the system cannot tell.
std::u16string FinalPath(HANDLE file);
