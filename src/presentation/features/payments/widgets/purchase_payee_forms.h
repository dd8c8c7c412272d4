#pragma once

// The payee forms the purchase's payment prompts open: the PIX key form (add
// and edit), the bank account form and the quick creation of a payee. The
// prompts reach them through the state container, so the application puts
// the real forms in place and tests put scripted ones.
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

class AppScope;

struct PixKeyFormRequest {
    bool editing = false;
    QString cpfCnpj;  // the payee's document, empty when unknown
    std::optional<QString> phone;
    qint64 payeeId = 0;
    // Editing: the key and its service word (empty when the type is unknown).
    QString currentKey;
    QString currentType;
};

class PurchasePayeeForms {
public:
    virtual ~PurchasePayeeForms() = default;

    // The key form: a map with "chave_pix" and "tipo_chave_pix" (the service's
    // word), or, when the form saved the key itself, "saved" true and the
    // payee as "usuario" when it has it; none when cancelled.
    virtual QCoro::Task<std::optional<QJsonObject>> openPixKeyForm(QWidget *context, PixKeyFormRequest request) = 0;
    // The account form: "agencia", "banco_codigo", "banco_nome", "conta",
    // "tipo_conta"; none when cancelled.
    virtual QCoro::Task<std::optional<QJsonObject>> openContaForm(QWidget *context) = 0;
    // The quick creation of a payee: the created payee's map, or none.
    virtual QCoro::Task<std::optional<QJsonObject>> quickCreatePayee(QWidget *context) = 0;

    // The application's key and account forms and the quick creation of a
    // payee (form, name, save, address, first key).
    static std::shared_ptr<PurchasePayeeForms> createDefault(AppScope &scope);
};

}  // namespace qv
