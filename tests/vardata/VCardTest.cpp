// Contact cards for QR codes: escaping, multi-line addresses, empty fields, and the cards
// made from a personal-database record and from field markers.

#include "vardata/VCard.h"
#include "contacts/PersonalData.h"

#include <gtest/gtest.h>

using namespace vardata;

// Each case runs one value through EscapeVCardValue. Backslash, comma and semicolon each get a
// leading backslash, and CRLF, a lone LF and a lone CR each become the two characters backslash-n,
// so the three-character input "\,;" comes out as six characters.
TEST(VCard, EscapingOfValues)
{
    struct Case {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"plain text 123", "plain text 123"},
        {"Smith, Jones & Co.", "Smith\\, Jones & Co."},
        {"a;b", "a\\;b"},
        {"C:\\cards\\", "C:\\\\cards\\\\"},
        {"one\r\ntwo", "one\\ntwo"},
        {"one\ntwo\rthree", "one\\ntwo\\nthree"},
        {"\\,;", "\\\\\\,\\;"},
        {"{-FNAME-}", "{-FNAME-}"}, // markers pass unchanged
    };
    for (const Case &c : cases)
        EXPECT_EQ(EscapeVCardValue(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The apostrophe, the ampersand and the non-ASCII ë pass through unchanged, while the semicolon in
// the last name is escaped in both N and FN.
TEST(VCard, FullCardWithAMultiLineAddress)
{
    VCardContact c;
    c.firstName = QStringLiteral("Zoë");
    c.lastName = QStringLiteral("O'Neil; Jr.");
    c.organisation = QStringLiteral("Dravmont, Pelloran & Sons");
    c.title = QStringLiteral("Head of Printing");
    // Its two CRLF breaks become \n and its comma is escaped, so the whole address stays one
    // value: the third ADR component, followed by four empty ones.
    c.address = QStringLiteral("12 Harbour Row\r\nSuite 4, Floor 2\r\nPortsmouth PO1 3AX");
    c.phone = QStringLiteral("+44 23 9200 0000");
    c.fax = QStringLiteral("+44 23 9200 0001");
    c.email = QStringLiteral("zoe@example.org");
    c.url = QStringLiteral("https://example.org/");
    const QString expected = QStringLiteral(
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "N:O'Neil\\; Jr.;Zoë;;;\r\n"
        "FN:Zoë O'Neil\\; Jr.\r\n"
        "ORG:Dravmont\\, Pelloran & Sons\r\n"
        "TITLE:Head of Printing\r\n"
        "ADR;TYPE=WORK:;;12 Harbour Row\\nSuite 4\\, Floor 2\\nPortsmouth PO1 3AX;;;;\r\n"
        "TEL;TYPE=WORK,VOICE:+44 23 9200 0000\r\n"
        "TEL;TYPE=WORK,FAX:+44 23 9200 0001\r\n"
        "EMAIL;TYPE=INTERNET:zoe@example.org\r\n"
        "URL:https://example.org/\r\n"
        "END:VCARD");
    // The expected card fixes the property order (N, FN, ORG, TITLE, ADR, voice TEL, fax TEL,
    // EMAIL, URL) and shows that lines are joined by CRLF with no break after END:VCARD.
    EXPECT_EQ(BuildVCard(c), expected);
    // Every line of the card is one property: no raw line break inside a value.
    for (const QString &line : BuildVCard(c).split(QStringLiteral("\r\n")))
        EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')));
}

TEST(VCard, EmptyFieldsAreLeftOut)
{
    VCardContact c;
    // A contact with no values yields an empty string, not a bare BEGIN/END pair.
    EXPECT_TRUE(BuildVCard(c).isEmpty()) << "nothing to say";
    // The first name is trimmed to "Ann", and a phone of blanks only and an address of line breaks
    // only produce no TEL or ADR line.
    c.firstName = QStringLiteral("  Ann ");
    c.email = QStringLiteral("ann@example.org");
    c.phone = QStringLiteral("   ");    // blanks only
    c.address = QStringLiteral("\r\n"); // empty lines only
    EXPECT_EQ(BuildVCard(c), QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Ann;;;\r\nFN:Ann\r\n"
                                            "EMAIL;TYPE=INTERNET:ann@example.org\r\nEND:VCARD"));
    // Without a name the organisation is the formatted name; N stays (it is required).
    VCardContact org;
    // With only an organisation, N is four bare semicolons and FN repeats the organisation.
    org.organisation = QStringLiteral("Acme");
    EXPECT_EQ(BuildVCard(org),
              QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Acme\r\nORG:Acme\r\nEND:VCARD"));
}

TEST(VCard, FromARecordAndFromFieldMarkers)
{
    // The record holds PersonalFieldCount empty strings so that every index assigned below is in
    // range.
    QStringList record;
    for (int i = 0; i < contacts::PersonalFieldCount; ++i)
        record << QString();
    record[contacts::FNAME] = QStringLiteral("Ann");
    record[contacts::LNAME] = QStringLiteral("Lee");
    record[contacts::ADDRESS] = QStringLiteral("1 Main St\r\nSpringfield");
    record[contacts::RETADDRESS] = QStringLiteral("PO Box 9"); // not part of a contact card
    record[contacts::EMAIL] = QStringLiteral("ann@example.org");
    record[contacts::USER1] = QStringLiteral("ignored");
    const QString card = BuildVCard(VCardFromPersonalRecord(record));
    EXPECT_TRUE(card.contains(QStringLiteral("\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\n")));
    EXPECT_TRUE(card.contains(QStringLiteral("\r\nADR;TYPE=WORK:;;1 Main St\\nSpringfield;;;;\r\n")));
    // An empty COMPANY field gives no ORG line at all.
    EXPECT_FALSE(card.contains(QStringLiteral("PO Box")));
    EXPECT_FALSE(card.contains(QStringLiteral("ORG:")));
    // A short record (fewer values) reads the missing ones as empty.
    EXPECT_EQ(BuildVCard(VCardFromPersonalRecord({QStringLiteral("Bo")})),
              QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Bo;;;\r\nFN:Bo\r\nEND:VCARD"));

    // Each field holds its own marker. Braces and dashes are not escaped, so every marker survives
    // intact in the card, and the address marker fills the single ADR component.
    const QString markers = BuildVCard(VCardFromFieldMarkers());
    EXPECT_TRUE(markers.contains(QStringLiteral("\r\nN:{-LNAME-};{-FNAME-};;;\r\nFN:{-FNAME-} {-LNAME-}\r\n")));
    for (const char *m :
         {"ORG:{-COMPANY-}", "TITLE:{-TITLE-}", "ADR;TYPE=WORK:;;{-ADDRESS-};;;;", "TEL;TYPE=WORK,VOICE:{-PHONE-}",
          "TEL;TYPE=WORK,FAX:{-FAX-}", "EMAIL;TYPE=INTERNET:{-EMAIL-}"})
        EXPECT_TRUE(markers.contains(QLatin1String(m))) << m;
}
