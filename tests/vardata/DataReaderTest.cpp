// The readers of a design's data file: the comma text rules, text files, dBase tables
// (with the variants other programs write) and personal data files, hostile files, where
// a data file is looked for, and the merging of field markers into a text.
#include "TestSupport.h"

#include "vardata/TDBFDataSet.h"
#include "vardata/TDataReader.h"

#include "contacts/TBinaryDataSet.h"
#include "contacts/PersonalData.h"
#include "vardata/VCard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringDecoder>
#include <QTemporaryDir>

using vardata::TDataReader;

namespace {

struct Field {
    QByteArray name; // up to 11 bytes
    char type;
    int length;
    int decimals = 0;
};

// A dBase table, field by field. `extraHeader` bytes between the terminator and the first
// record (FoxPro's backlink, dBase IV padding) are counted in the header length unless
// `headerLength` says otherwise.
struct DbfBuilder {
    std::vector<Field> fields;
    std::vector<std::pair<bool, QList<QByteArray>>> records; // deleted, values
    int headerRecordCount = -1;                              // -1: the real count
    int headerLength = -1;                                   // -1: the real length
    int recordLength = -1;                                   // -1: 1 + the field lengths
    uint8_t version = 0x03;
    uint8_t languageDriver = 0;
    int extraHeader = 0;
    bool eofMarker = true;

    QByteArray bytes() const
    {
        QByteArray out(32, '\0');
        int size = 1;
        for (const Field &f : fields)
            size += f.length;
        const int hl = headerLength >= 0 ? headerLength : 32 + 32 * int(fields.size()) + 1 + extraHeader;
        const int rl = recordLength >= 0 ? recordLength : size;
        const int count = headerRecordCount >= 0 ? headerRecordCount : int(records.size());
        out[0] = char(version);
        out[1] = char(126);
        out[2] = 5;
        out[3] = 17;
        for (int i = 0; i < 4; ++i)
            out[4 + i] = char((count >> (8 * i)) & 0xFF);
        out[8] = char(hl & 0xFF);
        out[9] = char(hl >> 8);
        out[10] = char(rl & 0xFF);
        out[11] = char(rl >> 8);
        out[29] = char(languageDriver);
        for (const Field &f : fields) {
            QByteArray d(32, '\0');
            d.replace(0, f.name.size(), f.name);
            d[11] = f.type;
            d[16] = char(f.length);
            d[17] = char(f.decimals);
            out += d;
        }
        out += char(0x0D);
        out += QByteArray(extraHeader, '\0');
        for (const auto &[deleted, values] : records) {
            QByteArray r(1, deleted ? '*' : ' ');
            for (size_t i = 0; i < fields.size(); ++i) {
                QByteArray v = values.value(qsizetype(i));
                v = v.left(fields[i].length);
                if (fields[i].type == 'N' || fields[i].type == 'F')
                    v = QByteArray(fields[i].length - v.size(), ' ') + v; // numbers right-aligned
                else
                    v += QByteArray(fields[i].length - v.size(), ' ');
                r += v;
            }
            r += QByteArray(rl - r.size() > 0 ? rl - r.size() : 0, ' ');
            out += r;
        }
        if (eofMarker)
            out += char(0x1A);
        return out;
    }
};

class DataFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString write(const QString &name, const QByteArray &bytes) { return testsupport::writeFileIn(m_dir, name, bytes); }
    QTemporaryDir m_dir;
};

void expectClosed(const TDataReader &r, const char *what)
{
    EXPECT_FALSE(r.IsOpen()) << what;
    EXPECT_TRUE(r.FieldNames().isEmpty()) << what;
    EXPECT_EQ(r.CountRecords(), 0) << what;
    EXPECT_TRUE(r.Value(1, 0).isEmpty()) << what;
}

} // namespace

TEST(CommaText, SplitsLikeTheListRules)
{
    struct Case {
        QString line;
        QStringList items;
    } cases[] = {
        // A quoted comma, two words, a doubled quote: four items.
        {QStringLiteral("\"Smith, John\",two words,\"say \"\"hi\"\"\""),
         {QStringLiteral("Smith, John"), QStringLiteral("two"), QStringLiteral("words"), QStringLiteral("say \"hi\"")}},
        {QStringLiteral("a,,b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a , b"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("  a\tb  "), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral(",a"), {QString(), QStringLiteral("a")}},
        {QStringLiteral("a,"), {QStringLiteral("a")}},
        {QStringLiteral("\"open quote, never closed"), {QStringLiteral("open quote, never closed")}},
        {QStringLiteral("\"ab\"cd"), {QStringLiteral("ab"), QStringLiteral("cd")}},
        {QString(), {}},
        {QStringLiteral("Zoë,Ünal"), {QStringLiteral("Zoë"), QStringLiteral("Ünal")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vardata::SplitCommaText(c.line), c.items) << c.line.toStdString();
}

TEST_F(DataFiles, TextFilesGiveNumberedFieldsAndOneRecordPerLine)
{
    QByteArray text = "\"Smith, John\",two words,\"say \"\"hi\"\"\"\r\n";
    for (int i = 2; i <= 25; ++i)
        text += "name" + QByteArray::number(i) + ",x,y,z\r\n";
    const QString path = write(QStringLiteral("people.csv"), text); // lower-case extension
    TDataReader r;
    QStringList names;
    ASSERT_EQ(r.OpenFile(path, &names), 4);
    EXPECT_EQ(names, (QStringList{QStringLiteral("TEXTFIELD-0"), QStringLiteral("TEXTFIELD-1"),
                                  QStringLiteral("TEXTFIELD-2"), QStringLiteral("TEXTFIELD-3")}));
    EXPECT_EQ(r.CountRecords(), 25) << "the first line is a record too";
    EXPECT_EQ(r.Value(1, 0), QStringLiteral("Smith, John"));
    EXPECT_EQ(r.Value(1, QStringLiteral("TEXTFIELD-3")), QStringLiteral("say \"hi\""));
    EXPECT_EQ(r.Value(25, 0), QStringLiteral("name25"));
    EXPECT_EQ(r.Value(24, 0), QStringLiteral("name24")) << "reading backwards";
    EXPECT_TRUE(r.Value(26, 0).isEmpty());
    EXPECT_TRUE(r.Value(0, 0).isEmpty());
    EXPECT_TRUE(r.Value(1, 4).isEmpty());

    // Line ends of every kind; a break at the end adds no line; an empty line in the
    // middle is a record with empty values; a short line leaves the last fields empty.
    const QString mixed = write(QStringLiteral("mixed.TXT"), "a,b\rc,d\n\ne\r\n");
    ASSERT_EQ(r.OpenFile(mixed), 2);
    EXPECT_EQ(r.CountRecords(), 4);
    EXPECT_EQ(r.Value(2, 1), QStringLiteral("d"));
    EXPECT_TRUE(r.Value(3, 0).isEmpty());
    EXPECT_EQ(r.Value(4, 0), QStringLiteral("e"));
    EXPECT_TRUE(r.Value(4, 1).isEmpty());
    EXPECT_EQ(r.RaggedLines(5), (QList<int>{3, 4}));

    // An empty text file opens with no fields and no records.
    ASSERT_EQ(r.OpenFile(write(QStringLiteral("empty.csv"), QByteArray())), 0);
    EXPECT_TRUE(r.IsOpen());
    EXPECT_EQ(r.CountRecords(), 0);
}

TEST_F(DataFiles, TextIsUtf8WhenValidElseWindows1252)
{
    TDataReader r;
    // UTF-8 with a byte order mark, and without.
    ASSERT_EQ(r.OpenFile(write(QStringLiteral("u.csv"), "\xEF\xBB\xBFZo\xC3\xAB,M\xC3\xBCller\n")), 2);
    EXPECT_EQ(r.Value(1, 0), QStringLiteral("Zoë"));
    EXPECT_EQ(r.Value(1, 1), QStringLiteral("Müller"));
    ASSERT_EQ(r.OpenFile(write(QStringLiteral("u2.csv"), "Jos\xC3\xA9\n")), 1);
    EXPECT_EQ(r.Value(1, 0), QStringLiteral("José"));
    // Windows-1252: the same letters as single bytes, and the euro sign.
    ASSERT_EQ(r.OpenFile(write(QStringLiteral("w.csv"), "Zo\xEB,M\xFCller,\x80 5\n")), 4);
    EXPECT_EQ(r.Value(1, 0), QStringLiteral("Zoë"));
    EXPECT_EQ(r.Value(1, 1), QStringLiteral("Müller"));
    EXPECT_EQ(r.Value(1, 2), QStringLiteral("€"));
    // UTF-16 with a byte order mark, tab-separated, as spreadsheets save "Unicode text".
    const QString tabbed = QStringLiteral("Zoë\tMüller\r\nAnn\tLee\r\n");
    QByteArray le("\xFF\xFE", 2);
    le.append(reinterpret_cast<const char *>(tabbed.utf16()), tabbed.size() * 2);
    ASSERT_EQ(r.OpenFile(write(QStringLiteral("unicode.txt"), le)), 2);
    EXPECT_EQ(r.CountRecords(), 2);
    EXPECT_EQ(r.Value(1, 1), QStringLiteral("Müller"));
    EXPECT_EQ(r.Value(2, 0), QStringLiteral("Ann"));
}

TEST_F(DataFiles, DbaseTablesCountActiveRecordsByScanning)
{
    // 10 records, 3 deleted: 7.
    DbfBuilder b;
    b.fields = {{"NAME", 'C', 20}, {"AGE", 'N', 8}};
    for (int i = 1; i <= 10; ++i)
        b.records.push_back(
            {i == 2 || i == 5 || i == 9, {"Person " + QByteArray::number(i), QByteArray::number(i * 10)}});
    TDataReader r;
    ASSERT_EQ(r.OpenFile(write(QStringLiteral("t.dbf"), b.bytes())), 2);
    EXPECT_EQ(r.CountRecords(), 7);
    // Deleted records are skipped when reading too: record 2 is the third block.
    EXPECT_EQ(r.Value(1, 0), QStringLiteral("Person 1"));
    EXPECT_EQ(r.Value(2, 0), QStringLiteral("Person 3"));
    EXPECT_EQ(r.Value(7, QStringLiteral("AGE")), QStringLiteral("100"));
    EXPECT_EQ(r.Value(4, QStringLiteral("age")), QStringLiteral("60")) << "names match ignoring case";

    // The header says 12 records but 10 blocks are there.
    b.headerRecordCount = 12;
    ASSERT_EQ(r.OpenFile(write(QStringLiteral("t12.DBF"), b.bytes())), 2);
    EXPECT_EQ(r.CountRecords(), 7);

    // Record size 29 and the first record at 97 for fields of 20 and 8 bytes.
    vardata::TDBFDataSet t;
    t.setTableName(m_dir.filePath(QStringLiteral("t.dbf")));
    t.Open();
    EXPECT_EQ(t.RecordSize(), 29);
    EXPECT_EQ(t.FirstRecordOffset(), 97);
}

TEST_F(DataFiles, DbaseFieldNamesAndValues)
{
    DbfBuilder b;
    b.fields = {{"lname", 'C', 12},    {"ELEVENCHARS", 'C', 5}, {"BORN", 'D', 8},     {"PAID", 'L', 1},
                {"AMOUNT", 'N', 9, 2}, {"NOTES", 'M', 10},      {"EMPTYDATE", 'D', 8}};
    b.records.push_back({false, {"  Miller  ", "xy", "19690720", "T", "12.50", "0000000001", "        "}});
    b.records.push_back({false, {"O'Neil", "", "2024013", "?", "", "", "00000000"}});
    TDataReader r;
    QStringList names;
    ASSERT_EQ(r.OpenFile(write(QStringLiteral("v.dbf"), b.bytes()), &names), 7);
    EXPECT_EQ(names, (QStringList{QStringLiteral("lname"), QStringLiteral("ELEVENCHARS"), QStringLiteral("BORN"),
                                  QStringLiteral("PAID"), QStringLiteral("AMOUNT"), QStringLiteral("NOTES"),
                                  QStringLiteral("EMPTYDATE")}));
    EXPECT_EQ(r.Value(1, 0), QStringLiteral("Miller"));
    EXPECT_EQ(r.Value(1, 1), QStringLiteral("xy"));
    EXPECT_EQ(r.Value(1, 2), QStringLiteral("1969-07-20"));
    EXPECT_EQ(r.Value(1, 3), QStringLiteral("T"));
    EXPECT_EQ(r.Value(1, 4), QStringLiteral("12.50"));
    EXPECT_TRUE(r.Value(1, 5).isEmpty()) << "memo fields have no value here";
    EXPECT_TRUE(r.Value(1, 6).isEmpty());
    EXPECT_EQ(r.Value(2, 0), QStringLiteral("O'Neil"));
    EXPECT_EQ(r.Value(2, 2), QStringLiteral("2024013")) << "a date that is not one is shown as written";
    EXPECT_TRUE(r.Value(2, 6).isEmpty());
}

TEST_F(DataFiles, DbaseVariantsAndCodePages)
{
    // FoxPro: 263 bytes of backlink between the terminator and the first record, counted
    // in the header length; the records must be read from there.
    DbfBuilder fox;
    fox.version = 0x30;
    fox.languageDriver = 0x03;
    fox.extraHeader = 263;
    fox.fields = {{"CITY", 'C', 10}, {"ZIP", 'C', 5}};
    fox.records.push_back({false, {"Z\xFCrich", "8001"}}); // Windows-1252
    fox.records.push_back({false, {"Li\xE8ge", "4000"}});
    TDataReader r;
    ASSERT_EQ(r.OpenFile(write(QStringLiteral("fox.dbf"), fox.bytes())), 2);
    EXPECT_EQ(r.CountRecords(), 2);
    EXPECT_EQ(r.Value(1, 0), QStringLiteral("Zürich"));
    EXPECT_EQ(r.Value(2, 1), QStringLiteral("4000"));

    // A header length that points past the end of the file or into the descriptors: the
    // records follow the terminator.
    for (int hl : {100000, 40}) {
        DbfBuilder bad = fox;
        bad.extraHeader = 0;
        bad.headerLength = hl;
        ASSERT_EQ(r.OpenFile(write(QStringLiteral("hl.dbf"), bad.bytes())), 2) << hl;
        EXPECT_EQ(r.CountRecords(), 2) << hl;
        EXPECT_EQ(r.Value(2, 0), QStringLiteral("Liège")) << hl;
    }

    // Language driver 0 means Windows-1252: accented names read as written, not garbled.
    DbfBuilder plain = fox;
    plain.version = 0x03;
    plain.extraHeader = 0;
    plain.languageDriver = 0;
    plain.fields[0].name = "ST\xC4"
                           "DT"; // a field name with an accented letter
    ASSERT_EQ(r.OpenFile(write(QStringLiteral("plain.dbf"), plain.bytes())), 2);
    EXPECT_EQ(r.FieldNames().first(), QStringLiteral("STÄDT"));
    EXPECT_EQ(r.Value(1, QStringLiteral("STÄDT")), QStringLiteral("Zürich"));

    // dBase 7: a 68-byte header (the language driver's name after the usual 32 bytes) and
    // 48-byte descriptors with names of up to 32 characters.
    {
        QByteArray t(68, '\0');
        t[0] = 0x04;
        const int hl = 68 + 2 * 48 + 1, rl = 1 + 30 + 8;
        t[4] = 1;
        t[8] = char(hl & 0xFF);
        t[9] = char(hl >> 8);
        t[10] = char(rl);
        t.replace(32, 8, "DBWINUS0");
        auto descriptor = [](const QByteArray &name, char type, int length) {
            QByteArray d(48, '\0');
            d.replace(0, name.size(), name);
            d[32] = type;
            d[33] = char(length);
            return d;
        };
        t += descriptor("A_RATHER_LONG_FIELD_NAME_OF_32CH", 'C', 30);
        t += descriptor("JOINED", 'D', 8);
        t += char(0x0D);
        t += " " + QByteArray("Ca\xF1" "ada").leftJustified(30, ' ') + "20240229";
        ASSERT_EQ(r.OpenFile(write(QStringLiteral("seven.dbf"), t)), 2);
        EXPECT_EQ(r.FieldNames().first(), QStringLiteral("A_RATHER_LONG_FIELD_NAME_OF_32CH"));
        EXPECT_EQ(r.Value(1, 0), QStringLiteral("Cañada"));
        EXPECT_EQ(r.Value(1, 1), QStringLiteral("2024-02-29"));
    }

    // A DOS code page (850): 0x81 is ü there.
    EXPECT_EQ(vardata::TDBFDataSet::CodePageOf(0x02), 850);
    EXPECT_EQ(vardata::TDBFDataSet::CodePageOf(0xEE), 1252) << "an unknown driver";
    if (QStringDecoder("IBM850").isValid()) {
        DbfBuilder dos = plain;
        dos.languageDriver = 0x02;
        dos.fields[0].name = "CITY";
        dos.records = {{false, {"Z\x81rich", "8001"}}};
        ASSERT_EQ(r.OpenFile(write(QStringLiteral("dos.dbf"), dos.bytes())), 2);
        EXPECT_EQ(r.Value(1, 0), QStringLiteral("Zürich"));
    }
}

TEST_F(DataFiles, HostileFilesLeaveTheReaderClosed)
{
    DbfBuilder good;
    good.fields = {{"NAME", 'C', 10}};
    good.records.push_back({false, {"a"}});
    const QByteArray ok = good.bytes();

    struct Case {
        const char *what;
        QString name;
        QByteArray bytes;
    };
    QByteArray noTerminator = ok.left(32);
    for (int i = 0; i < 300; ++i)
        noTerminator += QByteArray(32, 'A'); // descriptors that never end
    QByteArray zeroLength = ok;
    zeroLength[10] = 0;
    zeroLength[11] = 0;
    QByteArray shortLength = ok;
    shortLength[10] = 5;          // shorter than the 10-byte field
    QByteArray cut = ok.left(40); // a descriptor cut short
    QByteArray huge(32, '\0');
    huge[8] = char(0xFF);
    huge[9] = char(0xFF);
    huge[10] = 1;
    huge += QByteArray(1 << 16, 'B'); // 2048 descriptors and more, no terminator
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk += char((i * 7919) & 0xFF);
    const Case cases[] = {
        {"no terminator", QStringLiteral("a.dbf"), noTerminator},
        {"record length 0", QStringLiteral("b.dbf"), zeroLength},
        {"record length below the fields", QStringLiteral("c.dbf"), shortLength},
        {"descriptor cut short", QStringLiteral("d.dbf"), cut},
        {"too many descriptors", QStringLiteral("e.dbf"), huge},
        {"ten bytes", QStringLiteral("f.dbf"), QByteArray("0123456789")},
        {"empty table file", QStringLiteral("g.dbf"), QByteArray()},
        {"binary junk named .csv", QStringLiteral("junk.csv"), junk},
        {"junk personal data file", QStringLiteral("junk.dat"), junk},
        {"another extension", QStringLiteral("names.xls"), QByteArray("a,b\n")},
        {"no extension", QStringLiteral("names"), QByteArray("a,b\n")},
    };
    for (const Case &c : cases) {
        TDataReader r;
        // Open something first: a failure must close it.
        ASSERT_EQ(r.OpenFile(write(QStringLiteral("ok.dbf"), ok)), 1);
        QStringList names{QStringLiteral("stale")};
        EXPECT_EQ(r.OpenFile(write(c.name, c.bytes), &names), -1) << c.what;
        EXPECT_TRUE(names.isEmpty()) << c.what;
        EXPECT_FALSE(r.errorString().isEmpty()) << c.what;
        expectClosed(r, c.what);
    }
    TDataReader r;
    EXPECT_EQ(r.OpenFile(m_dir.filePath(QStringLiteral("missing.csv"))), -1);
    expectClosed(r, "missing file");
    EXPECT_EQ(r.OpenFile(m_dir.filePath(QStringLiteral("missing.dbf"))), -1);
    EXPECT_EQ(r.errorString(), QStringLiteral("Open: Table file not found"));
}

TEST_F(DataFiles, PersonalDataFilesGiveTheirLiveRecordsInSlotOrder)
{
    const QString path = m_dir.filePath(QStringLiteral("people.dat"));
    {
        contacts::TBinaryDataSet ds;
        ds.setTableName(path);
        ds.setFieldDefs(
            {{QStringLiteral("FNAME"), contacts::ftString, 20}, {QStringLiteral("LNAME"), contacts::ftString, 20}});
        ds.CreateTable();
        ds.Open();
        for (const char *n : {"Ann", "Bob", "Cem"}) {
            ds.Append();
            ds.SetFieldValue(0, QString::fromLatin1(n));
            ds.SetFieldValue(1, QStringLiteral("Zoë"));
            ds.Post();
        }
        ds.First();
        ds.Next();
        ds.Delete(); // Bob
        ds.Close();
    }
    TDataReader r;
    QStringList names;
    ASSERT_EQ(r.OpenFile(path, &names), 2);
    EXPECT_EQ(names, (QStringList{QStringLiteral("FNAME"), QStringLiteral("LNAME")}));
    EXPECT_EQ(r.CountRecords(), 2);
    EXPECT_EQ(r.Value(1, 0), QStringLiteral("Ann"));
    EXPECT_EQ(r.Value(2, 0), QStringLiteral("Cem"));
    EXPECT_EQ(r.Value(2, QStringLiteral("LNAME")), QStringLiteral("Zoë"));
}

TEST_F(DataFiles, TheStoredNameElseTheSameNameNextToTheDesign)
{
    const QString design = m_dir.filePath(QStringLiteral("card.bcp"));
    write(QStringLiteral("card.bcp"), "x");
    const QString beside = write(QStringLiteral("Names.csv"), "a\n");
    // Found where it was stored.
    EXPECT_EQ(vardata::ResolveDataFile(beside, design), beside);
    // Stored on another machine (either kind of separator), found next to the design,
    // letter case ignored.
    EXPECT_EQ(vardata::ResolveDataFile(QStringLiteral("C:\\Data\\NAMES.CSV"), design), beside);
    EXPECT_EQ(vardata::ResolveDataFile(QStringLiteral("/gone/away/Names.csv"), design), beside);
    EXPECT_TRUE(vardata::ResolveDataFile(QStringLiteral("/gone/away/other.csv"), design).isEmpty());
    EXPECT_TRUE(vardata::ResolveDataFile(QStringLiteral("C:\\Data\\"), design).isEmpty());
    EXPECT_TRUE(vardata::ResolveDataFile(QStringLiteral("/gone/Names.csv"), QString()).isEmpty())
        << "an untitled design";
    EXPECT_TRUE(vardata::ResolveDataFile(QString(), design).isEmpty());
}

TEST_F(DataFiles, MergeReplacesTheMarkersOfKnownFields)
{
    TDataReader r;
    ASSERT_EQ(r.OpenFile(write(QStringLiteral("m.csv"), "Ann,Lee\nBob,Ray\n")), 2);
    const QString dear = QStringLiteral("Dear {-TEXTFIELD-0-} {-TEXTFIELD-1-}, {-NICK-} {-_0001_-} {-");
    EXPECT_EQ(r.Merge(dear), dear) << "no current record: as written";
    r.SetCurrentRecord(2);
    EXPECT_EQ(r.Merge(dear), QStringLiteral("Dear Bob Ray, {-NICK-} {-_0001_-} {-"));
    EXPECT_EQ(r.Merge(QStringLiteral("{-TEXTFIELD-1-}")), QStringLiteral("Ray"));
    EXPECT_EQ(r.Merge(QStringLiteral("{-{-TEXTFIELD-0-}-}")), QStringLiteral("{-Bob-}"));
    r.SetCurrentRecord(3); // past the last record: the fields are empty
    EXPECT_EQ(r.Merge(dear), QStringLiteral("Dear  , {-NICK-} {-_0001_-} {-"));
    r.Close();
    EXPECT_EQ(r.Merge(dear), dear);
}

// A contact card made of field markers stays a card whatever the record holds: each value
// merged into a text starting with "BEGIN:VCARD" is escaped as the card builder escapes
// it, so the merged card is the one built from the record directly. Any other text gets
// the values as they are.
TEST_F(DataFiles, MergeEscapesTheValuesOfAContactCard)
{
    const QString path = m_dir.filePath(QStringLiteral("people.dat"));
    const QStringList record = [] {
        QStringList v(contacts::PersonalFieldCount, QStringLiteral("x"));
        v[contacts::FNAME] = QStringLiteral("Zoë \\ Jo");
        v[contacts::LNAME] = QStringLiteral("Ångström");
        v[contacts::COMPANY] = QStringLiteral("Dravmont, Pelloran & Sons; Printers");
        v[contacts::TITLE] = QStringLiteral("Owner;Founder");
        v[contacts::ADDRESS] = QStringLiteral("12 Harbour Row\r\nSuite 4, Floor 2\r\nPortsmouth");
        v[contacts::PHONE] = QStringLiteral("+44 23 9200 0000");
        v[contacts::FAX] = QStringLiteral("+44 23 9200 0001");
        v[contacts::EMAIL] = QStringLiteral("zoe@example.org");
        return v;
    }();
    {
        contacts::TBinaryDataSet ds;
        contacts::preparePersonalDataSet(ds, path);
        ds.CreateTable();
        ds.Open();
        ds.Append();
        for (int f = 0; f < contacts::PersonalFieldCount; ++f)
            ds.SetFieldValue(f, record[f]);
        ds.Post();
        ds.Close();
    }
    TDataReader r;
    ASSERT_EQ(r.OpenFile(path), contacts::PersonalFieldCount);
    ASSERT_EQ(r.Value(1, contacts::ADDRESS), record[contacts::ADDRESS]) << "the line breaks are stored";
    r.SetCurrentRecord(1);

    const QString markers = vardata::BuildVCard(vardata::VCardFromFieldMarkers());
    const QString merged = r.Merge(markers);
    EXPECT_EQ(merged, vardata::BuildVCard(vardata::VCardFromPersonalRecord(record)));
    const QStringList lines = merged.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("N:Ångström;Zoë \\\\ Jo;;;"))) << merged.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("ORG:Dravmont\\, Pelloran & Sons\\; Printers")));
    EXPECT_TRUE(lines.contains(QStringLiteral("TITLE:Owner\\;Founder")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ADR;TYPE=WORK:;;12 Harbour Row\\nSuite 4\\, Floor 2\\nPortsmouth;;;;")));

    // Which texts are cards: the start decides, letter case ignored.
    const struct {
        const char *text, *expected;
    } cases[] = {
        {"BEGIN:VCARD\r\nORG:{-COMPANY-}\r\nEND:VCARD",
         "BEGIN:VCARD\r\nORG:Dravmont\\, Pelloran & Sons\\; Printers\r\nEND:VCARD"},
        {"begin:vcard\r\nTITLE:{-TITLE-}", "begin:vcard\r\nTITLE:Owner\\;Founder"},
        {"{-COMPANY-}", "Dravmont, Pelloran & Sons; Printers"},
        {"Card: BEGIN:VCARD {-TITLE-}", "Card: BEGIN:VCARD Owner;Founder"},
        {" BEGIN:VCARD {-TITLE-}", " BEGIN:VCARD Owner;Founder"},
        {"{-ADDRESS-}", "12 Harbour Row\r\nSuite 4, Floor 2\r\nPortsmouth"},
        {"BEGIN:VCARD {-NICK-} {-FNAME-}", "BEGIN:VCARD {-NICK-} Zoë \\\\ Jo"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(r.Merge(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}
