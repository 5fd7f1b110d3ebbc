#pragma once
// Answering modal dialogs from inside a widget test: a dialog's exec() runs its own event
// loop, so the answer comes from a timer that polls for the active modal widget.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// Runs the event loop for `ms` milliseconds.
inline void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs `action` on the next modal dialog of type T as soon as it is shown (polling every
// 10 ms for up to 5 s); records whether it ran.
template <typename T>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(T *)> action) : m_action(std::move(action))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (++m_ticks > 500) {
                m_timer.stop();
                return;
            }
            if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_ran = true;
                m_action(w);
            }
        });
        m_timer.start();
    }
    bool ran() const { return m_ran; }

private:
    std::function<void(T *)> m_action;
    QTimer m_timer;
    int m_ticks = 0;
    bool m_ran = false;
};

// Answers every modal dialog that comes up while it lives: message boxes with `answer`
// (or their escape button when they have no such button), any other dialog by rejecting it
// unless `messageBoxesOnly`. Records the texts of the boxes and the class names of the
// other dialogs.
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(QMessageBox::StandardButton answer, bool messageBoxesOnly = false)
        : m_answer(answer), m_boxesOnly(messageBoxesOnly)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    QStringList texts;

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            texts << box->text();
            if (QAbstractButton *b = box->button(m_answer))
                b->click();
            else
                box->reject();
        } else if (auto *dlg = qobject_cast<QDialog *>(w); dlg && !m_boxesOnly) {
            texts << dlg->metaObject()->className();
            dlg->reject();
        }
    }
    QMessageBox::StandardButton m_answer;
    bool m_boxesOnly;
    QTimer m_timer;
};

// Acts on the next modal widget other than `outer` as soon as it is shown (polling, so a
// nested exec() has started by then). Gives up after five seconds with a test failure.
inline void onNextModal(QWidget *outer, std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, outer, act, ticks] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w != outer) {
            timer->stop();
            timer->deleteLater();
            act(w);
        } else if (++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
    timer->start();
}

} // namespace testsupport
