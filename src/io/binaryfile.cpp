// Buffered binary files, IFF chunk writing and UTF-8 text on byte streams.
#include "io/binaryfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "io/hostfile.h"

namespace {

constexpr int kDefaultBufferSize = 4096;
constexpr int64_t kMaxFileLength = std::numeric_limits<int32_t>::max();  // offsets are 32-bit

// A save that reaches the length offsets can hold fails as one the system finds too large.
bool TooLarge()
{
    hostfile::NoteWriteError(EFBIG);
    return true;
}

CSaveTogether* g_together = nullptr;

}  // namespace

CSaveTogether::CSaveTogether()
{
    if (!g_together)
        g_together = this;
}

CSaveTogether::~CSaveTogether()
{
    for (const auto& [temp, target] : m_waiting)
        hostfile::Discard(temp);
    if (g_together == this)
        g_together = nullptr;
}

bool CSaveTogether::Commit()
{
    std::vector<std::pair<std::string, std::string>> waiting = std::move(m_waiting);
    m_waiting.clear();
    bool ok = true;
    for (const auto& [temp, target] : waiting) {
        if (ok)
            ok = hostfile::Replace(temp, target);
        else
            hostfile::Discard(temp);
    }
    return ok;
}

bool CSaveTogether::Hold(const std::string& temp, const std::string& target)
{
    if (!g_together)
        return false;
    g_together->m_waiting.emplace_back(temp, target);
    return true;
}

void CByteStream::WriteBlock(const uint8_t* bytes, int n)
{
    for (int i = 0; i < n; ++i)
        PutByte(bytes[i]);
}

void CByteStream::ReadBlock(uint8_t* bytes, int n)
{
    for (int i = 0; i < n; ++i)
        bytes[i] = uint8_t(GetByte());
}

// --- CBinaryFile

CBinaryFile::~CBinaryFile()
{
    if (writing)
        Abandon();
    else
        Close();
}

bool CBinaryFile::IsReadable() const
{
    return buffer && !writing;
}

bool CBinaryFile::IsWritable() const
{
    return buffer && writing;
}

HRESULT CBinaryFile::OpenWrite(const WString& path, int bufferSize)
{
    Close();
    // Written exactly as named: finding a file without regard to case is for the names that stored
    // references give, so "KEEP.BMP" beside "keep.bmp" is a new file.
    std::string name = hostfile::OsName(path);
    std::string target, temp;
    int fd = hostfile::CreateBeside(name, &target, &temp);
    if (fd < 0)
        return E_FAIL;
    writing = true;
    capacity = bufferSize > 0 ? bufferSize : kDefaultBufferSize;
    index = 0;
    buffer = std::make_unique<uint8_t[]>(size_t(capacity));
    bufferStart = 0;
    length = 0;
    handle = fd;
    targetPath = std::move(target);
    tempPath = std::move(temp);
    writeFailed = false;
    return S_OK;
}

HRESULT CBinaryFile::OpenRead(const WString& path, int bufferSize)
{
    Close();
    int64_t size = 0;
    int fd = hostfile::OpenRead(hostfile::Locate(hostfile::OsName(path)), &size);
    if (fd < 0)
        return E_FAIL;
    if (size > kMaxFileLength) {
        hostfile::Close(fd);
        return E_FAIL;
    }
    writing = false;
    capacity = bufferSize > 0 ? bufferSize : kDefaultBufferSize;
    index = 0;
    buffer = std::make_unique<uint8_t[]>(size_t(capacity));
    bufferStart = 0;
    length = int32_t(size);
    handle = fd;
    FillBuffer();
    return S_OK;
}

HRESULT CBinaryFile::Close()
{
    bool ok = true;
    if (handle >= 0) {
        if (writing) {
            ok = FlushBuffer();
            // Only a file that replaces another needs its bytes on the disk before the rename: a
            // power cut must leave the old file or the new one. A new file has nothing to lose,
            // and the rename still keeps a partial one from appearing under its name.
            if (hostfile::Exists(targetPath))
                ok = hostfile::SyncAndClose(handle) && ok;
            else
                ok = hostfile::Close(handle) && ok;
            handle = -1;
            if (ok)
                ok = CSaveTogether::Hold(tempPath, targetPath) || hostfile::Replace(tempPath, targetPath);
            else
                hostfile::Discard(tempPath);
        } else {
            ok = hostfile::Close(handle);
        }
    }
    Release();
    return ok ? S_OK : E_FAIL;
}

void CBinaryFile::Abandon()
{
    if (handle >= 0) {
        hostfile::Close(handle);
        if (writing)
            hostfile::Discard(tempPath);
    }
    Release();
}

void CBinaryFile::Release()
{
    handle = -1;
    buffer.reset();
    writing = false;
    capacity = 0;
    index = 0;
    bufferStart = 0;
    length = 0;
    targetPath.clear();
    tempPath.clear();
    writeFailed = false;
}

void CBinaryFile::FillBuffer()
{
    int64_t want = std::min<int64_t>(int64_t(length) - bufferStart, capacity);
    if (want <= 0)
        return;
    int got = hostfile::ReadAt(handle, buffer.get(), int(want), bufferStart);
    if (got < want)
        length = bufferStart + got;  // the file ended early or could not be read: the data ends here
}

void CBinaryFile::Refill()
{
    bufferStart += capacity;  // GetByte only gets here with capacity bytes before length
    index = 0;
    FillBuffer();
}

bool CBinaryFile::FlushBuffer()
{
    if (index > 0 && !writeFailed) {
        // Offsets are 32-bit: the file stops one buffer short of 2 GiB so that Tell never overflows.
        if (int64_t(bufferStart) + index > kMaxFileLength - capacity)
            writeFailed = TooLarge();
        else if (!hostfile::WriteAt(handle, buffer.get(), index, bufferStart))
            writeFailed = true;
        else
            bufferStart += index;
    }
    index = 0;
    return !writeFailed;
}

HRESULT CBinaryFile::Seek(int offset)
{
    if (handle < 0 || offset < 0)
        return E_FAIL;
    if (writing) {
        bool ok = FlushBuffer();
        if (int64_t(offset) > kMaxFileLength - capacity) {
            writeFailed = TooLarge();  // a file stays below 2 GiB
            return E_FAIL;
        }
        bufferStart = offset;
        index = 0;
        return ok ? S_OK : E_FAIL;
    }
    if (offset >= length) {
        bufferStart = length;
        index = 0;
    } else if (offset >= bufferStart && int64_t(offset) < int64_t(bufferStart) + capacity) {
        index = offset - bufferStart;
    } else {
        bufferStart = offset;
        index = 0;
        FillBuffer();
    }
    return S_OK;
}

void CBinaryFile::ReadBlock(uint8_t* bytes, int n)
{
    if (n <= 0)
        return;
    if (n < 256 || writing || handle < 0) {
        CByteStream::ReadBlock(bytes, n);
        return;
    }
    // Bytes of the file still in the buffer.
    int64_t position = int64_t(bufferStart) + index;
    int64_t held = std::max<int64_t>(0, std::min<int64_t>(length, int64_t(bufferStart) + capacity) - position);
    int k = int(std::min<int64_t>(n, held));
    std::memcpy(bytes, buffer.get() + index, size_t(k));
    if (k == n) {
        index += k;
        if (index >= capacity)
            Refill();
        return;
    }
    // The rest straight from the file; what lies past its end reads as 0xFF, as single bytes do.
    int64_t from = position + k;
    int want = int(std::max<int64_t>(0, std::min<int64_t>(n - k, int64_t(length) - from)));
    int got = want > 0 ? hostfile::ReadAt(handle, bytes + k, want, from) : 0;
    if (got < want)
        length = int32_t(from + got);
    std::memset(bytes + k + got, 0xFF, size_t(n - k - got));
    // Reading stops at the end of the data, as GetByte does.
    bufferStart = int32_t(std::min<int64_t>(position + n, length));
    index = 0;
    FillBuffer();
}

void CBinaryFile::WriteBlock(const uint8_t* bytes, int n)
{
    if (!writing)
        return;  // closed, or open for reading
    while (n > 0) {
        if (index == 0 && n >= capacity) {
            const int whole = n / capacity * capacity;
            if (!writeFailed) {
                // The same limit as a flush of these bytes one buffer at a time.
                if (int64_t(bufferStart) + whole > kMaxFileLength - capacity)
                    writeFailed = TooLarge();
                else if (!hostfile::WriteAt(handle, bytes, whole, bufferStart))
                    writeFailed = true;
                else
                    bufferStart += whole;
            }
            bytes += whole;
            n -= whole;
            continue;
        }
        const int k = std::min(n, capacity - index);
        std::memcpy(buffer.get() + index, bytes, size_t(k));
        index += k;
        bytes += k;
        n -= k;
        if (index >= capacity)
            FlushBuffer();
    }
}

int CBinaryFile::ReadUntil(uint8_t stop, std::string& out)
{
    while (int64_t(bufferStart) + index < length) {
        // The buffer holds the file from bufferStart to the smaller of a full buffer and its end.
        const size_t held = size_t(std::min<int64_t>(length, int64_t(bufferStart) + capacity) - (int64_t(bufferStart) + index));
        const uint8_t* from = buffer.get() + index;
        const auto* hit = static_cast<const uint8_t*>(std::memchr(from, stop, held));
        const size_t k = hit ? size_t(hit - from) : held;
        out.append(reinterpret_cast<const char*>(from), k);
        index += int32_t(k) + (hit ? 1 : 0);
        if (index >= capacity)
            Refill();
        if (hit)
            return stop;
    }
    return -1;
}

// --- CIffFile

HRESULT CIffFile::OpenWrite(const WString& path, int bufferSize)
{
    padOdd = true;
    chunkStack.clear();
    return CBinaryFile::OpenWrite(path, bufferSize);
}

HRESULT CIffFile::OpenRead(const WString& path, int bufferSize)
{
    padOdd = true;
    chunkStack.clear();
    return CBinaryFile::OpenRead(path, bufferSize);
}

void CIffFile::BeginForm(uint32_t type)
{
    WriteU32BE(*this, MakeId("FORM"));
    chunkStack.push_back(Tell());
    WriteU32BE(*this, 0);
    WriteU32BE(*this, type);
}

void CIffFile::BeginChunk(uint32_t id)
{
    WriteU32BE(*this, id);
    chunkStack.push_back(Tell());
    WriteU32BE(*this, 0);
}

void CIffFile::EndChunk()
{
    if (chunkStack.empty())
        return;
    int32_t end = Tell();
    int32_t start = chunkStack.back();
    chunkStack.pop_back();
    // A failed seek is remembered by the stream and reported by Close.
    Seek(start);
    WriteU32BE(*this, uint32_t(end - start - 4));
    Seek(end);
    if (padOdd && (end & 1))
        PutByte(0);
}

// --- UTF-8 text

void WriteUtf8(CByteStream& s, const WString& text)
{
    for (char c : WideToUtf8(text))
        s.PutByte(uint8_t(c));
}

WString ReadUtf8Token(CByteStream& s, std::string_view stop, std::string_view skip, int* last)
{
    auto inSet = [](std::string_view set, int ch) {
        for (char c : set)
            if (uint8_t(c) == ch)
                return true;
        return false;
    };
    WString token;
    for (;;) {
        const int ch = std::max(NextStoredUnit([&] { return s.GetByte(); }), 0);
        // The end of data, a NUL, a stray continuation byte or a malformed sequence end the token.
        bool isStop = ch == 0 || inSet(stop, ch);
        if (isStop) {
            if (last)
                *last = ch;
            return token;
        }
        if (!inSet(skip, ch))
            token.push_back(char16_t(ch));
    }
}
