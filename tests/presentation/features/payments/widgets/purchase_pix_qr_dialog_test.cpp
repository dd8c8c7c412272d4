/*
 * Checks the PIX QR dialog from the outside: the image is saved, read back by the external
 * `zbarimg` program and split into fields by a small parser kept here, so the payload is not
 * judged by the code that built it. Further tests compare when the amount is shown and when it is
 * carried, check that a key without a code gives a snack instead of a dialog, and check how the
 * dialog closes. Flows that open a dialog are started first, then operated, and run to their end
 * last.
 */
#include "presentation/features/payments/widgets/purchase_pix_qr_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "quarv_dialog_test_helpers.h"

#include <QApplication>
#include <QTest>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// A plain reading of a BR Code: its top-level fields by id, and whether the
// trailing CRC16-CCITT (poly 0x1021, start 0xFFFF) matches the text before it.
struct QrTestBrCode {
    std::map<QString, QString> fields;
    bool wellFormed = false;
    bool crcValid = false;
};

// Each byte enters at the high end and the bit shifted out decides whether the polynomial is
// applied. The usual check text "123456789" gives 0x29B1.
quint16 qrTestCrc16(const QByteArray &data) {
    quint16 crc = 0xFFFF;
    for (const char byte : data) {
        crc ^= static_cast<quint16>(static_cast<unsigned char>(byte)) << 8;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}

// Reads two characters of id, two of length, then the value: "54071234.50" gives field 54 with the
// seven characters "1234.50" and moves on by eleven. A cut or unreadable field returns early, with
// `wellFormed` still false and the fields read so far kept.
QrTestBrCode qrTestParseBrCode(const QString &text) {
    QrTestBrCode code;
    qsizetype at = 0;
    while (at < text.size()) {
        if (at + 4 > text.size()) return code;
        const QString id = text.mid(at, 2);
        bool ok = false;
        const int length = text.mid(at + 2, 2).toInt(&ok);
        if (!ok || at + 4 + length > text.size()) return code;
        code.fields[id] = text.mid(at + 4, length);
        at += 4 + length;
    }
    // `count` comes before each `[]` because `[]` would insert an empty field for a missing id.
    code.wellFormed = code.fields.count(u"00"_s) && code.fields[u"00"_s] == u"01"_s && code.fields.count(u"63"_s) &&
                      text.endsWith(code.fields[u"63"_s]);
    if (code.wellFormed) {
        // Only the last four characters are cut, so the id and length of field 63 stay in the
        // checksummed text.
        const QByteArray head = text.left(text.size() - 4).toUtf8();
        // The padding to four digits matters for small values: 0xA3 must compare as "00A3".
        code.crcValid = QStringLiteral("%1").arg(qrTestCrc16(head), 4, 16, QLatin1Char('0')).toUpper() == code.fields[u"63"_s];
    }
    return code;
}

PixInfo qrTestEmailPayee() {
    PixInfo info;
    info.name = u"Maria Souza"_s;
    info.type = u"E-mail"_s;
    info.key = u"maria@exemplo.com"_s;
    return info;
}

// A missing label reads as an empty text, so the expectation fails without a crash. Absence itself
// has to be tested with `findChild`.
QString qrTestLabelText(const QWidget &w, const QString &name) {
    auto *label = w.findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

}  // namespace

TEST(PurchasePixQrDialogTest, TheCodeDecodesToABrCodeWithTheAmount) {
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (zbarimg.isEmpty()) GTEST_SKIP() << "zbarimg is not installed";

    PurchasePixQrDialog dialog(qrTestEmailPayee(), false, 1234.5, nullptr);
    const QImage image = dialog.qrImage();
    ASSERT_FALSE(image.isNull());
    QTemporaryDir dir;
    const QString file = dir.filePath(u"qr.png"_s);
    ASSERT_TRUE(image.save(file));
    QProcess decode;
    decode.start(zbarimg, {u"--raw"_s, u"-q"_s, file});
    ASSERT_TRUE(decode.waitForFinished(10000));
    const QString decoded = QString::fromUtf8(decode.readAllStandardOutput()).trimmed();
    EXPECT_EQ(decoded, dialog.payload());

    const QrTestBrCode code = qrTestParseBrCode(decoded);
    // Must stop the test here, since the reads below use `at()`, which throws for a missing id.
    ASSERT_TRUE(code.wellFormed) << decoded.toStdString();
    EXPECT_TRUE(code.crcValid);
    EXPECT_EQ(code.fields.at(u"54"_s), u"1234.50"_s);
    EXPECT_TRUE(code.fields.at(u"26"_s).contains(u"maria@exemplo.com"_s));
    EXPECT_FALSE(code.fields.at(u"59"_s).isEmpty());
    EXPECT_TRUE(code.fields.at(u"62"_s).contains(u"***"_s));

    EXPECT_TRUE(qrTestLabelText(dialog, u"amount"_s).startsWith(u"Valor: "_s));
    EXPECT_EQ(qrTestLabelText(dialog, u"name"_s), u"Maria Souza"_s);
    // Shown before the order exists: it must say so, so nobody pays twice.
    EXPECT_TRUE(qrTestLabelText(dialog, u"notRegisteredWarning"_s).contains(u"ainda não foi registrada"_s));
}

TEST(PurchasePixQrDialogTest, AmountShownAndCarriedOnlyWhenItShouldBe) {
    {
        // The amount passed is 99.0, yet neither the label nor field 54 may reveal it.
        PurchasePixQrDialog restricted(qrTestEmailPayee(), true, 99.0, nullptr);
        EXPECT_FALSE(restricted.findChild<QLabel *>(u"amount"_s));
        EXPECT_EQ(qrTestParseBrCode(restricted.payload()).fields.count(u"54"_s), 0u);
    }
    {
        // Zero is shown as "0,00" but leaves field 54 out, and the checksum must still match the
        // shorter text.
        PurchasePixQrDialog zero(qrTestEmailPayee(), false, 0.0, nullptr);
        EXPECT_TRUE(qrTestLabelText(zero, u"amount"_s).startsWith(u"Valor: "_s));
        EXPECT_TRUE(qrTestLabelText(zero, u"amount"_s).contains(u"0,00"_s));
        const QrTestBrCode code = qrTestParseBrCode(zero.payload());
        EXPECT_TRUE(code.crcValid);
        EXPECT_EQ(code.fields.count(u"54"_s), 0u);
    }
}

TEST(PurchasePixQrDialogTest, NoCodeGivesTheShortMessageAndNoDialog) {
    PixInfo random = qrTestEmailPayee();
    random.type = u"Chave aleatoria"_s;
    random.key = u"123e4567-e89b-12d3-a456-426614174000"_s;
    // A key too long for the code's key field has no payable code either.
    PixInfo longKey = qrTestEmailPayee();
    longKey.key = QString(70, u'a') + u"@exemplo.com.br"_s;
    // Nor an e-mail outside ASCII: without its accent it would name another mailbox.
    PixInfo accented = qrTestEmailPayee();
    accented.key = u"joão@exemplo.com"_s;
    for (const PixInfo &info : {random, longKey, accented}) {
        SCOPED_TRACE(info.key.toStdString());
        // A new host for each key, so a snack from the previous case cannot satisfy the check.
        QWidget host;
        host.resize(400, 300);
        host.show();
        test::runTask(runPurchasePixQrDialog(&host, false, info, 10.0));
        EXPECT_TRUE(test::visibleRoutes().isEmpty());
        QWidget *snack = QuarvFeedback::currentSnack(&host);
        ASSERT_TRUE(snack);
        bool found = false;
        for (QLabel *label : snack->findChildren<QLabel *>()) found = found || label->text() == PixQrDialogTexts::kSemDados;
        EXPECT_TRUE(found);
    }
}

TEST(PurchasePixQrDialogTest, OnlyFecharClosesTheDialog) {
    QWidget host;
    host.resize(900, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    bool finished = false;
    // The lambda needs a name that outlives the task: its captures live in the closure, not in the
    // coroutine.
    auto showing = [&]() -> QCoro::Task<> {
        co_await runPurchasePixQrDialog(&host, false, qrTestEmailPayee(), 10.0);
        finished = true;
    };
    auto running = showing();
    QuarvDialogRoute *route = test::waitForRoute(PixQrDialogTexts::kTitulo);
    ASSERT_TRUE(route);
    EXPECT_FALSE(finished);
    // A tap outside the dialog leaves it open.
    test::tapBarrier(route);
    EXPECT_TRUE(test::stillOpen(route));
    EXPECT_FALSE(finished);

    test::click(test::findButton(route, PixQrDialogTexts::kFechar));
    // Waits for the flow's end, which comes only after the click on the close button.
    test::runTask(std::move(running));
    EXPECT_TRUE(finished);
    EXPECT_TRUE(test::visibleRoutes().isEmpty());
}
