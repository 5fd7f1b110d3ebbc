// `ostravel contacts list|export|import`: the personal data file from the command line,
// through the same data set, export and import code as the Personal Database dialog.
//
//   ostravel contacts list [--json] [--file PATH]
//   ostravel contacts export OUT.csv [--file PATH]
//   ostravel contacts import IN.csv [--pair TARGET=COLUMN]... [--file PATH]
#include "cli/Commands.h"

#include "contacts/TBinaryDataSet.h"
#include "contacts/ContactExport.h"
#include "contacts/ContactImport.h"
#include "contacts/PersonalData.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace cli {

namespace {

using contacts::EBinaryDataSetError;
using contacts::TBinaryDataSet;

// The text that usage() prints; runContacts falls back to it whenever an argument is unknown,
// repeated or lacks its value, or when the action and operand do not match.
const char kContactsUsage[] =
    "Usage: ostravel contacts list [--json] [--file PATH]\n"
    "       ostravel contacts export OUT.csv [--file PATH]\n"
    "       ostravel contacts import IN.csv [--pair TARGET=COLUMN]... [--file PATH]\n"
    "TARGET is a field (FNAME ... USER4, \"First Name\" ..., or 0-12); COLUMN a column\n"
    "number counted from 0 or a column title of the file's first line.";

// Status 2 marks a malformed command line, kept apart from the status 1 that failWith gives for
// failures of files or data.
int usage()
{
    QTextStream err(stderr);
    err << kContactsUsage << '\n';
    return 2;
}

// Returns 1 so that callers can write "return failWith(...)" and report a failure in one step.
int failWith(const QString &message)
{
    QTextStream err(stderr);
    // The data file's messages separate their lines with a carriage return.
    err << QString(message).replace(QLatin1Char('\r'), QLatin1Char('\n')) << '\n';
    return 1;
}

QString jsonString(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Opens the data file read-only; prints the reason and returns false when it cannot.
bool openForReading(TBinaryDataSet &ds, const QString &path)
{
    // The table name must be set before Open. Read-only mode means listing and exporting cannot
    // change the file.
    ds.setTableName(path);
    ds.setReadOnly(true);
    try {
        // A failure to open arrives as EBinaryDataSetError. The reason is printed here, so callers
        // only return 1.
        ds.Open();
        return true;
    } catch (const EBinaryDataSetError &e) {
        failWith(QStringLiteral("%1: %2").arg(path, e.message()));
        return false;
    }
}

// Prints each record in one of two forms: tab-separated slot, last name, first name, company and
// email, or a JSON object holding a "records" array. Returns 0, or 1 when opening or reading
// fails.
int listRecords(const QString &path, bool json)
{
    TBinaryDataSet ds;
    if (!openForReading(ds, path))
        return 1;
    QTextStream out(stdout);
    // UTF-8 keeps non-ASCII names readable, because jsonString passes such characters through
    // unescaped.
    out.setEncoding(QStringConverter::Utf8);
    try {
        if (json) {
            // Written by hand so the keys keep the file's field order.
            out << "{\"records\": [";
            // first puts a separator before every record except the first. It also chooses the
            // closing: a file with no records gives {"records": []}.
            bool first = true;
            ds.ForEachRecord([&](const contacts::Record &r) {
                out << (first ? "\n  " : ",\n  ") << "{\"slot\": " << r.slot;
                for (int f = 0; f < ds.FieldCount(); ++f)
                    out << ", " << jsonString(ds.Field(f).name) << ": " << jsonString(r.values.value(f));
                out << '}';
                first = false;
                return true;
            });
            out << (first ? "]}\n" : "\n]}\n");
        } else {
            // Fields are found by name. An index outside r.values yields an empty column through
            // value(), not an out-of-range access.
            const int fn = ds.FieldIndex(QStringLiteral("FNAME")), ln = ds.FieldIndex(QStringLiteral("LNAME")),
                      co = ds.FieldIndex(QStringLiteral("COMPANY")), em = ds.FieldIndex(QStringLiteral("EMAIL"));
            ds.ForEachRecord([&](const contacts::Record &r) {
                out << r.slot << '\t' << r.values.value(ln) << '\t' << r.values.value(fn) << '\t'
                    << r.values.value(co) << '\t' << r.values.value(em) << '\n';
                return true;
            });
        }
    } catch (const EBinaryDataSetError &e) {
        // Whatever records were already written reach standard output before the error appears on
        // standard error.
        out.flush();
        return failWith(QStringLiteral("%1: %2").arg(path, e.message()));
    }
    return 0;
}

// The count in the message comes from the open data set, not from exportToFile.
int exportRecords(const QString &path, const QString &target)
{
    TBinaryDataSet ds;
    if (!openForReading(ds, path))
        return 1;
    QString error;
    if (!contacts::exportToFile(ds, target, &error))
        return failWith(error);
    QTextStream(stdout) << "Exported " << ds.RecordCount() << " records to " << target << '\n';
    return 0;
}

// TARGET=COLUMN, where TARGET is a field name, a target name or a number 0-12, and
// COLUMN a number counted from 0 or a title of the first line.
bool parsePairing(const QString &text, const QStringList &titles, contacts::ImportPairing *pairing)
{
    // The last '=' splits the text, so a column title cannot contain '='. eq <= 0 rejects text
    // without '=' (-1) and an empty target (0). For "EMAIL=3" the target is "EMAIL" and the column
    // is "3".
    const qsizetype eq = text.lastIndexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    const QString target = text.left(eq).trimmed(), column = text.mid(eq + 1).trimmed();
    bool ok = false;
    // A number is taken as the field index; other text is looked up by name. Either way the result
    // must lie in 0..PersonalFieldCount-1.
    int t = target.toInt(&ok);
    if (!ok)
        t = contacts::personalFieldIndex(target);
    if (t < 0 || t >= contacts::PersonalFieldCount)
        return false;
    // A number is checked only against kMaxColumns, not against the title count. Otherwise the
    // first title that matches case-insensitively wins, so "email" matches "Email". No match
    // leaves -1 and the pairing fails.
    int c = column.toInt(&ok);
    if (!ok) {
        c = -1;
        for (int i = 0; i < titles.size(); ++i)
            if (titles.at(i).compare(column, Qt::CaseInsensitive) == 0) {
                c = i;
                break;
            }
    }
    if (c < 0 || c >= contacts::ImportPairing::kMaxColumns)
        return false;
    *pairing = {t, c};
    return true;
}

int importRecords(const QString &path, const QString &source, const QStringList &pairTexts)
{
    QStringList lines;
    QString error;
    if (!contacts::readImportFile(source, &lines, &error))
        return failWith(error);
    // The first line's titles serve only for naming columns in --pair. An empty file gives no
    // titles, so only numeric columns pair.
    const QStringList titles = lines.isEmpty() ? QStringList() : contacts::splitCommaText(lines.first());
    QList<contacts::ImportPairing> pairings;
    for (const QString &p : pairTexts) {
        contacts::ImportPairing pairing;
        if (!parsePairing(p, titles, &pairing))
            return failWith(QStringLiteral("Not a pairing of a field and a column: %1").arg(p));
        pairings << pairing;
    }
    // Without --pair, field i takes column i for every field, so the file's columns must follow
    // the field order.
    if (pairTexts.isEmpty())
        for (int i = 0; i < contacts::PersonalFieldCount; ++i)
            pairings << contacts::ImportPairing{i, i};

    TBinaryDataSet ds;
    contacts::preparePersonalDataSet(ds, path);
    try {
        // Import creates the file when it is missing, unlike list and export, which require it.
        if (!QFileInfo::exists(path))
            ds.CreateTable();
        ds.Open();
    } catch (const EBinaryDataSetError &e) {
        return failWith(QStringLiteral("%1: %2").arg(path, e.message()));
    }

    contacts::ImportResult result;
    try {
        result = contacts::importRecords(ds, lines, pairings);
    } catch (const EBinaryDataSetError &e) {
        return failWith(QStringLiteral("%1: %2").arg(path, e.message()));
    }
    QTextStream err(stderr);
    for (const contacts::ImportFailure &f : result.failures)
        err << source << ": line " << f.line << ": " << contacts::importFailureText() << " ("
            << QString(f.reason).replace(QLatin1Char('\r'), QLatin1Char(' ')) << ")\n";
    err.flush();
    QTextStream(stdout) << "Imported " << result.imported << " records, skipped " << result.failures.size()
                        << " lines\n";
    // Status 1 whenever any line was skipped, even though the other records were imported.
    return result.failures.isEmpty() ? 0 : 1;
}

} // namespace

// The first argument is the action. --json is accepted only with list and --pair only with import.
// Any other option, a second operand, or --file or --pair without a value gives usage (status 2).
int runContacts(const QStringList &args)
{
    const QString action = args.value(0);
    QString file, operand;
    QStringList pairs;
    bool json = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--file") && i + 1 < args.size()) {
            file = args.at(++i);
        } else if (a == QLatin1String("--json") && action == QLatin1String("list")) {
            json = true;
        } else if (a == QLatin1String("--pair") && i + 1 < args.size() && action == QLatin1String("import")) {
            pairs << args.at(++i);
        } else if (!a.startsWith(QLatin1String("--")) && operand.isEmpty()) {
            operand = a;
        } else {
            return usage();
        }
    }
    if (file.isEmpty()) {
        file = contacts::personalDataPath();
        // An empty default path means no data folder is available.
        if (file.isEmpty())
            return failWith(QStringLiteral("The program's data folder cannot be created."));
    }
    const bool missing = !QFileInfo::exists(file);
    // list takes no operand; export and import need one. Any other combination falls through to
    // usage.
    if (action == QLatin1String("list") && operand.isEmpty()) {
        if (missing)
            return failWith(QStringLiteral("%1: Table file not found.").arg(file));
        return listRecords(file, json);
    }
    if (action == QLatin1String("export") && !operand.isEmpty()) {
        if (missing)
            return failWith(QStringLiteral("%1: Table file not found.").arg(file));
        return exportRecords(file, operand);
    }
    if (action == QLatin1String("import") && !operand.isEmpty())
        return importRecords(file, operand, pairs);
    return usage();
}

} // namespace cli
