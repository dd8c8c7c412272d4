#pragma once

// The payee's instrument shown before a purchase is paid: the PIX dialog (the
// payment QR with its "copia e cola", the beneficiary and the key) and the
// bank data dialog, both with the changes of key, account or payee.
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace qv {

struct CaixaPaymentPixTexts {
    static inline const QString kPagamentoPix = QStringLiteral("Pagamento PIX");
    static inline const QString kDadosBancarios = QStringLiteral("Dados bancários");
    static inline const QString kValor = QStringLiteral("Valor: ");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kCopiar = QStringLiteral("Copiar copia e cola");
    static inline const QString kCopiado = QStringLiteral("Código copia e cola PIX copiado!");
    static inline const QString kChaveCopiada = QStringLiteral("Chave PIX copiada!");
    static inline const QString kBeneficiario = QStringLiteral("Beneficiário: ");
    static inline const QString kChavePix = QStringLiteral("Chave PIX: ");
    static inline const QString kTrocarChave = QStringLiteral("Trocar chave ou conta");
    static inline const QString kTrocarRecebedor = QStringLiteral("Trocar recebedor");
    static inline const QString kFotoCadastro = QStringLiteral("Foto do cadastro PIX");
};

// The details of either dialog.
class CaixaPaymentPixPanel : public QWidget {
    Q_OBJECT
public:
    struct Input {
        // PIX dialog: the payment text (none: no QR and no copy button), the
        // beneficiary, the key and the photo block (taken over; may be none).
        std::optional<QString> payload;
        QString beneficiario;
        QString chave;
        QWidget *photo = nullptr;
        // Bank data dialog: its lines; when not empty the panel is the bank one.
        QStringList bankLines;
        bool bank = false;
        bool saving = false;
        std::function<void()> trocarChaveOuConta;
        std::function<void()> trocarRecebedor;
        std::function<void(const QString &text, const QString &message)> copy;
    };

    explicit CaixaPaymentPixPanel(Input input, QWidget *parent = nullptr);

    const std::optional<QString> &payload() const { return m_payload; }
    // The QR as drawn; null without a payload.
    QImage qrImage() const;

private:
    std::optional<QString> m_payload;
    QLabel *m_qr = nullptr;
};

}  // namespace qv
