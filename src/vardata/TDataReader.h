#pragma once
// The reader of a design's linked data file. Four kinds of file, told apart by the
// extension (letter case ignored): the personal data file ".DAT", dBase tables ".DBF",
// and text ".TXT" / ".CSV".
//
// A text file has no header line: its first line gives the number of fields, named
// TEXTFIELD-0, TEXTFIELD-1, ..., and is the first record. Every line is split by the comma
// text rules (SplitCommaText). Text files are read as UTF-16 after a UTF-16 byte order
// mark, as UTF-8 when they are valid UTF-8, otherwise as Windows-1252.
//
// Records are numbered from 1. The reader also carries the record that drawing merges
// (CurrentRecord): 0 means nothing is merged and field markers are drawn as written.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace contacts {
class TBinaryDataSet;
}

namespace vardata {

class TDBFDataSet;

// Splits one line into items: blanks and control characters separate items like commas
// unless quoted, a comma after blanks counts once, two commas in a row give an empty item,
// a quoted item ends at its closing quote and two quotes inside it stand for one.
QStringList SplitCommaText(const QString &line);

// Where the data file a design names is: the stored name when such a file exists, else a
// file of the same name (the last part of the stored name, letter case ignored) in the
// folder of the design file; empty when neither exists.
QString ResolveDataFile(const QString &storedName, const QString &designFile);

class TDataReader;
// For a text file whose lines do not all split into as many items as its first line (a
// value with blanks that is not quoted): a message naming the first few such lines;
// empty otherwise.
QString RaggedLinesMessage(const TDataReader &reader);

class TDataReader {
public:
    enum class Kind { None, Table, PersonalData, Text };

    TDataReader();
    ~TDataReader();
    TDataReader(const TDataReader &) = delete;
    TDataReader &operator=(const TDataReader &) = delete;

    // Closes whatever is open, opens `fileName` and fills `fieldNames` (when given) with
    // its field names. Returns the number of fields, or -1 when the extension is none of
    // the four or the file cannot be read as one (the reader is then closed and the list
    // empty).
    int OpenFile(const QString &fileName, QStringList *fieldNames = nullptr);
    void Close();
    bool IsOpen() const { return m_kind != Kind::None; }
    Kind kind() const { return m_kind; }
    const QString &fileName() const { return m_fileName; }
    // Why the last OpenFile failed (empty after a success).
    const QString &errorString() const { return m_error; }

    // 0 when nothing is open.
    int CountRecords() const;
    const QStringList &FieldNames() const { return m_fieldNames; }
    // The field called `name` (exactly, else ignoring letter case), or -1.
    int FieldIndex(const QString &name) const;

    // Field `field` of record `record` (1-based); empty outside the records and fields.
    QString Value(int record, int field) const;
    QString Value(int record, const QString &fieldName) const;

    // Text files: the lines (1-based) whose item count differs from the first line's, at
    // most `limit` of them; empty for tables.
    QList<int> RaggedLines(int limit) const;

    // The record drawing merges: 0 none; a number outside 1..CountRecords merges empty
    // values.
    int CurrentRecord() const { return m_current; }
    void SetCurrentRecord(int record) { m_current = record; }

    // What drawing shows for `text` (the text an object draws for its element) with the
    // current record: every "{-NAME-}" whose NAME is a field is replaced by the value,
    // markers of unknown names stay as written. In a contact card (a text starting with
    // "BEGIN:VCARD") each value is escaped as `EscapeVCardValue` does, so a comma,
    // semicolon, backslash or line break in a record cannot break the card; other texts get
    // the values as they are. Returns `text` unchanged when nothing is open or no record is
    // current.
    QString Merge(const QString &text) const;

private:
    bool openText(const QString &fileName);
    QStringList lineItems(int record) const; // cached per record

    Kind m_kind = Kind::None;
    QString m_fileName;
    QString m_error;
    QStringList m_fieldNames;
    std::unique_ptr<TDBFDataSet> m_table;
    std::unique_ptr<contacts::TBinaryDataSet> m_personal;
    std::vector<int> m_slots; // the personal data file's live slots in order
    QByteArray m_text;
    bool m_utf8 = true;
    std::vector<qsizetype> m_lineStarts; // start of every line, plus one past the last line's end
    std::vector<qsizetype> m_lineEnds;
    int m_current = 0;
    mutable int m_cachedRecord = -1;
    mutable QStringList m_cachedValues;
};

} // namespace vardata
