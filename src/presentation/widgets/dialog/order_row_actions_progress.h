#pragma once

// The blocking progress card the orders list shows while an action waits: a
// spinner (or a bar once a fraction is known) and a line of text. It cannot
// be dismissed by the user; its owner closes it.

#include <QDialog>
#include <QString>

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

    void setProgress(const QString &message, std::optional<double> fraction);
    QString message() const;

    void reject() override {}  // Escape and the close button do nothing

private:
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
};

}  // namespace qv
