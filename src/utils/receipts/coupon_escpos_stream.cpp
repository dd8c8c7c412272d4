/*
 * Builds the complete ESC/POS byte stream of one coupon. buildEscPosCouponBytes loads the
 * asynchronous settings, creates an EscPosStream, calls prepare once to derive the shared texts
 * and flags, and then lets chooseLayout pick one of five layouts. The short layouts write
 * themselves to the end. The restricted weights and full layouts return to the coroutine between
 * steps, because the footer and the logo must be awaited. Everything is appended to one buffer in
 * print order, so the order of calls is the order on paper. Helpers outside the class write into
 * the same buffer through the two writer callbacks.
 */
#include "utils/receipts/coupon_escpos_stream.h"

#include "utils/order_deep_link.h"
#include "utils/pix/pix_txid_cache.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/receipts/coupon_display_lines.h"
#include "utils/receipts/coupon_escpos_io.h"
#include "utils/receipts/coupon_escpos_text.h"
#include "utils/receipts/coupon_footer_escpos.h"
#include "utils/receipts/coupon_payment_details.h"
#include "utils/receipts/coupon_payment_names.h"
#include "utils/receipts/coupon_termo.h"
#include "utils/receipts/coupon_text_sanitize.h"

#include <algorithm>

namespace qv {

namespace {

// GS V with function 66: the printer feeds to the cutting position plus the last byte's worth of
// motion units, then cuts. The slip therefore needs no blank lines of its own before a cut.
const QByteArray kStreamCut("\x1D\x56\x42\x01", 4);
const QString kStreamNotInformed = QStringLiteral("NAO INFORMADO");

// An absent value and one of only spaces both become an empty string, so later code needs just an
// isEmpty check.
QString streamTrimmed(const std::optional<QString> &text) { return text.value_or(QString()).trimmed(); }

// Expects trimmed text: a string of spaces would count as informed.
QString streamOrNotInformed(const QString &text) { return text.isEmpty() ? kStreamNotInformed : text; }

EscPosTextStyle streamStyle(int align, bool bold = false) {
    EscPosTextStyle style;
    style.align = align;
    style.bold = bold;
    return style;
}

// In writeText this style gives the mode byte 0x08 | 0x10 | 0x20 = 0x38 and the size byte 0x10 |
// 0x01 = 0x11.
EscPosTextStyle streamTotalStyle() {
    EscPosTextStyle style;
    style.bold = true;
    style.doubleStrike = true;
    style.doubleHeight = true;
    style.doubleWidth = true;
    return style;
}

// The writer state of one stream: the bytes so far and what every layout
// shares.
class EscPosStream {
public:
    EscPosStream(CouponData data, CouponFormat format) : m_data(std::move(data)), m_format(format) {}

    // Must run once, before any layout method: it derives the members they read and puts the
    // printer's initialisation at the head of the buffer. A second call would add another reset in
    // the middle of the receipt.
    void prepare(const CouponLayoutSettings &layout, int weightDecimals, bool pixAfterCutSetting) {
        m_width = escpos_text::lineWidthForFormat(m_format);
        m_weightDecimals = weightDecimals;
        // The lines come before the total weight, which is computed from them.
        m_lines = resolveCouponDisplayLines(m_data, layout);
        m_totalWeightText = formatCouponWeightKg(couponTotalWeightKg(m_data, m_lines), m_weightDecimals) +
                            QStringLiteral(" KG");
        m_dateText = m_data.timestamp.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        const QString authCode = streamTrimmed(m_data.authenticationCode);
        // The authentication code identifies the order in the QR; without one the order number
        // takes its place. Only when both are blank is the key empty, and then the layout setting
        // cannot enable the QR.
        const QString key = authCode.isEmpty() ? m_data.orderNumber.trimmed() : authCode;
        m_orderQrText = OrderDeepLink::buildAuthQrPayload(key, m_data.orderNumber);
        // A restricted purchase allows the QR whatever the display setting says; other coupons
        // need a setting that includes the QR.
        m_orderQrAllowed = !key.isEmpty() && (layout.authDisplay == CouponAuthDisplay::qrAndCode ||
                                              layout.authDisplay == CouponAuthDisplay::qrOnly ||
                                              m_data.restrictedPurchase);
        // The separate PIX slip exists only on the 80 mm and 58 mm formats. For any other format
        // the setting is ignored and the payment details stay in the body.
        m_pixAfterCut = pixAfterCutSetting && (m_format == CouponFormat::mm80 || m_format == CouponFormat::mm58);

        m_pixKey = streamTrimmed(m_data.pixKey);
        m_beneficiary = streamTrimmed(m_data.pixBeneficiaryName);
        m_keyType = resolvePixKeyTypeForCoupon(m_data.pixKeyType, m_pixKey);
        // Upper-cased for the paper only. The payment code is built from m_data, so this
        // formatting never reaches the scanned key.
        m_keyText = escpos_text::formatPixKeyForPrint(m_pixKey, streamTrimmed(m_data.pixKeyType)).toUpper();
        m_documentText = formatCpfCnpjForPrint(streamTrimmed(m_data.pixCpfCnpj)).toUpper();
        m_contactText = escpos_text::formatContactForPrint(streamTrimmed(m_data.pixContact)).toUpper();
        m_bank = streamTrimmed(m_data.bankName).toUpper();
        const QString agency = streamTrimmed(m_data.bankAgency);
        const QString account = streamTrimmed(m_data.bankAccount);
        // An empty agency or account skips the formatter, so it stays empty and bankLines can
        // print NAO INFORMADO for it.
        m_agency = (agency.isEmpty() ? agency : formatAgencyForPrint(agency)).toUpper();
        m_account = (account.isEmpty() ? account : formatAccountForPrint(account)).toUpper();
        m_accountType = streamTrimmed(m_data.bankAccountType).toUpper();
        // The bank name, agency or account is enough on its own; an account type alone does not
        // count as bank data.
        m_hasBankData = !m_bank.isEmpty() || !agency.isEmpty() || !account.isEmpty();

        // ESC @ resets the printer, ESC M 0 selects the standard font and ESC t 16 selects code
        // page 1252, whose letters from 0xA0 up match the Latin-1 bytes writeText sends. The
        // explicit length of 8 is needed because the fifth byte is zero and would otherwise end
        // the string.
        writeBytes(QByteArray("\x1B\x40\x1B\x4D\x00\x1B\x74\x10", 8));
    }

    const CouponData &data() const { return m_data; }
    CouponFormat format() const { return m_format; }
    int width() const { return m_width; }
    bool pixAfterCut() const { return m_pixAfterCut; }
    QByteArray bytes() const { return m_bytes; }

    // The callback holds a plain pointer to this stream. It is valid only while this very object
    // lives and must not be used after it, nor expected to follow a copy of it.
    EscPosWriteBytes bytesWriter() {
        return [this](const QByteArray &bytes) { writeBytes(bytes); };
    }
    EscPosWriteText textWriter() {
        return [this](const QString &text, const EscPosTextStyle &style) { writeText(text, style); };
    }

    void writeBytes(const QByteArray &bytes) { m_bytes.append(bytes); }

    // Sends the full set of attributes before each line, so no line depends on what an earlier
    // line or a raw image left switched on. Font, bold, underline and size travel twice, in the
    // ESC ! mask and in their own commands. The later command wins on the printer, so a change to
    // one attribute has to be made in both places.
    void writeText(const QString &text, const EscPosTextStyle &style = {}) {
        const char mode = static_cast<char>((style.compact ? 0x01 : 0) | (style.bold ? 0x08 : 0) |
                                            (style.doubleHeight ? 0x10 : 0) | (style.doubleWidth ? 0x20 : 0) |
                                            (style.underline ? 0x80 : 0));
        // GS ! keeps the width multiplier in the high four bits and the height multiplier in the
        // low four: 0x10 is double width, 0x01 double height, 0x11 both.
        const char size = static_cast<char>((style.doubleWidth ? 0x10 : 0) | (style.doubleHeight ? 0x01 : 0));
        m_bytes.append("\x1B\x61", 2).append(static_cast<char>(style.align == 1 ? 1 : 0));
        m_bytes.append("\x1B\x21", 2).append(mode);
        // The length given to append covers only the two command bytes. The argument is added as a
        // single char, which is how a zero byte gets into the buffer.
        m_bytes.append("\x1B\x4D", 2).append(style.compact ? '\x01' : '\x00');
        m_bytes.append("\x1B\x45", 2).append(style.bold ? '\x01' : '\x00');
        m_bytes.append("\x1B\x47", 2).append(style.doubleStrike ? '\x01' : '\x00');
        m_bytes.append("\x1B\x2D", 2).append(style.underline ? '\x01' : '\x00');
        m_bytes.append("\x1D\x21", 2).append(size);
        // Every character left is below 256: one byte each.
        m_bytes.append(coupon_text::toLatin1Printable(text).toLatin1());
        // The LF makes the printer print the line. Callers pass pieces already fitted to the
        // paper, since nothing here wraps.
        m_bytes.append('\n');
    }

    void blank() { writeText(QString()); }
    void dashes() { writeText(escpos_text::repeat(QStringLiteral("-"), m_width)); }
    void dots() { writeText(escpos_text::repeat(QStringLiteral("."), m_width)); }
    // Does not wrap. Use writeCentered or wrap the text first when it may be longer than the
    // paper.
    void centred(const QString &text, bool bold = false) { writeText(text, streamStyle(1, bold)); }

    // The style is repeated on each piece, so a bold text stays bold on its continuation lines.
    void wrappedLeft(const QString &text, bool bold = false) {
        for (const QString &piece : escpos_text::wrap(text, m_width)) {
            writeText(piece, streamStyle(0, bold));
        }
    }

    void end() {
        // The cut command takes effect only at the start of a line, and the LF also prints
        // anything still in the line buffer.
        writeBytes(QByteArray("\n"));
        writeBytes(kStreamCut);
    }

    // Prints the order QR at most once per stream, which lets several steps ask for it without
    // coordinating: the first call that gets through wins. The flag is set only after writing, so
    // a call that returns early does not use up the chance.
    void appendAuthOrderQr(std::optional<int> moduleOverride = std::nullopt) {
        if (m_orderQrPrinted) {
            return;
        }
        // These coupons print the QR even when the layout setting hides it; m_orderQrAllowed is
        // checked only for the others.
        const bool special = m_data.printAuthQrOnly || m_data.restrictedPrintEssentials || m_data.restrictedPurchase;
        if (!special && !m_orderQrAllowed) {
            return;
        }
        const QString text = m_orderQrText.trimmed();
        if (text.isEmpty()) {
            return;
        }
        centred(QStringLiteral("Pedido"), true);
        // Without an override the module is 5 for the special coupons and 4 otherwise. The
        // override of 6 used by the short layouts passes unchanged, while 10 would become 8.
        const int module = std::clamp(moduleOverride.value_or(special ? 5 : 4), 4, 8);
        appendEscPosNativeQr(bytesWriter(), text, module);
        // The native QR ends without an LF, so the line is closed here before any text follows.
        writeBytes(QByteArray("\n"));
        m_orderQrPrinted = true;
    }

    void beneficiaryLines() {
        for (const QString &line : restrictedPurchaseBeneficiaryLines(m_data)) {
            // Lines that open with five dashes are section headings and print bold. The check is
            // on the whole line, so all wrapped pieces of a heading share its weight.
            const bool bold = line.startsWith(QStringLiteral("-----"));
            for (const QString &piece : escpos_text::wrap(line, m_width)) {
                centred(piece, bold);
            }
        }
    }

    // Prints one item: the bold material, its quantity, its details and a dotted rule. With a
    // price, the quantity line becomes the quantity, " x " and the unit price at one side and the
    // line's total at the other; the restricted layout passes false and shows no money.
    void lineEntry(const CouponLine &line, bool withPrice) {
        wrappedLeft(line.material, true);
        QString quantity = escpos_text::formatQuantityForCoupon(line.quantity, m_weightDecimals);
        if (withPrice) {
            quantity = escpos_text::composeItemValueLine(quantity + QStringLiteral(" x ") + line.unitPrice, line.total, m_width);
        }
        writeText(quantity);
        for (const QString &detail : couponLineDetailLines(line)) {
            EscPosTextStyle style;
            // Only the grouped weight compositions use the smaller font; other details keep the
            // normal one. Both are wrapped by the normal font's columns.
            style.compact = escpos_text::isGroupedWeightCompositionLine(detail);
            // Two columns go to the indent: the piece and its indent fill one line.
            for (const QString &piece : escpos_text::wrap(detail, std::max(1, m_width - 2))) {
                writeText(QStringLiteral("  ") + piece, style);
            }
        }
        dots();
    }

    QString weightAndCountLine() const {
        return escpos_text::composeItemValueLine(QStringLiteral("Peso total: ") + m_totalWeightText,
                                    QStringLiteral("Itens: ") + QString::number(m_data.itemCount), m_width);
    }

    void moneyTotal() {
        writeText(escpos_text::alignRight(QStringLiteral("Total: ") + formatCouponCurrency(m_data.total), m_width), streamTotalStyle());
    }

    // ---- layouts ----

    void authQrOnly() {
        centred(QStringLiteral("Pedido: ") + m_data.orderNumber, true);
        centred(m_dateText);
        if (!restrictedPurchaseBeneficiaryLines(m_data).isEmpty()) {
            blank();
            beneficiaryLines();
        }
        blank();
        appendAuthOrderQr(6);
        end();
    }

    // Prints the material and unit price of each line, without quantities or totals. The closing
    // steps come before end, so a term of responsibility still belongs to this stream.
    void priceTable() {
        EscPosTextStyle title = streamStyle(1, true);
        title.doubleHeight = true;
        writeText(QStringLiteral("TABELA DE PRECOS"), title);
        centred(QStringLiteral("Data: ") + m_dateText);
        dashes();
        for (const CouponLine &line : std::as_const(m_lines)) {
            writeText(escpos_text::composeItemValueLine(line.material, line.unitPrice, m_width), streamStyle(0, true));
            dashes();
        }
        closingSteps();
        end();
    }

    // Writes no materials, weights or values, only the order's identity, the beneficiary and the
    // QR, and ends the stream itself.
    void restrictedEssentials() {
        centred(QStringLiteral("Pedido: ") + m_data.orderNumber, true);
        centred(QStringLiteral("Data/Hora: ") + m_dateText);
        const QString operatorName = streamTrimmed(m_data.operatorName);
        if (!operatorName.isEmpty()) {
            centred(QStringLiteral("Usuario: ") + operatorName);
        }
        if (!restrictedPurchaseBeneficiaryLines(m_data).isEmpty()) {
            blank();
            beneficiaryLines();
        }
        blank();
        appendAuthOrderQr(6);
        end();
    }

    // Up to the footer; the caller writes the footer and the end.
    void restrictedWeightsBody() {
        EscPosTextStyle title = streamStyle(1, true);
        title.doubleHeight = true;
        writeText(QStringLiteral("PESOS"), title);
        centred(QStringLiteral("Pedido: ") + m_data.orderNumber);
        dashes();
        for (const CouponLine &line : std::as_const(m_lines)) {
            lineEntry(line, false);
        }
        dashes();
        writeText(weightAndCountLine(), streamStyle(0, true));
        blank();
        if (!restrictedPurchaseBeneficiaryLines(m_data).isEmpty()) {
            beneficiaryLines();
            blank();
        }
        appendAuthOrderQr(6);
    }

    // The order QR prints below the receipt, never beside these lines: they
    // wrap at the paper's width, so a long name and the time stay whole.
    void orderInfoLines() {
        const int width = escpos_text::orderInfoColumns(m_format, false);
        const auto line = [&](const QString &text, bool bold = false) {
            for (const QString &piece : escpos_text::wrap(text, width)) {
                writeText(piece, streamStyle(0, bold));
            }
        };
        line(QStringLiteral("Pedido: ") + m_data.orderNumber, true);
        const std::optional<QString> operation = operationLabelFor(m_data.operation);
        // An operation without a known label still prints its caption, so the line is never
        // missing from the block.
        line(operation ? QStringLiteral("Operação: ") + *operation : QStringLiteral("Operação:"));
        const QString client = streamTrimmed(m_data.counterpartyValue);
        const QString label = couponCounterpartyLabel(m_data) + u':';
        line(client.isEmpty() ? label : label + u' ' + client);
        line(QStringLiteral("Data/Hora: ") + m_dateText);
        if (const QString legacy = legacyCode(); !legacy.isEmpty()) {
            line(QStringLiteral("Código legado: ") + legacy);
        }
        dashes();
    }

    // The authentication code when it is not the order number.
    QString legacyCode() const {
        const QString code = streamTrimmed(m_data.authenticationCode);
        return code.isEmpty() || code == m_data.orderNumber.trimmed() ? QString() : code;
    }

    // Writes the full receipt from the items to the payment details, without the footer or the
    // end. The order information must already be printed above it.
    void fullReceiptMiddle() {
        for (const CouponLine &line : std::as_const(m_lines)) {
            lineEntry(line, true);
        }
        dashes();
        writeText(weightAndCountLine(), streamStyle(0, true));
        blank();
        moneyTotal();
        const QString operatorName = streamTrimmed(m_data.operatorName);
        if (!operatorName.isEmpty()) {
            wrappedLeft(QStringLiteral("Operador: ") + operatorName);
            blank();
        }
        const QStringList status = buildCouponPaidStatusLines(m_data);
        if (!status.isEmpty()) {
            blank();
            dashes();
            for (const QString &entry : status) {
                // An empty status entry is a wanted gap and becomes a blank line.
                if (entry.isEmpty()) {
                    blank();
                    continue;
                }
                EscPosTextStyle style;
                // The comparison ignores case. Double height leaves the columns as they are, so
                // the wrap at the full width below still fits.
                if (entry.toUpper().startsWith(QStringLiteral("STATUS:"))) {
                    style.bold = true;
                    style.doubleHeight = true;
                }
                for (const QString &piece : escpos_text::wrap(entry, m_width)) {
                    writeText(piece, style);
                }
            }
            dashes();
            blank();
        }
        paymentDetails();
        // With a separate PIX slip the reveal code is left to pixSectionAfterCut, which keeps it
        // from being written twice.
        if (!m_pixAfterCut) {
            secureRevealQr();
        }
    }

    // Heading and code are written together or not at all. This QR is sent as an image, unlike the
    // order and payment codes, which the printer draws itself.
    void secureRevealQr() {
        const QString url = streamTrimmed(m_data.secureRevealQrUrl);
        if (url.isEmpty()) {
            return;
        }
        centred(QStringLiteral("Dados do cupom (exige senha)"), true);
        appendEscPosQrPayload(bytesWriter(), url);
        writeBytes(QByteArray("\n"));
    }

    // Prints all seven captions even when values are missing, for example "Banco: NAO INFORMADO",
    // so the block keeps the same shape on each receipt.
    void bankLines() {
        const QString lines[] = {
            QStringLiteral("Beneficiario: ") + streamOrNotInformed(m_beneficiary.toUpper()),
            QStringLiteral("CPF/CNPJ: ") + streamOrNotInformed(m_documentText),
            QStringLiteral("Banco: ") + streamOrNotInformed(m_bank),
            QStringLiteral("Agencia: ") + streamOrNotInformed(m_agency),
            QStringLiteral("Conta: ") + streamOrNotInformed(m_account),
            QStringLiteral("Tipo conta: ") + streamOrNotInformed(m_accountType),
            QStringLiteral("Contato: ") + streamOrNotInformed(m_contactText),
        };
        for (const QString &line : lines) {
            wrappedLeft(line);
        }
    }

    // The native PIX payment code; nothing when the receipt has no payable
    // key (a bank account, a key no code can carry).
    void pixPaymentQr() {
        const QString payload = buildCouponPixEmvPayload(m_data);
        if (payload.isEmpty()) {
            return;
        }
        appendEscPosNativeQr(bytesWriter(), payload, 5);
        writeBytes(QByteArray("\n"));
    }

    // Chooses one of three blocks: bank data for an account key, the account key with its contact
    // when no bank data exists, or a PIX key with its beneficiary and payment code. The order of
    // the tests matters, since the second relies on the first having ruled out bank data. A PIX
    // key without a beneficiary matches none of them and prints nothing.
    void paymentDetails() {
        if (m_data.alreadyPaid || m_pixAfterCut || m_data.suppressPaymentDetailsOnPrint()) {
            // A paid receipt needs no payment data but can still carry the order QR.
            if (m_data.alreadyPaid && m_orderQrAllowed && !m_pixAfterCut) {
                appendAuthOrderQr();
            }
            return;
        }
        if (m_keyType == pix_key_kind::conta && m_hasBankData) {
            blank();
            centred(QStringLiteral("----- DADOS BANCARIOS -----"), true);
            bankLines();
            blank();
        } else if (!m_pixKey.isEmpty() && m_keyType == pix_key_kind::conta) {
            blank();
            centred(QStringLiteral("----- PIX -----"), true);
            writeText(QStringLiteral("Opcao: ") + streamOrNotInformed(m_keyText));
            writeText(QStringLiteral("Contato: ") + streamOrNotInformed(m_contactText));
            blank();
        } else if (!m_pixKey.isEmpty() && !m_beneficiary.isEmpty()) {
            blank();
            centred(QStringLiteral("----- PIX -----"), true);
            writeText(QStringLiteral("Beneficiario: ") + m_beneficiary.toUpper());
            writeText(QStringLiteral("Chave: ") + streamOrNotInformed(m_keyText));
            writeText(QStringLiteral("Contato: ") + streamOrNotInformed(m_contactText));
            blank();
            pixPaymentQr();
            // The order QR follows the payment code, under its own "Pedido" heading, so the two
            // codes can be told apart.
            if (m_orderQrAllowed) {
                appendAuthOrderQr();
            }
        }
    }

    // Starts a second slip for the payment. The order number and total are repeated because this
    // paper is separated from the receipt. It does not cut at its end: the caller still runs
    // closingSteps and end.
    void pixSectionAfterCut() {
        writeBytes(QByteArray("\n"));
        writeBytes(kStreamCut);
        blank();
        const bool suppress = m_data.suppressPaymentDetailsOnPrint();
        // Bank data is printed only when details are not suppressed, the key is an account and
        // bank data exists. Any other case comes here, where a suppressed receipt skips the
        // details and goes on to the reveal code and the total.
        if (suppress || m_keyType != pix_key_kind::conta || !m_hasBankData) {
            // A receipt behind a reveal code shows no payment data here either.
            if (!suppress) {
                centred(QStringLiteral("----- DADOS PIX -----"), true);
                wrappedLeft(QStringLiteral("Pedido: ") + m_data.orderNumber, true);
                if (const QString legacy = legacyCode(); !legacy.isEmpty()) {
                    wrappedLeft(QStringLiteral("Código legado: ") + legacy);
                }
                if (!m_beneficiary.isEmpty()) {
                    wrappedLeft(QStringLiteral("Beneficiario: ") + m_beneficiary.toUpper());
                }
                if (!m_pixKey.isEmpty()) {
                    wrappedLeft(QStringLiteral("Chave PIX: ") + m_keyText);
                }
                wrappedLeft(QStringLiteral("Contato: ") + streamOrNotInformed(m_contactText));
                if (!m_pixKey.isEmpty() && !m_beneficiary.isEmpty()) {
                    blank();
                    pixPaymentQr();
                    // paymentDetails returned early for this kind of receipt, so the order QR has
                    // not been printed yet.
                    if (m_orderQrAllowed) {
                        appendAuthOrderQr();
                    }
                }
            }
        } else {
            centred(QStringLiteral("----- DADOS BANCARIOS -----"), true);
            wrappedLeft(QStringLiteral("Pedido: ") + m_data.orderNumber, true);
            if (const QString legacy = legacyCode(); !legacy.isEmpty()) {
                wrappedLeft(QStringLiteral("Código legado: ") + legacy);
            }
            bankLines();
        }
        secureRevealQr();
        moneyTotal();
        blank();
    }

    void closingSteps() {
        // chooseLayout sends restricted purchases to their own layouts, so among the callers of
        // this method the price table is the one that can still meet this flag.
        if (m_data.restrictedPurchase) {
            appendAuthOrderQr();
        }
        // The term needs both the print option and a purchase; either one missing ends the steps
        // here.
        if (!m_data.printTermoResponsabilidade || !cupomEhCompra(m_data)) {
            return;
        }
        // On 80 mm and 58 mm paper the option puts the term on a slip of its own. Otherwise it
        // continues the same paper below a dashed rule.
        if (m_data.escPosCutBeforeTermo && (m_format == CouponFormat::mm80 || m_format == CouponFormat::mm58)) {
            writeBytes(QByteArray("\n"));
            writeBytes(kStreamCut);
        } else {
            dashes();
        }
        termoResponsabilidade();
    }

    // Wraps before centring, unlike centred. Bold is the default, so the whole term prints bold.
    void writeCentered(const QString &text, bool bold = true) {
        for (const QString &piece : escpos_text::wrap(text, m_width)) {
            writeText(piece, streamStyle(1, bold));
        }
    }

    void termoResponsabilidade() {
        const QString rule = escpos_text::repeat(QStringLiteral("-"), m_width);
        writeCentered(QStringLiteral("TERMO DE RESPONSABILIDADE"));
        writeCentered(QStringLiteral("Lei PR 21.154/2022 art. 3o § 2o"));
        writeCentered(rule);
        writeCentered(QStringLiteral("Pedido: ") + m_data.orderNumber);
        writeCentered(QStringLiteral("Data/hora: ") + m_dateText);
        writeCentered(QString());
        writeCentered(QStringLiteral("Quem trouxe: ") + nomeQuemTrouxeCupom(m_data));
        if (const QString document = documentoQuemTrouxeCupom(m_data); !document.isEmpty()) {
            writeCentered(QStringLiteral("CPF/CNPJ: ") + document);
        }
        writeCentered(QStringLiteral("Quem recebeu: ") + nomeQuemRecebeuCupom(m_data));
        if (const QString document = documentoQuemRecebeuCupom(m_data); !document.isEmpty()) {
            writeCentered(QStringLiteral("CPF/CNPJ: ") + document);
        }
        writeCentered(QString());
        writeCentered(QStringLiteral("Materiais (quantidade)"));
        writeCentered(rule);
        for (const CouponLine &line : std::as_const(m_lines)) {
            const QString material = line.material.trimmed();
            // Blank materials and separator rows that start with three dashes are not goods, so
            // they are kept out of the signed list.
            if (material.isEmpty() || material.startsWith(QStringLiteral("---"))) {
                continue;
            }
            const QString quantity = line.quantity.trimmed();
            // A material "Cobre" with the quantity "12,5 kg" gives "Cobre - 12,5 kg"; with no
            // quantity it is just "Cobre".
            writeCentered(quantity.isEmpty() ? material : material + QStringLiteral(" - ") + quantity);
        }
        writeCentered(rule);
        writeCentered(QString());
        const QString text = textoTermoResponsabilidadeEfetivo(streamTrimmed(m_data.termoResponsabilidadeTexto));
        // Each line of the text is wrapped on its own, which keeps its paragraph breaks. Trimming
        // also drops a carriage return left by Windows line ends.
        for (const QString &line : text.split(u'\n')) {
            writeCentered(line.trimmed());
        }
        writeCentered(QString());
        writeCentered(escpos_text::repeat(QStringLiteral("_"), m_width));
        writeCentered(QStringLiteral("Assinatura do fornecedor"));
        writeCentered(QString());
    }

    // The company's name and lines as text. Under a printed logo they keep its
    // columns free, right-aligned beside it; without one the name is whole,
    // wrapped, and every line takes the chosen alignment, as the preview
    // draws it.
    void plainCompanyLines(bool logoPrinted) {
        if (logoPrinted) {
            writeText(escpos_text::composeCompanyBrandLine(m_data.companyName, m_width), streamStyle(0, true));
            for (const QString &entry : std::as_const(m_data.headerLines)) {
                writeText(escpos_text::composeRightWithReservedLeft(entry, m_width));
            }
            return;
        }
        const CompanyHeaderAlignment alignment = m_data.companyStyle.alignment;
        const auto aligned = [&](const QString &text, bool bold) {
            for (const QString &piece : escpos_text::alignedHeaderLines(text, m_width, alignment)) {
                // The printer centres by its own dots; the spaces are left out.
                const bool centred = alignment == CompanyHeaderAlignment::center;
                writeText(centred ? piece.trimmed() : piece, streamStyle(centred ? 1 : 0, bold));
            }
        };
        // Both the name and the lines are trimmed first, so stray spaces do not shift the
        // alignment.
        aligned(m_data.companyName.trimmed(), true);
        for (const QString &entry : std::as_const(m_data.headerLines)) {
            if (!entry.trimmed().isEmpty()) {
                aligned(entry.trimmed(), false);
            }
        }
    }

private:
    CouponData m_data;
    CouponFormat m_format;
    // Grows only by appending; bytes returns what has been written up to that moment.
    QByteArray m_bytes;
    // This and the weight decimals are placeholders until prepare sets them.
    int m_width = 48;
    int m_weightDecimals = 2;
    QList<CouponLine> m_lines;
    QString m_totalWeightText;
    QString m_dateText;
    QString m_orderQrText;
    bool m_orderQrAllowed = false;
    // Goes from false to true once and is never reset, so a stream serves a single coupon.
    bool m_orderQrPrinted = false;
    bool m_pixAfterCut = false;
    QString m_pixKey;
    QString m_beneficiary;
    QString m_keyType;
    QString m_keyText;
    QString m_documentText;
    QString m_contactText;
    QString m_bank;
    QString m_agency;
    QString m_account;
    QString m_accountType;
    bool m_hasBankData = false;
};

enum class EscPosLayout { authQrOnly, priceTable, restrictedEssentials, restrictedWeights, full };

// The tests run from the most specific to the general, and the first match wins: a coupon marked
// for the QR alone stays so even if its operation is a price table. The essentials flag counts
// only together with a restricted purchase; alone it leads to the full receipt.
EscPosLayout chooseLayout(const CouponData &data) {
    const QString operation = data.operation.trimmed().toLower();
    if (data.printAuthQrOnly) {
        return EscPosLayout::authQrOnly;
    }
    // Matches with and without the cedilla. "Tabela de Preços" is lowered to "tabela de preços"
    // and found by the second test.
    if (operation.contains(QStringLiteral("tabela de prec")) || operation.contains(QStringLiteral("tabela de preç"))) {
        return EscPosLayout::priceTable;
    }
    if (data.restrictedPurchase && data.restrictedPrintEssentials) {
        return EscPosLayout::restrictedEssentials;
    }
    if (data.restrictedPurchase) {
        return EscPosLayout::restrictedWeights;
    }
    return EscPosLayout::full;
}

}  // namespace

QCoro::Task<QByteArray> buildEscPosCouponBytes(CouponData data, CouponFormat format) {
    // The layout methods are synchronous and cannot wait for anything, so the caches and
    // preferences are loaded before the stream starts.
    co_await PixTxidCache::ensureLoaded();
    const CouponLayoutSettings layout = co_await CouponPreferences::getLayoutSettings(format);
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    // Only a setting of exactly 3 gives three decimals; any other value falls back to 2.
    const int weightDecimals = SalesMobileSpecialPreferences::quantityDecimalPlaces() == 3 ? 3 : 2;
    const bool pixAfterCut = co_await CouponPreferences::getEscPosPixAfterFooterCut();

    // The stream works on its own copy, so data stays usable for the layout choice, the footer and
    // the logo. The stream lives in this coroutine across the awaits, which keeps the writer
    // callbacks valid.
    EscPosStream stream(data, format);
    stream.prepare(layout, weightDecimals, pixAfterCut);
    const QString footer = streamTrimmed(data.footerMessage);

    switch (chooseLayout(data)) {
    case EscPosLayout::authQrOnly:
        stream.authQrOnly();
        co_return stream.bytes();
    case EscPosLayout::priceTable:
        stream.priceTable();
        co_return stream.bytes();
    case EscPosLayout::restrictedEssentials:
        stream.restrictedEssentials();
        co_return stream.bytes();
    case EscPosLayout::restrictedWeights:
        stream.restrictedWeightsBody();
        if (!footer.isEmpty()) {
            // The footer block writes straight into the stream, so it has to finish before end
            // adds the cut.
            co_await appendCouponFooterEscPosBlock(footer, format, stream.width(), stream.bytesWriter(),
                                                   stream.textWriter());
        }
        stream.end();
        co_return stream.bytes();
    case EscPosLayout::full:
        break;
    }

    // The logo prints only where the company's style shows it, as the preview
    // and the PDF draw it: with the logo off the paper starts with the name.
    bool headerImage = false;
    if (data.companyStyle.showLogo) {
        headerImage = co_await appendEscPosCompanyHeaderBlock(data, format, stream.bytesWriter());
    }
    // The header image already holds the company name and lines, so the text version is only for
    // when no image was written. It first tries the logo alone, and plainCompanyLines then adapts
    // to whether that printed.
    if (!headerImage) {
        bool logoPrinted = false;
        if (data.companyStyle.showLogo) {
            const std::optional<QByteArray> logo = co_await resolveEscPosLogoBytes(data);
            logoPrinted = logo && !logo->isEmpty() && appendEscPosLogo(stream.bytesWriter(), *logo);
        }
        stream.plainCompanyLines(logoPrinted);
    }
    stream.dashes();
    stream.orderInfoLines();
    stream.fullReceiptMiddle();
    // The footer closes the first slip, so it must come before pixSectionAfterCut makes its cut.
    if (!footer.isEmpty()) {
        co_await appendCouponFooterEscPosBlock(footer, format, stream.width(), stream.bytesWriter(),
                                               stream.textWriter());
    }
    // A paid coupon has nothing left to pay and gets no second slip.
    if (stream.pixAfterCut() && !data.alreadyPaid) {
        stream.pixSectionAfterCut();
    }
    stream.closingSteps();
    stream.end();
    co_return stream.bytes();
}

}  // namespace qv
