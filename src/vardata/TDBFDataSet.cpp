/*
 * Reads a dBase table from a QIODevice and never writes it. Open and OpenDevice close any earlier
 * table and hand the device to openStream, which parses the header and the field descriptors,
 * works out where records start and how many whole blocks follow, and reads each block's flag byte
 * once to count active records and note a checkpoint block for every kCheckpoint-th one. Value
 * asks loadRecord for the block of an active record, found by walking flags from the nearest
 * checkpoint or from the last record found, and cuts the field out of that block. Text is decoded
 * by the code page chosen from the language driver byte.
 */
#include "vardata/TDBFDataSet.h"

#include "platform/Ansi.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace vardata {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;

struct Driver {
    uint8_t id;
    int codePage;
};
// Language driver bytes of dBase IV/5/7 and FoxPro and the code pages they stand for.
constexpr Driver kDrivers[] = {
    {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x08, 865},  {0x09, 437},  {0x0A, 850},  {0x0B, 437},  {0x0D, 437},
    {0x0E, 850},  {0x0F, 437},  {0x10, 850},  {0x11, 437},  {0x12, 850},  {0x13, 932},  {0x14, 850},  {0x15, 437},
    {0x16, 850},  {0x17, 865},  {0x18, 437},  {0x19, 437},  {0x1A, 850},  {0x1B, 437},  {0x1C, 863},  {0x1D, 850},
    {0x1F, 852},  {0x22, 852},  {0x23, 852},  {0x24, 860},  {0x25, 850},  {0x26, 866},  {0x37, 850},  {0x40, 852},
    {0x4D, 936},  {0x4E, 949},  {0x4F, 950},  {0x50, 874},  {0x57, 1252}, {0x58, 1252}, {0x59, 1252}, {0x64, 852},
    {0x65, 866},  {0x66, 865},  {0x67, 861},  {0x6A, 737},  {0x6B, 857},  {0x6C, 863},  {0x78, 950},  {0x79, 949},
    {0x7A, 936},  {0x7B, 932},  {0x7C, 874},  {0x7D, 1255}, {0x7E, 1256}, {0x86, 737},  {0x87, 852},  {0x88, 857},
    {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
};

// Gives the name QStringDecoder is asked for: 1250 to 1258 become "windows-1250" and so on, a few
// pages have names of their own, and any other number becomes "IBM" plus the number, so 850 gives
// "IBM850". decode() handles a name the decoder does not know.
QByteArray codecName(int codePage)
{
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + QByteArray::number(codePage);
    switch (codePage) {
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 874: return "windows-874";
    default: return "IBM" + QByteArray::number(codePage);
    }
}

// Blanks and control characters at both ends go, as a dBase field is padded.
QByteArray trimmedField(const char *p, int length)
{
    // The field ends at its first NUL byte, if it has one; the bytes after it are ignored.
    int end = length;
    for (int i = 0; i < length; ++i)
        if (p[i] == 0) {
            end = i;
            break;
        }
    int begin = 0;
    // Bytes compare as unsigned, so letters above 0x7F are kept and only 0x00 to 0x20 are trimmed:
    // "  AB  " gives "AB".
    while (begin < end && static_cast<unsigned char>(p[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(p[end - 1]) <= ' ')
        --end;
    return QByteArray(p + begin, end - begin);
}

} // namespace

int TDBFDataSet::CodePageOf(int languageDriver)
{
    // A linear search; 0 is in no entry, so it falls through to 1252 like any byte not listed.
    for (const Driver &d : kDrivers)
        if (d.id == languageDriver)
            return d.codePage;
    return 1252;
}

TDBFDataSet::TDBFDataSet() = default;
TDBFDataSet::~TDBFDataSet() = default;

void TDBFDataSet::Open()
{
    // Closing first means a failed open leaves the table closed instead of still showing the
    // previous one.
    Close();
    // A folder and a missing path both give "Open: Table file not found".
    if (!QFileInfo(m_tableName).isFile())
        throw EDBFError(QStringLiteral("Open: Table file not found"));
    auto file = std::make_unique<QFile>(m_tableName);
    if (!file->open(QIODevice::ReadOnly))
        throw EDBFError(QStringLiteral("Cannot open file %1: %2").arg(m_tableName, file->errorString()));
    openStream(std::move(file));
}

void TDBFDataSet::OpenDevice(std::unique_ptr<QIODevice> device)
{
    Close();
    // A null pointer or a device not open for reading is refused before openStream touches it.
    if (!device || !device->isReadable())
        throw EDBFError(QStringLiteral("Open: the table cannot be read"));
    openStream(std::move(device));
}

void TDBFDataSet::Close()
{
    // Resets to the values the members start with, so Active() is false and Value gives empty text
    // until the next open.
    m_device.reset();
    m_fields.clear();
    m_checkpoints.clear();
    m_recordSize = 1;
    m_blockLength = 0;
    m_firstRecord = 0;
    m_blockCount = 0;
    m_activeCount = 0;
    m_languageDriver = 0;
    m_codePage = 1252;
    m_lastRecord = -1;
    m_lastBlock = -1;
    m_block.clear();
}

void TDBFDataSet::openStream(std::unique_ptr<QIODevice> device)
{
    const qint64 size = device->size();
    auto damaged = [](const QString &why) { return EDBFError(QStringLiteral("Not a valid table: ") + why); };
    // At least 33 bytes: the header plus one byte, the smallest file in which a terminator can
    // sit.
    if (size < kHeaderSize + 1)
        throw damaged(QStringLiteral("the file is too short"));
    device->seek(0);
    const QByteArray header = device->read(kHeaderSize);
    if (header.size() != kHeaderSize)
        throw damaged(QStringLiteral("the header cannot be read"));
    // Little-endian 16-bit: the bytes 0x41 0x01 at offset 8 give a header length of 0x0141 = 321.
    auto u16 = [&](int off) { return int(uint8_t(header[off])) | int(uint8_t(header[off + 1])) << 8; };
    const int headerLength = u16(8);
    const int blockLength = u16(10);
    const int driver = uint8_t(header[29]);
    // dBase 7 (level 4 in the version byte's low bits) keeps a 32-byte language driver name
    // and 4 reserved bytes after the header, and 48-byte descriptors with 32-byte names.
    const bool level7 = (uint8_t(header[0]) & 0x07) == 4;
    const int descriptorSize = level7 ? 48 : kDescriptorSize;
    const int nameSize = level7 ? 32 : 11;
    const int typeAt = level7 ? 32 : 11, lengthAt = level7 ? 33 : 16, decimalsAt = level7 ? 34 : 17;

    // Descriptors from offset 32 up to the terminator, every one inside the file.
    std::vector<DBFField> fields;
    // dBase 7 descriptors start at 32 + 36 = 68.
    qint64 pos = level7 ? kHeaderSize + 36 : kHeaderSize;
    int running = 0;
    for (;;) {
        // A seek past the end or an empty read means no terminator was found, so the table is
        // refused instead of being read further.
        if (!device->seek(pos))
            throw damaged(QStringLiteral("the field descriptors do not end"));
        const QByteArray d = device->read(descriptorSize);
        if (d.isEmpty())
            throw damaged(QStringLiteral("the field descriptors do not end"));
        // The terminator is tested before the length, so a terminator that is the file's last byte
        // still ends the list.
        if (d[0] == kTerminator)
            break;
        if (d.size() < descriptorSize)
            throw damaged(QStringLiteral("a field descriptor is cut short"));
        if (int(fields.size()) >= kMaxFields)
            throw damaged(QStringLiteral("too many fields"));
        DBFField f;
        // The name stops at its first NUL, or else fills all nameSize bytes.
        const int nameLength = int(std::find(d.constBegin(), d.constBegin() + nameSize, '\0') - d.constBegin());
        // Type letters are uppercased, so a stored 'c' is handled as 'C' in Value.
        f.type = char(QChar::toUpper(uint(uint8_t(d[typeAt]))));
        f.length = uint8_t(d[lengthAt]);
        f.decimals = uint8_t(d[decimalsAt]);
        // Each field starts where the previous one ends: lengths 10 and 8 give offsets 0 and 10
        // and a record size of 1 + 18 = 19.
        f.offset = running;
        running += f.length;
        // The raw bytes of the name, decoded once the code page is known.
        f.name = QString::fromLatin1(d.constData(), nameLength);
        fields.push_back(f);
        pos += descriptorSize;
    }
    // The first byte after the terminator: with two 32-byte descriptors the terminator is at 32 +
    // 64 = 96, so terminatorEnd is 97.
    const qint64 terminatorEnd = pos + 1;
    const int recordSize = 1 + running;
    if (blockLength <= 0)
        throw damaged(QStringLiteral("the record length is 0"));
    // A block longer than recordSize is accepted; its extra bytes are never read as fields.
    if (blockLength < recordSize)
        throw damaged(QStringLiteral("the record length does not hold the fields"));

    // The device is kept only once every check has passed; a throw before this point destroys it
    // and leaves the table closed.
    m_device = std::move(device);
    m_languageDriver = driver;
    m_codePage = CodePageOf(driver);
    for (DBFField &f : fields)
        f.name = decode(f.name.toLatin1());
    m_fields = std::move(fields);
    m_recordSize = recordSize;
    m_blockLength = blockLength;
    // Example: a header length of 0, or one larger than the file, makes records start at
    // terminatorEnd (97 above); a value from 97 up to the file size is taken as given.
    m_firstRecord = headerLength >= terminatorEnd && headerLength <= size ? headerLength : terminatorEnd;
    // Trailing bytes short of a whole block are not counted: 1000 bytes, a first record at 97 and
    // a block length of 19 give 903 / 19 = 47 blocks.
    m_blockCount = size > m_firstRecord ? (size - m_firstRecord) / blockLength : 0;

    // Count the active blocks, reading whole blocks in chunks of about 64 KiB.
    const qint64 perChunk = std::max<qint64>(1, (64 * 1024) / blockLength);
    qint64 active = 0;
    // With a block length of 19 a chunk holds 65536 / 19 = 3449 blocks; a block longer than 64 KiB
    // makes each chunk one block.
    for (qint64 block = 0; block < m_blockCount; block += perChunk) {
        const qint64 n = std::min(perChunk, m_blockCount - block);
        m_device->seek(m_firstRecord + block * blockLength);
        const QByteArray chunk = m_device->read(n * blockLength);
        const qint64 got = chunk.size() / blockLength;
        for (qint64 i = 0; i < got; ++i) {
            // Only the flag byte decides: '*' means deleted, anything else counts as active.
            if (chunk[qsizetype(i * blockLength)] == '*')
                continue;
            // Active records 0, 256, 512 and so on note their block numbers, so m_checkpoints[k]
            // is the block of active record k * 256.
            if (active % kCheckpoint == 0)
                m_checkpoints.push_back(block + i);
            ++active;
        }
        if (got < n) {
            m_blockCount = block + got; // the file ended early: what was read is all there is
            break;
        }
    }
    // Clamped so that the count fits GetRecordCount's int.
    if (active > INT32_MAX)
        active = INT32_MAX;
    m_activeCount = int(active);
}

QStringList TDBFDataSet::FieldNames() const
{
    QStringList names;
    for (const DBFField &f : m_fields)
        names << f.name;
    return names;
}

int TDBFDataSet::FieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == name)
            return int(i);
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString TDBFDataSet::decode(const QByteArray &bytes) const
{
    if (m_codePage == 1252)
        return plat::fromAnsi(bytes);
    // Stateless: each call decodes its bytes alone, with nothing carried over from an earlier
    // field.
    QStringDecoder decoder(codecName(m_codePage).constData(), QStringDecoder::Flag::Stateless);
    // A code page name the decoder does not know falls back to plat::fromAnsi, the same decoding
    // code page 1252 uses.
    if (!decoder.isValid())
        return plat::fromAnsi(bytes);
    return decoder.decode(bytes);
}

bool TDBFDataSet::loadRecord(int record) const
{
    if (!m_device || record < 0 || record >= m_activeCount)
        return false;
    // The same record again needs no read, because m_block still holds its block.
    if (record == m_lastRecord)
        return true;
    // Start from the last record found when it lies before this one within a checkpoint's
    // reach, else from the checkpoint; then step over the blocks reading their flags.
    qint64 block;
    int at;
    const size_t cp = size_t(record / kCheckpoint);
    if (cp >= m_checkpoints.size())
        return false;
    // Example: after record 699, record 700 starts from 699's block; record 700 after record 300
    // (400 apart, more than 256) starts at checkpoint 2, active record 512.
    if (m_lastRecord >= 0 && m_lastRecord < record && record - m_lastRecord <= kCheckpoint) {
        at = m_lastRecord;
        block = m_lastBlock;
    } else {
        at = int(cp) * kCheckpoint;
        block = m_checkpoints[cp];
    }
    QByteArray bytes;
    for (;;) {
        // Running past the counted blocks, a failed seek or a short read means the record is not
        // there; the cached record is left as it was.
        if (block >= m_blockCount || !m_device->seek(m_firstRecord + block * m_blockLength))
            return false;
        bytes = m_device->read(m_blockLength);
        if (bytes.size() != m_blockLength)
            return false;
        if (bytes[0] != '*') {
            // The starting block is itself active (a checkpoint or the last record found), so `at`
            // counts it before moving on.
            if (at == record)
                break;
            ++at;
        }
        ++block;
    }
    m_block = bytes;
    m_lastRecord = record;
    m_lastBlock = block;
    return true;
}

QString TDBFDataSet::Value(int record, int field) const
{
    if (field < 0 || field >= FieldCount() || !loadRecord(record))
        return QString();
    const DBFField &f = m_fields[size_t(field)];
    // At open recordSize was checked against the block length, so the field lies inside m_block.
    const char *p = m_block.constData() + 1 + f.offset;
    switch (f.type) {
    case 'C': return decode(trimmedField(p, f.length));
    case 'N':
    case 'F': return QString::fromLatin1(trimmedField(p, f.length));
    case 'L': return QString::fromLatin1(trimmedField(p, f.length));
    case 'D': {
        const QByteArray t = trimmedField(p, f.length);
        if (t.isEmpty() || t == "00000000")
            return QString();
        // A field of exactly eight digits YYYYMMDD is shown as YYYY-MM-DD; any other text is
        // returned as stored.
        const bool digits = t.size() == 8
                            && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits)
            return QString::fromLatin1(t);
        return QString::fromLatin1(t.left(4) + '-' + t.mid(4, 2) + '-' + t.mid(6, 2));
    }
    // Any type letter other than C, N, F, L and D gives empty text.
    default: return QString();
    }
}

QStringList TDBFDataSet::RecordValues(int record) const
{
    QStringList values;
    // Each call after the first reuses the block that loadRecord keeps.
    for (int f = 0; f < FieldCount(); ++f)
        values << Value(record, f);
    return values;
}

} // namespace vardata
