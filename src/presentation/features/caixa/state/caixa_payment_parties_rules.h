#pragma once

// The payee sections of the payment confirmation of a purchase, without any
// widget: how a payee record becomes the payment options the cashier picks
// from, how a chosen option or person is written into the order's payment
// data and sent to the order, how the two parties of the payment are read for
// the "Participantes" card, and the PIX payment text of the payee.
//
// The payment data stays the service's map: every key is read by name with
// its aliases, values through partyField (trimmed text, blank counts as
// missing). Nothing here changes a map in place; the writers return a copy.
#include "infrastructure/sales/sales_local_data_source_orders_read.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

struct CaixaPaymentPartiesTexts {
    static inline const QString kParticipantes = QStringLiteral("Participantes");
    static inline const QString kParticipantesHint =
        QStringLiteral("Quem trouxe assina o termo · Quem receberá o pagamento");
    static inline const QString kQuemTrouxe = QStringLiteral("Quem trouxe (termo)");
    static inline const QString kQuemRecebe = QStringLiteral("Quem receberá o pagamento");
    static inline const QString kTrocar = QStringLiteral("Trocar");
    static inline const QString kSemNome = QStringLiteral("—");

    static inline const QString kRecebedorGravado = QStringLiteral("Recebedor atualizado no pedido.");
    static inline const QString kRecebedorNaoGravado =
        QStringLiteral("Não foi possível gravar o recebedor (mudança só nesta tela).");
    static inline const QString kTrouxeGravado = QStringLiteral("Quem trouxe atualizado no pedido.");
    static inline const QString kTrouxeNaoGravado = QStringLiteral("Não foi possível gravar quem trouxe.");
    static inline const QString kRecebedorNaoEncontrado = QStringLiteral("Cadastro do recebedor não encontrado.");
    // While the payee shown differs from the one the order names, paying is refused.
    static inline const QString kRecebedorPendente = QStringLiteral(
        "O recebedor mostrado não foi gravado no pedido. Tente gravar de novo ou volte ao anterior.");
    static inline const QString kTentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString kDesfazer = QStringLiteral("Desfazer");

    static inline const QString kSelecionarPixOuConta = QStringLiteral("Selecionar PIX ou conta");
    static inline const QString kSelecionarChaveOuConta = QStringLiteral("Selecionar chave PIX ou conta");

    static inline const QString kExibirPix = QStringLiteral("Exibir PIX");
    static inline const QString kExibirDadosBancarios = QStringLiteral("Exibir dados bancários");
};

// One column of the "Participantes" card.
struct CaixaPartyColumn {
    QString name;      // may be empty ("—" is shown)
    QString subtitle;  // document and contact, " · " between; may be empty
    std::optional<qint64> avatarId;  // a payee avatar only for an id of 1 or more
    QString avatarName;
    bool temFoto = false;
    std::optional<QString> fotoUrl;

    bool operator==(const CaixaPartyColumn &other) const = default;
};

struct CaixaPartiesView {
    CaixaPartyColumn trouxe;
    CaixaPartyColumn recebedor;

    bool operator==(const CaixaPartiesView &other) const = default;
};

class CaixaPaymentPartiesRules {
public:
    CaixaPaymentPartiesRules() = delete;

    // -- records --
    // The first of the keys whose value, as trimmed text, is not blank; an
    // absent key and null are skipped. Empty when none is.
    static QString partyField(const QJsonObject &record, const QStringList &keys);
    // A map gives a list of one copy of it; a list its elements that are
    // maps, in order; anything else nothing.
    static QList<QJsonObject> nestedMaps(const QJsonValue &value);
    // The text of a value read as an integer; none when it is not a number.
    static std::optional<qint64> idOf(const QJsonValue &value);

    // -- payment options of a payee --
    static std::optional<QJsonObject> rowFromUsuarioPix(const QJsonObject &payee, const QJsonObject &keyEntry);
    static std::optional<QJsonObject> rowFromUsuarioConta(const QJsonObject &payee, const QJsonObject &account);
    // The keys of "pix", then of "pix_principal" not listed yet (a key is
    // told apart trimmed and in lower case), then the accounts of "contas"
    // and of "conta_principal" not listed yet (told apart by agency and
    // account as written).
    static QList<QJsonObject> collectPaymentOptionsFromUsuario(const QJsonObject &payee);
    static bool isBankOption(const QJsonObject &option);
    // The option of the list whose key is the typed one (lower case,
    // trimmed), else the first option, else none.
    static std::optional<QJsonObject> optionForSavedKey(const QList<QJsonObject> &options, const QString &typedKey);
    // The bank option with the typed account and agency (lower case,
    // trimmed), else the last bank option, else none.
    static std::optional<QJsonObject> optionForSavedAccount(const QList<QJsonObject> &options,
                                                            const QString &typedConta, const QString &typedAgencia);
    // A picker row reduced to what choosing who brought needs.
    static QJsonObject reducedPickerRow(const QJsonObject &row);

    // -- writing a choice into the payment data --
    static QJsonObject applyRecebedorLocal(const std::optional<QJsonObject> &info, const QJsonObject &option);
    // The payee keys of `previous` put back into `current` (a key `previous`
    // lacks is removed); the other keys of `current` stay. None when nothing is left.
    static std::optional<QJsonObject> restorePayeeKeys(const std::optional<QJsonObject> &current,
                                                       const std::optional<QJsonObject> &previous);
    static QJsonObject applyTrouxeLocal(const std::optional<QJsonObject> &info, const QJsonObject &record);
    // What the order update of a chosen option sends.
    static SalesLocalDataSource::OrderPaymentDataChange beneficiaryChange(const QJsonObject &option);
    static SalesLocalDataSource::OrderPaymentDataChange trouxeChange(std::optional<qint64> id);

    // -- reading the payment data --
    // The trimmed text of the key, else of each alias in order, when present
    // and not blank; empty without payment data.
    static QString paymentInfoString(const std::optional<QJsonObject> &info, const QString &key,
                                     const QStringList &aliases = {});
    // The payee id of the payment data ("pagamento_id", else "pagamentoId").
    static std::optional<qint64> payeeId(const std::optional<QJsonObject> &info);
    static CaixaPartiesView partiesView(const std::optional<QJsonObject> &info, const QString &clientName);

    // -- PIX and bank data --
    static bool isBankOrderPayment(const std::optional<QJsonObject> &info);
    static bool canRenderPixQr(const std::optional<QJsonObject> &info);
    static bool temDadosPagamentoFornecedor(const std::optional<QJsonObject> &info, bool isCompra);
    // The key kind word given to the payment text builder; empty lets the
    // builder judge the key. An untyped key is judged by the receipts' one
    // rule with the payee's document, so the QR here and the receipt's agree.
    static QString resolvePixKeyTypeForPayload(const QString &type, const QString &key,
                                               const QString &registeredDocument);
    // The payee's PIX payment text, or none when no QR can be made.
    static std::optional<QString> buildPixQrPayload(const std::optional<QJsonObject> &info, double valorFinal,
                                                    bool includeOrderTxid, const QString &orderNumber);
    // "pagamento_id" above 0 and a photo flag or address: the photo block.
    struct PixPhoto {
        qint64 usuarioId = 0;
        QString nome;
        std::optional<QString> fotoUrl;
    };
    static std::optional<PixPhoto> pixCadastroFoto(const std::optional<QJsonObject> &info);
    // The bank data dialog's lines that are not empty, in order.
    static QStringList bankDataLines(const std::optional<QJsonObject> &info);
};

}  // namespace qv
