/*
 * Shows the status of the order wizard's network work in a non-modal window with a bold title, a
 * status line, an optional progress bar and an optional Abort button. The caller creates it, calls
 * Show, then updates the title and status with SetTitle and SetStatus as the work proceeds. Abort
 * disables the window and emits `aborted`. The window does not close by its close button or
 * Escape; it goes away only when its owner hides or destroys it.
 */
#include "order/ui/TOWProgressForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace order::ui {

TOWProgressForm::TOWProgressForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("OWProgressForm"));
    auto *layout = new QVBoxLayout(this);
    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setAlignment(Qt::AlignCenter);
    QFont f = TitleLabel->font();
    f.setBold(true);
    TitleLabel->setFont(f);
    layout->addWidget(TitleLabel);

    auto *row = new QHBoxLayout;
    auto *statusCaption = new QLabel(QStringLiteral("Status:"), this);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    // The minimum width lets longer status lines fit without the window changing size.
    StatusLabel->setMinimumWidth(340);
    row->addWidget(statusCaption);
    row->addWidget(StatusLabel, 1);
    layout->addLayout(row);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    layout->addWidget(ProgressBar);

    AbortBtn = new QPushButton(QStringLiteral("&Abort"), this);
    AbortBtn->setObjectName(QStringLiteral("AbortBtn"));
    layout->addWidget(AbortBtn, 0, Qt::AlignHCenter);
    connect(AbortBtn, &QPushButton::clicked, this, &TOWProgressForm::AbortBtnClick);
}

void TOWProgressForm::Show(const QString &caption, bool showBar, bool showAbort)
{
    // Undoes the disabling done by AbortBtnClick.
    setEnabled(true);
    setWindowTitle(caption);
    ProgressBar->setVisible(showBar);
    AbortBtn->setVisible(showAbort);
    // Sized first, so `rect()` is the final size when the window is centred on the primary
    // screen's available area; without a screen it stays where it is.
    adjustSize();
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    setModal(false);
    show();
    raise();
}

void TOWProgressForm::SetTitle(const QString &text)
{
    TitleLabel->setText(text);
    // Paints at once rather than waiting for the event loop, so the new text shows even if the
    // caller is busy.
    repaint();
}

void TOWProgressForm::SetStatus(const QString &text)
{
    StatusLabel->setText(text);
    repaint();
}

void TOWProgressForm::AbortBtnClick()
{
    SetStatus(QStringLiteral("Aborting...  (This may take a minute)."));
    // Disabling blocks a second Abort, and status updates that check `isEnabled` then leave
    // "Aborting..." in place.
    setEnabled(false);
    emit aborted();
}

void TOWProgressForm::closeEvent(QCloseEvent *e)
{
    // The window has no close button; it goes away when its work ends.
    e->ignore();
}

void TOWProgressForm::keyPressEvent(QKeyEvent *e)
{
    // QDialog would otherwise reject, and so close, on Escape.
    if (e->key() == Qt::Key_Escape)
        return; // not a way to close it either
    QDialog::keyPressEvent(e);
}

} // namespace order::ui
