/*
 * Turns a contact into the text of a vCard 3.0 card, and builds contacts from two sources.
 * BuildVCard trims every value, drops the empty ones and passes each remaining value through
 * EscapeVCardValue, so every property line carries its value as typed. VCardFromPersonalRecord
 * reads values by the personal database's field positions. VCardFromFieldMarkers fills every field
 * except url with "{-NAME-}" markers, which the data reader replaces record by record when
 * drawing.
 */
#include "vardata/VCard.h"

#include "contacts/PersonalData.h"

namespace vardata {

QString EscapeVCardValue(const QString &value)
{
    QString out;
    // Eight extra characters cover the escapes of a typical value; a longer result simply grows
    // the string.
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u',': out += QStringLiteral("\\,"); break;
        case u';': out += QStringLiteral("\\;"); break;
        case u'\r':
            // A CR followed by LF is taken as one break, so "a" CR LF "b" becomes a, backslash-n,
            // b rather than two escaped breaks.
            if (i + 1 < value.size() && value.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("\\n");
            break;
        case u'\n': out += QStringLiteral("\\n"); break;
        default: out += c;
        }
    }
    return out;
}

QString BuildVCard(const VCardContact &in)
{
    // Blanks and empty lines around a value are not part of it.
    const QString first = in.firstName.trimmed(), last = in.lastName.trimmed(), org = in.organisation.trimmed();
    const QString title = in.title.trimmed(), address = in.address.trimmed(), phone = in.phone.trimmed();
    const QString fax = in.fax.trimmed(), email = in.email.trimmed(), url = in.url.trimmed();
    // When every trimmed field is empty the card is empty; the vCard form relies on this to
    // disable OK.
    if (first.isEmpty() && last.isEmpty() && org.isEmpty() && title.isEmpty() && address.isEmpty() && phone.isEmpty()
        && fax.isEmpty() && email.isEmpty() && url.isEmpty())
        return QString();

    QStringList lines;
    lines << QStringLiteral("BEGIN:VCARD") << QStringLiteral("VERSION:3.0");
    // N and FN are required; a card without a name carries the organisation's.
    lines << QStringLiteral("N:%1;%2;;;").arg(EscapeVCardValue(last), EscapeVCardValue(first));
    // Examples: first "Ann" and last "Lee" give "Ann Lee"; only "Lee" gives "Lee"; with neither
    // name, FN takes the organisation, which may itself be empty and leave a bare "FN:".
    QString fn = first;
    if (!last.isEmpty())
        fn += (fn.isEmpty() ? QString() : QStringLiteral(" ")) + last;
    if (fn.isEmpty())
        fn = org;
    lines << QStringLiteral("FN:") + EscapeVCardValue(fn);
    // add writes no line for an empty value, so optional properties appear only when they are
    // filled.
    auto add = [&lines](const char *property, const QString &value) {
        if (!value.isEmpty())
            lines << QString::fromLatin1(property) + EscapeVCardValue(value);
    };
    add("ORG:", org);
    add("TITLE:", title);
    // The whole address, with its line breaks escaped as \n, goes into the street component; the
    // other six ADR components stay empty.
    if (!address.isEmpty()) // post office box; extended address; street (all lines); ...
        lines << QStringLiteral("ADR;TYPE=WORK:;;%1;;;;").arg(EscapeVCardValue(address));
    add("TEL;TYPE=WORK,VOICE:", phone);
    add("TEL;TYPE=WORK,FAX:", fax);
    add("EMAIL;TYPE=INTERNET:", email);
    add("URL:", url);
    lines << QStringLiteral("END:VCARD");
    // Lines are joined with CR LF, and no break follows END:VCARD.
    return lines.join(QStringLiteral("\r\n"));
}

VCardContact VCardFromPersonalRecord(const QStringList &values)
{
    VCardContact c;
    // QStringList::value gives an empty string for a missing index, so a short list leaves the
    // later fields empty; url is never set from a record.
    c.firstName = values.value(contacts::FNAME);
    c.lastName = values.value(contacts::LNAME);
    c.organisation = values.value(contacts::COMPANY);
    c.title = values.value(contacts::TITLE);
    c.address = values.value(contacts::ADDRESS);
    c.phone = values.value(contacts::PHONE);
    c.fax = values.value(contacts::FAX);
    c.email = values.value(contacts::EMAIL);
    return c;
}

VCardContact VCardFromFieldMarkers()
{
    // Example: FNAME gives "{-FNAME-}", using the name that contacts::personalField holds for that
    // field.
    auto marker = [](int field) {
        return QStringLiteral("{-") + QString::fromLatin1(contacts::personalField(field).name) + QStringLiteral("-}");
    };
    VCardContact c;
    c.firstName = marker(contacts::FNAME);
    c.lastName = marker(contacts::LNAME);
    c.organisation = marker(contacts::COMPANY);
    c.title = marker(contacts::TITLE);
    c.address = marker(contacts::ADDRESS);
    c.phone = marker(contacts::PHONE);
    c.fax = marker(contacts::FAX);
    c.email = marker(contacts::EMAIL);
    return c;
}

} // namespace vardata
