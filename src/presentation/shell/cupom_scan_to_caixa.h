#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

class AppScope;

// Reading a receipt's order number (typed, or beeped by a USB reader into the
// field) to open its payment on the cash desk from any screen.
struct CupomScanToCaixaTexts {
    static inline const QString kTitle = QStringLiteral("Abrir pedido no caixa");
    static inline const QString kHelp = QStringLiteral(
        "Digite o número do pedido (ex.: 4000). Com o leitor USB, basta bipar o cupom em qualquer tela após o "
        "login — a confirmação de pagamento abre na hora.");
    static inline const QString kFieldLabel = QStringLiteral("Número do pedido");
    static inline const QString kFieldHint = QStringLiteral("Ex.: 4000");
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kOpen = QStringLiteral("Abrir pagamento");
    static inline const QString kNotRecognised =
        QStringLiteral("Cupom/código não reconhecido. Use o número do pedido ou o QR PIX Quarvex.");
    static inline const QString kOpenFailed = QStringLiteral("Falha ao abrir o caixa: ");
};

using OpenCaixaCode = std::function<QCoro::Task<>(QString code)>;

// Asks for a code over context and, when a non-blank one is given while
// context is still shown, hands it (trimmed) to open. The keyboard-wedge
// detector and the background scanner stay paused from before the dialog until
// open has finished, and are resumed also when either fails (the failure then
// reaches the caller).
QCoro::Task<> openCupomScanToCaixa(QWidget *context, OpenCaixaCode open);

// The same, paying the code in place with the rights read from ref when given
// (the shell's drawer), else going to the cash desk's route for it (the
// operation window's drawer).
QCoro::Task<> openCupomScanToCaixa(QWidget *context, AppScope *ref);

// The dialog alone: the trimmed, non-blank code, or none when cancelled.
QCoro::Task<std::optional<QString>> showCupomScanToCaixaDialog(QWidget *context);

// Goes to the cash desk for the code through the context's router, or tells
// why not over the context.
QCoro::Task<> navigateCupomScanToCaixa(QWidget *context, QString code);

}  // namespace qv
