/*
 * Checks how an offline purchase becomes a printable receipt: the plain model, the payment block
 * added from a payee, and the restricted variant that hides prices and may carry a link to the
 * full data. The first two are ordinary functions, while the full build is a coroutine that the
 * tests run to its end with runTask. It reads the reveal password from SecureStore, which the
 * tests share, so each restricted test sets or removes that entry before building. Fake link
 * builders record what they are given, so no real link is made.
 */
#include "presentation/features/offline/state/offline_purchase_coupon_builder.h"

#include "async_helpers.h"

#include "core/storage/secure_store.h"
#include "offline/storage/offline_restricted_settings_store.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Without an id the line can be matched to the catalogue only by its material name.
PurchaseLine builderLine(const QString &material, double quantity, double unitPrice, std::optional<qint64> id = std::nullopt) {
    PurchaseLine l;
    l.material = material;
    l.quantity = quantity;
    l.unitPrice = unitPrice;
    l.materialId = id;
    return l;
}

OfflineMaterialRow builderMaterial(qint64 id, const QString &name, const QString &unit) {
    OfflineMaterialRow row;
    row.materialId = id;
    row.name = name;
    row.unit = unit;
    return row;
}

OfflinePagamentoRecord builderPixPayee() {
    OfflinePagamentoRecord p;
    p.id = -3;
    p.nomeCompleto = QStringLiteral("Maria da Silva");
    p.cpfCnpj = QStringLiteral("12345678909");
    p.telefone = QStringLiteral("11987654321");
    p.paymentKind = OfflinePaymentKind::pix;
    p.chavePix = QStringLiteral("maria@exemplo.com.br");
    p.tipoChavePix = QStringLiteral("E-mail");
    return p;
}

// Starts from the PIX payee and clears the key and its type, so name, document and phone stay the
// same and only the way of payment differs.
OfflinePagamentoRecord builderBankPayee(const QString &agency, const QString &account) {
    OfflinePagamentoRecord p = builderPixPayee();
    p.paymentKind = OfflinePaymentKind::conta;
    p.chavePix.reset();
    p.tipoChavePix.reset();
    p.bancoNome = QStringLiteral("Banco do Brasil");
    p.agencia = agency;
    p.conta = account;
    p.tipoConta = QStringLiteral("Corrente");
    return p;
}

// 100 kg of copper and 3 batteries (unit "un"), for supplier Ferro Velho.
OfflinePurchaseCouponInput builderPurchase() {
    OfflinePurchaseCouponInput input;
    // The three lines cover the three ways to a unit: by id, by name, and not in the catalogue at
    // all.
    input.lines = {builderLine(QStringLiteral("Cobre"), 100, 12.5, -5), builderLine(QStringLiteral("Bateria"), 3, 8),
                   builderLine(QStringLiteral("Sucata avulsa"), 0, 1)};
    // Copper is found by its id but has an empty unit. The battery has id 9 here and none on its
    // line, so only the name can link them.
    input.materials = {builderMaterial(-5, QStringLiteral("Cobre"), QString()), builderMaterial(9, QStringLiteral("Bateria"), "un")};
    input.orderLabel = QStringLiteral("OFF-12");
    // 100 × 12.5 + 3 × 8 + 0 × 1 = 1274. The total is given, not derived, so it must be changed
    // along with the lines.
    input.total = 1274;
    input.supplierName = QStringLiteral("Ferro Velho");
    input.timestamp = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    input.headerLines = QStringList{QStringLiteral("Reciclagem São Jorge"), QStringLiteral("CNPJ 12.345.678/0001-95")};
    input.customFooterMessage = QStringLiteral("Obrigado pela preferencia");
    return input;
}

TEST(OfflinePurchaseCouponBuilderTest, TheReceiptCarriesTheLabelLinesUnitsAndProvisionalFooter) {
    const CouponData data = buildOfflinePurchaseCouponModel(builderPurchase());
    EXPECT_EQ(data.orderNumber, "OFF-12");
    EXPECT_EQ(data.operation, "compra");
    // The first header line becomes the company name and is taken out of the header lines, so it
    // is not printed twice.
    EXPECT_EQ(data.companyName, "Reciclagem São Jorge");
    EXPECT_EQ(data.headerLines, QStringList{"CNPJ 12.345.678/0001-95"});
    // The line with quantity 0 is counted too.
    EXPECT_EQ(data.itemCount, 3);
    // The sum runs over the quantities whatever their unit: 100 kg + 3 un + 0 = 103.
    EXPECT_EQ(data.totalWeight, 103.0);
    EXPECT_EQ(data.counterpartyLabel, "Fornecedor");
    EXPECT_EQ(data.counterpartyValue, "Ferro Velho");
    EXPECT_EQ(data.authenticationCode, std::nullopt);
    EXPECT_FALSE(data.pixIncludeOrderTxidInQr);
    ASSERT_EQ(data.lines.size(), 3);
    EXPECT_EQ(data.lines[0].quantity, "100,00 KG") << "a blank unit prints KG";
    EXPECT_EQ(data.lines[0].unitPrice, "R$ 12,50");
    EXPECT_EQ(data.lines[0].total, "R$ 1.250,00");
    EXPECT_EQ(data.lines[1].quantity, "3,00 UN") << "found by name, upper-cased";
    EXPECT_EQ(data.lines[2].quantity, "0,00 KG") << "a material not in the catalogue";
    EXPECT_EQ(data.footerMessage,
              "*** COMPROVANTE PROVISORIO (SEM CONEXAO) ***\nEnvie este pedido quando a internet voltar.\n\n"
              "Obrigado pela preferencia");
    EXPECT_FALSE(data.restrictedPurchase);
    EXPECT_FALSE(data.secureRevealQrUrl);
}

TEST(OfflinePurchaseCouponBuilderTest, CompanyNameFallsBackAndOneHeaderLineLeavesNoFurtherLines) {
    OfflinePurchaseCouponInput input = builderPurchase();
    input.headerLines = QStringList{};
    // With no header lines a fixed default name is used.
    EXPECT_EQ(buildOfflinePurchaseCouponModel(input).companyName, "Quarvex Desktop");
    input.headerLines = QStringList{QStringLiteral("Reciclagem São Jorge")};
    EXPECT_TRUE(buildOfflinePurchaseCouponModel(input).headerLines.isEmpty());
}

TEST(OfflinePurchaseCouponBuilderTest, APayeeFillsThePixOrBankBlockOnlyWithPaymentData) {
    const CouponData base = buildOfflinePurchaseCouponModel(builderPurchase());

    const CouponData pix = applyOfflinePaymentToCoupon(builderPixPayee(), base);
    EXPECT_EQ(pix.pixBeneficiaryName, "Maria da Silva");
    EXPECT_EQ(pix.pixKey, "maria@exemplo.com.br");
    EXPECT_EQ(pix.pixKeyType, "E-mail");
    EXPECT_EQ(pix.pixCpfCnpj, "12345678909");
    EXPECT_EQ(pix.pixContact, "11987654321");
    EXPECT_TRUE(pix.pixIncludeAmountInQr);
    EXPECT_FALSE(pix.bankName);

    // The agency alone is enough to fill the bank block. The PIX key and its type then hold a
    // label instead of a key, and the amount is left out of the QR code.
    const CouponData bank = applyOfflinePaymentToCoupon(builderBankPayee(QStringLiteral("1234"), QString()), base);
    EXPECT_EQ(bank.pixKey, "Conta bancaria");
    EXPECT_EQ(bank.pixKeyType, "Conta bancaria");
    EXPECT_EQ(bank.bankName, "Banco do Brasil");
    EXPECT_EQ(bank.bankAgency, "1234");
    EXPECT_EQ(bank.bankAccountType, "Corrente");
    EXPECT_FALSE(bank.pixIncludeAmountInQr);

    // The bank name and account type are still set here, but with agency and account both blank
    // the coupon must come back unchanged.
    EXPECT_EQ(applyOfflinePaymentToCoupon(builderBankPayee(QStringLiteral(" "), QString()), base), base);
}

TEST(OfflinePurchaseCouponBuilderTest, RestrictedModeHidesPricesAndAddsTheLinkOnlyWithARevealPassword) {
    OfflinePurchaseCouponInput input = builderPurchase();
    input.restricted = true;
    input.authCode = QStringLiteral("12");
    input.payment = builderPixPayee();
    // SecureStore is shared by the whole process, so a password left by another test would make
    // the first case below build with one.
    SecureStore::instance().remove(OfflineRestrictedSettingsStore::kRevealPasswordKey);

    const CouponData noPassword = runTask(buildOfflinePurchaseCouponData(input));
    EXPECT_TRUE(noPassword.restrictedPurchase);
    // The payee has a PIX key, but without a reveal password there is nothing to seal the link
    // with, so the receipt stays restricted and has no link.
    EXPECT_FALSE(noPassword.secureRevealQrUrl);
    for (const CouponLine &l : noPassword.lines) {
        EXPECT_TRUE(l.unitPrice.isEmpty() && l.total.isEmpty()) << l.material.toStdString();
    }
    // The provisional number in this footer is the authorisation code, 12, and not the order label
    // OFF-12.
    EXPECT_EQ(noPassword.footerMessage,
              "*** COMPROVANTE PROVISORIO (SEM CONEXAO) ***\nEnvie este pedido quando a internet voltar.\n\n"
              "Escaneie o QR \"Dados do cupom\" e informe a senha para ver valores e PIX.\n"
              "Aguardando envio para confirmar o numero do pedido.\nPedido (provisorio): 12\n\n"
              "Obrigado pela preferencia");

    // The outer spaces are deliberate: the builder must trim the password before sealing, or the
    // password typed without them would not match.
    SecureStore::instance().write(OfflineRestrictedSettingsStore::kRevealPasswordKey, QStringLiteral(" Patio-2026 "));
    std::optional<CouponData> linked;
    QString usedPassword;
    // The captures live in the lambda object, not in the coroutine, so this builder must outlive
    // the task. runTask finishes the task before either goes out of scope. The coupon and password
    // come in by value and belong to the coroutine.
    const OfflineRevealLinkBuilder recordLink = [&](CouponData full, QString password) -> QCoro::Task<QString> {
        linked = full;
        usedPassword = password;
        co_return QStringLiteral("https://site.exemplo/cupom-restrito.html#v1.abc");
    };
    const CouponData withPassword = runTask(buildOfflinePurchaseCouponData(input, recordLink));
    EXPECT_EQ(usedPassword, "Patio-2026");
    EXPECT_EQ(withPassword.secureRevealQrUrl, "https://site.exemplo/cupom-restrito.html#v1.abc");
    // Payment details are left off the print, since they are reached through the link.
    EXPECT_TRUE(withPassword.suppressPaymentDetailsOnPrint());
    EXPECT_TRUE(withPassword.lines[0].unitPrice.isEmpty());
    ASSERT_TRUE(linked);
    // The link must receive the coupon before its prices are removed. If the builder got the
    // printed copy, the reader would unlock a receipt with empty amounts.
    EXPECT_FALSE(linked->restrictedPurchase) << "the link carries the full copy";
    EXPECT_EQ(linked->lines[0].unitPrice, "R$ 12,50");
    EXPECT_EQ(linked->pixKey, "maria@exemplo.com.br");

    // A link that cannot be built leaves the receipt restricted without it.
    const OfflineRevealLinkBuilder failing = [](CouponData, QString) -> QCoro::Task<QString> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
        // exception is therefore kept in the task and appears when the task is awaited, not when
        // the builder is called.
        throw std::runtime_error("cipher failed");
        co_return QString();
    };
    const CouponData withoutLink = runTask(buildOfflinePurchaseCouponData(input, failing));
    EXPECT_TRUE(withoutLink.restrictedPurchase);
    EXPECT_FALSE(withoutLink.secureRevealQrUrl);
}

TEST(OfflinePurchaseCouponBuilderTest, AStoredWeakRevealPasswordSealsNoLinkBeforeANewOneIsGiven) {
    OfflinePurchaseCouponInput input = builderPurchase();
    input.restricted = true;
    input.authCode = QStringLiteral("12");
    // Unlike the password in the previous test, this one is not accepted for sealing, so a new one
    // has to be asked for.
    SecureStore::instance().write(OfflineRestrictedSettingsStore::kRevealPasswordKey, QStringLiteral("4821"));
    // Collects the password of every link built during the test, so its size also counts the
    // links.
    QStringList sealedWith;
    const OfflineRevealLinkBuilder recordLink = [&](CouponData, QString password) -> QCoro::Task<QString> {
        sealedWith << password;
        co_return QStringLiteral("https://site.exemplo/cupom-restrito.html#v1.abc");
    };

    // No way to ask, or the question declined: the receipt goes without the link.
    int asked = 0;
    // renewRevealPassword is not set yet, so there is no one to ask, and the build must still
    // finish with a restricted receipt.
    const CouponData unasked = runTask(buildOfflinePurchaseCouponData(input, recordLink));
    EXPECT_FALSE(unasked.secureRevealQrUrl);
    EXPECT_TRUE(unasked.restrictedPurchase);
    input.renewRevealPassword = [&]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        // No value means the question was declined. The build goes on without a link and does not
        // ask a second time, as the count of 1 shows.
        co_return std::nullopt;
    };
    const CouponData declined = runTask(buildOfflinePurchaseCouponData(input, recordLink));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(declined.secureRevealQrUrl);
    EXPECT_TRUE(sealedWith.isEmpty()) << "nothing was sealed with the weak password";

    // A new password given: the link is sealed with it.
    input.renewRevealPassword = [&]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_return QStringLiteral("Patio-2026-novo");
    };
    const CouponData renewed = runTask(buildOfflinePurchaseCouponData(input, recordLink));
    EXPECT_EQ(asked, 2);
    // The list holds only the new password, so the stored one did not reach the link builder in
    // any of the three builds.
    EXPECT_EQ(sealedWith, QStringList{QStringLiteral("Patio-2026-novo")});
    EXPECT_EQ(renewed.secureRevealQrUrl, "https://site.exemplo/cupom-restrito.html#v1.abc");

    // A strong stored password is used as it is, without a question.
    SecureStore::instance().write(OfflineRestrictedSettingsStore::kRevealPasswordKey, QStringLiteral("Patio-2026-novo"));
    // The callback is still set, so a count that stays at 2 proves that no question was asked. The
    // second entry in the list comes from this build.
    runTask(buildOfflinePurchaseCouponData(input, recordLink));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(sealedWith.size(), 2);
}

}  // namespace
}  // namespace qv::test
