#pragma once

// The packaging (big bags, pallets) of a load line or of a whole load.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLineEdit;

namespace qv {

struct EmbalagemCargaTexts {
    static inline const QString titulo = QStringLiteral("Bags / Pallets");
    static inline const QString embalagem = QStringLiteral("Embalagem");
    static inline const QString quantidade = QStringLiteral("Quantidade");
    static inline const QString semSaldo = QStringLiteral(
        "Nenhuma embalagem com saldo em Embalagens e Logística. Cadastre e dê entrada em Suprimentos.");
    static inline const QString informe = QStringLiteral("Informe embalagem e quantidade.");
    static inline const QString pergunta = QStringLiteral("Deseja incluir pallet ou big bags nesta carga?");
    static inline const QString cargaInteira = QStringLiteral("Carga inteira");
};

// "Big bag 1m³ (saldo 12)": the name, or "Item <id>" without one, and the
// balance rounded.
QString embalagemOpcaoRotulo(const QJsonObject &item);

// The packaging record of a chosen item and a typed quantity ("2,5", "1.500"):
// none without an item or with a quantity that is unreadable or not above 0.
std::optional<QJsonObject> embalagemRegistro(const QList<QJsonObject> &itens, std::optional<qint64> itemId,
                                             const QString &quantidade);

class EmbalagemCargaForm : public QWidget {
    Q_OBJECT
public:
    EmbalagemCargaForm(QString assunto, QList<QJsonObject> itens, std::optional<qint64> itemIdInicial,
                       std::optional<double> qtdInicial, QWidget *parent = nullptr);

    QComboBox *embalagemField() const { return m_embalagem; }
    QLineEdit *quantidadeField() const { return m_quantidade; }
    // Closes with the record, or says what is missing.
    void salvar();

private:
    QList<QJsonObject> m_itens;
    QComboBox *m_embalagem = nullptr;
    QLineEdit *m_quantidade = nullptr;
};

// The packaging dialog: a record {"embalagem_item_id", "embalagem_nome",
// "embalagem_qtd"}, or none (cancelled, incomplete, or nothing in stock).
QCoro::Task<std::optional<QJsonObject>> selecionarEmbalagemCarga(QWidget *context, QString assunto,
                                                                 QList<QJsonObject> itens,
                                                                 std::optional<qint64> itemIdInicial = std::nullopt,
                                                                 std::optional<double> qtdInicial = std::nullopt);

// Whether the whole load travels with packaging: the empty record for "Não",
// the chosen packaging for "Sim", none when that choice was not completed (the
// registration stops).
QCoro::Task<std::optional<QJsonObject>> perguntarEmbalagemCarga(QWidget *context, QList<QJsonObject> itens);

}  // namespace qv
