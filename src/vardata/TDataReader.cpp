/*
 * Opens a data file chosen by its extension, gives its values by 1-based record number and field,
 * and fills placeholders of the form {-field-} in a text from the current record. A .DAT file goes
 * to contacts::TBinaryDataSet, whose record slots are collected at open and each record read
 * later; a .DBF file goes to TDBFDataSet; a .TXT or .CSV file is read whole into memory, checked
 * for UTF-8 and split into line offsets, each line being split into items only when asked for. A
 * one-record cache serves both the text lines and the .DAT records. Close resets everything but
 * m_error, which OpenFile clears and then fills on failure.
 */
#include "vardata/TDataReader.h"

#include "contacts/TBinaryDataSet.h"
#include "platform/Ansi.h"
#include "vardata/TDBFDataSet.h"
#include "vardata/VCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace vardata {

namespace {

// Text files larger than this are refused rather than read into memory.
constexpr qint64 kMaxTextFile = qint64(256) << 20;

// NUL is left out because SplitCommaText takes it as the end of the text; characters above 32 are
// not blanks.
bool blank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

} // namespace

// Example: `a b,"x ""y""",, c` gives a, b, x "y", an empty item and c; a blank separates like a
// comma, and a trailing comma adds no empty item.
QStringList SplitCommaText(const QString &line)
{
    QStringList items;
    const QChar *p = line.constData();
    const QChar *const end = p + line.size();
    // A NUL ends the text, as it ends a C string.
    auto at = [&](const QChar *q) { return q < end && q->unicode() != 0; };
    while (at(p) && blank(*p))
        ++p;
    while (at(p)) {
        QString item;
        // A quoted item runs to its closing quote and keeps blanks and commas; a doubled quote
        // stands for one quote, and a missing closing quote takes the rest of the line.
        if (*p == QLatin1Char('"')) {
            ++p;
            while (at(p)) {
                if (*p == QLatin1Char('"')) {
                    if (at(p + 1) && p[1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += *p++;
            }
        } else {
            const QChar *start = p;
            // An unquoted item ends at a comma or at any character up to 32, such as a blank or a
            // tab.
            while (at(p) && p->unicode() > 32 && *p != QLatin1Char(','))
                ++p;
            item = QString(start, p - start);
        }
        items << item;
        while (at(p) && blank(*p))
            ++p;
        // Only one comma is consumed; a second comma right after it starts an empty item.
        if (at(p) && *p == QLatin1Char(',')) {
            do
                ++p;
            while (at(p) && blank(*p));
        }
    }
    return items;
}

QString ResolveDataFile(const QString &storedName, const QString &designFile)
{
    if (storedName.isEmpty())
        return QString();
    // A name that already names a file is used as given, made absolute.
    if (QFileInfo(storedName).isFile())
        return QFileInfo(storedName).absoluteFilePath();
    if (designFile.isEmpty())
        return QString();
    // The stored name may come from another system: both kinds of separator end a folder.
    QString base = storedName;
    const qsizetype cut = std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    base = base.mid(cut + 1);
    // A stored name ending in a separator, or naming "." or "..", names no file.
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return QString();
    const QDir folder = QFileInfo(designFile).absoluteDir();
    if (QFileInfo(folder.filePath(base)).isFile())
        return folder.filePath(base);
    // The base name serves as the name filter, and the case-insensitive compare below keeps only a
    // file whose whole name equals it.
    const QStringList same = folder.entryList({base}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : same)
        if (name.compare(base, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return QString();
}

TDataReader::TDataReader() = default;
TDataReader::~TDataReader() = default;

void TDataReader::Close()
{
    // m_error is not cleared here, so a message set before a Close stays for the caller.
    m_kind = Kind::None;
    m_fileName.clear();
    m_fieldNames.clear();
    m_table.reset();
    m_personal.reset();
    m_slots.clear();
    m_text.clear();
    m_lineStarts.clear();
    m_lineEnds.clear();
    m_cachedRecord = -1;
    m_cachedValues.clear();
}

int TDataReader::OpenFile(const QString &fileName, QStringList *fieldNames)
{
    Close();
    m_error.clear();
    if (fieldNames)
        fieldNames->clear();
    const QString name = QFileInfo(fileName).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension is uppercased, so "list.csv" and "LIST.CSV" are read alike; a name without a
    // dot has no extension and is refused.
    const QString ext = dot >= 0 ? name.mid(dot).toUpper() : QString();
    try {
        if (ext == QLatin1String(".DAT")) {
            auto ds = std::make_unique<contacts::TBinaryDataSet>();
            ds->setTableName(fileName);
            ds->setReadOnly(true);
            ds->Open();
            for (int i = 0; i < ds->FieldCount(); ++i)
                m_fieldNames << ds->Field(i).name;
            // The slot of each record is kept, so Value reads record k through m_slots[k - 1].
            ds->ForEachRecord([this](const contacts::Record &r) {
                m_slots.push_back(r.slot);
                return true;
            });
            m_personal = std::move(ds);
            m_kind = Kind::PersonalData;
        } else if (ext == QLatin1String(".DBF")) {
            auto t = std::make_unique<TDBFDataSet>();
            t->setTableName(fileName);
            t->setReadOnly(true);
            t->Open();
            m_fieldNames = t->FieldNames();
            m_table = std::move(t);
            m_kind = Kind::Table;
        } else if (ext == QLatin1String(".TXT") || ext == QLatin1String(".CSV")) {
            // openText has set m_error; Close keeps it.
            if (!openText(fileName)) {
                Close();
                return -1;
            }
            m_kind = Kind::Text;
            // The first line gives the fields only by its number of items: three items give
            // TEXTFIELD-0, TEXTFIELD-1 and TEXTFIELD-2, and the line also stays record 1. An empty
            // file has no fields.
            if (!m_lineStarts.empty()) {
                const QStringList first = lineItems(1);
                for (int i = 0; i < first.size(); ++i)
                    m_fieldNames << QStringLiteral("TEXTFIELD-") + QString::number(i);
            }
        } else {
            m_error = QStringLiteral("A data file must be a .csv, .txt, .dbf or .dat file.");
            return -1;
        }
    } catch (const contacts::EBinaryDataSetError &e) {
        m_error = e.message();
        Close();
        return -1;
    } catch (const EDBFError &e) {
        m_error = e.message();
        Close();
        return -1;
    } catch (const std::exception &e) {
        m_error = QString::fromLocal8Bit(e.what());
        Close();
        return -1;
    }
    // Only an open that succeeds records the file name.
    m_fileName = fileName;
    if (fieldNames)
        *fieldNames = m_fieldNames;
    // A file that opened with no fields returns 0, not -1.
    return int(m_fieldNames.size());
}

bool TDataReader::openText(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    // The size is checked before readAll, so a file over 256 MiB is never loaded.
    if (f.size() > kMaxTextFile) {
        m_error = QStringLiteral("The file is too large.");
        return false;
    }
    m_text = f.readAll();
    if (f.error() != QFile::NoError) {
        m_error = f.errorString();
        return false;
    }
    // UTF-16 with its byte order mark (what spreadsheets save as "Unicode text") is turned
    // into UTF-8 once; its tabs separate items like blanks.
    if (m_text.startsWith("\xFF\xFE") || m_text.startsWith("\xFE\xFF")) {
        // Example: a file starting with FF FE is decoded as UTF-16LE from its third byte on; a
        // decoding error or a NUL character refuses the file.
        const bool le = m_text.startsWith("\xFF\xFE");
        QStringDecoder utf16(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString decoded = utf16.decode(QByteArrayView(m_text.constData() + 2, m_text.size() - 2));
        if (utf16.hasError() || decoded.contains(QChar(0))) {
            m_error = QStringLiteral("The file is not a text file.");
            return false;
        }
        m_text = decoded.toUtf8();
    }
    // Text holds no NUL bytes: such a file is something else under a text file's name.
    if (m_text.contains('\0')) {
        m_error = QStringLiteral("The file is not a text file.");
        return false;
    }
    qsizetype begin = 0;
    // A UTF-8 byte order mark is skipped: the first line starts after it.
    if (m_text.startsWith("\xEF\xBB\xBF"))
        begin = 3;
    {
        // Decoding in pieces keeps the check from holding a second copy of a large file.
        constexpr qsizetype piece = 1 << 20;
        m_utf8 = true;
        QStringDecoder stream(QStringConverter::Utf8);
        // One decoder keeps its state between pieces, so a character split across a 1 MiB boundary
        // still decodes; the loop stops at the first error, and lineItems then decodes lines with
        // plat::fromAnsi.
        for (qsizetype at = begin; at < m_text.size() && m_utf8; at += piece) {
            const QString part = stream.decode(
                QByteArrayView(m_text.constData() + at, std::min(piece, m_text.size() - at)));
            Q_UNUSED(part);
            if (stream.hasError())
                m_utf8 = false;
        }
        // Decoding nothing flushes the decoder, so a sequence cut off at the end of the file
        // counts as an error.
        const QString rest = stream.decode(QByteArrayView());
        Q_UNUSED(rest);
        if (stream.hasError())
            m_utf8 = false;
    }
    // A line ends at CR LF, LF or CR; a break at the very end adds no empty line.
    const char *d = m_text.constData();
    const qsizetype n = m_text.size();
    qsizetype start = begin;
    // Example: "a\r\nb\rc\n\nd" gives the lines "a", "b", "c", "" and "d"; CR LF is one break.
    for (qsizetype i = begin; i < n; ++i) {
        if (d[i] == '\n' || d[i] == '\r') {
            m_lineStarts.push_back(start);
            m_lineEnds.push_back(i);
            if (d[i] == '\r' && i + 1 < n && d[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n) {
        m_lineStarts.push_back(start);
        m_lineEnds.push_back(n);
    }
    // CountRecords returns the line count as an int.
    if (m_lineStarts.size() > size_t(INT32_MAX)) {
        m_error = QStringLiteral("The file is too large.");
        return false;
    }
    return true;
}

int TDataReader::CountRecords() const
{
    switch (m_kind) {
    case Kind::Table: return m_table->GetRecordCount();
    case Kind::PersonalData: return int(m_slots.size());
    case Kind::Text: return int(m_lineStarts.size());
    case Kind::None: break;
    }
    return 0;
}

int TDataReader::FieldIndex(const QString &name) const
{
    // An exact match wins over a case-insensitive one; among case-insensitive matches the first
    // counts.
    const int exact = int(m_fieldNames.indexOf(name));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < m_fieldNames.size(); ++i)
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TDataReader::lineItems(int record) const
{
    // A request for the same line returns the stored items without splitting again. Value also
    // keeps .DAT values in this cache; only one kind is open at a time, and Close clears it.
    if (record == m_cachedRecord)
        return m_cachedValues;
    QStringList values;
    // Lines are 1-based: line k uses m_lineStarts[k - 1]; a line out of range gives an empty list,
    // which is cached too.
    if (record >= 1 && size_t(record) <= m_lineStarts.size()) {
        const qsizetype b = m_lineStarts[size_t(record - 1)], e = m_lineEnds[size_t(record - 1)];
        const QByteArrayView bytes(m_text.constData() + b, e - b);
        values = SplitCommaText(m_utf8 ? QString::fromUtf8(bytes) : plat::fromAnsi(bytes.data(), bytes.size()));
    }
    m_cachedRecord = record;
    m_cachedValues = values;
    return values;
}

QString TDataReader::Value(int record, int field) const
{
    // Records are 1-based here; the .DBF table counts from 0, hence record - 1 below.
    if (record < 1 || record > CountRecords() || field < 0 || field >= m_fieldNames.size())
        return QString();
    switch (m_kind) {
    case Kind::Table: return m_table->Value(record - 1, field);
    case Kind::PersonalData: {
        if (record != m_cachedRecord) {
            const auto r = m_personal->ReadRecord(m_slots[size_t(record - 1)]);
            m_cachedRecord = record;
            // A record that cannot be read gives empty values for all its fields.
            m_cachedValues = r ? r->values : QStringList();
        }
        // value() gives empty text for a field past the end of the list, so a short record reads
        // as blanks.
        return m_cachedValues.value(field);
    }
    case Kind::Text: return lineItems(record).value(field);
    case Kind::None: break;
    }
    return QString();
}

QString TDataReader::Value(int record, const QString &fieldName) const { return Value(record, FieldIndex(fieldName)); }

QList<int> TDataReader::RaggedLines(int limit) const
{
    QList<int> out;
    if (m_kind != Kind::Text)
        return out;
    const int fields = int(m_fieldNames.size());
    const int n = CountRecords();
    for (int k = 2; k <= n && out.size() < limit; ++k)
        if (lineItems(k).size() != fields)
            out << k;
    return out;
}

QString RaggedLinesMessage(const TDataReader &reader)
{
    constexpr int shown = 5;
    // One line more than is shown is asked for, only to know whether to add "...".
    const QList<int> lines = reader.RaggedLines(shown + 1);
    if (lines.isEmpty())
        return QString();
    QStringList numbers;
    for (int i = 0; i < std::min<qsizetype>(shown, lines.size()); ++i)
        numbers << QString::number(lines[i]);
    if (lines.size() > shown)
        numbers << QStringLiteral("...");
    return QStringLiteral("The first line of this file has %1 items, but line%2 %3 do%4 not. A value that "
                          "contains blanks or commas must be put in double quotes, otherwise it counts as "
                          "several items and the fields of that line are shifted.")
        .arg(reader.FieldNames().size())
        .arg(lines.size() > 1 ? QStringLiteral("s") : QString())
        .arg(numbers.join(QStringLiteral(", ")))
        .arg(lines.size() > 1 ? QString() : QStringLiteral("es"));
}

QString TDataReader::Merge(const QString &text) const
{
    // With no current record (0) or no open file the text comes back unchanged.
    if (m_current == 0 || m_kind == Kind::None)
        return text;
    qsizetype from = text.indexOf(QLatin1String("{-"));
    if (from < 0)
        return text;
    // A contact card keeps its shape whatever a record holds: a comma, semicolon, backslash
    // or line break in a value is escaped as the card's own values are.
    const bool vcard = text.startsWith(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive);
    QString out;
    qsizetype done = 0;
    while (from >= 0) {
        const qsizetype close = text.indexOf(QLatin1String("-}"), from + 2);
        // A "{-" with no "-}" after it ends the replacing; the rest is copied as it is.
        if (close < 0)
            break;
        // The name between "{-" and "-}" is matched like FieldIndex, so "{-Name-}" finds a field
        // called NAME.
        const int field = FieldIndex(text.mid(from + 2, close - from - 2));
        // An unknown name leaves its placeholder in the text, and the search resumes two
        // characters further on, so in "{-x{-NAME-}" the NAME placeholder is still filled.
        if (field < 0) {
            from = text.indexOf(QLatin1String("{-"), from + 2);
            continue;
        }
        out += QStringView(text).mid(done, from - done);
        const QString value = Value(m_current, field);
        out += vcard ? EscapeVCardValue(value) : value;
        done = close + 2;
        from = text.indexOf(QLatin1String("{-"), done);
    }
    // The text after the last filled placeholder, unknown placeholders included, is copied
    // unchanged.
    out += QStringView(text).mid(done);
    return out;
}

} // namespace vardata
