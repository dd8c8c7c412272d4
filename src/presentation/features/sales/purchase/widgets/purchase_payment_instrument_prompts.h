#pragma once

// Turning a payee found by a search into one concrete destination: the
// payee is fetched, the operator chooses among its keys and accounts (and may
// correct a key on the way), and a payee with neither is asked for one, which
// is saved on the payee at the service. An absent result always means that
// nothing was chosen; the caller keeps what it had.
#include "presentation/features/payments/state/purchase_pix_info.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class SalesController;

inline const QString kPaymentChoiceTitlePrefix = QStringLiteral("Selecionar chave ou conta de ");
inline const QString kEditPixKeyTooltip = QStringLiteral("Editar chave");
inline const QString kDefinePaymentTitle = QStringLiteral("Definir forma de recebimento");
inline const QString kInvalidPaymentRecord =
    QStringLiteral("Cadastro de pagamento invalido. Selecione outro beneficiario.");
inline const QString kPixKeyTypeTitle = QStringLiteral("Tipo da chave PIX");
inline const QString kRandomKeyNeedsUuid = QStringLiteral(
    "Chave aleatória inválida: informe a chave completa, no formato 00000000-0000-0000-0000-000000000000.");

inline const QString kPixKeyNotSaved = QStringLiteral("Não foi possível salvar a chave PIX. Tente novamente.");
inline const QString kContaNotSaved = QStringLiteral("Não foi possível salvar a conta bancária. Tente novamente.");

// "O cadastro "<name>" não tem chave PIX nem conta bancária. Defina uma para finalizar a compra."
QString definePaymentMessage(const QString &name);
// The identity that keeps repeated options out, lower case.
QString paymentOptionIdentity(const PixInfo &info);
// A row of the choice that offers "Editar chave".
bool isEditablePaymentOption(const PixInfo &info);

// A destination that cannot be paid yet: a payee without a key or account, an
// account without branch or number, a key without its text, and a random key
// that is not written as one (a UUID).
bool pixInfoLacksPaymentInstrument(const PixInfo &info);

// The payee's key or account the operator settles on. A payee with one
// unambiguous instrument gives it without asking; several, or one key that can
// be edited, open the choice. Without any, and with promptIfMissing, the
// operator is asked to define one. A payee that cannot be fetched gives the
// info as it came.
QCoro::Task<std::optional<PixInfo>> askPaymentOptionForUser(QWidget *context, QPointer<SalesController> controller,
                                                            PixInfo info, bool promptIfMissing = true);

// Asks for a key or an account for a payee that has neither and saves it.
QCoro::Task<std::optional<PixInfo>> promptDefinePaymentInstrument(QWidget *context,
                                                                  QPointer<SalesController> controller,
                                                                  PixInfo info);

// The service word of a key the operator typed: the form's word, or, when the
// form left it empty, the operator's answer to the question (none when they
// cancel). A random key not written as a UUID is refused with a message.
QCoro::Task<std::optional<QString>> confirmPixKeyType(QWidget *context, QString key, QString formType);

}  // namespace qv
