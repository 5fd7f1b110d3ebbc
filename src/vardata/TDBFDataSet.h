#pragma once
// A dBase table (".DBF") opened read-only: its field definitions, the number of active
// records and the value of any field of any active record.
//
// File layout (little-endian): a 32-byte header (record count at 4, header length at 8,
// record length at 10, language driver at 29), 32-byte field descriptors from offset 32
// (name in 11 zero-padded bytes, type letter, length at 16, decimals at 17) up to a 0x0D
// terminator, then the records: a flag byte ('*' deleted) and the fields as text.
//
// What the table trusts: nothing. The descriptors end at their terminator and must lie in
// the file; records start at the header length when that lies between the terminator and
// the end of the file (FoxPro and dBase IV keep extra bytes there), else right after the
// terminator. Active records are counted by scanning the blocks that are really there,
// whatever the header's count says. Text is decoded by the language driver's code page
// (Windows-1252 when it is 0 or not known). dBase 7 tables (48-byte descriptors after a
// 68-byte header) are read too.
//
//   TDBFDataSet t;
//   t.setTableName(path);
//   t.Open();                    // throws EDBFError
//   for (int k = 0; k < t.GetRecordCount(); ++k) use(t.Value(k, t.FieldIndex("NAME")));

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;

namespace vardata {

class EDBFError : public std::runtime_error {
public:
    explicit EDBFError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct DBFField {
    QString name;
    char type = 'C';
    int offset = 0; // within a record, counted from the first byte after the flag byte
    int length = 0;
    int decimals = 0;
};

class TDBFDataSet {
public:
    // A table with more descriptors than this is refused as damaged (dBase and FoxPro
    // allow 255).
    static constexpr int kMaxFields = 2048;

    TDBFDataSet();
    ~TDBFDataSet();
    TDBFDataSet(const TDBFDataSet &) = delete;
    TDBFDataSet &operator=(const TDBFDataSet &) = delete;

    const QString &TableName() const { return m_tableName; }
    void setTableName(const QString &name) { m_tableName = name; }
    bool ReadOnly() const { return true; }
    void setReadOnly(bool) {} // the table is only ever read

    // Opens TableName: "Open: Table file not found" when there is no such file, another
    // message for a file that is not a table this reader understands.
    void Open();
    // The same over a device that is open for reading (bytes in memory); the table owns it.
    void OpenDevice(std::unique_ptr<QIODevice> device);
    void Close();
    bool Active() const { return m_device != nullptr; }

    int FieldCount() const { return int(m_fields.size()); }
    const DBFField &Field(int index) const { return m_fields.at(size_t(index)); }
    QStringList FieldNames() const;
    // The field called `name` (exactly, else ignoring letter case), or -1.
    int FieldIndex(const QString &name) const;

    int GetRecordCount() const { return m_activeCount; }
    int RecordSize() const { return m_recordSize; }    // 1 + the sum of the field lengths
    int RecordLength() const { return m_blockLength; } // the header's, blocks are read by it
    qint64 FirstRecordOffset() const { return m_firstRecord; }
    int LanguageDriver() const { return m_languageDriver; }
    int CodePage() const { return m_codePage; }

    // The value of field `field` of the active record `record` (0-based, deleted records
    // skipped): text trimmed, numbers as written (trimmed), dates as YYYY-MM-DD, logicals
    // as stored; fields of other kinds and anything out of range give the empty text.
    QString Value(int record, int field) const;
    // Every field of the active record `record`.
    QStringList RecordValues(int record) const;

    // The code page of a language driver byte (1252 for 0 and bytes not known).
    static int CodePageOf(int languageDriver);

private:
    void openStream(std::unique_ptr<QIODevice> device);
    // The block of active record `record`, read into m_block; false when there is none.
    bool loadRecord(int record) const;
    QString decode(const QByteArray &bytes) const;

    QString m_tableName;
    std::unique_ptr<QIODevice> m_device;
    std::vector<DBFField> m_fields;
    int m_recordSize = 1;
    int m_blockLength = 0;
    qint64 m_firstRecord = 0;
    qint64 m_blockCount = 0; // whole blocks in the file
    int m_activeCount = 0;
    int m_languageDriver = 0;
    int m_codePage = 1252;
    // Block number of every kCheckpoint-th active record, so a record is found by reading
    // at most kCheckpoint flag bytes; plus the last record found, for reading in order.
    static constexpr int kCheckpoint = 256;
    std::vector<qint64> m_checkpoints;
    mutable int m_lastRecord = -1;
    mutable qint64 m_lastBlock = -1;
    mutable QByteArray m_block;
};

} // namespace vardata
