/*
 * Drives, through a real window with typed keys and clicks, the question that asks for a new
 * reveal password before a restricted offline receipt seals its link. The fixture stores an old
 * four-character reveal password and an offline password, then starts the receipt build as a
 * coroutine that stays suspended while the dialog waits for its answer. An empty `receipt`
 * therefore means the build is still waiting, and the tests read it beside the stored password to
 * see what each answer changed. One test goes through refusals, an accepted renewal and a second
 * receipt; the other prints without the link.
 */
#include "presentation/features/offline/widgets/offline_reveal_password_renewal_dialog.h"

#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/crypto/crypto.h"
#include "core/storage/secure_store.h"
#include "offline/storage/offline_password_store.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/offline/state/offline_cupom_secure_payload.h"
#include "presentation/features/offline/state/offline_purchase_coupon_builder.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using namespace std::chrono_literals;
using RenewalTexts = OfflineRevealRenewalTexts;
using RenewalRestricted = OfflineRestrictedSettingsStore;

// Whether the link's sealed blob opens with the password (the page's steps).
bool renewedLinkOpensWith(const QString &url, const QString &password) {
    // A link without the "#v1." marker gives an empty section, so an empty blob, which the size
    // check below turns into false.
    const QByteArray blob =
        QByteArray::fromBase64(url.section(QStringLiteral("#v1."), 1).toLatin1(), QByteArray::Base64UrlEncoding);
    // The size is tested first, so at(0) is not reached on an empty blob. Byte 0 must be 1, bytes
    // 1 to 16 feed the key derivation, and everything from byte 17 goes to the decryption.
    if (blob.size() <= 45 || blob.at(0) != 1) {
        return false;
    }
    // GCM authenticates what it decrypts: a key derived from another password fails the tag check
    // and gives no value, so has_value() alone answers the question.
    return crypto::aes256GcmDecrypt(OfflineCupomSecurePayload::deriveKey(password, blob.mid(1, 16)), blob.mid(17))
        .has_value();
}

// A restricted receipt printed with "4821" stored as the reveal password,
// before the rule; the offline password of the computer is "patio-offline".
class RevealRenewalTest : public ::testing::Test {
protected:
    void SetUp() override {
        runTask(OfflinePasswordStore::setPassword(QStringLiteral("patio-offline")));
        // Written by key and not through the settings store, so the four characters get in
        // whatever that store demands of a new password; "4822", just as long, is refused in the
        // first test.
        SecureStore::instance().write(RenewalRestricted::kRevealPasswordKey, QStringLiteral("4821"));
        SecureStore::instance().write(RenewalRestricted::kRestrictedModeKey, QStringLiteral("1"));
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        // A test may end with the question still open. Closing it with no answer and then pumping
        // events lets the suspended build finish while `receipt`, which it writes through a
        // pointer, still exists.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    // The restricted receipt of OFF-3 built as the finalize builds it; the
    // result lands in `receipt`.
    void buildReceipt() {
        OfflinePurchaseCouponInput input;
        input.restricted = true;
        input.orderLabel = QStringLiteral("OFF-3");
        input.total = 40;
        input.supplierName = QStringLiteral("Ferro Velho");
        input.timestamp = QDateTime(QDate(2026, 3, 14), QTime(10, 0));
        input.headerLines = QStringList{QStringLiteral("Reciclagem São Jorge")};
        input.customFooterMessage = QString();
        input.renewRevealPassword = offlineRevealPasswordRenewal(&window);
        // The lambda captures nothing and takes the input by value, because coroutine parameters
        // live in the coroutine's frame while captures would go with the temporary lambda when
        // this method returns.
        spawn([](OfflinePurchaseCouponInput in, std::optional<CouponData> *out) -> QCoro::Task<> {
            *out = co_await buildOfflinePurchaseCouponData(std::move(in));
        }(std::move(input), &receipt));
    }

    QLineEdit *field(QuarvDialogRoute *route, const char *name) {
        return route->findChild<QLineEdit *>(QLatin1String(name));
    }

    QString error(QuarvDialogRoute *route) {
        // A hidden label counts as no error, even if it still holds text.
        auto *label = route->findChild<QLabel *>(QStringLiteral("revealRenewalError"));
        return label && label->isVisible() ? label->text() : QString();
    }

    // Types the three fields through the window, Enter moving from one to the next.
    void typeAll(QuarvDialogRoute *route, const QString &current, const QString &fresh, const QString &repeat) {
        // All three are emptied first, since a refused attempt can leave its text behind and the
        // new keys would be added to it.
        for (QLineEdit *f : {field(route, "revealRenewalCurrentField"), field(route, "revealRenewalNewField"),
                             field(route, "revealRenewalRepeatField")}) {
            f->clear();
        }
        field(route, "revealRenewalCurrentField")->setFocus();
        pumpEvents();
        for (const QString &text : {current, fresh, repeat}) {
            typeThroughWindow(route, text);
            // The Enter in the third field has no next field to go to, so it submits the answer;
            // nothing else here presses a button.
            pressKeyThroughWindow(route, Qt::Key_Return);
            pumpEvents();
        }
    }

    QWidget window;
    // Must be reset before a second build, or a wait on has_value() would pass at once on the
    // earlier receipt.
    std::optional<CouponData> receipt;
};

TEST_F(RevealRenewalTest, TheNextLinkWaitsForANewRevealPasswordConfirmedByTheOfflinePassword) {
    buildReceipt();
    QuarvDialogRoute *route = waitForRoute(RenewalTexts::kTitle);
    ASSERT_TRUE(route) << "the receipt asks before sealing its link";
    EXPECT_FALSE(receipt.has_value());
    EXPECT_TRUE(routeShows(route, RenewalTexts::kPrompt));
    ASSERT_TRUE(waitUntil([&] { return field(route, "revealRenewalCurrentField")->hasFocus(); }));
    EXPECT_EQ(field(route, "revealRenewalNewField")->echoMode(), QLineEdit::Password);

    // Each row breaks one rule only: a short password correctly repeated, a long one whose repeat
    // differs in its last letter, and a good pair under a wrong current password.
    const struct {
        QString current;
        QString fresh;
        QString repeat;
        QString error;
    } refusals[] = {
        {QStringLiteral("patio-offline"), QStringLiteral("4822"), QStringLiteral("4822"), RenewalRestricted::kRevealTooShortMessage},
        {QStringLiteral("patio-offline"), QStringLiteral("Patio-2026-x"), QStringLiteral("Patio-2026-y"),
         RenewalRestricted::kRevealMismatchMessage},
        {QStringLiteral("patio-errada"), QStringLiteral("Patio-2026-x"), QStringLiteral("Patio-2026-x"),
         OfflinePasswordStore::kCurrentWrongMessage},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.error.toStdString());
        typeAll(route, r.current, r.fresh, r.repeat);
        // A refused current password comes back in a new showing of the question.
        ASSERT_TRUE(waitUntil([&] {
            // `route` is moved to the showing that carries this row's message, because the next
            // typeAll must type into the dialog now on screen.
            for (QuarvDialogRoute *shown : visibleRoutes()) {
                if (routeShows(shown, RenewalTexts::kPrompt) && error(shown) == r.error) {
                    route = shown;
                    return true;
                }
            }
            return false;
        }));
        EXPECT_EQ(RenewalRestricted().getRevealPassword(), QStringLiteral("4821")) << "nothing changed";
        EXPECT_FALSE(receipt.has_value());
    }

    // The spaces are around the new password only, not the repeat. Being accepted and stored as
    // "Patio-2026-x" shows that they are trimmed before the comparison.
    typeAll(route, QStringLiteral("patio-offline"), QStringLiteral(" Patio-2026-x "), QStringLiteral("Patio-2026-x"));
    ASSERT_TRUE(waitUntil([&] { return receipt.has_value(); }, 30000ms));
    EXPECT_EQ(RenewalRestricted().getRevealPassword(), QStringLiteral("Patio-2026-x"));
    ASSERT_TRUE(receipt->secureRevealQrUrl);
    EXPECT_TRUE(renewedLinkOpensWith(*receipt->secureRevealQrUrl, QStringLiteral("Patio-2026-x")));
    // The build began while "4821" was stored, so this shows the link was sealed with the password
    // chosen during the question.
    EXPECT_FALSE(renewedLinkOpensWith(*receipt->secureRevealQrUrl, QStringLiteral("4821")));

    // The one after it asks nothing.
    receipt.reset();
    buildReceipt();
    ASSERT_TRUE(waitUntil([&] { return receipt.has_value(); }, 30000ms));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    EXPECT_TRUE(renewedLinkOpensWith(*receipt->secureRevealQrUrl, QStringLiteral("Patio-2026-x")));
}

TEST_F(RevealRenewalTest, PrintingWithoutTheQrKeepsTheOldPasswordAndMakesNoLink) {
    buildReceipt();
    QuarvDialogRoute *route = waitForRoute(RenewalTexts::kTitle);
    ASSERT_TRUE(route);
    clickThroughWindow(findButton(route, RenewalTexts::kWithoutLink));
    ASSERT_TRUE(waitUntil([&] { return receipt.has_value(); }));
    EXPECT_TRUE(receipt->restrictedPurchase);
    // The receipt stays marked as restricted; only the link is left out.
    EXPECT_FALSE(receipt->secureRevealQrUrl);
    EXPECT_EQ(RenewalRestricted().getRevealPassword(), QStringLiteral("4821"));
}

}  // namespace
}  // namespace qv::test
