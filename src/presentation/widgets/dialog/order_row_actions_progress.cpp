/*
 * Shows a busy or partly filled bar with a line of text, and separates a close asked by code from
 * one asked by the window system. Both factories hand back a dialog that deletes itself once its
 * close is accepted, so the pointer must not be used after that. A delayed dialog exists at once
 * and takes setProgress calls while still hidden.
 */
#include "presentation/widgets/dialog/order_row_actions_progress.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qv {

OrderRowActionsProgress::OrderRowActionsProgress(QWidget *context, const QString &message, const QString &title)
    : QDialog(context ? context->window() : nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("orderActionProgress"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    if (!title.isEmpty()) {
        auto *heading = new QLabel(title, this);
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        layout->addWidget(heading);
    }
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 0);
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(260);
    layout->addWidget(m_bar);
    m_label = new QLabel(message, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    // The parent is the context's window, which can outlive the context itself, so the context's
    // own destruction is watched too.
    if (context) {
        // The screen that waits is gone: nobody would close this any more.
        connect(context, &QObject::destroyed, this, &QWidget::close);
    }
}

OrderRowActionsProgress *OrderRowActionsProgress::open(QWidget *context, const QString &message,
                                                       const QString &title) {
    auto *dialog = new OrderRowActionsProgress(context, message, title);
    dialog->show();
    return dialog;
}

OrderRowActionsProgress *OrderRowActionsProgress::openAfter(QWidget *context, std::chrono::milliseconds delay,
                                                            const QString &message, const QString &title) {
    auto *dialog = new OrderRowActionsProgress(context, message, title);
    // The timer is the dialog's child: a close before it fires deletes both.
    QTimer::singleShot(delay, dialog, [dialog] {
        // Deletion after close() is deferred to the event loop, so the timer can still fire in
        // between; the flag keeps a closed dialog from showing.
        if (!dialog->m_closed) {
            dialog->show();
        }
    });
    return dialog;
}

void OrderRowActionsProgress::closeEvent(QCloseEvent *event) {
    // QDialog would route this through reject(), which is a no-op here, and
    // then refuse the close: the owner's close() has to bypass that.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    m_closed = true;
    event->accept();
}

void OrderRowActionsProgress::setProgress(const QString &message, std::optional<double> fraction) {
    m_label->setText(message);
    // NaN and infinities go to the busy branch, as clamp would let NaN through to lround.
    if (fraction && std::isfinite(*fraction)) {
        m_bar->setRange(0, 1000);
        // 0.375 becomes 375 of 1000, and 1.7 is held at 1000.
        m_bar->setValue(static_cast<int>(std::lround(std::clamp(*fraction, 0.0, 1.0) * 1000)));
    } else {
        // An empty range puts QProgressBar back in its busy state.
        m_bar->setRange(0, 0);
    }
}

QString OrderRowActionsProgress::message() const { return m_label->text(); }

}  // namespace qv
