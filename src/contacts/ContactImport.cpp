/*
 * Reads a comma-separated text file and adds each of its lines as a record of the personal data
 * set. readImportFile loads the bytes, decodes them as UTF-8 or as ANSI when they are not valid
 * UTF-8, and splits them into lines. importRecords then splits each line into columns, takes the
 * column that each pairing names, turns '|' back into CR LF line breaks, and inserts and posts one
 * record per line. A line that fails is recorded with its 1-based number and does not stop the
 * import. The data set must already be open for read/write.
 */
#include "contacts/ContactImport.h"

#include "contacts/TBinaryDataSet.h"
#include "contacts/PersonalData.h"
#include "platform/Ansi.h"

#include <QFile>
#include <QStringDecoder>

namespace contacts {

namespace {
// Every code unit up to and including a space counts, so tab, CR and LF are treated like blanks.
bool isBlankOrControl(QChar c) { return c.unicode() <= 0x20; }
} // namespace

// A quoted item keeps its blanks and commas, and a doubled quote inside it is one literal quote. A
// bare item ends at a blank or a comma, so a blank also separates bare items. Tracing `"A ""x""",
// b c` gives the items `A "x"`, `b` and `c`. In `a,,b` the middle item is empty, while a trailing
// comma adds no empty item at the end.
QStringList splitCommaText(const QString &line)
{
    QStringList items;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && isBlankOrControl(line.at(i)))
        ++i;
    while (i < n) {
        QString item;
        if (line.at(i) == QLatin1Char('"')) {
            ++i;
            // A quote with no closing partner takes the rest of the line as its item.
            while (i < n) {
                if (line.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += line.at(i++);
            }
        } else {
            const qsizetype start = i;
            while (i < n && !isBlankOrControl(line.at(i)) && line.at(i) != QLatin1Char(','))
                ++i;
            item = line.mid(start, i - start);
        }
        items << item;
        while (i < n && isBlankOrControl(line.at(i)))
            ++i;
        if (i < n && line.at(i) == QLatin1Char(',')) {
            ++i;
            while (i < n && isBlankOrControl(line.at(i)))
                ++i;
        }
    }
    return items;
}

QString decodeImportText(const QByteArray &bytes)
{
    // A file that is valid UTF-8, including one that is pure ASCII, is read as UTF-8. Only on a
    // decoding error is the whole file reread as ANSI.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return plat::fromAnsi(bytes);
}

// CR LF, a lone CR and a lone LF each end one line. "a\r\n\nb" gives "a", "" and "b", a final
// break adds no empty line, and empty text gives no lines.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && text.at(i) != QLatin1Char('\r') && text.at(i) != QLatin1Char('\n'))
            ++i;
        lines << text.mid(start, i - start);
        if (i < n && text.at(i) == QLatin1Char('\r'))
            ++i;
        if (i < n && text.at(i) == QLatin1Char('\n'))
            ++i;
    }
    return lines;
}

// Open failures and read errors are both reported through `error`, which may be null. `lines` is
// written only on success.
bool readImportFile(const QString &path, QStringList *lines, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
        return false;
    }
    *lines = splitLines(decodeImportText(bytes));
    return true;
}

QString importFailureText() { return QStringLiteral("Exception on Import"); }

ImportResult importRecords(TBinaryDataSet &dataSet, const QStringList &lines, const QList<ImportPairing> &pairings,
                           const std::function<bool(int, int)> &progress)
{
    if (!dataSet.Active())
        throw EBinaryDataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (dataSet.ReadOnly())
        throw EBinaryDataSetError(QStringLiteral("Dataset must be opened for read/write to add or change records."));
    dataSet.Post(); // a change being typed is kept, not mixed into the first imported record

    // Target fields by name, so that the pairings mean the same in any field order.
    QList<int> fieldOf;
    // A target outside the personal fields, or one whose field the file lacks, maps to -1. The
    // error is then raised for each line rather than once here.
    for (const ImportPairing &p : pairings)
        fieldOf << (p.target >= 0 && p.target < PersonalFieldCount
                        ? dataSet.FieldIndex(QString::fromLatin1(personalField(p.target).name))
                        : -1);

    ImportResult result;
    const int total = int(lines.size());
    for (int l = 0; l < total; ++l) {
        // The callback is called before each line with the 0-based line index and the total. If it
        // returns false the import stops, and the lines already added stay in the file.
        if (progress && !progress(l, total)) {
            result.cancelled = true;
            break;
        }
        try {
            const QStringList columns = splitCommaText(lines.at(l));
            QStringList values;
            // Every value is checked before Insert, so a line that is short of a paired column
            // adds no record at all.
            for (int p = 0; p < pairings.size(); ++p) {
                const ImportPairing &pairing = pairings.at(p);
                if (pairing.column < 0 || pairing.column >= columns.size())
                    throw EBinaryDataSetError(QStringLiteral("The line has no column %1.").arg(pairing.column + 1));
                if (fieldOf.at(p) < 0)
                    throw EBinaryDataSetError(QStringLiteral("The data file has no field for target %1.").arg(pairing.target));
                // Replacing '|' with CR LF reverses the export, which turned a value's line breaks
                // into '|'.
                values << QString(columns.at(pairing.column)).replace(QLatin1Char('|'), QLatin1String("\r\n"));
            }
            dataSet.Insert();
            for (int p = 0; p < pairings.size(); ++p)
                dataSet.SetFieldValue(fieldOf.at(p), values.at(p));
            dataSet.Post();
            ++result.imported;
        } catch (const EBinaryDataSetError &e) {
            // Cancel discards a record that was inserted but then failed in SetFieldValue or Post,
            // for example because a value held an unstorable character. A failure before Insert
            // leaves nothing to cancel.
            dataSet.Cancel();
            result.failures.append({l + 1, e.message()});
        }
    }
    // The final call with (total, total) lets a progress display reach its end. It is skipped
    // after a cancel.
    if (progress && !result.cancelled)
        progress(total, total);
    return result;
}

} // namespace contacts
