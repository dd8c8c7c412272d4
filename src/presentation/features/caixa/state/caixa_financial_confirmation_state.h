#pragma once

#include "domain/entities/caixa_payment_lookup.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The money of the payment confirmation dialog, without any widget: the
// amounts the confirmation starts from, the client's debt and credit, the
// discount, the payment parts and how they are redistributed as the cashier
// types, and the validation that runs before a confirmation.
//
// Every input is kept as the text the cashier typed. A text is read as an
// amount of money in centavos (readMoneyAmount): "1.234,56" is 1234.56 and
// "1.000" is 1000, and more than two decimals ("0,005") do not read. A blank
// input counts 0; a text that does not read counts 0 as well, and stands as a
// field error ("Valor inválido em <campo>.") that refuses the confirmation
// before any other check. A payment part of 0 or below is a field error too; the sums are checked, to the centavo, over exactly the
// parts that are sent. Values the state writes into inputs use the decimal
// comma ("500,00"), so they read back as written.
//
// The writers of the inputs (set…Text) are what the cashier's edits run: they
// redistribute the parts. Nothing here rebuilds a view; the dialog refreshes
// its fields from the state after each call.
class CaixaFinancialConfirmationState {
public:
    struct Slot {
        QString value;
        QString sender;  // "Quem enviou (opcional)", sales
        QString note;    // "Observação (opcional)", sales
        QString method = QStringLiteral("pix");
    };

    // Field labels, also the names the field errors carry.
    static inline const QString kDescontoLabel = QStringLiteral("Valor desconto");
    static inline const QString kAbatimentoLabel = QStringLiteral("Valor a abater");
    static inline const QString kCreditoLabel = QStringLiteral("Valor a utilizar");
    static QString partValueLabel(int index);  // "Valor 1", …

    CaixaFinancialConfirmationState(const CaixaPaymentLookup &payment, bool sessionOpen,
                                    QDateTime now = QDateTime::currentDateTime());

    // Methods and labels.
    static QString methodLabel(const QString &code);  // the code itself when unknown
    const QStringList &availableMethods() const { return m_availableMethods; }

    // What the state was started from.
    bool isCompra() const { return m_isCompra; }
    bool sessionOpen() const { return m_sessionOpen; }
    double valorOriginal() const { return m_valorOriginal; }
    double dividaPendente() const { return m_dividaPendente; }
    double creditoDisponivel() const { return m_creditoDisponivel; }
    const std::optional<QJsonObject> &clientAccount() const { return m_clientAccount; }
    const std::optional<QJsonObject> &orderPaymentInfo() const { return m_orderPaymentInfo; }
    // A change of payee, key, account or who brought replaces the whole map.
    void setOrderPaymentInfo(std::optional<QJsonObject> info) { m_orderPaymentInfo = std::move(info); }
    bool modoRestrito() const { return m_modoRestrito; }
    QString orderNumber() const { return m_number; }
    QString counterpartyName() const { return m_name; }

    // Inputs.
    const QString &descontoText() const { return m_descontoText; }
    const QString &motivoDesconto() const { return m_motivoDesconto; }
    const QString &abatimentoText() const { return m_abatimentoText; }
    const QString &creditoText() const { return m_creditoText; }
    bool abaterDivida() const { return m_abaterDivida; }
    bool utilizarCredito() const { return m_utilizarCredito; }
    const QList<Slot> &partSlots() const { return m_slots; }
    int paymentPartsCount() const { return m_paymentPartsCount; }
    QDateTime dataPagamento() const { return m_dataPagamento; }

    // The cashier's edits.
    void setDescontoText(const QString &text);
    void setMotivoDesconto(const QString &text) { m_motivoDesconto = text; }
    void setAbatimentoText(const QString &text);
    void setCreditoText(const QString &text);
    void setAbaterDivida(bool ticked);
    void setUtilizarCredito(bool ticked);
    void setPartValueText(int index, const QString &text);
    void setPartMethod(int index, const QString &code);
    void setPartSender(int index, const QString &text);
    void setPartNote(int index, const QString &text);
    void setDataPagamento(const QDateTime &when) { m_dataPagamento = when; }
    bool canAddPaymentPart() const { return m_paymentPartsCount < maxPaymentParts(); }
    void addPaymentPart();

    // Amounts, computed on every call.
    double descontoComercial() const;
    double abatimentoDivida() const;
    double valorCreditoUtilizado() const;
    double valorFinal() const;
    double valorRecebidoAnterior() const;
    double saldoPendenteAtual() const;
    double limiteRecebimentoNestaConfirmacao() const;
    double partsTotal() const;
    double valorPendente() const;
    double partValue(int index) const;
    int maxPaymentParts() const;
    // The most the abatement (or the credit) may be: the debt (credit), at
    // most the original value less the discount, not below 0.
    double allowedAbatimento() const;
    double allowedCredito() const;
    // What ticking the boxes fills in.
    double suggestedAbatimento() const { return allowedAbatimento(); }
    double suggestedCredito() const { return allowedCredito(); }

    // Redistribution.
    void redistributePaymentPartsFromIndex(int index);
    void enforcePaymentPartsWithinLimit(std::optional<int> focusIndex = std::nullopt);
    void clearHiddenPaymentPartValues();
    void syncPaymentPartsAfterFinalValueChange();
    void onFinalValueDriversChanged();

    // The records of the parts with a value above 0 (hidden slots emptied
    // first): {"method", "value"} and, for a sale, "accountName" and "note"
    // when not blank. The value is the part rounded to the centavo.
    QList<QJsonObject> buildPaymentParts();

    // The first input whose text does not read, as "Valor inválido em <campo>.";
    // none when every input reads. Only inputs that count are looked at.
    std::optional<QString> fieldError() const;
    // The validation before a confirmation: none when it may confirm, else
    // the message to show.
    std::optional<QString> validate();
    // The corrections a press of "Confirmar" makes before validating: the
    // abatement filled when ticked and empty, the parts synchronised (a
    // purchase, unless a part is a field error) or kept within the pending
    // balance (a sale).
    void prepareConfirmation();

    // An applied purchase review: the new order total and the reviewed
    // lookup's client account (not the debt or credit, nor any input); the
    // parts follow the new final value.
    void applyReviewedPayment(const CaixaPaymentLookup &reviewed, double valorOriginal);

    // The receipts already registered (a sale's lookup "paymentEvents"), and
    // their sum in centavos ("value", else "valor"); shown only, they enter
    // no amount here.
    const QList<QJsonObject> &paymentEvents() const { return m_paymentEvents; }
    qint64 paymentEventsTotalCents() const;
    // An event's value, in centavos.
    static qint64 paymentEventCents(const QJsonObject &event);
    // A date and time of the service as "dd/MM/yyyy HH:mm" in local time;
    // "—" when blank, the text itself when it does not read as one.
    static QString formatEventDateTime(const QString &text);

    // "500,00" for 500, empty for 0 or below.
    static QString formatInput(double value);
    // "R$ 1.234,56".
    static QString formatMoney(double value);

private:
    void ensurePartSlots(int count);
    // The first visible part that does not read, reads below 0 or rounds to
    // 0, as "Valor inválido em Valor n."; none when every part is an amount.
    std::optional<QString> partsFieldError() const;
    static double startValue(const CaixaPaymentLookup &payment, bool isCompra);

    bool m_isCompra = false;
    bool m_sessionOpen = false;
    QStringList m_availableMethods;
    double m_valorOriginal = 0;
    double m_valorRecebido = 0;
    QString m_status;
    QString m_number;
    QString m_name;
    std::optional<QJsonObject> m_clientAccount;
    std::optional<QJsonObject> m_orderPaymentInfo;
    double m_dividaPendente = 0;
    double m_creditoDisponivel = 0;
    bool m_modoRestrito = false;

    QString m_descontoText;
    QString m_motivoDesconto;
    QString m_abatimentoText;
    QString m_creditoText;
    bool m_abaterDivida = false;
    bool m_utilizarCredito = false;
    QList<Slot> m_slots;
    QList<QJsonObject> m_paymentEvents;
    int m_paymentPartsCount = 1;
    QDateTime m_dataPagamento;
};

}  // namespace qv
