#pragma once

#include "services/balanca/balanca_quantidade_helper.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QValidator;

namespace qv {

// The quantity input of the purchase and sale forms. With a scale link it
// shows the link's rules: read-only while the scale owns the field, the
// link's hint and scale icon, and F6 (manual and scale mode only) to take
// the scale's weight or to free the field for typing. Without a link it is a
// plain quantity field.
class BalancaQuantityField : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSnackLiberada{2000};
    static inline const QString kEntradaLiberada =
        QStringLiteral("Entrada manual liberada (F6). Informe a quantidade digitando.");

    explicit BalancaQuantityField(QWidget *parent = nullptr);
    ~BalancaQuantityField() override;

    // The field's text, as the link writes and reads it.
    BalancaCampoQuantidade campo();
    // The form's link, or none for a plain field.
    void setLink(BalancaQuantidadeHelper *link);
    BalancaQuantidadeHelper *link() const { return m_link; }

    void setValidator(const QValidator *validator);
    void setSubmitCallback(std::function<void(const QString &text)> onSubmit) { m_onSubmit = std::move(onSubmit); }
    // Called after focus changes and after F6 frees the field.
    void setChangeCallback(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;

    // Shows the link's state again (the form calls it from the link's change callback).
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void capturarBalanca();
    void changed();

    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QAction *m_icone = nullptr;
    QPointer<BalancaQuantidadeHelper> m_link;
    const QValidator *m_validator = nullptr;
    std::function<void(const QString &)> m_onSubmit;
    std::function<void()> m_onChange;
};

}  // namespace qv
