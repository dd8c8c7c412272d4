#pragma once

// The blocking progress card the orders list shows while an action waits: a
// spinner (or a bar once a fraction is known) and a line of text. It cannot
// be dismissed by the user; its owner closes it (close() always works for
// the owner, while Escape and the window's × are refused). It also closes
// when the widget it was opened for goes away.

#include <QDialog>
#include <QString>

#include <chrono>
#include <optional>

class QLabel;
class QProgressBar;

namespace qv {

class OrderRowActionsProgress : public QDialog {
    Q_OBJECT
public:
    OrderRowActionsProgress(QWidget *context, const QString &message, const QString &title = {});

    // Shows it window-modal over the context's window.
    static OrderRowActionsProgress *open(QWidget *context, const QString &message, const QString &title = {});
    // The same, shown only once `delay` has passed without its owner closing
    // it: a wait that ends at once never puts a window on screen.
    static OrderRowActionsProgress *openAfter(QWidget *context, std::chrono::milliseconds delay,
                                              const QString &message, const QString &title = {});

    void setProgress(const QString &message, std::optional<double> fraction);
    QString message() const;

    void reject() override {}  // Escape and the close button do nothing

protected:
    // A close asked by the window system (the ×) is refused; the owner's close() goes through.
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    bool m_closed = false;
};

}  // namespace qv
