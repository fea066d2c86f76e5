// Host file layer: the program's paths as POSIX file names, read and written through descriptors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "io/wstring.h"

namespace hostfile {

// The OS name of a path: every '\' becomes '/', and each code unit is one byte of the name (the
// UTF-8 bytes of a non-ASCII name). A path holding a code unit of 256 or above cannot be such bytes;
// it is encoded as UTF-8 instead of losing those characters.
std::string OsName(const WString& path);

// Where `name` lies on disk: `name` itself when it exists, else each component matched without regard
// (over Unicode: stored references are upper case, this file system is not). Components that match
// nothing are kept as written, so a new file keeps its name.
std::string Locate(const std::string& name);

// Folder listings for Locate's case-blind lookups, kept while the object lives, so that a load that
// looks up N names in a folder reads the folder once instead of N times. The first one made is in
// force until it goes; one made while another lives leaves that one in force. A folder is listed
// when first searched, so files made after that are not seen: it lasts one load, not longer.
class CFolderIndex {
public:
    CFolderIndex();
    ~CFolderIndex();
    CFolderIndex(const CFolderIndex&) = delete;
    CFolderIndex& operator=(const CFolderIndex&) = delete;

    // The entry of `dir` that matches `component` without regard to case, or empty.
    std::string Find(const std::string& dir, const std::string& component);
    // How many folders the index in force has listed.
    size_t FoldersRead() const;

private:
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> listings;  // folder: key to entry
    bool installed = false;
};

// The path as found on disk, in the program's form (one code unit per byte of the name).
WString FindOnDisk(const WString& path);
// The file's full path as the disk spells it: a relative path is taken from the working folder.
// References are made between full paths, and a reference read back in upper case must compare
// alike with a path the user typed.
WString FullPathOnDisk(const WString& path);

// A regular file opened for reading, or -1. *length gets its size.
int OpenRead(const std::string& name, int64_t* length);

// Reads up to n bytes at offset; returns how many arrived (fewer at the end of the file or on error).
int ReadAt(int fd, uint8_t* bytes, int n, int64_t offset);
// Writes all n bytes at offset.
bool WriteAt(int fd, const uint8_t* bytes, int n, int64_t offset);
// True when a file or anything else of that name exists.
bool Exists(const std::string& name);
// True when the name, its symbolic links followed, leads to a file or anything else.
bool Reaches(const std::string& name);
// Where the name leads, through its links, as a full path; the name with "." and ".." steps folded
// when it leads nowhere.
std::string RealPlace(const std::string& name);

// What stands in the way of reading the file, in the words of a message ("permission denied",
// "it is a folder, not a file", "the file is empty"), or empty when it can be read.
std::string WhyNotReadable(const std::string& name);
// Why a save to the file failed, in the words of a message, from the file and its folder as they are
// now and the error the system gave while saving (0 when it gave none); empty when nothing can be
// told. A folder in the file's place and a special file system such as /proc are told apart.
std::string WhyNotWritable(const std::string& name, int saveError);

// Pushes the written bytes to the disk, then closes.
bool SyncAndClose(int fd);
// How many times SyncAndClose has pushed a file to the disk in this process.
uint64_t SyncCount();
bool Close(int fd);

// Saving never writes into the file it replaces. CreateBeside opens a new file in the target's
// directory (a symbolic link is followed to the file it names) and returns its descriptor or -1;
// *target gets the file that Replace will put it over, *temp its own name. It refuses a target that
// is not a regular file or that the user may not write. The new file takes the replaced file's
// permission bits, or the user's usual ones (umask) when there is none. The name is taken exactly as
// given: a name the user gives for writing is never matched to another file's case.
// The new file's name (".NAME.gesso-PID-RANDOM") cannot be foreseen by others who share the
// folder, and is created only where nothing stands. The files that earlier saves of the same target
// left when their process was killed (the user's own, their process gone) are removed first.
// While the new file waits for Replace or Discard, SIGINT, SIGTERM and SIGHUP remove it before the
// program ends, and SIGXFSZ is ignored so that passing a file-size limit fails the write instead.
int CreateBeside(const std::string& name, std::string* target, std::string* temp);
// Renames temp over target; on failure temp is removed and the target stays as it was.
bool Replace(const std::string& temp, const std::string& target);
void Discard(const std::string& temp);

// The system's error code (errno) of the first create, write, flush or rename of a save that failed
// since the last TakeWriteError, or 0: the message of a failed save names its real cause from it
// ("the disk is full") rather than guessing from the folder afterwards. Taking it clears it.
void NoteWriteError(int code);
int TakeWriteError();

// Asks for huge pages behind the whole 2 MB stretches of a large buffer that is about to be filled
// for the first time: a 4096 x 4096 picture then takes a few dozen page faults instead of tens of
// thousands. Only a hint; where the system has none it changes nothing.
void AdviseHugePages(void* bytes, size_t n);

}  // namespace hostfile
