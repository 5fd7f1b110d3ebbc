#pragma once
// "Insert vCard": builds the text of a contact card (vCard 3.0) for a QR code from the
// fields typed here, from a contact picked in the personal database, or from the field
// markers of a linked data file, so that each merged card carries its own person's card.

#include "vardata/VCard.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vardata {

class TVCardForm : public QDialog {
    Q_OBJECT
public:
    explicit TVCardForm(QWidget *parent = nullptr);

    // Runs the dialog; the card's text (CR LF line ends) when OK was pressed with at least
    // one field filled in.
    static std::optional<QString> BuildText(QWidget *parent);

    QLineEdit *FirstNameEdit = nullptr;
    QLineEdit *LastNameEdit = nullptr;
    QLineEdit *CompanyEdit = nullptr;
    QLineEdit *TitleEdit = nullptr;
    QPlainTextEdit *AddressMemo = nullptr;
    QLineEdit *PhoneEdit = nullptr;
    QLineEdit *FaxEdit = nullptr;
    QLineEdit *EmailEdit = nullptr;
    QLineEdit *WebEdit = nullptr;
    QPlainTextEdit *PreviewMemo = nullptr;
    QPushButton *PDBBtn = nullptr;
    QPushButton *MarkersBtn = nullptr;
    QPushButton *OkBtn = nullptr;

    // Picks a personal-database record (thirteen values); the database dialog unless
    // replaced (tests).
    std::function<std::optional<QStringList>(QWidget *)> pickRecord;

    VCardContact contact() const;
    void setContact(const VCardContact &contact);
    QString text() const;

private:
    void refresh();
};

} // namespace vardata
