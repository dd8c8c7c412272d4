#pragma once

// The two key actions of the finalize dialog's payee card: "Trocar" switches
// the purchase to another PIX key already registered on the payee, and the add
// icon registers a new key on the payee at the service and pays it there. Each
// answers the purchase's new payee, or nothing when nothing changed.
#include "presentation/features/sales/purchase/finalize/state/purchase_payee_new_pix_key.h"
#include "presentation/features/payments/state/purchase_pix_info.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qv {

class SalesController;

struct PayeeKeyActionTexts {
    static inline const QString kSelecionarTitulo = QStringLiteral("Selecionar chave PIX");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kContinuar = QStringLiteral("Continuar");
    static inline const QString kSalvar = QStringLiteral("Salvar");
    static inline const QString kChavePix = QStringLiteral("Chave PIX");
    static inline const QString kAleatoriaExibida = QStringLiteral("Chave aleatória");
    static inline const QString kUuidHint = QStringLiteral("123e4567-e89b-12d3-a456-426614174000");
};

// "Trocar": the payee's registered keys, read from the service; one is taken at
// once, several are offered in the key choice. None when the payee has no id,
// cannot be read, has no key, or the choice is cancelled.
QCoro::Task<std::optional<PixInfo>> runPurchaseSwitchPayeeKey(QWidget *context, QPointer<SalesController> controller,
                                                              PixInfo payee);

// The add icon: the warning, then "Nova chave PIX"; the key saved on the payee
// becomes the purchase's destination. None when the operator leaves anywhere
// before the save answered.
QCoro::Task<std::optional<PixInfo>> runPurchaseAddPayeeKey(QWidget *context, QPointer<SalesController> controller,
                                                           PixInfo payee);

// The form of "Nova chave PIX": the type, the key field with the type's mask,
// the error. "Salvar" checks the rules and saves through the transfer routine;
// the route closes with {chave_pix, tipo, data} once the service stored it.
class PayeeNewPixKeyPanel : public QWidget {
    Q_OBJECT
public:
    PayeeNewPixKeyPanel(QPointer<SalesController> controller, qint64 payeeId, PayeeNewPixKeyRules rules,
                        QWidget *parent = nullptr);

    QString type() const { return m_type; }
    std::optional<QString> error() const { return m_error; }
    bool saving() const { return m_saving; }
    QComboBox *typeField() const { return m_typeField; }
    QLineEdit *keyField() const { return m_keyField; }
    QLabel *errorLabel() const { return m_errorLabel; }

    void chooseType(const QString &type);
    void save();

    // The end of a save started by save().
    void finishSave(const QString &key, const QString &type, std::optional<QJsonObject> payee, bool declined);
    void failSave(const QString &message);

private:
    void setError(std::optional<QString> error);

    QPointer<SalesController> m_controller;
    qint64 m_payeeId;
    PayeeNewPixKeyRules m_rules;
    QString m_type;
    std::optional<QString> m_error;
    bool m_saving = false;

    QComboBox *m_typeField = nullptr;
    QLabel *m_noDocumentNote = nullptr;
    QWidget *m_keyBox = nullptr;
    QLineEdit *m_keyField = nullptr;
    QLabel *m_filledNote = nullptr;
    QLabel *m_errorLabel = nullptr;
};

}  // namespace qv
