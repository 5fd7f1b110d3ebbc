// The order wizard's network work: fetching the catalogue and the shop's message when the
// Welcome page is left, and submitting the order. Transfers run on a worker thread; the
// window stays responsive and the progress window's Abort stops them.
#include "order/ui/TOWMainForm.h"

#include "order/OrderService.h"
#include "order/OrderSettings.h"
#include "order/ui/TOWProgressForm.h"
#include "order/ui/TOWUpdateForm.h"
#include "platform/ProgramFolder.h"
#include "platform/Rtf.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>

namespace order::ui {

namespace {

// Returns the writable program folder, creating it first so the catalogue, message and package
// files can be written there.
QString programFolder()
{
    const QString f = plat::ProgramFolder::current().writeFolder();
    QDir().mkpath(f);
    return f;
}

// Reads the order settings again on each call, so a changed base address takes effect at the next
// fetch.
QString baseAddress()
{
    return baseAddressFor(loadOrderSettings(orderSettingsPath()).baseAddress);
}

} // namespace

// Runs a nested event loop for `ms` milliseconds, so the window keeps painting and Abort stays
// clickable during the wait; 0 or less returns at once.
void TOWMainForm::pause(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// `m_busy` makes SubmitBtnClick ignore clicks, and disabling `m_content` blocks every page control
// until the work ends.
void TOWMainForm::setBusy(bool busy)
{
    m_busy = busy;
    m_content->setEnabled(!busy);
}

void TOWMainForm::showMessage(int id, bool information)
{
    QMessageBox box(information ? QMessageBox::Information : QMessageBox::Critical, windowTitle(),
                    orderMessageText(id), QMessageBox::Ok, this);
    // An id of 3, for example, names the box "OrderMessage3", so it can be found by name.
    box.setObjectName(QStringLiteral("OrderMessage%1").arg(id));
    box.exec();
}

// Runs `work` on a new thread while the nested loop keeps the window live, and returns its result
// after the thread has ended.
plat::NetResult TOWMainForm::runTransfer(const std::function<plat::NetResult()> &work)
{
    plat::NetResult result;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&result, &work] { result = work(); }));
    // Queued, so the quit is posted to this thread's loop and still ends it even if the worker
    // finishes before `loop.exec()` starts.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec();
    // Waiting makes the worker's write to `result` visible here, and lets the QThread be destroyed
    // only after it has stopped.
    worker->wait();
    return result;
}

bool TOWMainForm::fetchCatalogue()
{
    // Clears any earlier Abort; the progress window's `aborted` sets the flag the download polls.
    m_abort = false;
    m_progress = std::make_unique<TOWProgressForm>(this);
    connect(m_progress.get(), &TOWProgressForm::aborted, this, [this] { m_abort = true; });
    m_progress->Show(QStringLiteral("Retrieving Data Files"), false, true);
    m_progress->SetTitle(QStringLiteral("Please Wait..."));
    m_progress->SetStatus(QStringLiteral("Connecting to Server... (This may take a minute)."));
    setBusy(true);
    pause(m_stepDelayMs);

    const QString folder = programFolder();
    const QString base = baseAddress();
    const plat::Proxy px = proxy();
    m_progress->SetStatus(QStringLiteral("Retrieving Data Files"));
    const plat::NetResult got =
        runTransfer([&] { return downloadCatalogue(base, px, folder, &m_abort); });
    pause(m_stepDelayMs);

    // Every exit goes through `finish`: the progress window is dropped, the busy state cleared,
    // and on failure the wizard closes as Rejected; its return value is what fetchCatalogue
    // returns.
    auto finish = [this](bool keepOpen) {
        m_progress.reset();
        setBusy(false);
        if (!keepOpen)
            done(QDialog::Rejected);
        return keepOpen;
    };
    if (!got.ok) {
        // A failed download leaves no catalogue file behind to be read later.
        QFile::remove(QDir(folder).filePath(catalogueFileName()));
        // Hidden before each message box so it does not sit over the box.
        m_progress->hide();
        showMessage(MsgUnreachable);
        return finish(false);
    }
    const CatalogueResult r = takeDownloadedCatalogue(folder);
    switch (r.status) {
    case CatalogueStatus::NotACatalogue:
        return finish(false);
    case CatalogueStatus::Unreadable:
        m_progress->hide();
        showMessage(MsgCatalogueUnreadable);
        return finish(false);
    case CatalogueStatus::UpdateNeeded: {
        m_progress->hide();
        TOWUpdateForm update(r.catalogue.updateUrl, this);
        update.exec();
        return finish(false);
    }
    case CatalogueStatus::Ok:
        break;
    }

    m_catalogue = r.catalogue;
    // Only the first `cat::kMaxShown` products are kept; with two products, tabs 0 and 1 are
    // filled and shown, and the rest are hidden.
    m_catalogue.products.resize(std::min<qsizetype>(m_catalogue.products.size(), cat::kMaxShown));
    for (int i = 0; i < cat::kMaxShown; ++i) {
        const bool offered = i < m_catalogue.products.size();
        if (offered)
            fillProductPage(i, m_catalogue.products[i]);
        ProductPageControl->setTabVisible(i, offered);
    }
    // Set before the message fetch, whose result is ignored; `loadMessage` shows whatever message
    // file is on disk.
    m_loaded = true;

    // The shop's message; when it cannot be fetched the last one on disk is shown.
    runTransfer([&] { return downloadMessage(base, px, folder, &m_abort); });
    pause(m_stepDelayMs);
    loadMessage();
    return finish(true);
}

void TOWMainForm::loadMessage()
{
    const QString path = QDir(programFolder()).filePath(messageFileName());
    if (!plat::readRtfFile(path, *MsgRichEdit->document()))
        MsgRichEdit->setPlainText(QStringLiteral("No Message Available."));
}

void TOWMainForm::SubmitBtnClick()
{
    // No submission while a transfer runs or before a catalogue has loaded.
    if (m_busy || !m_loaded)
        return;
    m_abort = false;
    m_progress = std::make_unique<TOWProgressForm>(this);
    connect(m_progress.get(), &TOWProgressForm::aborted, this, [this] { m_abort = true; });
    const OrderDraft d = draft();
    const QString path =
        QDir(programFolder()).filePath(packageName(d.customer.name, QDateTime::currentDateTime()));

    m_progress->Show(QStringLiteral("Submitting Order"), false, true);
    setBusy(true);
    m_progress->SetTitle(QStringLiteral("Please Wait..."));
    m_progress->SetStatus(QStringLiteral("Packaging Data"));

    bool submitted = false;
    // Each message the packaging reports is shown in turn, then its error, if any.
    const PackageResult packed =
        writePackage(path, d.customer, m_catalogue.orderKey, m_orderedCount, orderLines(d), systemRandom15());
    for (int m : packed.messages)
        showMessage(m);
    if (packed.error)
        showMessage(packed.error);

    // The upload runs only when packaging succeeded and `packed.sent` is above zero; otherwise the
    // wizard stays open with nothing submitted.
    if (!packed.error && packed.sent > 0) {
        m_progress->SetStatus(QStringLiteral("Connecting to Server"));
        const plat::Proxy px = proxy();
        // The worker reads its own copy of the catalogue, not the form's member.
        const Catalogue cat = m_catalogue;
        // The status update is queued to this thread and may run after `m_progress` is reset; the
        // QPointer is then null and the update is skipped.
        QPointer<TOWProgressForm> progress(m_progress.get());
        std::atomic<bool> transmitting{false};
        const plat::NetResult sent = runTransfer([&] {
            return uploadPackage(cat, path, px, &m_abort, [&](qint64 now, qint64 total) {
                // The first bytes of the package are on their way once the server has
                // accepted the connection, the binary type and the directory.
                if ((now > 0 || total > 0) && !transmitting.exchange(true))
                    QMetaObject::invokeMethod(
                        this,
                        [progress] {
                            // A disabled window means Abort was pressed, so "Aborting..." is not
                            // overwritten.
                            if (progress && progress->isEnabled())
                                progress->SetStatus(QStringLiteral("Transmitting Order"));
                        },
                        Qt::QueuedConnection);
            });
        });
        QFile::remove(path); // uploaded or not, no card data stays on disk
        m_progress->hide();
        if (sent.ok) {
            submitted = true;
            showMessage(MsgSubmitted, true);
        } else {
            showMessage(MsgUnreachable);
        }
    }
    QFile::remove(path);

    m_progress.reset();
    setBusy(false);
    // Brings the wizard back in front of the closed progress window and message boxes.
    raise();
    activateWindow();
    if (submitted)
        done(QDialog::Accepted);
}

} // namespace order::ui
