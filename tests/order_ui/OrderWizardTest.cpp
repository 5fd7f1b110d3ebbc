// The order wizard against the demo shop server on loopback ports: fetching and checking
// the catalogue, the product pages, validation, owiz.ini, submitting, a server that is
// down, and Abort while the network works.

#include "../order/OrderTestSupport.h"

#include "TestSupport.h"
#include "app/ui/TMainForm.h"
#include "document/DesignDocument.h"
#include "order/OrderService.h"
#include "order/OrderSettings.h"
#include "order/Package.h"
#include "order/ui/TOWHelpForm.h"
#include "order/ui/TOWMainForm.h"
#include "order/ui/TOWProgressForm.h"
#include "order/ui/TOWUpdateForm.h"
#include "order/ui/OrderCommand.h"
#include "platform/ByteIO.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace order;
using order::ui::TOWMainForm;

namespace {

// Answers every modal window that comes up while it lives: message boxes (their ids are
// recorded from the object names), the update notice and the help form; `onPoll` runs on
// every tick as well, so a test can act while the wizard waits for the network.
class ModalAnswerer : public QObject {
public:
    // Starts a 10 ms repeating timer. A modal window runs its own nested event loop, and Qt timers
    // still fire inside it, so `poll` keeps running while a click that opened a dialog is blocked
    // in `exec()`.
    ModalAnswerer()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    // Message ids in the order their boxes appeared, duplicates included. Tests compare whole
    // vectors, so both the order and the count of messages are checked.
    QVector<int> messages;
    // The update form's URL label text, one entry per update form that was closed.
    QStringList updateUrls;
    // Runs first on every tick, before any modal window is handled. Tests set it while a click is
    // blocked on the network and reset it to nullptr once the click returns.
    std::function<void()> onPoll;

private:
    // Handles only the current active modal widget, so several boxes in a row are answered on
    // successive ticks.
    void poll()
    {
        if (onPoll)
            onPoll();
        QWidget *w = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            // The id is the number after the "OrderMessage" prefix of the box's object name. For
            // example "OrderMessage8002" gives 8002. A name with no digits after the prefix gives
            // 0.
            messages << box->objectName().mid(QStringLiteral("OrderMessage").size()).toInt();
            // Accepting closes the box, so the wizard code waiting on it continues.
            box->accept();
        } else if (auto *update = qobject_cast<order::ui::TOWUpdateForm *>(w)) {
            updateUrls << update->UrlLabel->text();
            // Exit closes the update form; the URL is read before the click because the form is
            // gone afterwards.
            update->ExitBtn->click();
        }
    }
    // As a member, the timer stops when the answerer is destroyed, so answering is limited to the
    // answerer's scope.
    QTimer m_timer;
};

// The folder where the wizard keeps its message file and its `.owz` packages; `SetUp` clears both
// from it.
QString programFolder()
{
    return plat::ProgramFolder::current().writeFolder();
}

// Loads the existing settings first, so only Vendor/BaseAddress changes and every other key stays.
// The ASSERT ends only this helper, not the calling test.
void useShop(const QString &baseAddress)
{
    const QString path = orderSettingsPath();
    IniFile ini;
    ini.load(path);
    ini.setValue(QStringLiteral("Vendor"), QStringLiteral("BaseAddress"), baseAddress);
    ASSERT_TRUE(ini.save(path));
}

// Returns names only, not paths, of the `.owz` files directly in the program folder. Tests expect
// this list to be empty after any submit.
QStringList packagesLeft()
{
    return QDir(programFolder()).entryList({QStringLiteral("*.owz")}, QDir::Files);
}

// Returns an empty array when the file can't be opened, so a missing file compares equal to empty
// content.
QByteArray readAll(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fills every billing field the Billing page checks, with card type 0, so Next moves on to
// Shipping. The card number and expiry are later searched for in owiz.ini to prove they are never
// saved.
void fillBilling(TOWMainForm &w)
{
    w.NameEdit->setText(QStringLiteral("Ada Lovelace"));
    w.Addr1Edit->setText(QStringLiteral("12 Analytical Row"));
    w.CityEdit->setText(QStringLiteral("London"));
    w.StateEdit->setText(QStringLiteral("LN"));
    w.ZipEdit->setText(QStringLiteral("12345"));
    w.CountryEdit->setText(QStringLiteral("UK"));
    w.EmailEdit->setText(QStringLiteral("ada@example.org"));
    w.CCRadioGroup->setItemIndex(0);
    w.CCNoEdit->setText(QStringLiteral("4111111111111111"));
    w.CCExpDateEdit->setText(QStringLiteral("12/29"));
}

class OrderWizard : public ::testing::Test {
protected:
    // Starts each test without order settings, message file or leftover packages. The test
    // catalogues are checked against the built-in key, so a build whose key is not the public half
    // of the demo signing key is skipped rather than failed.
    void SetUp() override
    {
        ASSERT_FALSE(testsupport::privateHome().isEmpty());
        QFile::remove(orderSettingsPath());
        QFile::remove(QDir(programFolder()).filePath(messageFileName()));
        for (const QString &p : packagesLeft())
            QFile::remove(QDir(programFolder()).filePath(p));
        if (builtInVerificationKey() != ordertest::publicBytes(ordertest::demoSigningKey()))
            GTEST_SKIP() << "built with a shop's own verification key";
        // Works on a copy in the temporary folder, so a test may delete it (as
        // AllAttachmentsMissingSendsNothing does) without touching the fixture.
        design = dir.filePath(QStringLiteral("owzTest01.bcp"));
        QFile::copy(testsupport::fixture(QStringLiteral("files/sample.bcp")), design);
    }
    // A step delay of 0 lets page changes happen at once. `show` plus `processEvents` makes the
    // `isVisible` checks meaningful from the start.
    std::unique_ptr<TOWMainForm> wizard()
    {
        auto w = std::make_unique<TOWMainForm>();
        w->setStepDelay(0);
        w->setDesignFile(design);
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Welcome -> (fetch) Message -> Products.
    void toProducts(TOWMainForm &w)
    {
        // The first Next fetches the catalogue; the ASSERTs here leave only this helper on
        // failure, and the calling test goes on.
        w.NextBtn->click();
        ASSERT_EQ(w.currentPage(), TOWMainForm::MsgPage);
        w.NextBtn->click();
        ASSERT_EQ(w.currentPage(), TOWMainForm::ProductPageIndex);
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    QString design;
};

} // namespace

TEST_F(OrderWizard, FetchesShowsProductsAndSubmitsOverLoopback)
{
    ordertest::ShopServer shop;
    ASSERT_TRUE(shop.ok());
    // Two products and an RTF message, which the Message page is expected to show as plain text.
    shop.publish(ordertest::sampleCatalogue(2), "{\\rtf1\\ansi {\\b Spring sale} on all cards.\\par}");
    useShop(shop.baseAddress());
    // Created before the wizard, so a box raised during the fetch is already answered.
    ModalAnswerer answers;

    auto w = wizard();
    EXPECT_FALSE(w->BackBtn->isEnabled());
    EXPECT_FALSE(w->HelpBtn->isVisible());
    EXPECT_EQ(w->CountryEdit->text(), QStringLiteral("USA"));
    EXPECT_TRUE(w->products[0].filePanel->isHidden());
    // The click returns only after the fetch has ended; the next line depends on that.
    w->NextBtn->click();
    ASSERT_TRUE(w->catalogueLoaded());
    EXPECT_EQ(w->currentPage(), TOWMainForm::MsgPage);
    EXPECT_TRUE(w->BackBtn->isEnabled());
    EXPECT_TRUE(w->HelpBtn->isVisible());
    EXPECT_EQ(w->MsgRichEdit->toPlainText().trimmed(), QStringLiteral("Spring sale on all cards."));
    // By the time the click returns, the progress form is gone. Only the header file is left on
    // disk, not the catalogue file.
    EXPECT_EQ(w->progressForm(), nullptr);
    EXPECT_FALSE(QFile::exists(QDir(programFolder()).filePath(catalogueFileName())));
    EXPECT_TRUE(QFile::exists(QDir(programFolder()).filePath(headerFileName())));

    // Back to Welcome and forward again: the catalogue is fetched once.
    w->BackBtn->click();
    EXPECT_FALSE(w->BackBtn->isEnabled());
    // With the server stopped, reaching the Products page again proves that no second fetch
    // happens.
    shop.stop();
    w->NextBtn->click();
    w->NextBtn->click();
    ASSERT_EQ(w->currentPage(), TOWMainForm::ProductPageIndex);

    // The product pages: two offered, the third hidden.
    EXPECT_TRUE(w->ProductPageControl->isTabVisible(1));
    EXPECT_FALSE(w->ProductPageControl->isTabVisible(2));
    const order::ui::ProductPage &p1 = w->products[0];
    EXPECT_EQ(w->ProductPageControl->tabText(0), QStringLiteral("Product 1"));
    EXPECT_EQ(p1.minLabel->text(), QStringLiteral("Minimum of 100 required."));
    // One tab-separated row per price tier; the last tier has no upper bound and reads "500 or
    // more".
    EXPECT_EQ(p1.pricingMemo->toPlainText(),
              QStringLiteral("From\tTo\tPrice Each\n1\t99\t$0.500\n100\t499\t$0.400\n500 or more\t$0.300"));
    EXPECT_EQ(p1.shipment->items(), (QStringList{QStringLiteral("USA Standard ($5.00)"), QStringLiteral("USA Express  ($15.00)"),
                                                 QStringLiteral("International (Varies)")}));
    EXPECT_TRUE(p1.intlLabel->isVisibleTo(w.get()));
    EXPECT_EQ(p1.options->itemIndex(), 0);
    EXPECT_EQ(p1.shipment->itemIndex(), 0);
    EXPECT_TRUE(p1.descRichEdit->toPlainText().contains(QStringLiteral("Product 1 on card stock.")));
    EXPECT_FALSE(w->products[1].filePanel->isHidden());

    // 250 falls in the 100 to 499 tier; option index 1 is Glossy, as the summary below confirms.
    p1.qtyEdit->setText(QStringLiteral("250"));
    p1.options->setItemIndex(1);
    w->NextBtn->click();
    ASSERT_EQ(w->currentPage(), TOWMainForm::BillingPage);
    fillBilling(*w);
    w->NextBtn->click();
    ASSERT_EQ(w->currentPage(), TOWMainForm::ShippingPage);
    w->ShipNameEdit->setText(QStringLiteral("Charles Babbage"));
    w->ShipNotesMemo->setPlainText(QStringLiteral("Ring twice"));
    w->NextBtn->click();
    ASSERT_EQ(w->currentPage(), TOWMainForm::FinishPage);
    EXPECT_FALSE(w->NextBtn->isEnabled());
    const QString summary = w->SummaryMemo->toPlainText();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Products\n--------\nName:      Product 1\nOption:    Glossy\n"
                                                  "Qty:       250\nShip:      Standard\nTotal:     $107.50\n")))
        << summary.toStdString();
    // The summary is shown from its first line.
    EXPECT_EQ(w->SummaryMemo->textCursor().position(), 0);
    EXPECT_TRUE(answers.messages.isEmpty());

    // Submit to a running order server.
    ordertest::ShopServer::Options ftpOnly;
    // This server runs FTP only, so the upload goes to a server other than the one that served the
    // catalogue.
    ftpOnly.http = false;
    ordertest::ShopServer orders(ftpOnly);
    ASSERT_TRUE(orders.ok());
    // The catalogue named the first server's FTP port; the new one runs elsewhere, so
    // the wizard is pointed at it the way a fresh catalogue would.
    QDir(orders.ftpRoot()).mkpath(QStringLiteral("orders"));
    // The const reference from `catalogue()` is cast away so the new upload host reaches the
    // catalogue the wizard submits from.
    const_cast<Catalogue &>(w->catalogue()).uploadHost = orders.uploadHost();
    // A successful submit raises exactly one message, closes the wizard as Accepted and leaves no
    // package in the program folder.
    w->SubmitBtn->click();
    EXPECT_EQ(answers.messages, QVector<int>{MsgSubmitted});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(packagesLeft().isEmpty());

    const QStringList uploaded = orders.uploads();
    ASSERT_EQ(uploaded.size(), 1);
    EXPECT_TRUE(QFileInfo(uploaded[0]).fileName().startsWith(QStringLiteral("AL")));
    OpenedPackage opened;
    QString error;
    // Only the demo order key opens the package; each customer field must survive the round trip.
    ASSERT_TRUE(openPackage(readAll(uploaded[0]), ordertest::demoOrderKey(), &opened, &error)) << error.toStdString();
    EXPECT_EQ(opened.customer.name, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(opened.customer.shipName, QStringLiteral("Charles Babbage"));
    EXPECT_EQ(opened.customer.notes, QStringLiteral("Ring twice"));
    EXPECT_EQ(opened.customer.cardNumber, QStringLiteral("4111111111111111"));
    EXPECT_EQ(opened.orderedCount, 1);
    ASSERT_EQ(opened.lines.size(), 1);
    // The design is carried as its exact file bytes.
    EXPECT_EQ(opened.lines[0].data, readAll(design));
    // 10750000 is the summary's $107.50 scaled by 100000.
    EXPECT_EQ(opened.lines[0].total, 10750000u);
}

TEST_F(OrderWizard, ValidationMessagesKeepThePage)
{
    ordertest::ShopServer shop;
    ASSERT_TRUE(shop.ok());
    shop.publish(ordertest::sampleCatalogue(3));
    useShop(shop.baseAddress());
    ModalAnswerer answers;
    auto w = wizard();
    toProducts(*w);

    // Nothing ordered, then below the minimum, then product 2 without a file.
    w->NextBtn->click();
    w->products[0].qtyEdit->setText(QStringLiteral("99"));
    w->NextBtn->click();
    w->products[0].qtyEdit->setText(QStringLiteral("100"));
    w->products[1].qtyEdit->setText(QStringLiteral("5"));
    w->NextBtn->click();
    // All three failures (nothing ordered, 99 below the minimum of 100, product 2 without a file)
    // raise the same id, and the page never changes.
    EXPECT_EQ(answers.messages, (QVector<int>{MsgNoProducts, MsgNoProducts, MsgNoProducts}));
    EXPECT_EQ(w->currentPage(), TOWMainForm::ProductPageIndex);
    // The quantity takes five digits and nothing else.
    w->products[0].qtyEdit->clear();
    // The 'a' is refused and the sixth digit does not fit, so "12a3456" becomes "12345".
    QTest::keyClicks(w->products[0].qtyEdit, QStringLiteral("12a3456"));
    EXPECT_EQ(w->products[0].qtyEdit->text(), QStringLiteral("12345"));
    // With product 2 cleared, only product 1 at 100 is ordered, and Next is accepted.
    w->products[1].qtyEdit->clear();
    w->NextBtn->click();
    ASSERT_EQ(w->currentPage(), TOWMainForm::BillingPage);

    // A name of two letters and no card type: 8002, then 8003.
    answers.messages.clear();
    // One Next raises both messages, the name first and then the card, and stays on Billing.
    fillBilling(*w);
    w->NameEdit->setText(QStringLiteral("Al"));
    w->CCRadioGroup->setItemIndex(-1);
    w->NextBtn->click();
    EXPECT_EQ(answers.messages, (QVector<int>{MsgBillingMissing, MsgCardInvalid}));
    EXPECT_EQ(w->currentPage(), TOWMainForm::BillingPage);

    // Paying by phone: the card panel hides and its fields empty.
    w->NameEdit->setText(QStringLiteral("Alan"));
    // Ticking phone payment hides the card panel and empties its fields at once, so billing passes
    // with no card type chosen.
    w->PhoneCheck->setChecked(true);
    EXPECT_FALSE(w->CCPanel->isVisibleTo(w.get()));
    EXPECT_TRUE(w->CCNoEdit->text().isEmpty());
    EXPECT_TRUE(w->CCExpDateEdit->text().isEmpty());
    answers.messages.clear();
    w->NextBtn->click();
    EXPECT_TRUE(answers.messages.isEmpty());
    EXPECT_EQ(w->currentPage(), TOWMainForm::ShippingPage);
    w->NextBtn->click();
    EXPECT_TRUE(w->SummaryMemo->toPlainText().contains(QStringLiteral("MOP:       CONTACT CUSTOMER WITH PAYMENT OPTIONS.")));
    // Back from the last page enables Next again.
    w->BackBtn->click();
    // Next is disabled on the Finish page, and going back enables it again.
    EXPECT_TRUE(w->NextBtn->isEnabled());

    // Field limits of the record.
    EXPECT_EQ(w->NameEdit->maxLength(), 49);
    EXPECT_EQ(w->CityEdit->maxLength(), 39);
    EXPECT_EQ(w->EmailEdit->maxLength(), 99);
    EXPECT_EQ(w->CCNoEdit->maxLength(), 29);
    EXPECT_EQ(w->CCExpDateEdit->maxLength(), 9);
    // The memo cuts set text, not only typed text, to 255 characters.
    w->ShipNotesMemo->setPlainText(QString(300, QLatin1Char('n')));
    EXPECT_EQ(w->ShipNotesMemo->toPlainText().size(), 255);

    // Help names the shop's contact.
    order::ui::TOWHelpForm help(w->catalogue());
    EXPECT_EQ(help.ContactLabel->text(), QStringLiteral("Test Shop"));
    EXPECT_TRUE(help.EmailLabel->text().contains(QStringLiteral("mailto:orders@shop.example")));
}

TEST_F(OrderWizard, CatalogueProblemsCloseTheWizard)
{
    ordertest::ShopServer shop;
    ASSERT_TRUE(shop.ok());
    useShop(shop.baseAddress());

    // `prepare` changes what the server offers; `messages` lists the exact ids expected; `update`
    // says whether an update form must appear.
    struct Case {
        const char *name;
        std::function<void()> prepare;
        QVector<int> messages;
        bool update;
    };
    const Case cases[] = {
        {"last 64 bytes altered",
         [&] {
             // Each of the last 64 bytes is XORed with 0x33, so all of them change while the size
             // stays the same.
             QByteArray b = ordertest::signedCatalogue(ordertest::sampleCatalogue(1));
             for (qsizetype i = b.size() - 64; i < b.size(); ++i)
                 b[i] = char(b[i] ^ 0x33);
             shop.writeWww(QStringLiteral("owiz-bc.bin"), b);
         },
         {MsgCatalogueUnreadable}, false},
        {"version 111",
         [&] {
             Catalogue c = ordertest::sampleCatalogue(1);
             // Version 111 shows the update form with no message box, while version 110 further
             // down is accepted.
             c.version = 111;
             shop.writeWww(QStringLiteral("owiz-bc.bin"), ordertest::signedCatalogue(c));
         },
         {}, true},
        {"not a catalogue", [&] { shop.writeWww(QStringLiteral("owiz-bc.bin"), "short"); }, {}, false},
        {"no catalogue on the server", [&] { QFile::remove(QDir(shop.www()).filePath(QStringLiteral("owiz-bc.bin"))); },
         {MsgUnreachable}, false},
    };
    // Every case shares the server and settings but gets a new answerer and wizard, both destroyed
    // when the iteration ends. `prepare` runs before the wizard is made, so the fetch sees the
    // change.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        ModalAnswerer answers;
        auto w = wizard();
        w->NextBtn->click();
        // In every case the wizard closes as Rejected and leaves no catalogue file behind.
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->result(), QDialog::Rejected);
        EXPECT_EQ(answers.messages, c.messages);
        EXPECT_EQ(answers.updateUrls.size(), c.update ? 1 : 0);
        if (c.update) {
            EXPECT_TRUE(answers.updateUrls.value(0).contains(QStringLiteral("http://shop.example/update")));
        }
        EXPECT_FALSE(QFile::exists(QDir(programFolder()).filePath(catalogueFileName())));
    }

    // Version 110 is accepted; the message falls back to the text for none.
    shop.publish(ordertest::sampleCatalogue(1));
    // With the message removed from the server and from the program folder, the Message page shows
    // its fallback text.
    QFile::remove(QDir(shop.www()).filePath(QStringLiteral("owiz-bc.rtf")));
    QFile::remove(QDir(programFolder()).filePath(messageFileName()));
    ModalAnswerer answers;
    auto w = wizard();
    w->NextBtn->click();
    EXPECT_TRUE(w->catalogueLoaded());
    EXPECT_EQ(w->MsgRichEdit->toPlainText(), QStringLiteral("No Message Available."));
    // A one-product catalogue hides tabs 1 and 2.
    EXPECT_FALSE(w->ProductPageControl->isTabVisible(1));
    EXPECT_FALSE(w->ProductPageControl->isTabVisible(2));
}

TEST_F(OrderWizard, FiveProductsOfferThree)
{
    ordertest::ShopServer shop;
    ASSERT_TRUE(shop.ok());
    shop.publish(ordertest::sampleCatalogue(5));
    useShop(shop.baseAddress());
    ModalAnswerer answers;
    auto w = wizard();
    w->NextBtn->click();
    ASSERT_TRUE(w->catalogueLoaded());
    // Of five products offered, three are kept, and tab 2 shows the third.
    EXPECT_EQ(w->catalogue().products.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(w->ProductPageControl->isTabVisible(i));
    EXPECT_EQ(w->ProductPageControl->tabText(2), QStringLiteral("Product 3"));
}

TEST_F(OrderWizard, CustomerDetailsComeBackButNeverTheCard)
{
    ordertest::ShopServer shop;
    ASSERT_TRUE(shop.ok());
    shop.publish(ordertest::sampleCatalogue(1));
    useShop(shop.baseAddress());
    ModalAnswerer answers;
    {
        auto w = wizard();
        w->ProxyServerEdit->setText(QString());
        toProducts(*w);
        w->products[0].qtyEdit->setText(QStringLiteral("100"));
        w->NextBtn->click();
        fillBilling(*w);
        w->DayPhoneEdit->setText(QStringLiteral("555-0123"));
        w->NextBtn->click();
        w->ShipCityEdit->setText(QStringLiteral("Paris"));
        w->ShipNotesMemo->setPlainText(QStringLiteral("secret notes"));
        // Cancel writes the customer details to owiz.ini. The block destroys the wizard before the
        // file is read.
        w->CancelBtn->click();
        EXPECT_FALSE(w->isVisible());
    }
    // The name is saved, but the card number, expiry and shipping notes are not.
    const QByteArray ini = readAll(orderSettingsPath());
    EXPECT_TRUE(ini.contains("Name=Ada Lovelace"));
    EXPECT_FALSE(ini.contains("4111111111111111"));
    EXPECT_FALSE(ini.contains("12/29"));
    EXPECT_FALSE(ini.contains("secret notes"));

    // A new wizard restores what was saved. The shipping country was never typed, so it keeps its
    // default "USA". The card fields, card type and notes come back empty.
    auto again = wizard();
    EXPECT_EQ(again->NameEdit->text(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(again->DayPhoneEdit->text(), QStringLiteral("555-0123"));
    EXPECT_EQ(again->CountryEdit->text(), QStringLiteral("UK"));
    EXPECT_EQ(again->ShipCityEdit->text(), QStringLiteral("Paris"));
    EXPECT_EQ(again->ShipCountryEdit->text(), QStringLiteral("USA"));
    EXPECT_TRUE(again->CCNoEdit->text().isEmpty());
    EXPECT_TRUE(again->CCExpDateEdit->text().isEmpty());
    EXPECT_EQ(again->CCRadioGroup->itemIndex(), -1);
    EXPECT_TRUE(again->ShipNotesMemo->toPlainText().isEmpty());
}

namespace {

// Walks a wizard to the last page with product 1 (the design) and, when given, product 2
// with `second` as its file.
void toFinish(TOWMainForm &w, const QString &second = QString())
{
    // Two Nexts fetch the catalogue and open Products, and the last two pass Billing and Shipping.
    // The ASSERT at the end leaves only this helper on failure.
    w.NextBtn->click();
    w.NextBtn->click();
    w.products[0].qtyEdit->setText(QStringLiteral("100"));
    if (!second.isEmpty()) {
        w.products[1].qtyEdit->setText(QStringLiteral("5"));
        w.products[1].fileEdit->setText(second);
    }
    w.NextBtn->click();
    fillBilling(w);
    w.NextBtn->click();
    w.NextBtn->click();
    ASSERT_EQ(w.currentPage(), TOWMainForm::FinishPage);
}

} // namespace

TEST_F(OrderWizard, ServerDownThenSubmitAgain)
{
    ordertest::ShopServer::Options webOnly;
    webOnly.ftp = false;
    ordertest::ShopServer web(webOnly);
    ASSERT_TRUE(web.ok());
    // The catalogue names a port nobody listens on yet, so the first submit can't connect. An FTP
    // server is started on that same port later.
    const int ftpPort = ordertest::freePort();
    web.publish(ordertest::sampleCatalogue(2, QStringLiteral("127.0.0.1:%1").arg(ftpPort)));
    useShop(web.baseAddress());
    ModalAnswerer answers;
    auto w = wizard();
    // Product 2's attachment is missing: 8006, and the order goes on with one line.
    toFinish(*w, dir.filePath(QStringLiteral("missing.png")));

    w->SubmitBtn->click();
    // The missing attachment is reported first. The unreachable server then keeps the wizard on
    // Finish with Submit enabled, the details kept and no package left.
    EXPECT_EQ(answers.messages, (QVector<int>{MsgAttachmentUnreadable, MsgUnreachable}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->currentPage(), TOWMainForm::FinishPage);
    EXPECT_TRUE(packagesLeft().isEmpty());
    EXPECT_TRUE(w->SubmitBtn->isEnabled());
    EXPECT_EQ(w->NameEdit->text(), QStringLiteral("Ada Lovelace"));

    ordertest::ShopServer::Options ftpOnly;
    ftpOnly.http = false;
    // The same port the catalogue names, so the wizard needs no change to reach it.
    ftpOnly.ftpPort = ftpPort;
    ordertest::ShopServer orders(ftpOnly);
    ASSERT_TRUE(orders.ok());
    QDir(orders.ftpRoot()).mkpath(QStringLiteral("orders"));
    answers.messages.clear();
    w->SubmitBtn->click();
    // The resubmit reports the missing attachment again before it succeeds.
    EXPECT_EQ(answers.messages, (QVector<int>{MsgAttachmentUnreadable, MsgSubmitted}));
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(orders.uploads().size(), 1);
    const QByteArray pkg = readAll(orders.uploads()[0]);
    // Reads the raw package as little-endian without opening it; the 32-bit value at byte 26 is 2,
    // while the opened package holds one line.
    EXPECT_EQ(plat::LeReader(pkg).u32At(26), 2u);
    OpenedPackage opened;
    QString error;
    ASSERT_TRUE(openPackage(pkg, ordertest::demoOrderKey(), &opened, &error)) << error.toStdString();
    EXPECT_EQ(opened.lines.size(), 1);
    EXPECT_TRUE(packagesLeft().isEmpty());
}

TEST_F(OrderWizard, AllAttachmentsMissingSendsNothing)
{
    ordertest::ShopServer shop;
    ASSERT_TRUE(shop.ok());
    shop.publish(ordertest::sampleCatalogue(2));
    useShop(shop.baseAddress());
    ModalAnswerer answers;
    auto w = wizard();
    toFinish(*w, dir.filePath(QStringLiteral("missing.png")));
    // With the design removed after reaching Finish, both attachments are unreadable. Two messages
    // appear, nothing is uploaded, and the wizard stays open.
    QFile::remove(design);
    w->SubmitBtn->click();
    EXPECT_EQ(answers.messages, (QVector<int>{MsgAttachmentUnreadable, MsgAttachmentUnreadable}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(shop.uploads().isEmpty());
    EXPECT_TRUE(packagesLeft().isEmpty());
}

TEST_F(OrderWizard, AbortStopsTheUploadAndTheWindowStaysLive)
{
    ordertest::ShopServer::Options slow;
    // 1 MiB at 16 KiB/s takes 1024 / 16 = 64 seconds, far longer than the abort below needs.
    slow.throttle = 16 * 1024;
    ordertest::ShopServer shop(slow);
    ASSERT_TRUE(shop.ok());
    shop.publish(ordertest::sampleCatalogue(2));
    useShop(shop.baseAddress());
    // An attachment that does not compress: about a minute at this rate.
    const QString big = dir.filePath(QStringLiteral("photo.jpg"));
    {
        QByteArray noise(1024 * 1024, '\0');
        // The fixed seed gives the same bytes on every run. `fillRange` counts 32-bit words, so
        // size / 4 = 262144 words fill the whole MiB.
        QRandomGenerator rng(42);
        rng.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(noise);
    }
    ModalAnswerer answers;
    auto w = wizard();
    toFinish(*w, big);

    bool sawTransmitting = false, clicked = false;
    // Runs from the answerer's timer while the Submit click is still blocked. It waits until the
    // status reads Transmitting and the server already has an upload file, then clicks Abort once.
    answers.onPoll = [&] {
        order::ui::TOWProgressForm *p = w->progressForm();
        if (!p || clicked)
            return;
        if (p->StatusLabel->text() == QStringLiteral("Transmitting Order") && !shop.uploads().isEmpty()) {
            sawTransmitting = true;
            EXPECT_TRUE(p->isVisible());
            EXPECT_FALSE(w->NextBtn->isEnabled() || w->SubmitBtn->isEnabled()); // the wizard waits
            clicked = true;
            p->AbortBtn->click();
            // The status text changes and the form is disabled as soon as Abort is clicked.
            EXPECT_EQ(p->StatusLabel->text(), QStringLiteral("Aborting...  (This may take a minute)."));
            EXPECT_FALSE(p->isEnabled());
        }
    };
    w->SubmitBtn->click();
    // Reset as soon as the click returns, so it no longer acts on the wizard.
    answers.onPoll = nullptr;
    EXPECT_TRUE(sawTransmitting);
    // An aborted upload is reported as unreachable, and the wizard stays on Finish ready to submit
    // again.
    EXPECT_EQ(answers.messages, QVector<int>{MsgUnreachable});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->currentPage(), TOWMainForm::FinishPage);
    EXPECT_TRUE(w->SubmitBtn->isEnabled());
    EXPECT_TRUE(packagesLeft().isEmpty());
    ASSERT_EQ(shop.uploads().size(), 1);
    // The noise doesn't compress, so a complete package would be about 1 MiB or more; a smaller
    // file on the server shows the upload was cut short.
    EXPECT_LT(QFileInfo(shop.uploads()[0]).size(), 1024 * 1024);
}

TEST_F(OrderWizard, AbortStopsTheCatalogueFetch)
{
    ordertest::ShopServer::Options slow;
    slow.httpDelay = 30;
    ordertest::ShopServer shop(slow);
    ASSERT_TRUE(shop.ok());
    shop.publish(ordertest::sampleCatalogue(1));
    useShop(shop.baseAddress());
    ModalAnswerer answers;
    auto w = wizard();
    bool clicked = false;
    // Clicks Abort once, while the status reads "Retrieving Data Files"; the fetch shows no
    // progress bar.
    answers.onPoll = [&] {
        order::ui::TOWProgressForm *p = w->progressForm();
        if (p && !clicked && p->StatusLabel->text() == QStringLiteral("Retrieving Data Files")) {
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Retrieving Data Files"));
            EXPECT_EQ(p->TitleLabel->text(), QStringLiteral("Please Wait..."));
            EXPECT_FALSE(p->ProgressBar->isVisibleTo(p));
            clicked = true;
            p->AbortBtn->click();
        }
    };
    w->NextBtn->click();
    answers.onPoll = nullptr;
    EXPECT_TRUE(clicked);
    // An aborted fetch is reported as unreachable and closes the wizard with no catalogue loaded.
    EXPECT_EQ(answers.messages, QVector<int>{MsgUnreachable});
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->catalogueLoaded());
}

TEST_F(OrderWizard, OrderCommandKeepsThePrivateDesignOnlyWhileTheWizardIsOpen)
{
    document::DesignDocument doc;
    // `openFile` returns 1 when the file opens, which this test requires.
    ASSERT_EQ(doc.openFile(testsupport::fixture(QStringLiteral("files/sample.bcp"))), 1);
    doc.setModified(true);
    QString seen;
    bool existed = false, hidden = false;
    // The zero-delay timer fires inside the wizard's modal loop, because `runOrderWizard` blocks
    // until the wizard closes.
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TOWMainForm *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        seen = w->products[0].fileEdit->text();
        existed = QFile::exists(seen);
        hidden = w->products[0].filePanel->isHidden();
        w->CancelBtn->click();
    });
    order::ui::runOrderWizard(nullptr, doc);
    EXPECT_TRUE(existed);
    EXPECT_TRUE(hidden);
    // Product 1's file is a private "owz…" .bcp copy with its panel hidden. It has no group or
    // other read permission and is deleted once the wizard returns.
    EXPECT_TRUE(QFileInfo(seen).fileName().startsWith(QStringLiteral("owz")));
    EXPECT_TRUE(seen.endsWith(QStringLiteral(".bcp")));
    EXPECT_EQ(QFileInfo(seen).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_FALSE(QFile::exists(seen));
    // Saving for the order leaves the design as it was.
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.fileName(), testsupport::fixture(QStringLiteral("files/sample.bcp")));
}

TEST_F(OrderWizard, MainWindowOrderCommandOpensTheWizard)
{
    app::TMainForm main;
    // Turned off before the window is shown.
    main.options().ShowDesignWizard = false;
    main.show();
    QApplication::processEvents();
    main.OpenDesignFile(testsupport::fixture(QStringLiteral("files/sample.bcp")), true);
    QAction *order = main.findChild<QAction *>(QStringLiteral("OrderMI"));
    ASSERT_NE(order, nullptr);
    // Refreshes the command states so the Order action's enabled state reflects the opened design.
    main.UpdateCommands();
    ASSERT_TRUE(order->isEnabled());
    QString seen;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<TOWMainForm *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        seen = w->products[0].fileEdit->text();
        EXPECT_TRUE(QFile::exists(seen));
        w->CancelBtn->click();
    });
    // `trigger` blocks while the wizard is open; the zero-delay timer reads product 1's file and
    // cancels, and afterwards that file no longer exists.
    order->trigger();
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_FALSE(QFile::exists(seen));
}
