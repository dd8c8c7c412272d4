#pragma once

#include "presentation/widgets/paint/quarv_icon.h"

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace qv {

// One tappable row of the payment lists: an icon, a title over a smaller grey
// line and, when editable, an edit button. A click, Enter or Space chooses it.
class PurchasePaymentRow : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QuarvGlyph icon = QuarvGlyph::wallet;
        QString title;
        QString subtitle;
        bool boldTitle = false;
        // The edit button's tooltip; no button when empty.
        QString editTooltip;
    };
    explicit PurchasePaymentRow(Config config, QWidget *parent = nullptr);

    const Config &config() const { return m_config; }
    QToolButton *editButton() const { return m_edit; }

Q_SIGNALS:
    void chosen();
    void editRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Config m_config;
    QToolButton *m_edit = nullptr;
};

// A row's icon: a wallet for a payee with both a key and an account, a bank
// for an account, a QR code for a PIX key.
QuarvGlyph paymentRowGlyph(bool keyAndAccount, bool bankAccount);

// The centred, wrapped plain text of an empty or loading payment list.
QLabel *paymentListCentredText(const QString &text, QWidget *parent);

}  // namespace qv
