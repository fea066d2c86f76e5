// Checked cursor over the chunks of an IFF file.
#include "formats/iffreader.h"

#include <algorithm>

#include "model/loaderror.h"

namespace {

constexpr int64_t kChunkHeaderBytes = 8;  // id and length
constexpr int64_t kFormTypeBytes = 4;
constexpr int kBufferSize = 4096;

}  // namespace

CIffReader::CIffReader(CIffFile& f) : file(f)
{
    level.end = file.Length();
    level.next = file.Tell();
}

bool CIffReader::OpenForm(uint32_t& type)
{
    CIffChunk chunk;
    if (!Next(chunk) || chunk.id != MakeId("FORM"))
        return false;
    // Writers get the length of the file's FORM wrong, too small as often as not (4, or 0): its
    // chunks are read up to the end of the file, each still clipped to what the file holds.
    current.length = uint32_t(std::min<int64_t>(level.end - current.start, UINT32_MAX));
    chunkEnd = current.start + current.length;
    return Enter(type);
}

bool CIffReader::Next(CIffChunk& chunk)
{
    chunkEnd = 0;
    current = CIffChunk{};
    int64_t at = level.next;
    if (at + kChunkHeaderBytes > level.end) {
        level.next = level.end;
        return false;
    }
    if (file.Tell() != at)
        file.Seek(int(at));
    uint32_t id = ReadU32BE(file);
    uint32_t declared = ReadU32BE(file);
    int64_t body = at + kChunkHeaderBytes;
    int64_t room = level.end - body;
    uint32_t length = uint32_t(std::min<int64_t>(declared, room));
    // The pad byte after an odd body belongs to the chunk; a level that ends right after the
    // body without it is still well formed.
    int64_t after = body + int64_t(declared) + (declared & 1);
    level.next = std::min(after, level.end);

    current.id = id;
    current.declared = declared;
    current.length = length;
    current.start = body;
    chunkEnd = body + length;
    chunk = current;
    return true;
}

bool CIffReader::Enter(uint32_t& type)
{
    if (chunkEnd == 0 || current.length < kFormTypeBytes)
        return false;
    if (file.Tell() != current.start)
        file.Seek(int(current.start));
    type = ReadU32BE(file);
    levels.push_back(level);
    level.end = chunkEnd;
    level.next = current.start + kFormTypeBytes;
    chunkEnd = 0;
    current = CIffChunk{};
    return true;
}

void CIffReader::Leave()
{
    if (levels.empty())
        return;
    level = levels.back();
    levels.pop_back();
    chunkEnd = 0;
    current = CIffChunk{};
}

uint32_t CIffReader::Remaining() const
{
    int64_t at = file.Tell();
    return at < chunkEnd ? uint32_t(chunkEnd - at) : 0;
}

int CIffReader::Read(uint8_t* bytes, int n)
{
    int k = int(std::min<int64_t>(std::max(n, 0), Remaining()));
    if (k > 0)
        file.ReadBlock(bytes, k);
    return k;
}

bool CIffReader::ReadBody(std::vector<uint8_t>& bytes, uint32_t maxBytes)
{
    bytes.clear();
    if (chunkEnd == 0)
        return true;
    if (current.length > maxBytes)
        return false;
    if (file.Tell() != current.start)
        file.Seek(int(current.start));
    bytes.resize(current.length);
    if (current.length > 0)
        file.ReadBlock(bytes.data(), int(current.length));
    return true;
}

void CIffReader::Skip(uint32_t n)
{
    int64_t to = file.Tell() + std::min(n, Remaining());
    file.Seek(int(to));
}

HRESULT CIffForm::OpenRead(const CFilePath& path)
{
    m_reader.reset();
    HRESULT hr = m_file.OpenRead(path.Join(), kBufferSize);
    if (SUCCEEDED(hr))
        m_reader.emplace(m_file);
    return hr;
}

bool CIffForm::Enter(uint32_t& type) { return m_reader && m_reader->OpenForm(type); }

HRESULT CIffForm::Enter(uint32_t expected, std::string_view notThisForm)
{
    uint32_t type = 0;
    if (!Enter(type) || type != expected)
        return RefuseFile(notThisForm);
    return S_OK;
}

HRESULT CIffForm::Open(const CFilePath& path, uint32_t expected, std::string_view notThisForm)
{
    HRESULT hr = OpenRead(path);
    return FAILED(hr) ? hr : Enter(expected, notThisForm);
}
