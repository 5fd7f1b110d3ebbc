#pragma once
// Contact cards (vCard 3.0) as the text of a QR code: built from a contact's fields, each
// value escaped (backslash, comma, semicolon, line breaks) so that a reader takes every
// component as typed, and every empty field left out. A value may be a field marker of the
// linked data file ("{-FNAME-}"): markers need no escaping and are filled in per record.

#include <QString>
#include <QStringList>

namespace vardata {

struct VCardContact {
    QString firstName;
    QString lastName;
    QString organisation;
    QString title;
    QString address; // one or more lines: the street part of the card's address
    QString phone;
    QString fax;
    QString email;
    QString url;
};

// Escapes one value: "\" → "\\", "," → "\,", ";" → "\;", any line break (CR LF, CR or
// LF) → "\n".
QString EscapeVCardValue(const QString &value);

// The card: BEGIN/VERSION, N and FN (FN is the organisation when there is no name), then
// ORG, TITLE, ADR, TEL, TEL (fax), EMAIL, URL for the fields that are not empty, END.
// Lines end in CR LF, as the format and the design's multi-line texts have them. An
// empty contact gives an empty text.
QString BuildVCard(const VCardContact &contact);

// A contact from a record of the personal database: its thirteen values in field order
// (contacts::FNAME ...). Missing values count as empty.
VCardContact VCardFromPersonalRecord(const QStringList &values);

// A contact whose fields are the markers of the personal database's field names
// ("{-FNAME-}", "{-LNAME-}", ...): a data file with those fields fills in each record.
VCardContact VCardFromFieldMarkers();

} // namespace vardata
